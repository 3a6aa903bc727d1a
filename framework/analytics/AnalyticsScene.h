#pragma once
// The analytics scene object, as the scene wiring builds it: the dispatchers with their listeners, the
// data providers and the simulated ad and purchase managers, wired to each other.
//
//   Analytics    SerializationEventsCaller, LevelEventsSource, CommonAnalyticsParamHelper,
//                IAPUsageAnalyticsProvider, the six dispatchers
//     Listeners  AnalyticsLogListener, ProgressionAnalyticsListener
//     Providers  SerializationEventsCaller, [TimerUpdater], ApplicationSessionEventProvider,
//                InGameTimeProvider, InLevelTimeProvider, SessionDataProvider, EventDistributionProvider,
//                LevelWinInfoProvider, TotalPlayedSessionCountProvider, CalendarDaysVisitedProvider,
//                AdUsageAnalyticsProvider, PlacementDistributionCollecter, UserDataProvider
//     AdsManagers DebugAdsManager, DebugIAPManager
// ([TimerUpdater]: only when the scene has none yet; the user data's resend timer needs one.)
//
// What the game's scene wiring does with it:
//   1. BuildAnalytics(scene, parent, options) while building the scene (inside or outside its
//      construction batch);
//   2. refs.levelEvents->Connect(gameManager, levelManager) once both exist, before the first race;
//   3. the engine's pause, focus and quit notifications reach the session providers by themselves.
// The providers save themselves (with an immediate flush) at their own moments; the purchase total,
// which never saves itself, is saved at every session end by this wiring.
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "framework/analytics/providers/ProviderClocks.h"

namespace Engine {
class AnalyticsService;
class Scene;
class SceneObject;
}  // namespace Engine

namespace OsprelGames {
class ApplicationSessionEventProvider;
class DebugAdsManager;
class DebugIAPManager;
class LevelEventsSource;
}  // namespace OsprelGames

namespace OsprelGames::Analytics {

class AdUsageAnalyticsProvider;
class AnalyticsLogListener;
class CalendarDaysVisitedProvider;
class EventDistributionProvider;
class GenericAnalyticsDispatcher;
class IAPUsageAnalyticsProvider;
class InGameTimeProvider;
class InLevelTimeProvider;
class LevelWinInfoProvider;
class ProgressionAnalyticsListener;
class SessionDataProvider;
class TotalPlayedSessionCountProvider;
class UserDataProvider;

// The preferences keys of the providers' stored states.
struct AnalyticsStorageKeys {
    static constexpr std::string_view SessionData = "Analytics.SessionData";
    static constexpr std::string_view EventDistribution = "Analytics.EventDistribution";
    static constexpr std::string_view AdUsage = "Analytics.AdUsage";
    static constexpr std::string_view IAPUsage = "Analytics.IAPUsage";
    static constexpr std::string_view InGameTime = "Analytics.InGameTime";
    static constexpr std::string_view InLevelTime = "Analytics.InLevelTime";
    static constexpr std::string_view LevelWinInfo = "Analytics.LevelWinInfo";
    static constexpr std::string_view PlayedSessionCount = "Analytics.PlayedSessionCount";
    static constexpr std::string_view CalendarDaysVisited = "Analytics.CalendarDaysVisited";
};

struct AnalyticsOptions {
    // The analytics service client; not owned, must outlive the scene. Without one, progression is not sent.
    Engine::AnalyticsService* service = nullptr;
    // Also write every event and user data value to the service (its file).
    bool recordAllEvents = true;
    // A terminal stream that every event and user data value is printed to (--print-analytics); not owned.
    std::ostream* printTo = nullptr;
    // Real seconds since the app started (session breaks, user data cooldown); the scene's real time when
    // empty.
    RealtimeClock realtimeClock;
    // The UTC date and time (calendar days); the system clock when empty.
    UtcClock utcClock;
    // The simulated ads.
    std::string interstitialPlacement = "DebugFS";
    std::string rewardedVideoPlacement = "DebugRV";
    bool interstitialReady = true;
    bool rewardedVideoAvailable = true;
    bool noAdsPurchased = false;
};

// What BuildAnalytics made.
struct AnalyticsRefs {
    Engine::Ref<Engine::SceneObject> root;
    Engine::Ref<Engine::SceneObject> listeners;
    Engine::Ref<Engine::SceneObject> providers;
    Engine::Ref<LevelEventsSource> levelEvents;
    Engine::Ref<GenericAnalyticsDispatcher> genericDispatcher;
    Engine::Ref<AnalyticsLogListener> logListener;
    Engine::Ref<ProgressionAnalyticsListener> progressionListener;
    Engine::Ref<ApplicationSessionEventProvider> sessionEvents;
    Engine::Ref<SessionDataProvider> sessionData;
    Engine::Ref<EventDistributionProvider> eventDistribution;
    Engine::Ref<InGameTimeProvider> inGameTime;
    Engine::Ref<InLevelTimeProvider> inLevelTime;
    Engine::Ref<LevelWinInfoProvider> levelWinInfo;
    Engine::Ref<TotalPlayedSessionCountProvider> playedSessionCount;
    Engine::Ref<CalendarDaysVisitedProvider> calendarDays;
    Engine::Ref<AdUsageAnalyticsProvider> adUsage;
    Engine::Ref<IAPUsageAnalyticsProvider> iapUsage;
    Engine::Ref<UserDataProvider> userData;
    Engine::Ref<DebugAdsManager> adsManager;
    Engine::Ref<DebugIAPManager> iapManager;
};

// Builds the analytics object under `parent` (nullptr: at the root) in one construction batch.
AnalyticsRefs BuildAnalytics(Engine::Scene& scene, Engine::SceneObject* parent,
                             const AnalyticsOptions& options = {});

// The simulated ad and purchase operations by name, for the development menu and scripted runs:
// "fs" (interstitial), "rv" (rewarded video, rewarded), "rv-noreward", "iap" (purchase), "iap-fail".
// False for an unknown name.
bool RunDebugMonetizationCommand(const AnalyticsRefs& refs, std::string_view command);
// True when `command` names one of those operations.
[[nodiscard]] bool IsDebugMonetizationCommand(std::string_view command);

}  // namespace OsprelGames::Analytics
