/*
 * Builds the analytics part of a scene and runs debug ad and purchase commands against it. The
 * builder creates one root with child objects for listeners, providers and ad managers, adds the
 * components in a deliberate order, and then connects them by assigning their reference fields
 * from the options and from each other. It returns handles to the main pieces, and the command
 * functions later use two of those handles to reach the debug managers. Command names are looked
 * up in one table, which both the name check and the runner share.
 */
#include "framework/analytics/AnalyticsScene.h"

#include <optional>
#include <utility>

#include "engine/core/Scene.h"
#include "framework/ads/DebugAdsManager.h"
#include "framework/ads/DebugIAPManager.h"
#include "framework/analytics/AdsAnalyticsDispatcher.h"
#include "framework/analytics/AnalyticsLogListener.h"
#include "framework/analytics/CommonAnalyticsParamHelper.h"
#include "framework/analytics/EventDistributionProvider.h"
#include "framework/analytics/GenericAnalyticsDispatcher.h"
#include "framework/analytics/IAPAnalyticsDispatcher.h"
#include "framework/analytics/LevelAnalyticsDispatcher.h"
#include "framework/analytics/LevelEventsSource.h"
#include "framework/analytics/PlacementDistributionCollecter.h"
#include "framework/analytics/ProgressionAnalyticsListener.h"
#include "framework/analytics/SessionAnalyticsDispatcher.h"
#include "framework/analytics/UserAnalyticsDispatcher.h"
#include "framework/analytics/providers/AdUsageAnalyticsProvider.h"
#include "framework/analytics/providers/ApplicationSessionEventProvider.h"
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"
#include "framework/analytics/providers/IAPUsageAnalyticsProvider.h"
#include "framework/analytics/providers/InGameTimeProvider.h"
#include "framework/analytics/providers/InLevelTimeProvider.h"
#include "framework/analytics/providers/LevelWinInfoProvider.h"
#include "framework/analytics/providers/SessionDataProvider.h"
#include "framework/analytics/providers/TotalPlayedSessionCountProvider.h"
#include "framework/analytics/providers/UserDataProvider.h"
#include "framework/serialization/SerializationEventsCaller.h"
#include "framework/tools/TimerUpdater.h"

