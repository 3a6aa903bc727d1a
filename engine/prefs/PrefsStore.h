#pragma once
// The preferences store: typed values by key, kept in one SQLite file.
//
// Reads come from memory. Changes stay pending until Save(), which writes them all in one
// transaction, so a crash or kill mid-save leaves the previous saved state intact. The destructor
// never saves: whatever was not saved is dropped.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/Files.h"  // DefaultDataDirectory, where the file lives

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class PrefsStore {
public:
    // The file name the game uses inside its data directory.
    static constexpr std::string_view DefaultFileName = "prefs.sqlite3";

    // A store without a file, for tests and tools; Save() works but keeps nothing after the store dies.
    static std::unique_ptr<PrefsStore> CreateInMemory();
    // Opens (or creates) the file. Never fails: a missing file starts empty; an unreadable or corrupt
    // one is logged, moved aside to "<path>.corrupt-<UTC timestamp>" and the store starts empty. When
    // the file cannot be opened at all the store works in memory and Save() retries and reports failure.
    static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);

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
    void DeleteKey(std::string_view key);
    // Removes every key, including rows on disk this store could not read.
    void DeleteAll();

    // Writes the pending changes in one transaction. On failure logs the reason, keeps the changes
    // pending and returns false.
    bool Save();

    // Every key, sorted, for tools and tests.
    [[nodiscard]] std::vector<std::string> Keys() const;
    // The file's path; "" for an in-memory store.
    [[nodiscard]] const std::string& Path() const { return _path; }
    // Whether there are changes Save() has not written yet.
    [[nodiscard]] bool IsDirty() const { return _clearAll || !_dirtyKeys.empty(); }

private:
    using Value = std::variant<int, float, std::string>;
    enum class OpenResult { Opened, Corrupt, Unavailable };

    explicit PrefsStore(std::string path);

    void Set(std::string_view key, Value value);
    // Opens the connection and merges the stored rows under the pending changes; false when the
    // store has no connection afterwards (reported in the log).
    bool Connect();
    OpenResult TryOpen(std::string& reason);
    bool LoadRows(std::string& reason);
    bool WritePending(std::string& reason);
    void CloseConnection();
    [[nodiscard]] std::string DisplayName() const;

    std::string _path;
    std::map<std::string, Value, std::less<>> _values;
    // Keys changed or deleted since the last save; their current state is in _values.
    std::set<std::string, std::less<>> _dirtyKeys;
    bool _clearAll = false;

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
};

}  // namespace Engine
