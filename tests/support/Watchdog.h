#pragma once
// For tests of code that, when faulty, hangs (a read from a FIFO, an endless loop): the body runs in a
// child process, which is killed when it does not end in time. Check it there first, then run it again in
// the test itself for the assertions.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Whether `body` ran to its end (or threw, or crashed) within `seconds`; a child still running then is
// killed.
inline bool EndsWithin(double seconds, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        body();
        _exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace TestSupport
