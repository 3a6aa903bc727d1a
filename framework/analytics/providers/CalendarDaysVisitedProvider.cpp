/*
 * Keeps a day counter and the text of the last counted start, and decides on the first frame
 * whether today adds to the counter. OnFirstFrame turns the stored text into _lastRunDate,
 * CheckForDaysVisited compares that with the clock, and UpdateDaysVisited writes, saves and
 * announces a new day. The stored states must be restored before the first frame, since an empty
 * text is taken for a first run.
 */
#include "framework/analytics/providers/CalendarDaysVisitedProvider.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/platform/Log.h"
#include "framework/analytics/providers/StoredTotals.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics {

using Serialization::SerializationUtils;
using namespace std::chrono;

namespace {

// Reads 1..maxDigits decimal digits at `at`; nothing when there are none.
std::optional<int> ReadNumber(std::string_view text, size_t& at, size_t minDigits, size_t maxDigits) {
    // The callers ask for four digits at most, so value cannot overflow. A longer run is cut, not
    // refused: "123/" with a maximum of 2 gives 12 and leaves "3/", which the following Expect
    // rejects.
    size_t digits = 0;
    int value = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits < minDigits) return std::nullopt;
    return value;
}

bool Expect(std::string_view text, size_t& at, char separator) {
    if (at >= text.size() || text[at] != separator) return false;
    ++at;
    return true;
}

}  // namespace

std::string CalendarDaysVisitedProvider::FormatInvariantDateTime(DateTime time) {
    // Rounding down, unlike truncating towards zero, also holds for times before 1970: day is the
    // midnight at or before the time, so the clock part is never negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::optional<CalendarDaysVisitedProvider::DateTime> CalendarDaysVisitedProvider::ParseInvariantDateTime(
    std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    size_t at = 0;
    const auto month = ReadNumber(text, at, 1, 2);
    if (!month || !Expect(text, at, '/')) return std::nullopt;
    const auto dayOfMonth = ReadNumber(text, at, 1, 2);
    if (!dayOfMonth || !Expect(text, at, '/')) return std::nullopt;
    const auto yearNumber = ReadNumber(text, at, 4, 4);
    if (!yearNumber || !Expect(text, at, ' ')) return std::nullopt;
    const auto hour = ReadNumber(text, at, 1, 2);
    if (!hour || !Expect(text, at, ':')) return std::nullopt;
    const auto minute = ReadNumber(text, at, 1, 2);
    if (!minute || !Expect(text, at, ':')) return std::nullopt;
    const auto second = ReadNumber(text, at, 1, 2);
    // The seconds must end the trimmed text, so a suffix such as " PM" makes the whole text
    // invalid.
    if (!second || at != text.size()) return std::nullopt;

    const year_month_day date{year{*yearNumber}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
    // The digit counts alone would let impossible values through: ok() refuses 02/30/2024 and
    // 02/29/2023 but accepts 02/29/2024, and a seconds field of 60 is refused as well.
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return DateTime{sys_days{date} + hours{*hour} + minutes{*minute} + seconds{*second}};
}

void CalendarDaysVisitedProvider::OnFirstFrame() {
    // The first run ever counts its day.
    if (_lastRunDateStr.empty()) UpdateDaysVisited();
    std::optional<DateTime> lastRun = ParseInvariantDateTime(_lastRunDateStr);
    if (!lastRun) {
        // Whether that day was counted is lost with it; start over from today, as on a first run.
        Engine::Log::Error("CalendarDaysVisitedProvider on '" + GetSceneObject().GetName() +
                           "': the stored _lastRunDateStr '" + _lastRunDateStr + "' under key '" +
                           GetSerializationSettings().Key() +
                           "' is not a date of the form MM/dd/yyyy HH:mm:ss; it is replaced by now");
        _lastRunDateStr.clear();
        UpdateDaysVisited();
        lastRun = ParseInvariantDateTime(_lastRunDateStr);
    }
    // On a first run this is the time just written, cut to the second, so the check below does not
    // count the same day twice.
    _lastRunDate = lastRun.value_or(Now());
    CheckForDaysVisited();
}

void CalendarDaysVisitedProvider::CheckForDaysVisited() {
    const DateTime now = Now();
    if (!IsDateChangedFromLastRun(now)) return;
    // Moved forward before the update raises its event, so a further check on the same day finds
    // no change.
    _lastRunDate = now;
    UpdateDaysVisited();
}

bool CalendarDaysVisitedProvider::IsDateChangedFromLastRun(DateTime currentDate) const {
    const auto DayOfMonth = [](DateTime time) { return year_month_day{floor<days>(time)}.day(); };
    // The day of the month alone would miss a return on the same day of a later month: 03/07 to
    // 04/07 compares 7 with 7, but the 31 days between exceed 24 hours. From 03/07 23:59 to 03/08
    // 00:01 only two minutes pass, yet 7 differs from 8 and the day counts.
    return DayOfMonth(currentDate) != DayOfMonth(_lastRunDate) || currentDate - _lastRunDate > hours{24};
}

void CalendarDaysVisitedProvider::UpdateDaysVisited() {
    // Date text and count change before the save so that they are stored together; a new count
    // stored with the old date would count this day again at the next start.
    _lastRunDateStr = FormatInvariantDateTime(Now());
    StoredTotals::CountOne(_daysVisited);
    Save(true);
    DispatchUniqueDaysUpdatedEvent();
}

CalendarDaysVisitedProvider::DateTime CalendarDaysVisitedProvider::Now() const {
    return _utcClock ? _utcClock() : system_clock::now();
}

Serialization::StatesDictionary CalendarDaysVisitedProvider::GetSerializableStates() const {
    Serialization::StatesDictionary states;
    states.Add("_lastRunDateStr", SerializationUtils::FromObjectToString(_lastRunDateStr));
    states.Add("_daysVisited", SerializationUtils::FromObjectToString(_daysVisited));
    return states;
}

void CalendarDaysVisitedProvider::SetSerializableStates(const Serialization::StatesDictionary& states) {
    // A missing key leaves the text as it was, which on a fresh component is empty.
    if (const std::string* text = states.Find("_lastRunDateStr")) {
        _lastRunDateStr = SerializationUtils::FromStringToObject<std::string>(*text);
    }
    StoredTotals::ReadCount(states, "CalendarDaysVisitedProvider", "_daysVisited", _daysVisited);
}

}  // namespace OsprelGames::Analytics
