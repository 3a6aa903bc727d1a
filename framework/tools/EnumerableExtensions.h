#pragma once
// GetRandomValue over any sequence that can be walked more than once.
#include <iterator>
#include <ranges>
#include <stdexcept>

#include "framework/tools/ListUtility.h"

namespace OsprelGames::Tools::Extensions {

// Counts the sequence, draws a position from the running scene's shared random source and walks to it
// again; returns a copy of that element. Throws std::out_of_range for an empty sequence.
template <std::ranges::forward_range Range>
[[nodiscard]] std::ranges::range_value_t<Range> GetRandomValue(Range&& sequence) {
    const auto count = static_cast<int>(std::ranges::distance(sequence));
    if (count <= 0) throw std::out_of_range("GetRandomValue: the sequence is empty");
    const int index = Detail::SharedRandom().Range(0, count);
    return *std::ranges::next(std::ranges::begin(sequence), index);
}

}  // namespace OsprelGames::Tools::Extensions
