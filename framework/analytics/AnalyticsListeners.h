#pragma once
// The listener interfaces: adapters to outside analytics services, as scene components on the analytics
// object or below it. Each dispatcher calls the listeners it gathered on creation, in hierarchy order,
// synchronously, inside the handler of the happening. `levelIndex` is the 0-based index of the level.
#include <string>

#include "framework/ads/IAPPurchasingInfo.h"
#include "framework/analytics/AnalyticsParameters.h"

namespace OsprelGames::Analytics {

class IGenericAnalyticsListener {
public:
    virtual ~IGenericAnalyticsListener() = default;
    // A custom event of game code.
    virtual void OnCustomEvent(const AnalyticsEventData& analyticsEventData) = 0;
};

class ILevelAnalyticsListener {
public:
    virtual ~ILevelAnalyticsListener() = default;
    // "Level_Start".
    virtual void OnLevelStart(int levelIndex, const AnalyticsEventData& analyticsEventData) = 0;
    // "Level_Fail".
    virtual void OnLevelFailed(int levelIndex, const AnalyticsEventData& analyticsEventData) = 0;
    // "Level_Compete".
    virtual void OnLevelComplete(int levelIndex, const AnalyticsEventData& analyticsEventData) = 0;
};

class IAdsAnalyticsListener {
public:
    virtual ~IAdsAnalyticsListener() = default;
    // "FSShown".
    virtual void OnInterstitialShown(const AnalyticsEventData& analyticsEventData) = 0;
    // "FSClosed".
    virtual void OnInterstitialClosed(const AnalyticsEventData& analyticsEventData) = 0;
    // "RVShown".
    virtual void OnRvShown(const AnalyticsEventData& analyticsEventData) = 0;
    // "RVCompleted": a rewarded video closed with its reward.
    virtual void OnRvCompleted(const AnalyticsEventData& analyticsEventData) = 0;
};

class IIAPAnalyticsListener {
public:
    virtual ~IIAPAnalyticsListener() = default;
    // "IAP", for successful and failed purchases alike.
    virtual void OnIapPurchaseProcessed(const IAPPurchasingInfo& iapPurchasingInfo,
                                        const AnalyticsEventData& eventData) = 0;
};

class ISessionAnalyticsListener {
public:
    virtual ~ISessionAnalyticsListener() = default;
    // "FirstRun".
    virtual void OnFirstRun(const AnalyticsEventData& eventData) = 0;
    // "Session": the counters of an earlier session.
    virtual void OnSessionDataUpdated(const AnalyticsEventData& sessionData) = 0;
    // "EED": the session's first placements.
    virtual void OnEntryEventHandler(const AnalyticsEventData& distributionInfo) = 0;
    // "XED": the last placements of the previous session.
    virtual void OnExitEventHandler(const AnalyticsEventData& distributionInfo) = 0;
};

class IUserAnalyticsListener {
public:
    virtual ~IUserAnalyticsListener() = default;
    // One user data value, per type.
    virtual void OnUserDataIntUpdated(const std::string& key, int value) = 0;
    virtual void OnUserDataFloatUpdated(const std::string& key, float value) = 0;
    virtual void OnUserDataBoolUpdated(const std::string& key, bool value) = 0;
    virtual void OnUserDataStringUpdated(const std::string& key, const std::string& value) = 0;
};

}  // namespace OsprelGames::Analytics
