#pragma once
// ProbabilityValidator: what counts as a weight. The helper hands every weight it sums, adds, sets or
// blends to Validate, which accepts them all: a negative weight is never rejected, only reported as
// invalid by IsValidProbability to whoever asks.
namespace OsprelGames::Probability {

template <class T>
class ProbabilityPair;

class ProbabilityValidator {
public:
    ProbabilityValidator() = delete;

    // A weight of 0 or more.
    [[nodiscard]] static constexpr bool IsValidProbability(float probability) { return probability >= 0; }
    static constexpr void Validate(float) {}
    template <class T>
    static constexpr void Validate(const ProbabilityPair<T>&) {}
};

}  // namespace OsprelGames::Probability
