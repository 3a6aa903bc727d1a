#pragma once
// Reading the providers' stored counts and amounts. The store is a file anyone can edit: a count below 0,
// or an amount (seconds, money) that is not a number, infinite or below 0, would otherwise be kept and
// grown forever, so it is logged and counting starts again from 0. Counts stop at the largest int.
#include <climits>
#include <string_view>

#include "framework/serialization/StatesDictionary.h"

namespace OsprelGames::Analytics::StoredTotals {

// Sets `count` from the stored field when it is there. `owner` names the provider in the warning.
// A malformed text throws SerializationException, as any stored value does.
void ReadCount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
               int& count);
void ReadAmount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
                double& amount);
void ReadAmount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
                float& amount);

// One more, stopping at the largest int.
inline void CountOne(int& count) {
    if (count < INT_MAX) ++count;
}

// Whole units of an amount for reports, within the int range.
[[nodiscard]] inline int WholeUnits(double amount) {
    if (!(amount > 0)) return 0;
    return amount >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(amount);
}

}  // namespace OsprelGames::Analytics::StoredTotals
