// kunai-race: the game's executable. It reads the command line, builds the run and plays it, in the
// window or headless (--headless) at a fixed 1/60 s frame; --balance prints the balance report instead.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Balance.h"
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/GameRun.h"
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

}  // namespace

int main(int argc, char** argv) {
    Engine::TuneAllocatorForSoftwareGL();
    CommandLine command;
    if (const std::optional<int> exitCode = ParseCommandLine(argc, argv, command)) return *exitCode;
    if (command.balance) return PrintBalanceReport(command.balanceReport);
    int exitCode = ExitCode::Ok;
    const std::unique_ptr<GameRun> run = GameRun::Build(std::move(command), exitCode);
    return run ? run->Play() : exitCode;
}
