/*
 * Loads a stored count or amount into the caller's variable and replaces values that cannot be a
 * total with 0. The public functions are thin overloads over one template, which stays private to
 * this source; a new number type needs its own overload here.
 */
#include "framework/analytics/providers/StoredTotals.h"

#include <cmath>
#include <string>

#include "engine/platform/Log.h"
#include "framework/serialization/SerializationUtils.h"

namespace OsprelGames::Analytics::StoredTotals {

namespace {

using Serialization::SerializationUtils;

void WarnAndRestart(std::string_view owner, std::string_view field, const std::string& text) {
    Engine::Log::Warning(std::string(owner) + ": stored " + std::string(field) + " holds '" + text +
                         "', not a number of 0 or more; counting from 0");
}

// The target is written only after the text has been parsed, so a missing field or a parse that
// throws leaves the caller's value as it was.
template <class T>
void Read(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
          T& target) {
    const std::string* text = states.Find(field);
    if (!text) return;
    const T value = SerializationUtils::FromStringToObject<T>(*text);
    if constexpr (std::is_floating_point_v<T>) {
        // NaN compares false with 0, so the sign test alone would let it through; isfinite catches
        // it and infinity.
        if (!std::isfinite(value) || value < 0) {
            WarnAndRestart(owner, field, *text);
            target = 0;
            return;
        }
    } else if (value < 0) {
        WarnAndRestart(owner, field, *text);
        target = 0;
        return;
    }
    target = value;
}

}  // namespace

void ReadCount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
               int& count) {
    Read(states, owner, field, count);
}

void ReadAmount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
                double& amount) {
    Read(states, owner, field, amount);
}

void ReadAmount(const Serialization::StatesDictionary& states, std::string_view owner, std::string_view field,
                float& amount) {
    Read(states, owner, field, amount);
}

}  // namespace OsprelGames::Analytics::StoredTotals
