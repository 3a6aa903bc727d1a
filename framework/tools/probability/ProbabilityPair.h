#pragma once
// ProbabilityPair<T>: a value and its weight, with a label for editing. Two pairs are equal when their
// values and weights are; the label does not count.
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace OsprelGames::Probability {

template <class T>
class ProbabilityHelper;

template <class T>
class ProbabilityPair {
public:
    // A label for the editor; no operation reads it.
    std::string name;

    ProbabilityPair() = default;
    ProbabilityPair(std::string name, T value, float probability)
        : name(std::move(name)), _value(std::move(value)), _probability(probability) {}

    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const T& Value() const { return _value; }
    [[nodiscard]] float Probability() const { return _probability; }

    bool operator==(const ProbabilityPair& other) const {
        return _value == other._value && _probability == other._probability;
    }

private:
    friend class ProbabilityHelper<T>;

    T _value{};
    float _probability = 0;
};

}  // namespace OsprelGames::Probability

// Combines the value's hash and the weight's.
template <class T>
requires requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
}
struct std::hash<OsprelGames::Probability::ProbabilityPair<T>> {
    std::size_t operator()(const OsprelGames::Probability::ProbabilityPair<T>& pair) const {
        const std::size_t value = std::hash<T>{}(pair.Value());
        const std::size_t weight = std::hash<float>{}(pair.Probability());
        return value ^ (weight + 0x9e3779b97f4a7c15ULL + (value << 6) + (value >> 2));
    }
};
