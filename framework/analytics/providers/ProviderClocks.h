#pragma once
// The clocks the data providers read, injectable so tests and tools can drive them.
#include <chrono>
#include <functional>

namespace OsprelGames::Analytics {

// Real seconds since the app process started; keeps running while the app is in the background.
using RealtimeClock = std::function<double()>;
// The current UTC date and time.
using UtcClock = std::function<std::chrono::system_clock::time_point()>;

}  // namespace OsprelGames::Analytics
