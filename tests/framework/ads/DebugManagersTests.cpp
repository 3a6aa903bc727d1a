// The simulated ads and purchases: refusals, the records they carry, and the closing a second of real
// time later.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/ads/DebugAdsManager.h"
#include "framework/ads/DebugIAPManager.h"
#include "support/TestScene.h"

namespace {

using OsprelGames::AdInfo;
using OsprelGames::DebugAdsManager;
using OsprelGames::DebugIAPManager;
using OsprelGames::IAPPurchasingInfo;

// Drives the simulated ad and purchase managers inside a test scene and checks what they raise and
// log. The fixture builds an ads manager from three flags and turns each event it raises into one
// line of text in a shared list, so order and content can be compared as plain strings. The ad
// tests call the show methods, let frames run for a chosen time, then read that list and the
// captured log. The purchase test runs no frames, because its records are expected as soon as the
// calls return.
std::string Describe(const char* what, const AdInfo& ad) {
    return std::string(what) + " " + ad.placement + "/" + ad.currencyCode + "/" + std::to_string(ad.revenue);
}

class DebugAdsManagerTest : public ::testing::Test {
protected:
    // Sets the placement, the flags and the handlers inside the factory callback, then runs one
    // frame before handing the manager back. The reference stays usable only until a test destroys
    // the object.
    DebugAdsManager& Build(bool noAds, bool fsReady, bool rvAvailable) {
        // The callback has to return the scene object, so the component is carried out through
        // this pointer.
        DebugAdsManager* built = nullptr;
        test.scene.Instantiate([&](Engine::Scene& scene,
                                   Engine::SceneObject* parent) -> Engine::SceneObject& {
            auto& object = scene.CreateObject("Ads", parent);
            auto& ads = object.AddComponent<DebugAdsManager>();
            ads._FS_Placement = "Between levels";
            ads._isNoAdsPurchased = noAds;
            ads._isFSReady = fsReady;
            ads._isRVAvailable = rvAvailable;
            ads.InterstitialShownEvent.Subscribe(
                [this](const AdInfo& ad) { events.push_back(Describe("fs shown", ad)); });
            ads.InterstitialClosedEvent.Subscribe(
                [this](const AdInfo& ad) { events.push_back(Describe("fs closed", ad)); });
            ads.RewardedVideoShownEvent.Subscribe(
                [this](const AdInfo& ad) { events.push_back(Describe("rv shown", ad)); });
            ads.RewardedVideoClosedEvent.Subscribe([this](const AdInfo& ad, bool isRewarded) {
                events.push_back(Describe(isRewarded ? "rv closed rewarded" : "rv closed unrewarded", ad));
            });
            built = &ads;
            return object;
        });
        test.RunFrame();
        return *built;
    }

