#pragma once
// ProbabilityHelper<T>: picks one of its values at random, each with the chance of its weight over the
// sum of weights. The weights need not add up to 1.
//
// Each pair owns the half-open slice [weights before it, weights before it + its own) of 0..Sum, so a
// draw on a boundary belongs to the later pair, a pair of weight 0 never wins, and a draw equal to the
// whole sum (the random draw includes its upper end) matches no pair and gives T's default value. The
// slices are compared against running sums added up in list order, exactly as Sum adds them, so these
// boundaries hold in floating point too.
//
// Misuse is logged as an error that ends the operation and changes nothing: SetProbability and
// GetProbability (which then answers 0) for a value no pair holds, Lerp and + with a `b` holding fewer
// pairs than `a` (which then give an empty helper).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/tools/ListUtility.h"
#include "framework/tools/probability/ProbabilityPair.h"
#include "framework/tools/probability/ProbabilityValidator.h"

namespace OsprelGames::Probability::Detail {
void ReportMissingValue(std::string_view operation, const std::string& value, std::string_view outcome);
void ReportShortHelper(std::string_view operation, std::size_t aCount, std::size_t bCount);

// The value as a log shows it: numbers and texts as themselves, anything else as "the value".
template <class T>
std::string Describe(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return "\"" + std::string(std::string_view(value)) + "\"";
    } else {
        return "the value";
    }
}
}  // namespace OsprelGames::Probability::Detail

namespace OsprelGames::Probability {

template <class T>
class ProbabilityHelper {
public:
    using Pair = ProbabilityPair<T>;

    ProbabilityHelper() = default;
    explicit ProbabilityHelper(std::vector<Pair> pairs) : _probabilityPairs(std::move(pairs)) {}

    [[nodiscard]] const std::vector<Pair>& Pairs() const { return _probabilityPairs; }
    // The sum as last computed, for display.
    [[nodiscard]] float LastSum() const { return _sum; }

    // The weights added up in list order (and kept for display).
    float Sum() {
        float sum = 0;
        for (const Pair& pair : _probabilityPairs) {
            ProbabilityValidator::Validate(pair);
            sum += pair._probability;
        }
        _sum = sum;
        return sum;
    }

    // A draw from [0, Sum] on the running scene's random source, looked up by weight.
    [[nodiscard]] T GetRandomValue() {
        const float sum = Sum();
        return GetValueByProbability(Tools::Detail::SharedRandom().Range(0.0f, sum));
    }

    // The value whose slice holds `probability`, or T's default when none does.
    [[nodiscard]] T GetValueByProbability(float probability) const {
        float before = 0;
        for (const Pair& pair : _probabilityPairs) {
            const float through = before + pair._probability;
            if (probability < through) return pair._value;
            before = through;
        }
        return T{};
    }

    void AddProbability(T value, float probability) {
        ProbabilityValidator::Validate(probability);
        _probabilityPairs.push_back(Pair({}, std::move(value), probability));
    }
    // Duplicates of a value are allowed; each takes part in draws.
    void AddProbability(Pair probabilityPair) {
        ProbabilityValidator::Validate(probabilityPair);
        _probabilityPairs.push_back(std::move(probabilityPair));
    }

    // Sets the weight of the first pair holding `value`.
    void SetProbability(const T& value, float probability) {
        ProbabilityValidator::Validate(probability);
        Pair* pair = FirstWith(value);
        if (!pair) {
            Detail::ReportMissingValue("SetProbability", Detail::Describe(value), "nothing changed");
            return;
        }
        pair->_probability = probability;
    }
    void SetProbability(const Pair& probabilityPair) {
        SetProbability(probabilityPair._value, probabilityPair._probability);
    }

    [[nodiscard]] bool HasProbabilityForValue(const T& value) const {
        return const_cast<ProbabilityHelper*>(this)->FirstWith(value) != nullptr;
    }
    // The weight of the first pair holding `value`.
    [[nodiscard]] float GetProbability(const T& value) const {
        const Pair* pair = const_cast<ProbabilityHelper*>(this)->FirstWith(value);
        if (!pair) {
            Detail::ReportMissingValue("GetProbability", Detail::Describe(value), "the answer is 0");
            return 0;
        }
        return pair->_probability;
    }

    // action(pair, index) for every pair in order; the count is read again before each call.
    template <class Action>
    void Iterate(Action&& action) {
        for (std::size_t i = 0; i < _probabilityPairs.size(); ++i)
            action(_probabilityPairs[i], static_cast<int>(i));
    }

    // Some pair weighs more than 0.
    [[nodiscard]] bool HasAnyProbability() const {
        return std::any_of(_probabilityPairs.begin(), _probabilityPairs.end(),
                           [](const Pair& pair) { return pair._probability > 0; });
    }

    // a's values with weights blended position by position towards b's, t clamped to 0..1.
    [[nodiscard]] static ProbabilityHelper Lerp(const ProbabilityHelper& a, const ProbabilityHelper& b,
                                                float t) {
        if (b._probabilityPairs.size() < a._probabilityPairs.size()) {
            Detail::ReportShortHelper("Lerp", a._probabilityPairs.size(), b._probabilityPairs.size());
            return {};
        }
        t = std::clamp(t, 0.0f, 1.0f);
        return Combine(a, b, [t](float wa, float wb) { return wa + (wb - wa) * t; });
    }
    // a's values with the weights of a and b added position by position; a sum of 0 or less is 0.
    friend ProbabilityHelper operator+(const ProbabilityHelper& a, const ProbabilityHelper& b) {
        if (b._probabilityPairs.size() < a._probabilityPairs.size()) {
            Detail::ReportShortHelper("operator+", a._probabilityPairs.size(), b._probabilityPairs.size());
            return {};
        }
        return Combine(a, b, [](float wa, float wb) { return std::max(wa + wb, 0.0f); });
    }

private:
    Pair* FirstWith(const T& value) {
        for (Pair& pair : _probabilityPairs) {
            if (pair._value == value) return &pair;
        }
        return nullptr;
    }

    template <class Blend>
    static ProbabilityHelper Combine(const ProbabilityHelper& a, const ProbabilityHelper& b, Blend blend) {
        ProbabilityHelper result;
        for (std::size_t i = 0; i < a._probabilityPairs.size(); ++i) {
            const Pair& pair = a._probabilityPairs[i];
            result._probabilityPairs.push_back(
                Pair({}, pair._value, blend(pair._probability, b._probabilityPairs[i]._probability)));
        }
        for (const Pair& pair : result._probabilityPairs) ProbabilityValidator::Validate(pair);
        return result;
    }

    std::vector<Pair> _probabilityPairs;
    float _sum = 0;
};

}  // namespace OsprelGames::Probability
