#pragma once
// Loop: bounded retry loops.
#include <utility>

namespace OsprelGames {

class Loop {
public:
    // Runs body, then tests condition, and repeats while it holds, running body at most attemptCount
    // times in all (at least once, also for an attemptCount of 1 or less).
    template <class Condition, class Body>
    static void DoWhile(Condition&& condition, Body&& body, int attemptCount) {
        int attempts = 0;
        do {
            body();
            ++attempts;
        } while (condition() && attempts < attemptCount);
    }
};

}  // namespace OsprelGames
