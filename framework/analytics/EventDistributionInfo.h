#pragma once
// The placement history of one session, oldest first: level starts, completions and failures,
// interstitials and rewarded videos, as DistributionPlacements tags. Its stored form is a stored format:
// {"_placements":["LvlSrt","Fs"]}.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace OsprelGames::Analytics {

class EventDistributionInfo {
public:
    virtual ~EventDistributionInfo() = default;

    [[nodiscard]] virtual int Count() const { return static_cast<int>(_placements.size()); }
    // Room for `count` placements, so appending up to there allocates nothing.
    void Reserve(int count) { _placements.reserve(static_cast<std::size_t>(count > 0 ? count : 0)); }
    // Appends the newest placement.
    virtual void AddPlacement(std::string_view placement) { _placements.emplace_back(placement); }
    // Removes the first equal entry, if any.
    virtual void RemovePlacement(std::string_view placement);
    virtual void RemoveAt(int index);
    virtual void Clear() { _placements.clear(); }
    // The entry at `index`, or "None" outside 0 .. Count - 1.
    [[nodiscard]] virtual std::string GetPlacement(int index) const;
    // The last `count` positions joined with ","; positions before the first entry read "None"
    // ("None,None,LvlSrt"). Empty for a count of 0 or less.
    [[nodiscard]] virtual std::string ConcatLastPlacements(int count) const;
    // The same, appended to `text` (so a kept string's room is reused).
    void AppendLastPlacements(int count, std::string& text) const;
    // GetPlacement(Count - 1 - lastIndex): 0 is the newest.
    [[nodiscard]] virtual std::string GetByLastIndex(int lastIndex) const {
        return GetPlacement(Count() - 1 - lastIndex);
    }

    [[nodiscard]] const std::vector<std::string>& Placements() const { return _placements; }

    // The stored form, one compact line.
    [[nodiscard]] std::string ToJson() const;
    // Replaces the history by the stored form in `text`; a missing "_placements" reads as empty. Text that
    // is not such an object fails with the reason in `error`, leaving the history as it was.
    bool FromJson(std::string_view text, std::string* error = nullptr);

private:
    std::vector<std::string> _placements;
};

}  // namespace OsprelGames::Analytics