namespace OsprelGames::Analytics {

namespace {

// Adds a component and names the storage entry it saves under. The key is copied into a string, so
// the view need only last for the call. Each component needs a key of its own, since two sharing
// one would share a stored entry.
template <class T>
T& AddStored(Engine::SceneObject& object, std::string_view key) {
    T& component = object.AddComponent<T>();
    component.SetSerializationSettings(Serialization::SerializationSettings(std::string(key)));
    return component;
}

}  // namespace

AnalyticsRefs BuildAnalytics(Engine::Scene& scene, Engine::SceneObject* parent,
                             const AnalyticsOptions& options) {
    // Filled inside the builder lambda, which captures it and the options by reference. This
    // relies on Instantiate running the lambda before it returns.
    AnalyticsRefs refs;
    scene.Instantiate(
        [&](Engine::Scene& s, Engine::SceneObject* at) -> Engine::SceneObject& {
            // `at` is the parent that Instantiate passes to the builder; the other three objects
            // hang below this root, so the whole tree can be handled through it.
            Engine::SceneObject& root = s.CreateObject("Analytics", at);
            Engine::SceneObject& listeners = s.CreateObject("Listeners", &root);
            Engine::SceneObject& providers = s.CreateObject("Providers", &root);
            Engine::SceneObject& ads = s.CreateObject("AdsManagers", &root);
            refs.root = root;
            refs.listeners = listeners;
            refs.providers = providers;

            // Components are created in the order they are added: the dispatchers before the providers, so
            // an analytics event goes out before the user data that the same happening changes.
            root.AddComponent<Serialization::SerializationEventsCaller>();
            // Kept directly in refs, because the wiring below reads it back for the level
            // dispatcher and the level win provider. It must be set before those lines dereference
            // it.
            refs.levelEvents = root.AddComponent<LevelEventsSource>();
            auto& helper = root.AddComponent<CommonAnalyticsParamHelper>();
            // Unlike the other stored providers, this one sits on the root and is added ahead of
            // the dispatchers. The purchase dispatcher and the user data provider are both wired
            // to it below.
            auto& iapUsage = AddStored<IAPUsageAnalyticsProvider>(root, AnalyticsStorageKeys::IAPUsage);
            auto& levelDispatcher = root.AddComponent<LevelAnalyticsDispatcher>();
            auto& adsDispatcher = root.AddComponent<AdsAnalyticsDispatcher>();
            auto& iapDispatcher = root.AddComponent<IAPAnalyticsDispatcher>();
            auto& sessionDispatcher = root.AddComponent<SessionAnalyticsDispatcher>();
            auto& userDispatcher = root.AddComponent<UserAnalyticsDispatcher>();
            auto& genericDispatcher = root.AddComponent<GenericAnalyticsDispatcher>();

            // Two listeners with separate duties: the first can receive the service and a text
            // stream, the second gets the service alone. Which of them really gets the service is
            // decided in the wiring below.
            auto& logListener = listeners.AddComponent<AnalyticsLogListener>();
            auto& progression = listeners.AddComponent<ProgressionAnalyticsListener>();

            // The providers, in the order their first frames run: the session opens first, then the run and
            // the day are counted, and the user data reads the count of this run.
            providers.AddComponent<Serialization::SerializationEventsCaller>();
            // Added only when the scene has no updater yet, so building analytics into a scene
            // that already has one does not create a second.
            if (!TimerUpdater::Instance(s)) providers.AddComponent<TimerUpdater>();
            auto& sessionEvents = providers.AddComponent<ApplicationSessionEventProvider>();
            auto& inGameTime = AddStored<InGameTimeProvider>(providers, AnalyticsStorageKeys::InGameTime);
            auto& inLevelTime = AddStored<InLevelTimeProvider>(providers, AnalyticsStorageKeys::InLevelTime);
            auto& sessionData = AddStored<SessionDataProvider>(providers, AnalyticsStorageKeys::SessionData);
            auto& distribution =
                AddStored<EventDistributionProvider>(providers, AnalyticsStorageKeys::EventDistribution);
            auto& levelWinInfo =
                AddStored<LevelWinInfoProvider>(providers, AnalyticsStorageKeys::LevelWinInfo);
            auto& playedSessions = AddStored<TotalPlayedSessionCountProvider>(
                providers, AnalyticsStorageKeys::PlayedSessionCount);
            auto& calendarDays =
                AddStored<CalendarDaysVisitedProvider>(providers, AnalyticsStorageKeys::CalendarDaysVisited);
            auto& adUsage = AddStored<AdUsageAnalyticsProvider>(providers, AnalyticsStorageKeys::AdUsage);
            auto& collecter = providers.AddComponent<PlacementDistributionCollecter>();
            auto& userData = providers.AddComponent<UserDataProvider>();

            // The debug managers share one object, which the two usage providers are pointed at
            // below. Their handles are also returned in refs for RunDebugMonetizationCommand.
            auto& adsManager = ads.AddComponent<DebugAdsManager>();
            auto& iapManager = ads.AddComponent<DebugIAPManager>();

            // The editor fields.
            adsManager._FS_Placement = options.interstitialPlacement;
            adsManager._RV_Placement = options.rewardedVideoPlacement;
            adsManager._isFSReady = options.interstitialReady;
            adsManager._isRVAvailable = options.rewardedVideoAvailable;
            adsManager._isNoAdsPurchased = options.noAdsPurchased;
            // Both usage providers receive the object that carries the managers, not a manager
            // component.
            iapUsage._iapManagerTransform = ads;
            adUsage._adsManagerTransform = ads;
            // References are assigned only now, when all the components exist, so the order of
            // creation can follow the event order without regard to who refers to whom. One
            // parameter helper is shared by the level, ads, purchase, session and generic
            // dispatchers.
            levelDispatcher._commonAnalyticsParamHelper = helper;
            levelDispatcher._gameManager = *refs.levelEvents;
            adsDispatcher._commonAnalyticsParamHelper = helper;
            adsDispatcher._adUsageAnalyticsProvider = adUsage;
            iapDispatcher._commonAnalyticsParamHelper = helper;
            iapDispatcher._iapUsageAnalyticsProvider = iapUsage;
            sessionDispatcher._commonAnalyticsParamHelper = helper;
            userDispatcher._userDataProvider = userData;
            genericDispatcher._commonAnalyticsParamHelper = helper;
            // With recordAllEvents off, the log listener gets no service but can still print to
            // printTo. The progression listener gets the service in either case.
            logListener.SetAnalyticsService(options.recordAllEvents ? options.service : nullptr);
            logListener.SetOutput(options.printTo);
            progression.SetAnalyticsService(options.service);
            // One ad usage provider serves the ads dispatcher, the session data, the placement
            // collecter and the user data, so they all read the same counts.
            sessionData._adUsageAnalyticsProvider = adUsage;
            levelWinInfo._gameManager = *refs.levelEvents;
            collecter._adUsageAnalyticsProvider = adUsage;
            userData._iapUsageAnalyticsProvider = iapUsage;
            userData._totalPlayedSessionCountProvider = playedSessions;
            userData._adUsageAnalyticsProvider = adUsage;
            userData._calendarDaysVisitedProvider = calendarDays;
            // An unset clock leaves the providers with the one they already have. When one is
            // given, the session events and the user data both get it, so their times come from
            // the same source; the calendar days take a separate UTC clock.
            if (options.realtimeClock) {
                sessionEvents.SetRealtimeClock(options.realtimeClock);
                userData.SetRealtimeClock(options.realtimeClock);
            }
            if (options.utcClock) calendarDays.SetUtcClock(options.utcClock);

            // The purchase total never saves itself: keep it with the rest at every session end.
            Engine::Ref<IAPUsageAnalyticsProvider> iapRef = iapUsage;
            sessionEvents.SessionEndEvent.Subscribe(iapUsage, [iapRef] {
                if (IAPUsageAnalyticsProvider* iap = iapRef.Get()) iap->Save(true);
            });

            // Handles for the caller. They are Refs rather than owners, so whoever uses one later
            // has to check Get() for null, as RunDebugMonetizationCommand does.
            refs.genericDispatcher = genericDispatcher;
            refs.logListener = logListener;
            refs.progressionListener = progression;
            refs.sessionEvents = sessionEvents;
            refs.sessionData = sessionData;
            refs.eventDistribution = distribution;
            refs.inGameTime = inGameTime;
            refs.inLevelTime = inLevelTime;
            refs.levelWinInfo = levelWinInfo;
            refs.playedSessionCount = playedSessions;
            refs.calendarDays = calendarDays;
            refs.adUsage = adUsage;
            refs.iapUsage = iapUsage;
            refs.userData = userData;
            refs.adsManager = adsManager;
            refs.iapManager = iapManager;
            return root;
        },
        parent);
    return refs;
}

namespace {

// What a debug command can trigger. A new one needs a value here, a row in the table below and a
// case in RunDebugMonetizationCommand.
enum class DebugMonetization { Interstitial, Rewarded, RewardedNoReward, Purchase, PurchaseFailed };

// The names as typed, each mapped to one action. The views point at string literals, so they stay
// valid for the whole run.
constexpr std::pair<std::string_view, DebugMonetization> DebugMonetizationCommands[] = {
    {"fs", DebugMonetization::Interstitial},
    {"rv", DebugMonetization::Rewarded},
    {"rv-noreward", DebugMonetization::RewardedNoReward},
    {"iap", DebugMonetization::Purchase},
    {"iap-fail", DebugMonetization::PurchaseFailed},
};

// Compares whole names with exact case: "rv" does not match "rv-noreward", and "FS" is not found.
// An unknown or empty name gives nullopt.
std::optional<DebugMonetization> FindDebugMonetizationCommand(std::string_view name) {
    for (const auto& [commandName, command] : DebugMonetizationCommands) {
        if (commandName == name) return command;
    }
    return std::nullopt;
}

}  // namespace

// Lets a caller test a name without a scene or any handles, and without running anything. It uses
// the same lookup as the runner, so the two cannot disagree about which names exist.
bool IsDebugMonetizationCommand(std::string_view command) {
    return FindDebugMonetizationCommand(command).has_value();
}

// The result says whether the name is known, not whether anything happened: "iap" returns true
// even when the purchase manager no longer exists. False is returned only for a name missing from
// the table, before any handle is read.
bool RunDebugMonetizationCommand(const AnalyticsRefs& refs, std::string_view command) {
    const std::optional<DebugMonetization> found = FindDebugMonetizationCommand(command);
    if (!found) return false;
    // Both handles are resolved up front, but each case checks only the manager it uses, so a
    // missing ads manager does not stop the purchase commands.
    DebugAdsManager* ads = refs.adsManager.Get();
    DebugIAPManager* iap = refs.iapManager.Get();
    switch (*found) {
        case DebugMonetization::Interstitial:
            if (ads) ads->ShowDebugFS();
            break;
        case DebugMonetization::Rewarded:
            if (ads) ads->ShowDebugRV_WithReward();
            break;
        case DebugMonetization::RewardedNoReward:
            if (ads) ads->ShowDebugRV_WithoutReward();
            break;
        case DebugMonetization::Purchase:
            if (iap) iap->TestIAPPurchasingProcessedSuccess();
            break;
        case DebugMonetization::PurchaseFailed:
            if (iap) iap->TestIAPPurchasingProcessedFail();
            break;
    }
    return true;
}

}  // namespace OsprelGames::Analytics
