#pragma once
// A listener of every analytics family that writes each event with its parameters, and each user data
// value, so a person can watch them go out: as design events and user properties to the analytics
// service (its JSON-lines file), and as lines to a terminal stream (--print-analytics):
//   analytics: Level_Start {"Cohort":0,"CurrentMoney":0,"TotalInGameTime":3,"CurrentLevel":1}
//   analytics: user CurrentLevel 2
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/Json.h"
#include "framework/analytics/AnalyticsListeners.h"

namespace Engine {
class AnalyticsService;
}

namespace OsprelGames::Analytics {

class AnalyticsLogListener : public Engine::Component,
                             public IGenericAnalyticsListener,
                             public ILevelAnalyticsListener,
                             public IAdsAnalyticsListener,
                             public IIAPAnalyticsListener,
                             public ISessionAnalyticsListener,
                             public IUserAnalyticsListener {
public:
    // Where the events go; either may be null. Neither is owned; both must outlive the scene.
    void SetAnalyticsService(Engine::AnalyticsService* service) { _analyticsService = service; }
    void SetOutput(std::ostream* output) { _output = output; }

    // The record as one flat JSON object, in the order of its merged view.
    [[nodiscard]] static Engine::PoolJson ParametersToJson(AnalyticsParameters& parameters);

    void OnCustomEvent(const AnalyticsEventData& analyticsEventData) override { Write(analyticsEventData); }
    void OnLevelStart(int, const AnalyticsEventData& analyticsEventData) override {
        Write(analyticsEventData);
    }
    void OnLevelFailed(int, const AnalyticsEventData& analyticsEventData) override {
        Write(analyticsEventData);
    }
    void OnLevelComplete(int, const AnalyticsEventData& analyticsEventData) override {
        Write(analyticsEventData);
    }
    void OnInterstitialShown(const AnalyticsEventData& analyticsEventData) override {
        Write(analyticsEventData);
    }
    void OnInterstitialClosed(const AnalyticsEventData& analyticsEventData) override {
        Write(analyticsEventData);
    }
    void OnRvShown(const AnalyticsEventData& analyticsEventData) override { Write(analyticsEventData); }
    void OnRvCompleted(const AnalyticsEventData& analyticsEventData) override { Write(analyticsEventData); }
    void OnIapPurchaseProcessed(const IAPPurchasingInfo&, const AnalyticsEventData& eventData) override {
        Write(eventData);
    }
    void OnFirstRun(const AnalyticsEventData& eventData) override { Write(eventData); }
    void OnSessionDataUpdated(const AnalyticsEventData& sessionData) override { Write(sessionData); }
    void OnEntryEventHandler(const AnalyticsEventData& distributionInfo) override { Write(distributionInfo); }
    void OnExitEventHandler(const AnalyticsEventData& distributionInfo) override { Write(distributionInfo); }
    void OnUserDataIntUpdated(const std::string& key, int value) override { WriteUserData(key, value); }
    void OnUserDataFloatUpdated(const std::string& key, float value) override;
    void OnUserDataBoolUpdated(const std::string& key, bool value) override { WriteUserData(key, value); }
    void OnUserDataStringUpdated(const std::string& key, const std::string& value) override {
        WriteUserData(key, value);
    }

private:
    void Write(const AnalyticsEventData& data);
    void WriteUserData(std::string_view key, const Engine::PoolJson& value);
    // Adds the record's members to `object`, in the order of its merged view.
    static void FillParametersJson(AnalyticsParameters& parameters, Engine::PoolJson& object);

    Engine::AnalyticsService* _analyticsService = nullptr;
    std::ostream* _output = nullptr;
    // The parameters of the event being written.
    static constexpr std::size_t ParametersRoom = 16;
    Engine::PoolJson _parameters;
};

}  // namespace OsprelGames::Analytics
