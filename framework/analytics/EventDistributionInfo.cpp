/*
 * Keeps an ordered list of placement tags and turns it into two texts: a comma-joined tail of a
 * requested length and a JSON record. The join reads through GetPlacement, so it may start before
 * the front of the list and still give the requested number of entries. Reading a record back
 * fills a separate list first and takes it over only when the whole text has passed.
 */
#include "framework/analytics/EventDistributionInfo.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/Json.h"
#include "framework/analytics/AnalyticsKeys.h"

namespace OsprelGames::Analytics {

void EventDistributionInfo::RemovePlacement(std::string_view placement) {
    const auto found = std::find(_placements.begin(), _placements.end(), placement);
    if (found != _placements.end()) _placements.erase(found);
}

void EventDistributionInfo::RemoveAt(int index) {
    // The assert stops a debug build; where asserts are compiled out, the test below makes a bad
    // index change nothing.
    assert(index >= 0 && index < Count() && "EventDistributionInfo::RemoveAt outside the history");
    if (index >= 0 && index < Count()) _placements.erase(_placements.begin() + index);
}

std::string EventDistributionInfo::GetPlacement(int index) const {
    if (index < 0 || index >= Count()) return std::string(DistributionPlacements::None);
    return _placements[static_cast<size_t>(index)];
}

std::string EventDistributionInfo::ConcatLastPlacements(int count) const {
    std::string joined;
    AppendLastPlacements(count, joined);
    return joined;
}

void EventDistributionInfo::AppendLastPlacements(int count, std::string& text) const {
    if (count <= 0) return;
    const int last = Count() - 1;
    // With the entries "LvlSrt" and "Fs" and a count of 3, position runs from -1 to 1; -1 reads as
    // "None", which gives "None,LvlSrt,Fs".
    for (int position = Count() - count; position <= last; ++position) {
        text += GetPlacement(position);
        if (position != last) text += ',';
    }
}

std::string EventDistributionInfo::ToJson() const {
    nlohmann::ordered_json record;
    record["_placements"] = _placements;
    return Engine::ToJsonText(record);
}

bool EventDistributionInfo::FromJson(std::string_view text, std::string* error) {
    std::string reason;
    const auto record = Engine::ParseJson(text, &reason);
    std::vector<std::string> placements;
    bool ok = record.has_value();
    if (ok && !record->is_object()) {
        reason = "not a JSON object";
        ok = false;
    }
    if (ok) {
        const auto member = record->find("_placements");
        if (member != record->end()) {
            if (!member->is_array()) {
                reason = "'_placements' is not an array";
                ok = false;
            }
            // Ends at the first entry that is not a string, so the reason names the index of that
            // one.
            for (size_t i = 0; ok && i < member->size(); ++i) {
                const auto& placement = (*member)[i];
                if (!placement.is_string()) {
                    reason = "'_placements[" + std::to_string(i) + "]' is not a string";
                    ok = false;
                } else {
                    placements.push_back(placement.get<std::string>());
                }
            }
        }
    }
    if (!ok) {
        if (error) *error = reason;
        return false;
    }
    _placements = std::move(placements);
    return true;
}

}  // namespace OsprelGames::Analytics
