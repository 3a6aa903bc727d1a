/*
 * Turns ad, level and session events into counters held in memory, and into a JSON text that
 * carries them past a session end. OnCreate clears the counters and subscribes; the ad and level
 * handlers then add to them until OnSessionEnd writes the times in, serializes the whole set and
 * saves it. OnSessionStart consumes that text: after a pause it becomes the live counters again,
 * otherwise it is raised to listeners. The text is the one stored field, so it has to be loaded
 * before the first session start if the previous run is to be reported.
 */
#include "framework/analytics/providers/SessionDataProvider.h"

#include "engine/platform/Log.h"
#include "framework/analytics/AnalyticsKeys.h"
#include "framework/analytics/AnalyticsSceneLookup.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;

void SessionDataProvider::OnCreate() {
    Singleton::OnCreate();
    _inLevelTimeProvider = InLevelTimeProvider::Instance();
    _inGameTimeProvider = InGameTimeProvider::Instance();
    _sessionData.Clear();
    SetupAdEvents();
    SetupLevelUpEvents();
    SetupSessionEvents();
}

void SessionDataProvider::SetupAdEvents() {
    // A reference set by the scene wins. A found one is written back into the field, so
    // OnDestroySpecific can unsubscribe through it.
    if (!_adUsageAnalyticsProvider)
        _adUsageAnalyticsProvider = Detail::FindOnObjectOrBelow<AdUsageAnalyticsProvider>(*this);
    AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get();
    if (!ads) return;
    _adTokens[0] =
        ads->InterstitialShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnInterstitialShown(ad); });
    _adTokens[1] = ads->RewardedVideoShownEvent.Subscribe(*this, [this](const AdInfo& ad) { OnRvShown(ad); });
    _adTokens[2] = ads->RewardedVideoClosedEvent.Subscribe(
        *this, [this](const AdInfo& ad, bool isRewarded) { OnRvRewarded(ad, isRewarded); });
}

void SessionDataProvider::OnInterstitialShown(const AdInfo& adInfo) {
    _sessionData.AddInt(SessionDataKeys::InterstitialCountKey, 1);
}

void SessionDataProvider::OnRvShown(const AdInfo& adInfo) {
    _sessionData.AddInt(SessionDataKeys::RvImpressionCountKey, 1);
}

void SessionDataProvider::OnRvRewarded(const AdInfo& adInfo, bool isRewarded) {
    // Shown and completed videos are counted apart: three shown, two of them closed with a reward,
    // give 3 impressions and 2 completions.
    if (isRewarded) _sessionData.AddInt(SessionDataKeys::RvCompletedCountKey, 1);
}

void SessionDataProvider::SetupLevelUpEvents() {
    // Looked up once, during OnCreate, so a level source that appears later is not followed.
    _levelManager = LevelEventsSource::Instance();
    if (!_levelManager) {
        Detail::ReportMissingReference(*this, "SessionDataProvider", "_levelManager",
                                       "levels completed are not counted");
        return;
    }
    _levelUpToken = _levelManager->LevelUpEvent.Subscribe(*this, [this](int index) { OnLevelUp(index); });
}

void SessionDataProvider::OnLevelUp(int levelIndex) {
    _sessionData.AddInt(SessionDataKeys::LevelsCompletedKey, 1);
}

void SessionDataProvider::SetupSessionEvents() {
    _sessionEventProvider = ApplicationSessionEventProvider::Instance();
    if (!_sessionEventProvider) {
        Detail::ReportMissingReference(*this, "SessionDataProvider", "_sessionEventProvider",
                                       "sessions are neither stored nor reported");
        return;
    }
    _sessionTokens[0] = _sessionEventProvider->SessionStartEvent.Subscribe(
        *this, [this](bool wasPause) { OnSessionStart(wasPause); });
    _sessionTokens[1] = _sessionEventProvider->SessionEndEvent.Subscribe(*this, [this] { OnSessionEnd(); });
}

void SessionDataProvider::OnSessionEnd() {
    // The times go in before ToJson, or the record would carry those of the previous session end.
    // The save comes last because it stores the text, not the live counters.
    UpdateData();
    _sessionDataJson = _sessionData.ToJson();
    Save(true);
}

void SessionDataProvider::UpdateData() {
    const int sessionDuration = _inGameTimeProvider ? _inGameTimeProvider->SessionInGameTime() : 0;
    const int sessionPlaytime = _inLevelTimeProvider ? _inLevelTimeProvider->SessionPlaytime() : 0;
    // Set replaces where the event handlers add: readings of 60 and then 150 leave 150, not 210. A
    // missing time provider writes 0.
    _sessionData.SetInt(SessionDataKeys::SessionDurationKey, sessionDuration);
    _sessionData.SetFloat(SessionDataKeys::SessionPlaytimeKey, static_cast<float>(sessionPlaytime));
}

void SessionDataProvider::OnSessionStart(bool wasPause) {
    if (_sessionDataJson.empty()) return;
    AnalyticsParameters stored;
    std::string error;
    if (!stored.FromJson(_sessionDataJson, &error)) {
        Engine::Log::Error("SessionDataProvider on '" + GetSceneObject().GetName() +
                           "': the stored _sessionDataJson under key '" + GetSerializationSettings().Key() +
                           "' cannot be read (" + error + "); the previous session is not reported");
    } else if (wasPause) {
        // Replaces the live counters instead of adding to them: within one process they already
        // hold the same counts, so a sum would turn 2 interstitials into 4.
        _sessionData = stored;
    } else {
        // Listeners get a reference to a local, so one that needs the counters later must copy
        // them.
        DispatchSessionUpdatedEvent(stored);
    }
    // Reached by the unreadable record too, so it is logged once and not at each start. With the
    // text gone, a second start without a session end between reports nothing.
    _sessionDataJson.clear();
    Save(true);
}

void SessionDataProvider::OnDestroySpecific() {
    if (AdUsageAnalyticsProvider* ads = _adUsageAnalyticsProvider.Get()) {
        ads->InterstitialShownEvent.Unsubscribe(_adTokens[0]);
        ads->RewardedVideoShownEvent.Unsubscribe(_adTokens[1]);
        ads->RewardedVideoClosedEvent.Unsubscribe(_adTokens[2]);
    }
    if (_levelManager) _levelManager->LevelUpEvent.Unsubscribe(_levelUpToken);
    if (_sessionEventProvider) {
        _sessionEventProvider->SessionStartEvent.Unsubscribe(_sessionTokens[0]);
        _sessionEventProvider->SessionEndEvent.Unsubscribe(_sessionTokens[1]);
    }
}

Serialization::StatesDictionary SessionDataProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_sessionDataJson", SerializationUtils::FromObjectToString(_sessionDataJson));
    return states;
}

void SessionDataProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    // A missing field leaves the text as it is.
    if (const std::string* text = states.Find("_sessionDataJson")) {
        _sessionDataJson = SerializationUtils::FromStringToObject<std::string>(*text);
    }
}

}  // namespace OsprelGames::Analytics
