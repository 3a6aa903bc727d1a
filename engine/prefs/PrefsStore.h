#pragma once
// The preferences store: typed values by key, kept in one SQLite file.
//
// Reads come from memory. Changes stay pending until Save(), which writes them all in one
// transaction, so a crash or kill mid-save leaves the previous saved state intact. The destructor
// never saves: whatever was not saved is dropped.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Memory.h"
#include "engine/platform/Files.h"  // DefaultDataDirectory, where the file lives

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

struct PrefsOpenOptions {
    // How long opening waits for a file another process holds (start-up is not a frame).
    std::chrono::milliseconds lockWait{2000};
    // How often the frame loop retries a save that found the file busy.
    std::chrono::milliseconds retryInterval{500};
};

class PrefsStore {
public:
    // The file name the game uses inside its data directory.
    static constexpr std::string_view DefaultFileName = "prefs.sqlite3";
    // What a quitting game waits for a busy file before giving up its last save.
    static constexpr std::chrono::milliseconds QuitLockWait{2000};

    enum class ValueType { Int, Float, String };

    // A store without a file, for tests and tools; Save() works but keeps nothing after the store dies.
    static std::unique_ptr<PrefsStore> CreateInMemory();
    // Opens (or creates) the file. Never fails: a missing file starts empty; a file that cannot be
    // opened as a preferences store (unreadable, corrupt, damaged, of another shape) is logged, moved
    // aside to "<path>.corrupt-<UTC timestamp>" and the store starts empty. When the directory cannot
    // be reached the store works in memory and Save() retries and reports failure. A file another
    // process holds for longer than `lockWait` is not loaded: the store starts empty, is not
    // IsLoaded(), and never writes to that file, so the values it could not read are never lost.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path, PrefsOpenOptions options = {});

    // Copies the store file `from` to `to` as one consistent snapshot (SQLite's backup, which waits up to
    // `lockWait` for a writer to finish). A missing `from` copies nothing. False with the reason in
    // `error` otherwise.
    static bool CopyFile(const std::string& from, const std::string& to, std::chrono::milliseconds lockWait,
                         std::string& error);

    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Reads return the default when the key is absent or holds another type.
    [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    // A key holds one value: setting it replaces the value and its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    [[nodiscard]] bool HasKey(std::string_view key) const;
    // The type of the value a key holds; nullopt when absent.
    [[nodiscard]] std::optional<ValueType> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Removes every key, including rows on disk this store could not read.
    void DeleteAll();

    // Writes the pending changes in one transaction. On failure logs the reason, keeps the changes
    // pending and returns false. A file another process holds is waited for at most `lockWait`
    // (by default not at all, so a save inside a frame never stalls it); RetryFailedSave() tries again.
    bool Save(std::chrono::milliseconds lockWait = std::chrono::milliseconds(0));
    // Called once a frame: a save that found the file busy is tried again, without waiting, once the
    // retry interval has passed. Nothing happens otherwise.
    void RetryFailedSave();

    // Every key, sorted, for tools and tests.
    [[nodiscard]] std::vector<std::string> Keys() const;
    // The file's path; "" for an in-memory store.
    [[nodiscard]] const std::string& Path() const { return _path; }
    // False when the file existed but another process held it while the store opened: the store
    // then holds none of its values and never writes to it.
    [[nodiscard]] bool IsLoaded() const { return !_notLoaded; }
    // Whether there are changes Save() has not written yet.
    [[nodiscard]] bool IsDirty() const { return _clearAll || !_dirtyKeys.empty(); }
    // How many saves have written changes to the file (or to memory) so far; the browser build copies
    // the file into the browser's storage each time this grows.
    [[nodiscard]] std::uint64_t SavesWritten() const { return _savesWritten; }

private:
    // Keys and texts live on the engine's free lists: a save in the middle of play, which rewrites
    // them and marks them changed, takes its memory from storage given back before.
    using Value = std::variant<int, float, PoolString>;
    enum class OpenResult { Opened, Corrupt, Unavailable, Busy };

    PrefsStore(std::string path, PrefsOpenOptions options);

    void Set(std::string_view key, Value value);
    void MarkChanged(std::string_view key);
    // Opens the connection and merges the stored rows under the pending changes; false when the
    // store has no connection afterwards (reported in the log).
    bool Connect(std::chrono::milliseconds lockWait);
    OpenResult TryOpen(std::chrono::milliseconds lockWait, std::string& reason);
    bool LoadRows(std::string& reason);
    // false with the reason; `busy` tells whether another process held the file.
    bool WritePending(std::string& reason, bool& busy);
    void CloseConnection();
    [[nodiscard]] std::string DisplayName() const;

    std::string _path;
    PrefsOpenOptions _options;
    std::map<PoolString, Value, std::less<>, PoolAllocator<std::pair<const PoolString, Value>>> _values;
    // Keys changed or deleted since the last save; their current state is in _values.
    std::set<PoolString, std::less<>, PoolAllocator<PoolString>> _dirtyKeys;
    bool _clearAll = false;
    bool _notLoaded = false;
    // A save found the file busy; the frame loop retries it from _nextRetry on.
    bool _retryPending = false;
    std::chrono::steady_clock::time_point _nextRetry;
    std::uint64_t _savesWritten = 0;

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    // Kept like the others, so a save builds no statement of its own.
    sqlite3_stmt* _begin = nullptr;
    sqlite3_stmt* _commit = nullptr;
};

}  // namespace Engine
