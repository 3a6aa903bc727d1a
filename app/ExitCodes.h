#pragma once
// The executable's exit codes and the one way a failure is reported.
#include <string_view>

namespace ExitCode {
constexpr int Ok = 0;
// The command line: an unknown option, a malformed value, an input file that does not read, a
// data directory that cannot be used (or, for the window, in use by another run or holding a
// preferences file another program has locked), no display for the window.
constexpr int BadArguments = 2;
// The level content or the checkpoint file is malformed.
constexpr int BadContent = 3;
// The run failed: no data directory, the window or its screenshot, races that did not finish, the
// preferences that could not be saved.
constexpr int RunFailed = 4;
}  // namespace ExitCode

// Writes "kunai-race: <message>" to stderr and returns `code`.
int Fail(int code, std::string_view message);
