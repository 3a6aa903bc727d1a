#pragma once
// On how many distinct UTC calendar days the app was started. Checked once per app start, on the first
// frame: a start counts a new day when its day of the month differs from the last counted start's, or
// when more than 24 hours lie between them. The last counted start is stored as invariant general
// date-and-time text, "MM/dd/yyyy HH:mm:ss" (24-hour clock), e.g. "03/07/2024 14:05:09".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/analytics/providers/ProviderClocks.h"
#include "framework/serialization/ISerializableComponent.h"

namespace OsprelGames::Analytics {

class CalendarDaysVisitedProvider : public Engine::Component, public Serialization::ISerializableComponent {
public:
    using DateTime = std::chrono::system_clock::time_point;

    // Raised each time the day count grows.
    Engine::Event<> UniqueDaysUpdatedEvent;

    // The UTC clock; the system clock unless set.
    void SetUtcClock(UtcClock clock) { _utcClock = std::move(clock); }

    [[nodiscard]] virtual int DaysVisited() const { return _daysVisited; }
    // The stored text of the last counted start; empty before the first.
    [[nodiscard]] const std::string& LastRunDateText() const { return _lastRunDateStr; }

    // "MM/dd/yyyy HH:mm:ss" of a UTC time, truncated to the second.
    [[nodiscard]] static std::string FormatInvariantDateTime(DateTime time);
    // Reads such a text (one- or two-digit fields but the four-digit year), or nothing when it is not a
    // valid date and time.
    [[nodiscard]] static std::optional<DateTime> ParseInvariantDateTime(std::string_view text);

    // "_lastRunDateStr", "_daysVisited".
    [[nodiscard]] Serialization::StatesDictionary GetSerializableStates() const override;
    void SetSerializableStates(const Serialization::StatesDictionary& states) override;

protected:
    void OnFirstFrame() override;
    virtual void CheckForDaysVisited();
    [[nodiscard]] virtual bool IsDateChangedFromLastRun(DateTime currentDate) const;
    // Stores now as the last counted start, counts a day, saves and raises UniqueDaysUpdatedEvent.
    virtual void UpdateDaysVisited();
    virtual void DispatchUniqueDaysUpdatedEvent() { UniqueDaysUpdatedEvent.Raise(); }

private:
    [[nodiscard]] DateTime Now() const;

    UtcClock _utcClock;
    std::string _lastRunDateStr;
    int _daysVisited = 0;
    DateTime _lastRunDate{};
};

}  // namespace OsprelGames::Analytics
