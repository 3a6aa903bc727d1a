#pragma once
// Shared by the fuzz targets: the log kept off the terminal (bad input is logged on nearly every run),
// a scratch directory of this process, and the finding of a broken rule.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/Log.h"

namespace FuzzSupport {

class DiscardLogSink : public Engine::LogSink {
public:
    void Write(Engine::LogLevel, std::string_view) override {}
};

// Installs the silent sink once per process; KUNAI_FUZZ_LOG=1 keeps the log on the terminal, to see
// what a finding did.
inline void QuietLog() {
    static const bool keep = std::getenv("KUNAI_FUZZ_LOG") != nullptr;
    if (keep) return;
    static DiscardLogSink sink;
    static Engine::ScopedLogSink scope(sink);
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A directory of this process, on a RAM disk when there is one (files are written on every run).
inline const std::filesystem::path& ScratchDirectory() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "kunai-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A rule the code promises was broken: a finding, like a crash.
[[noreturn]] inline void Broken(const char* rule) {
    std::fprintf(stderr, "fuzz: broken rule: %s\n", rule);
    std::abort();
}

}  // namespace FuzzSupport
