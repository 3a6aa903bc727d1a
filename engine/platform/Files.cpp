/*
 * Finds and creates the per-user folders, rotates files, claims a directory for one run and reads
 * files under a size cap. The two default directories share XdgDirectory, which picks the base
 * folder and ends in EnsureDirectory. System failures come back as an empty string, false or
 * nullopt, with the reason logged or handed to the caller. DirectoryLock creates only its lock
 * file, so the directory must exist before TryAcquire is called.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

constexpr const char* kAppDirectoryName = "kunai-race";

// An environment value, or "" when unset.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDirectory() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // A service or a stripped environment may lack $HOME; the password database still knows.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "";
}

}  // namespace

bool EnsureDirectory(const std::string& path) {
    if (path.empty()) {
        Log::Error("Cannot create a directory with an empty path");
        return false;
    }
    // Only the error_code forms: a path from outside (too long, a name the system refuses) must not
    // throw.
    std::error_code error;
    // The return value is ignored because it is false for a directory that already exists; the
    // check below decides.
    std::filesystem::create_directories(path, error);
    std::error_code statusError;
    if (std::filesystem::is_directory(path, statusError)) return true;
    // Keeps the first known reason. When neither call reported one, something other than a
    // directory is at the path, and the message would otherwise describe a success.
    if (!error) error = statusError ? statusError : std::make_error_code(std::errc::not_a_directory);
    Log::Error("Cannot create directory '" + path + "': " + error.message());
    return false;
}

namespace {

// $<variable>/kunai-race, else ~/<fallback>/kunai-race, created if missing.
std::string XdgDirectory(const char* variable, const char* fallback, const char* what) {
    // XDG says to ignore a relative value.
    std::string base = Env(variable);
    // A relative value such as "data" is treated like an unset one and falls back to the home
    // directory.
    if (base.empty() || base.front() != '/') {
        const std::string home = HomeDirectory();
        if (home.empty()) {
            Log::Error(std::string("No ") + what + " directory: neither " + variable +
                       " nor a home directory is set");
            return "";
        }
        base = home + "/" + fallback;
    }
    const std::string directory = base + "/" + kAppDirectoryName;
    return EnsureDirectory(directory) ? directory : "";
}

}  // namespace

std::string DefaultDataDirectory() {
    return XdgDirectory("XDG_DATA_HOME", ".local/share", "data");
}

std::string DefaultStateDirectory() {
    return XdgDirectory("XDG_STATE_HOME", ".local/state", "state");
}

std::string RotatedFilePath(const std::string& path, int index) {
    // The index goes before the last extension only: "a.tar.gz" becomes "a.tar.1.gz", and "game"
    // becomes "game.1".
    const std::filesystem::path file(path);
    const std::string name = file.stem().string() + "." + std::to_string(index) + file.extension().string();
    return (file.parent_path() / name).string();
}

bool RotateFile(const std::string& path, int keptFiles, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code code;
    if (keptFiles > 0) {
        fs::remove(RotatedFilePath(path, keptFiles), code);
        // Runs from the oldest down, so each target is already free. With keptFiles 3, copy 3 is
        // removed, 2 becomes 3, then 1 becomes 2; the other way round, 1 would overwrite 2. Gaps
        // in the numbering are skipped.
        for (int index = keptFiles - 1; index >= 1; --index) {
            const std::string from = RotatedFilePath(path, index);
            if (fs::exists(from, code)) fs::rename(from, RotatedFilePath(path, index + 1), code);
        }
        code.clear();
        // This move alone decides success; errors from shifting the older copies are ignored. A
        // missing `path` counts as a failure too.
        fs::rename(path, RotatedFilePath(path, 1), code);
        if (!code) return true;
        if (error) *error = "cannot rotate to '" + RotatedFilePath(path, 1) + "': " + code.message();
    }
    // Nothing to keep (or the move failed): start afresh rather than let the file grow.
    fs::remove(path, code);
    // With 0 copies wanted, dropping the file was the request; with more, this point is reached
    // only after a failed move.
    return keptFiles == 0;
}

std::optional<DirectoryLock> DirectoryLock::TryAcquire(const std::string& directory, long& holder,
                                                       std::string& error) {
    // Both are reset so the caller can tell the cases apart: nullopt with an empty `error` means
    // the lock is already held.
    holder = 0;
    error.clear();
    const std::string path = (std::filesystem::path(directory) / FileName).string();
    // No O_TRUNC: until the lock is won, the content is the holder's process id. O_CLOEXEC keeps a
    // program started later from inheriting the descriptor, which would hold the lock beyond this
    // object's life.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return std::nullopt;
    }
    // LOCK_NB returns at once instead of waiting. The lock belongs to this opening of the file, so
    // a second TryAcquire in the same process is refused as well.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EWOULDBLOCK) {
            char text[32] = {};
            // The last byte stays zero and ends the string. An empty file, as when the holder has
            // not written its id yet, leaves `holder` at 0.
            const ssize_t count = ::pread(fd, text, sizeof(text) - 1, 0);
            if (count > 0) holder = std::strtol(text, nullptr, 10);
        } else {
            error = "cannot lock '" + path + "': " + std::strerror(code);
        }
        ::close(fd);
        return std::nullopt;
    }
    // Who holds it, for the message the next run gives.
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // Emptied first, or "123" written over "98765" would leave a stray "5" line behind. A failure
    // only warns, since the lock is held with or without the id.
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        Log::Warning("Cannot write the process id into '" + path + "': " + std::strerror(errno));
    }
    return DirectoryLock(fd);
}

// Closing the descriptor releases the lock; the file stays on disk. A moved-from object holds -1
// and releases nothing.
DirectoryLock::~DirectoryLock() {
    if (_fd >= 0) ::close(_fd);
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    // Without this test, self-assignment would close the very descriptor it is meant to keep.
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = other._fd;
        other._fd = -1;
    }
    return *this;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error) {
    const auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(std::strerror(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    }
    const std::string tooBig = "larger than " + std::to_string(maxBytes) + " bytes";
    // Refuses early and also bounds the reserve below by the cap.
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(tooBig);
    }
    // The file may grow while it is read: never more than the cap.
    std::string text;
    text.reserve(static_cast<size_t>(info.st_size));
    char buffer[8192];
    for (;;) {
        // A read may return less than asked, so the loop runs until 0 marks the end; one
        // interrupted by a signal is repeated.
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int code = errno;
            ::close(fd);
            return fail(std::string("read failed: ") + std::strerror(code));
        }
        if (count == 0) break;
        // Checked before appending: a file of exactly `maxBytes` passes, one byte more fails.
        if (text.size() + static_cast<size_t>(count) > maxBytes) {
            ::close(fd);
            return fail(tooBig);
        }
        text.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return text;
}

}  // namespace Engine
