#pragma once
// Every analytics event name, parameter key and placement tag of the framework. The values are what the
// analytics services receive and what stored records hold: never change them.
#include <string_view>

namespace OsprelGames::Analytics {

// Names of the dispatchers' events.
struct AnalyticsEventNames {
    static constexpr std::string_view FirstRunKey = "FirstRun";
    static constexpr std::string_view LevelStartKey = "Level_Start";
    static constexpr std::string_view LevelFailedKey = "Level_Fail";
    // NOTE: the services know the event by this spelling.
    static constexpr std::string_view LevelCompleteKey = "Level_Compete";
    static constexpr std::string_view EEDKey = "EED";
    static constexpr std::string_view XEDKey = "XED";
    static constexpr std::string_view IapKey = "IAP";
    static constexpr std::string_view SessionKey = "Session";
    static constexpr std::string_view FSShownKey = "FSShown";
    static constexpr std::string_view FSClosedKey = "FSClosed";
    static constexpr std::string_view RVShownKey = "RVShown";
    static constexpr std::string_view RVCompletedKey = "RVCompleted";
};

// Keys of the common parameters.
struct AnalyticsEventParamKeys {
    static constexpr std::string_view CohortKey = "Cohort";
    static constexpr std::string_view CurrentMoneyKey = "CurrentMoney";
    // 1-based level number.
    static constexpr std::string_view CurrentLevelKey = "CurrentLevel";
    static constexpr std::string_view TotalInGameTimeKey = "TotalInGameTime";
    static constexpr std::string_view DurationKey = "Duration";
};

// Keys of the user data.
struct UserDataKeys {
    static constexpr std::string_view CohortKey = "Cohort";
    static constexpr std::string_view CurrentMoneyKey = "CurrentMoney";
    static constexpr std::string_view CurrentLevelKey = "CurrentLevel";
    static constexpr std::string_view TotalIAPSpentKey = "TotalIAPSpent";
    static constexpr std::string_view CurrencyCodeKey = "Currency";
    static constexpr std::string_view TotalInLevelTime = "TotalInLevelTime";
    static constexpr std::string_view TotalInGameTimeKey = "TotalInGameTime";
    static constexpr std::string_view TotalFSImpressionKey = "FSImpression";
    static constexpr std::string_view TotalRVImpressionKey = "RVImpression";
    static constexpr std::string_view TotalRVCompletedKey = "RVCompleted";
    static constexpr std::string_view TotalSessionCountKey = "TotalSessionCount";
    static constexpr std::string_view UniqueDaysKey = "UniqueDays";
};

// Keys of the session data.
struct SessionDataKeys {
    static constexpr std::string_view SessionDurationKey = "SessionDuration";
    static constexpr std::string_view SessionPlaytimeKey = "SessionPlaytime";
    static constexpr std::string_view LevelsCompletedKey = "LevelsCompleted";
    // Reserved; nothing sets it.
    static constexpr std::string_view MoneySpentKey = "MoneySpent";
    // Reserved; nothing sets it.
    static constexpr std::string_view MoneyEarnedKey = "MoneyEarned";
    static constexpr std::string_view InterstitialCountKey = "InterstitialCount";
    static constexpr std::string_view RvImpressionCountKey = "RvImpressionCount";
    static constexpr std::string_view RvCompletedCountKey = "RvCompletedCount";
};

// Placement tags of the event distribution history.
struct DistributionPlacements {
    // No placement at that position of the history.
    static constexpr std::string_view None = "None";
    static constexpr std::string_view LvlSrt = "LvlSrt";
    static constexpr std::string_view LvlCpl = "LvlCpl";
    static constexpr std::string_view LvlFl = "LvlFl";
    // A rewarded video ended, rewarded or not.
    static constexpr std::string_view Rv = "Rv";
    static constexpr std::string_view Fs = "Fs";
};

}  // namespace OsprelGames::Analytics