    // Declared before the scene, so it is constructed first and destroyed last, and covers the
    // scene's whole life.
    TestSupport::CapturedLog log;
    TestSupport::TestScene test;
    std::vector<std::string> events;
};

TEST_F(DebugAdsManagerTest, RefusalsOnlyWarn) {
    struct Case {
        bool noAds, fsReady, rvAvailable;
        const char* fsWarning;
        const char* rvWarning;
    };
    // In the first row both ads are ready and still refused, which shows that the purchase flag
    // outranks the ready flags.
    const Case cases[] = {
        {true, true, true, "NoAds is purchased", "NoAds is purchased"},
        {false, false, false, "FS is not available", "RV is not available"},
    };
    for (const Case& c : cases) {
        // A new capture per case, so the line counts start from zero each time.
        TestSupport::CapturedLog caseLog;
        auto& ads = Build(c.noAds, c.fsReady, c.rvAvailable);
        ads.ShowDebugFS();
        ads.ShowDebugRV_WithReward();
        // Two seconds is well past the one-second closing, so a refused ad that still scheduled
        // one would show up in the checks below.
        test.RunSeconds(2);
        ASSERT_EQ(caseLog.sink.Lines().size(), 2u);
        EXPECT_EQ(caseLog.sink.Lines()[0].message, c.fsWarning);
        EXPECT_EQ(caseLog.sink.Lines()[1].message, c.rvWarning);
        EXPECT_EQ(caseLog.sink.Count(Engine::LogLevel::Warning), 2);
        EXPECT_TRUE(events.empty());
        test.scene.Destroy(ads.GetSceneObject());
        test.RunFrame();
    }
}

TEST_F(DebugAdsManagerTest, AnAdClosesOneSecondOfRealTimeLaterWhateverTheTimeScale) {
    auto& ads = Build(false, true, true);
    // With a scale of 0 scaled time stands still, so the closings can only arrive if they are
    // counted in real time.
    test.scene.GetTime().SetTimeScale(0);
    ads.ShowDebugFS();
    ads.ShowDebugRV_WithoutReward();
    // A zero revenue prints as "0.000000" because std::to_string writes six decimals. Build gives
    // only the interstitial a placement, so the rewarded line has nothing before its slash.
    EXPECT_EQ(events, (std::vector<std::string>{"fs shown Between levels/Debug/0.000000",
                                                "rv shown /Debug/0.000000"}));
    test.RunSeconds(0.9f);
    EXPECT_EQ(events.size(), 2u);
    // 0.9 + 0.2 = 1.1 s in all, so the closing is pinned between 0.9 s and 1.1 s.
    test.RunSeconds(0.2f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"fs shown Between levels/Debug/0.000000", "rv shown /Debug/0.000000",
                                        "fs closed Between levels/Debug/0.000000",
                                        "rv closed unrewarded /Debug/0.000000"}));
    std::vector<std::string> lines;
    for (const auto& line : log.sink.Lines()) lines.push_back(line.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"Debug FS Shown", "Debug RV Shown", "Debug FS Closed",
                                               "Debug RV Closed, isRewarded: False"}));

    ads.ShowDebugRV(true);
    test.RunSeconds(1.1f);
    EXPECT_EQ(events.back(), "rv closed rewarded /Debug/0.000000");
    EXPECT_TRUE(log.sink.Contains("Debug RV Closed, isRewarded: True"));
}

TEST_F(DebugAdsManagerTest, ADestroyedManagerClosesNothing) {
    auto& ads = Build(false, true, true);
    ads.ShowDebugFS();
    // Destroyed while the closing is still pending; the one event left at the end is the showing.
    test.scene.Destroy(ads.GetSceneObject());
    test.RunSeconds(2);
    EXPECT_EQ(events.size(), 1u);
}

TEST(DebugIAPManagerTest, SimulatedPurchases) {
    TestSupport::TestScene test;
    DebugIAPManager* iap = nullptr;
    std::vector<IAPPurchasingInfo> purchases;
    test.scene.Instantiate([&](Engine::Scene& scene, Engine::SceneObject* parent) -> Engine::SceneObject& {
        auto& object = scene.CreateObject("IAP", parent);
        iap = &object.AddComponent<DebugIAPManager>();
        iap->IAPPurchasingProcessedEvent.Subscribe(
            [&](const IAPPurchasingInfo& info) { purchases.push_back(info); });
        return object;
    });
    EXPECT_EQ(iap->CurrencyCode(), "USD");
    iap->TestIAPPurchasingProcessedSuccess();
    iap->TestIAPPurchasingProcessedFail();
    // An assertion that stops the test, because the lines below index both records.
    ASSERT_EQ(purchases.size(), 2u);
    const IAPPurchasingInfo& success = purchases[0];
    EXPECT_EQ(success.id, "NoAds");
    EXPECT_TRUE(success.isPurchased);
    EXPECT_EQ(success.failReason, "");
    EXPECT_EQ(success.placement, "TestPlacement");
    EXPECT_FLOAT_EQ(success.price, 2.99f);
    EXPECT_EQ(success.currencyCode, "USD");
    const IAPPurchasingInfo& fail = purchases[1];
    EXPECT_FALSE(fail.isPurchased);
    EXPECT_EQ(fail.failReason, "UserCancelled");
    EXPECT_EQ(fail.id, "NoAds");
    EXPECT_EQ(fail.currencyCode, "USD");
}

}  // namespace
