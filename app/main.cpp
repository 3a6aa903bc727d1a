// kunai-race: the game's executable. It reads the command line, builds the run and plays it, in the
// window or headless (--headless) at a fixed 1/60 s frame, logging to the terminal and the run's log
// file; --balance prints the balance report and --check-levels checks a levels folder instead.
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Balance.h"
#include "app/CheckLevels.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/GameRun.h"
#include "app/RunLog.h"
#include "engine/platform/Assets.h"
#include "engine/render/backend/Allocator.h"

namespace {

int PrintBalanceReport(const BalanceCommand& report) {
    std::string message;
    switch (RunBalanceCommand(report, message)) {
        case BalanceOutcome::Printed:
            return ExitCode::Ok;
        case BalanceOutcome::BadContent:
            return Fail(ExitCode::BadContent, message);
        case BalanceOutcome::Failed:
            break;
    }
    return Fail(ExitCode::RunFailed, message);
}

int Run(int argc, char** argv) {
    CommandLine command;
    if (const std::optional<int> exitCode = ParseCommandLine(argc, argv, command)) return *exitCode;
    Engine::Log::SetTerminalLevel(command.logLevel);
    if (!command.checkLevelsDir.empty()) return CheckLevels(command.checkLevelsDir, std::cout);
    if (command.balance) return PrintBalanceReport(command.balanceReport);
    const std::unique_ptr<RunLog> logFile = OpenRunLog(argc, argv);
    Engine::Log::Info("Assets: " + Engine::AssetsDirectory());
    int exitCode = ExitCode::Ok;
    const std::unique_ptr<GameRun> run = GameRun::Build(std::move(command), exitCode);
    return run ? run->Play() : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::TuneAllocatorForSoftwareGL();
    // The last line of defence: what comes from outside is checked where it is read, and nothing
    // should throw this far; if something does, it is reported rather than aborting the program.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        return Fail(ExitCode::RunFailed, std::string("unexpected error: ") + error.what());
    }
}
