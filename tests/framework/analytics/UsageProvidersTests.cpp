// Ad and purchase usage: counters saved before the re-raised events, what changes no counter, and the
// totals coming back in the next run.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "support/TestScene.h"

namespace {

using namespace AnalyticsTests;
using OsprelGames::AdInfo;
using OsprelGames::IAPPurchasingInfo;
using OsprelGames::Analytics::AnalyticsStorageKeys;

// Drives the ad and purchase usage providers through the analytics harness and compares their
// running totals, the text they store and the events they raise again. Each fixture test begins
// with a started process that has run one frame, then triggers ads and purchases by short names
// given to Monetize and lets simulated time pass. Handlers subscribed on the providers look at the
// totals from inside the events, which is how the order of saving and raising becomes visible. The
// last test does without the harness and puts both providers alone in a bare scene.
class UsageProvidersTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.StartProcess();
        harness.RunFrames(1);
    }
    [[nodiscard]] std::string StoredAdCounts() const {
        return harness.prefs->GetString(std::string(AnalyticsStorageKeys::AdUsage));
    }

    // Declared ahead of the harness, so it is constructed first and destroyed last and covers the
    // harness's whole life.
    TestSupport::CapturedLog log;
    AnalyticsHarness harness;
};

TEST_F(UsageProvidersTest, AdCountersAreSavedBeforeTheEventGoesOut) {
    auto& ads = *harness.refs.adUsage;
    std::vector<std::string> seen;
    ads.InterstitialShownEvent.Subscribe([&](const AdInfo& ad) {
        // The stored text is read inside the handler: were the provider to raise the event before
        // saving, this entry would show the earlier counts.
        seen.push_back("shown " + ad.placement + " " + std::to_string(ads.TotalFSImpression()) + " " +
                       StoredAdCounts());
    });
    ads.InterstitialClosedEvent.Subscribe([&](const AdInfo&) { seen.push_back("closed"); });
    ads.RewardedVideoClosedEvent.Subscribe([&](const AdInfo&, bool isRewarded) {
        seen.push_back(std::string("rv closed ") + (isRewarded ? "rewarded " : "unrewarded ") +
                       StoredAdCounts());
    });
    harness.Monetize("fs");
    // Leaves time for the ad to close, since the expected list has each close ahead of the next
    // ad's entry.
    harness.RunSeconds(1.5);
    harness.Monetize("rv-noreward");
    harness.RunSeconds(1.5);
    harness.Monetize("rv");
    harness.RunSeconds(1.5);
    // Each video shown raises the impressions, but only a rewarded close raises the completions: 1
    // and 0 after the first video, 2 and 1 after the second.
    EXPECT_EQ(seen,
              (std::vector<std::string>{
                  "shown DebugFS 1 _totalFSImpression!1;_totalRVImpression!0;_totalRVCompleted!0;", "closed",
                  "rv closed unrewarded _totalFSImpression!1;_totalRVImpression!1;_totalRVCompleted!0;",
                  "rv closed rewarded _totalFSImpression!1;_totalRVImpression!2;_totalRVCompleted!1;"}));
}

TEST_F(UsageProvidersTest, PurchaseTotalsCountSuccessfulPurchasesOnly) {
    auto& iap = *harness.refs.iapUsage;
    int raised = 0;
    iap.IAPPurchasedEvent.Subscribe([&](const IAPPurchasingInfo&) { ++raised; });
    harness.Monetize("iap-fail");
    EXPECT_EQ(iap.TotalIAPSpent(), 0.0f);
    EXPECT_EQ(iap.CurrencyCode(), std::nullopt);
    harness.Monetize("iap");
    {
        // The event is raised here by hand, outside any frame, so the test has to make the scene
        // the active one itself.
        Engine::ActiveSceneScope active(*harness.scene);
        harness.refs.iapManager->IAPPurchasingProcessedEvent.Raise({"Gems", true, "", "Shop", 4.99f, "EUR"});
    }
    // The failed purchase is raised again too, which makes three. The total leaves it out: 2.99 +
    // 4.99 = 7.98.
    EXPECT_EQ(raised, 3);
    EXPECT_FLOAT_EQ(iap.TotalIAPSpent(), 7.98f);
    // The currency is the one of the latest successful purchase.
    EXPECT_EQ(iap.CurrencyCode(), std::optional<std::string>("EUR"));
}

TEST_F(UsageProvidersTest, TotalsComeBackInTheNextRunAndTheCurrencyDoesNot) {
    harness.Monetize("fs");
    harness.Monetize("iap");
    harness.Quit();  // the purchase total is saved with the session's end
    harness.StartProcess();
    harness.RunFrames(1);
    EXPECT_EQ(harness.refs.adUsage->TotalFSImpression(), 1);
    EXPECT_FLOAT_EQ(harness.refs.iapUsage->TotalIAPSpent(), 2.99f);
    EXPECT_EQ(harness.refs.iapUsage->CurrencyCode(), std::nullopt);
    // Only the total is in the stored text, so a new run has nothing to restore the currency from.
    EXPECT_EQ(harness.prefs->GetString(std::string(AnalyticsStorageKeys::IAPUsage)),
              "_totalIAPSpent!2.9900000;");
}

TEST(UsageProvidersWiringTest, WithoutAManagerTheProviderSaysSoAndCountsNothing) {
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    // There is no ad or purchase manager in this scene, and each provider must log exactly one
    // error about it.
    test.scene.Instantiate([](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& object = scene.CreateObject("Providers", parent);
        object.AddComponent<OsprelGames::Analytics::AdUsageAnalyticsProvider>();
        object.AddComponent<OsprelGames::Analytics::IAPUsageAnalyticsProvider>();
        return object;
    });
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "ads are not counted"), 1);
    EXPECT_EQ(log.sink.Count(Engine::LogLevel::Error, "purchases are not counted"), 1);
}

}  // namespace
