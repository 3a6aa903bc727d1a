#include "app/RunLog.h"

#include <filesystem>
#include <string>

#include "engine/platform/Files.h"

namespace {

// The sink and its scope live and die together.
class RunLogScope : public Engine::ScopedLogSink {
public:
    explicit RunLogScope(std::unique_ptr<Engine::FileLogSink> sink)
        : ScopedLogSink(*sink, false), _sink(std::move(sink)) {}
    ~RunLogScope() { Engine::Log::RemoveSink(_sink.get()); }

private:
    std::unique_ptr<Engine::FileLogSink> _sink;
};

}  // namespace

std::unique_ptr<Engine::ScopedLogSink> OpenRunLog(int argc, const char* const* argv) {
    const std::string directory = Engine::DefaultStateDirectory();
    if (directory.empty()) return nullptr;
    const std::string path = (std::filesystem::path(directory) / RunLogFile::FileName).string();
    auto sink = std::make_unique<Engine::FileLogSink>(
        path, Engine::FileLogSink::Options{.maxFileBytes = RunLogFile::MaxFileBytes,
                                           .keptFiles = RunLogFile::KeptFiles});
    if (!sink->IsOpen()) {
        Engine::Log::Warning("Log file '" + path +
                             "' cannot be opened; the run is logged to the terminal only");
        return nullptr;
    }
    auto scope = std::make_unique<RunLogScope>(std::move(sink));
    std::string arguments;
    for (int i = 1; i < argc; ++i) arguments += std::string(" ") + argv[i];
    Engine::Log::Info(std::string("kunai-race ") + KUNAI_VERSION +
                      " started:" + (arguments.empty() ? " (no options)" : arguments));
    return scope;
}
