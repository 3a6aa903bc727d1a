/*
 * Keeps preferences in memory and mirrors them to a SQLite table. Opening a store checks the file
 * and loads its rows into _values; getters read only that map, and setters change it and note the
 * key in _dirtyKeys. Save writes the noted keys in one transaction and forgets them only after the
 * commit, so a failed save loses nothing from memory. A save stopped by a busy file is tried again
 * by RetryFailedSave. Failures on opening are sorted into busy, corrupt and unavailable, and
 * Connect treats each differently.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>

#include "engine/platform/Log.h"
#include "engine/prefs/SqliteMemory.h"

namespace Engine {

namespace {

// Codes in the `type` column.
enum TypeCode : int { kStringType = 0, kIntType = 1, kFloatType = 2 };

// `value` has no declared type, so SQLite stores integers, reals and texts as they are bound
// instead of converting them. HasOurShape holds the same three columns and must change together
// with this statement.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER, value)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
// The primary key on `key` is what makes this replace the old row instead of adding a second one.
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
// IMMEDIATE takes the write lock up front, so a busy file fails before anything is written.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";

// Files SQLite keeps beside a database; they belong with it when it is moved.
constexpr const char* kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

// Another process holds the file (a tool reading it, a backup, a second copy of the game).
bool IsBusyCode(int code) {
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

int Milliseconds(std::chrono::milliseconds wait) {
    // SQLite takes the timeout as an int. A negative wait becomes 0, which means not waiting, and
    // a huge one is held at INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, INT_MAX));
}

// SQLite's message, with the system's reason when a file operation failed.
std::string Reason(sqlite3* db) {
    // The message and codes describe the latest call on the connection, so this has to run before
    // another call, including a rollback or close, replaces them.
    std::string reason = sqlite3_errmsg(db);
    const int code = sqlite3_errcode(db);
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_DBMOVED) {
        reason += ": the file was moved or deleted while open";
    } else if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && sqlite3_system_errno(db) != 0) {
        reason += std::string(": ") + std::strerror(sqlite3_system_errno(db));
    }
    return reason;
}

// Whether the prefs table is the one kCreateTable makes: a key that is the primary key, an integer
// type and an untyped value. Another shape (typed columns, repeated keys) would take saves that never
// read back. Otherwise `shape` describes what it is.
bool HasOurShape(sqlite3* db, std::string& shape) {
    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    constexpr Column kColumns[] = {{"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"value", "", 0}};
    sqlite3_stmt* info = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr) != SQLITE_OK) {
        shape = std::string("unreadable: ") + sqlite3_errmsg(db);
        return false;
    }
    size_t count = 0;
    bool same = true;
    int code = SQLITE_OK;
    // Each row of table_info describes one column: field 1 is its name, 2 its declared type and 5
    // its place in the primary key, 0 when it is not part of it.
    while ((code = sqlite3_step(info)) == SQLITE_ROW) {
        const auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(info, column);
            return std::string(value ? reinterpret_cast<const char*>(value) : "");
        };
        if (!shape.empty()) shape += ", ";
        shape +=
            text(1) + (text(2).empty() ? "" : " " + text(2)) + (sqlite3_column_int(info, 5) ? " (key)" : "");
        // The count is checked before it indexes kColumns, so a table with extra columns does not
        // read past the array. The loop goes on after a mismatch so that `shape` names all the
        // columns. For our own table it ends as "(key TEXT (key), type INTEGER, value)".
        same = same && count < std::size(kColumns) && text(1) == kColumns[count].name &&
               text(2) == kColumns[count].type && sqlite3_column_int(info, 5) == kColumns[count].primaryKey;
        ++count;
    }
    sqlite3_finalize(info);
    if (code != SQLITE_DONE) {
        shape = std::string("unreadable: ") + sqlite3_errmsg(db);
        return false;
    }
    shape = "(" + shape + ")";
    // The count catches a table that matches as far as it goes but lacks a column, or does not
    // exist at all.
    return same && count == std::size(kColumns);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as a taken
    // name.
    return ::lstat(path.c_str(), &info) == 0;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Floats compare by bits so -0 and NaN values count as changes and survive a round trip.
template <class Value>
bool SameValue(const Value& a, const Value& b) {
    // Values of different types differ even when they look equal: int 1 and float 1.0 count as a
    // change. The check also makes the std::get below valid, as it throws on the wrong
    // alternative.
    if (a.index() != b.index()) return false;
    if (const float* left = std::get_if<float>(&a)) {
        const float right = std::get<float>(b);
        return std::memcmp(left, &right, sizeof(float)) == 0;
    }
    return a == b;
}

// Moves a corrupt file and its sidecars to "<path>.corrupt-<UTC timestamp>" without replacing
// anything already there. Returns the new path, or "" with the reason.
std::string MoveAside(const std::string& path, std::string& reason) {
    // rename replaces an existing target without asking, so a name is free only if neither it nor
    // one of its sidecar names is in use.
    const auto taken = [](const std::string& target) {
        if (PathExists(target)) return true;
        for (const char* suffix : kSidecarSuffixes) {
            if (PathExists(target + suffix)) return true;
        }
        return false;
    };
    const std::string base = path + ".corrupt-" + UtcTimestamp();
    std::string target = base;
    // The first candidate has no number; the next are "-2", "-3" and so on up to "-1000". If that
    // one is taken too, the search gives up.
    for (int attempt = 2; taken(target); ++attempt) {
        if (attempt > 1000) {
            reason = "no free name beside it";
            return "";
        }
        target = base + "-" + std::to_string(attempt);
    }
    // The database goes first: if it cannot be moved, nothing has been changed and the sidecars
    // are still beside it.
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        return "";
    }
    // A journal left behind would sit next to the new database of the same name, where SQLite
    // could take it for its own. A sidecar that cannot be moved is only logged, because the main
    // file has already gone.
    for (const char* suffix : kSidecarSuffixes) {
        const std::string sidecar = path + suffix;
        if (PathExists(sidecar) && std::rename(sidecar.c_str(), (target + suffix).c_str()) != 0) {
            Log::Warning("Could not move '" + sidecar + "' aside: " + std::strerror(errno));
        }
    }
    return target;
}

}  // namespace

// Opens nothing yet; CreateInMemory and OpenFile call Connect afterwards. An empty path marks a
// store without a file.
PrefsStore::PrefsStore(std::string path, PrefsOpenOptions options)
    : _path(std::move(path)), _options(options) {
    // SQLite's blocks come from the engine's free lists (set up before main); asking links that in.
    [[maybe_unused]] const bool listed = SqliteMemory::IsInstalled();
}

PrefsStore::~PrefsStore() {
    // Closes without saving, so changes still pending here are lost unless Save was called before.
    CloseConnection();
}

std::unique_ptr<PrefsStore> PrefsStore::CreateInMemory() {
    std::unique_ptr<PrefsStore> store(new PrefsStore("", {}));
    store->Connect(std::chrono::milliseconds(0));
    return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path, PrefsOpenOptions options) {
    assert(!path.empty() && "use CreateInMemory for a store without a file");
    std::unique_ptr<PrefsStore> store(new PrefsStore(path, options));
    // The result is not passed on: the caller gets a usable store even when the file could not be
    // opened, with the reason in the log.
    store->Connect(options.lockWait);
    return store;
}

bool PrefsStore::CopyFile(const std::string& from, const std::string& to, std::chrono::milliseconds lockWait,
                          std::string& error) {
    // A missing source counts as success, and the target is neither created nor changed.
    if (!PathExists(from)) return true;
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open normally still hands back a connection that carries the message; it is
        // null only when SQLite could not allocate one.
        error = source ? Reason(source) : "out of memory";
    } else if (sqlite3_open_v2(to.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
               SQLITE_OK) {
        error = target ? Reason(target) : "out of memory";
    } else {
        sqlite3_busy_timeout(source, Milliseconds(lockWait));
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (!backup) {
            error = Reason(target);
        } else {
            // -1 copies all remaining pages in one step. Only SQLITE_DONE means a complete copy;
            // the code is kept because finishing the backup comes before the message is made.
            const int code = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            copied = code == SQLITE_DONE;
            if (!copied) error = sqlite3_errstr(code);
        }
    }
    // Connections have to be closed after a failed open too, and closing a null one does nothing.
    sqlite3_close(source);
    sqlite3_close(target);
    return copied;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    // A value stored under another type gives the default, not a conversion: GetInt on a key
    // holding 2.5 returns defaultValue. GetFloat and GetString do the same.
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = _values.find(key);
    if (found != _values.end()) {
        if (const PoolString* value = std::get_if<PoolString>(&found->second)) return std::string(*value);
    }
    return std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    // A text rewritten in place keeps its storage.
    const auto found = _values.find(key);
    if (found != _values.end()) {
        if (PoolString* text = std::get_if<PoolString>(&found->second)) {
            // An unchanged text is not marked, so rewriting the same value does not cause a save.
            if (*text == value) return;
            text->assign(value);
            MarkChanged(key);
            return;
        }
    }
    // Reached when the key is new or holds a number, whose type changes to text here.
    Set(key, PoolString(value));
}

void PrefsStore::Set(std::string_view key, Value value) {
    auto found = _values.find(key);
    if (found != _values.end()) {
        // Setting the value already held leaves the key unmarked, so code may set a preference
        // repeatedly without making the store dirty.
        if (SameValue(found->second, value)) return;
        found->second = std::move(value);
    } else {
        _values.emplace(PoolString(key), std::move(value));
    }
    MarkChanged(key);
}

void PrefsStore::MarkChanged(std::string_view key) {
    // Looking the key up first avoids building a PoolString for one already marked. A key changed
    // ten times between saves is one entry, and only its last value is written.
    if (_dirtyKeys.find(key) == _dirtyKeys.end()) _dirtyKeys.emplace(key);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

std::optional<PrefsStore::ValueType> PrefsStore::TypeOf(std::string_view key) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return std::nullopt;
    if (std::holds_alternative<int>(found->second)) return ValueType::Int;
    if (std::holds_alternative<float>(found->second)) return ValueType::Float;
    return ValueType::String;
}

void PrefsStore::DeleteKey(std::string_view key) {
    const auto found = _values.find(key);
    if (found == _values.end()) return;
    _values.erase(found);
    // The key is marked although its value is gone: WritePending finds no value for it and deletes
    // the row.
    MarkChanged(key);
}

void PrefsStore::DeleteAll() {
    _values.clear();
    // Earlier pending keys are covered by the full delete that _clearAll asks for. Keys set after
    // this are marked again and written after that delete, in the same transaction.
    _dirtyKeys.clear();
    _clearAll = true;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.emplace_back(key);
    return keys;
}

// Writes all pending changes or none. The order is refuse if the old values were never read,
// connect if there is no connection, write, then clear the pending state. Returns true when there
// was nothing to write.
bool PrefsStore::Save(std::chrono::milliseconds lockWait) {
    if (!IsDirty()) return true;
    if (_notLoaded) {
        Log::Error("Saving preferences to " + DisplayName() +
                   " failed: its values were not loaded (another process held the file when the store "
                   "opened) and writing would overwrite them; the changes are not saved");
        return false;
    }
    // Only a failed save says it: a good one builds no text.
    const auto kept = [this] {
        // The full delete counts as one change: DeleteAll followed by two new keys reports 3.
        return "; pending changes kept for the next save: " +
               std::to_string(_dirtyKeys.size() + (_clearAll ? 1 : 0));
    };
    // A store that never reached its file tries again: the directory may exist by now.
    if (!_db && !Connect(lockWait)) {
        Log::Error("Saving preferences to " + DisplayName() + " failed: the file cannot be opened" + kept());
        return false;
    }
    std::string reason;
    bool busy = false;
    // The wait holds for this save only; it goes back to 0 below, before the result is looked at,
    // so success and failure both restore it.
    sqlite3_busy_timeout(_db, Milliseconds(lockWait));
    const bool written = WritePending(reason, busy);
    sqlite3_busy_timeout(_db, 0);
    if (!written) {
        // A busy file is reported once, when _retryPending is still false, so repeated retries do
        // not fill the log. Other errors are logged each time.
        if (!busy) {
            Log::Error("Saving preferences to " + DisplayName() + " failed: " + reason + kept());
        } else if (!_retryPending) {
            Log::Warning("Preferences file " + DisplayName() + " is busy (" + reason +
                         "): another process holds it; the changes stay pending and are saved once it is "
                         "free");
        }
        // Only a busy file is retried by RetryFailedSave. After another error the changes stay
        // pending until Save is called.
        _retryPending = busy;
        _nextRetry = std::chrono::steady_clock::now() + _options.retryInterval;
        return false;
    }
    if (_retryPending)
        Log::Info("Preferences file " + DisplayName() + " is free again; pending changes saved");
    _retryPending = false;
    // Forgotten only now that the commit has succeeded; clearing earlier would lose the changes if
    // the write failed.
    _dirtyKeys.clear();
    _clearAll = false;
    ++_savesWritten;
    return true;
}

void PrefsStore::RetryFailedSave() {
    // Cheap to call often: it returns at once unless a busy save is waiting and retryInterval has
    // passed since the last attempt.
    if (!_retryPending || std::chrono::steady_clock::now() < _nextRetry) return;
    Save();
}

// Opens the connection and loads the values, or leaves _db null and logs why. A corrupt file is
// moved aside and a new one tried once; a busy file blocks later saves; in the remaining cases
// Save may connect again.
bool PrefsStore::Connect(std::chrono::milliseconds lockWait) {
    std::string reason;
    OpenResult result = TryOpen(lockWait, reason);
    if (result == OpenResult::Corrupt) {
        std::string moveReason;
        const std::string moved = MoveAside(_path, moveReason);
        if (moved.empty()) {
            Log::Error("Preferences file " + DisplayName() + " is unreadable or corrupt (" + reason +
                       ") and could not be moved aside (" + moveReason +
                       "); leaving it untouched, preferences stay in memory");
            // The damaged file is still at the path, so it must not be written to. With _db null,
            // the next Save starts over from Connect.
            return false;
        }
        Log::Error("Preferences file " + DisplayName() + " is unreadable or corrupt (" + reason +
                   "); moved it to '" + moved + "' and starting empty");
        // The path is free after the move, so this attempt creates a new, empty database. `reason`
        // is overwritten if it fails too.
        result = TryOpen(lockWait, reason);
    }
    if (result == OpenResult::Opened) {
        // Saves inside a frame never wait for another process; Save(lockWait) says when one may.
        sqlite3_busy_timeout(_db, 0);
        return true;
    }
    if (result == OpenResult::Busy) {
        // Save checks this flag before anything else. Without it, defaults from this run could
        // replace stored values that were never read.
        _notLoaded = true;
        Log::Error("Preferences file " + DisplayName() + " is locked by another process (" + reason +
                   "); its values were not loaded, so this run starts from the defaults and never writes "
                   "to the file");
        return false;
    }
    Log::Error("Preferences file " + DisplayName() + " cannot be opened (" + reason +
               "); preferences stay in memory until a save succeeds");
    return false;
}

// Goes from cheap checks to costly ones: file kind, open, integrity, writability, table shape,
// statements, rows. A failure at any step after opening closes the connection, so _db and the
// statements are set together or not at all.
PrefsStore::OpenResult PrefsStore::TryOpen(std::chrono::milliseconds lockWait, std::string& reason) {
    const bool inMemory = _path.empty();
    bool exists = false;
    if (!inMemory) {
        struct stat info {};
        exists = ::stat(_path.c_str(), &info) == 0;
        // A directory or device at the path is reported as unavailable, not corrupt, so Connect
        // does not rename it.
        if (exists && !S_ISREG(info.st_mode)) {
            reason = "not a regular file";
            return OpenResult::Unavailable;
        }
    }
    const auto fail = [&](OpenResult result) {
        // Also finalizes the statements prepared so far, so a half-finished open leaves nothing
        // behind.
        CloseConnection();
        return result;
    };
    // Any failure on a file that exists means it cannot be used as our store, unless another process
    // holds it for now or the machine is out of memory.
    const auto failWithCode = [&] {
        // The code and message are read before fail closes the connection they come from.
        const int code = sqlite3_extended_errcode(_db);
        reason = Reason(_db);
        if (IsBusyCode(code)) return fail(OpenResult::Busy);
        // With no file there beforehand there is nothing to move aside, and running out of memory
        // says nothing about the file's content.
        if (!exists || (code & 0xff) == SQLITE_NOMEM) return fail(OpenResult::Unavailable);
        return fail(OpenResult::Corrupt);
    };

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(inMemory ? ":memory:" : _path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        reason = _db ? Reason(_db) : "out of memory";
        // An existing file that SQLite cannot even open (no permission to read it) counts as unreadable.
        return fail(exists ? OpenResult::Corrupt : OpenResult::Unavailable);
    }
    // Set before the first read, so the check, the table creation and the loading below can all
    // wait for another process.
    sqlite3_busy_timeout(_db, Milliseconds(lockWait));

    // The first read also rolls back a save that was cut short, restoring the last committed state.
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &check, nullptr);
    // One row is enough: a healthy database answers with a single "ok", and any other first row
    // already describes a problem.
    if (code == SQLITE_OK) code = sqlite3_step(check);
    if (code != SQLITE_ROW) {
        // Finalizing after a failed step keeps that step's error on the connection, so
        // failWithCode still reports it. A statement that was never prepared is null, which
        // finalize accepts.
        sqlite3_finalize(check);
        return failWithCode();
    }
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const bool healthy = verdict && std::strcmp(verdict, "ok") == 0;
    // The verdict's text belongs to the statement, so it is compared and copied before the
    // statement is finalized.
    if (!healthy) reason = std::string("integrity check failed: ") + (verdict ? verdict : "no verdict");
    sqlite3_finalize(check);
    if (!healthy) return fail(OpenResult::Corrupt);
    // A header asking for a newer format than this SQLite writes leaves the file readable only; when
    // the file itself may be written, it is not a file this store can keep.
    if (exists && sqlite3_db_readonly(_db, "main") == 1 && ::access(_path.c_str(), W_OK) == 0) {
        reason = "SQLite can read but not write it (its header asks for a newer file format)";
        return fail(OpenResult::Corrupt);
    }

    // Makes the table in a new file and does nothing in one that has it, whatever its columns,
    // hence the shape check next.
    if (sqlite3_exec(_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) return failWithCode();
    if (std::string shape; !HasOurShape(_db, shape)) {
        // Another process may have locked the file during the shape query. That must count as
        // busy, or a good file would be moved aside as corrupt.
        if (IsBusyCode(sqlite3_extended_errcode(_db))) return failWithCode();
        reason = "not a preferences file: its prefs table is " + shape;
        return fail(OpenResult::Corrupt);
    }
    // A table of another shape fails here: it is not our file, so it is treated as corrupt.
    if (sqlite3_prepare_v3(_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, kDelete, -1, SQLITE_PREPARE_PERSISTENT, &_delete, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, kDeleteAll, -1, SQLITE_PREPARE_PERSISTENT, &_deleteAll, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(_db, kBegin, -1, SQLITE_PREPARE_PERSISTENT, &_begin, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, kCommit, -1, SQLITE_PREPARE_PERSISTENT, &_commit, nullptr) != SQLITE_OK) {
        if (IsBusyCode(sqlite3_extended_errcode(_db))) return failWithCode();
        reason = std::string("not a preferences file: ") + sqlite3_errmsg(_db);
        return fail(OpenResult::Corrupt);
    }
    // failWithCode sorts the error by its code, so a lock met while reading rows still counts as
    // busy.
    if (!LoadRows(reason)) return failWithCode();
    return OpenResult::Opened;
}

// Reads all rows into _values. A row that cannot be used is logged and skipped without failing the
// load; an SQLite error fails it as a whole.
bool PrefsStore::LoadRows(std::string& reason) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(_db, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        reason = std::string("not a preferences file: ") + sqlite3_errmsg(_db);
        return false;
    }
    // Rows are gathered apart so a failure half-way leaves the store as it was.
    std::map<PoolString, Value, std::less<>> loaded;
    int code = SQLITE_OK;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        // A TEXT column can still hold a blob, and SQLite allows NULL in this kind of primary key.
        if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
            Log::Warning("Preferences file " + DisplayName() + ": skipping a row whose key is not text");
            continue;
        }
        // The length is passed on so that a key with a null character inside is read whole; the
        // text values below are built the same way.
        PoolString key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                       static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        // Changes made before the file was reached win over what it holds.
        if (_clearAll || _dirtyKeys.find(key) != _dirtyKeys.end()) continue;

        std::optional<Value> value;
        std::string problem;
        const int valueType = sqlite3_column_type(select, 2);
        // A type that is not an integer becomes -1, which matches none of the codes and ends in
        // the last branch.
        const sqlite3_int64 typeCode =
            sqlite3_column_type(select, 1) == SQLITE_INTEGER ? sqlite3_column_int64(select, 1) : -1;
        if (typeCode == kIntType) {
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            // SQLite integers have 64 bits, so the range is checked before the cast: 3000000000 is
            // skipped, not wrapped to a negative int.
            if (valueType == SQLITE_INTEGER && number >= INT_MIN && number <= INT_MAX) {
                value = static_cast<int>(number);
            } else {
                problem = "its int value is not a 32-bit integer";
            }
        } else if (typeCode == kFloatType) {
            // SQLite stores NaN as NULL.
            if (valueType == SQLITE_NULL) {
                // Without this case a saved NaN would be dropped as a value that is not a number.
                value = std::nanf("");
            } else if (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER) {
                // Whole numbers stored as integers are accepted too. Floats are written widened to
                // double, so narrowing them gives back the same value.
                value = static_cast<float>(sqlite3_column_double(select, 2));
            } else {
                problem = "its float value is not a number";
            }
        } else if (typeCode == kStringType) {
            if (valueType == SQLITE_TEXT) {
                value = PoolString(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                   static_cast<size_t>(sqlite3_column_bytes(select, 2)));
            } else {
                problem = "its text value is not text";
            }
        } else {
            problem = "its type is not 0 (text), 1 (int) or 2 (float)";
        }
        if (value) {
            loaded.insert_or_assign(std::move(key), std::move(*value));
        } else {
            // The skipped row stays in the file until its key is set and saved or DeleteAll is
            // saved; until then getters return their defaults.
            Log::Warning("Preferences file " + DisplayName() + ": skipping key '" + std::string(key) +
                         "': " + problem);
        }
    }
    // The loop ends on any result but a row, and only SQLITE_DONE means that all rows were seen.
    if (code != SQLITE_DONE) {
        reason = Reason(_db);
        sqlite3_finalize(select);
        return false;
    }
    sqlite3_finalize(select);
    // Pending keys were left out above, so this cannot overwrite a change that still has to be
    // saved.
    for (auto& [key, value] : loaded) _values.insert_or_assign(key, std::move(value));
    return true;
}

// Writes the pending state in one transaction: the full delete if asked for, then one statement
// per marked key. It leaves _dirtyKeys and _clearAll alone; Save clears them. On failure `reason`
// and `busy` describe the statement that failed.
bool PrefsStore::WritePending(std::string& reason, bool& busy) {
    const auto failed = [&] {
        reason = Reason(_db);
        busy = IsBusyCode(sqlite3_extended_errcode(_db));
    };
    // Runs one prepared statement to its end and readies it for reuse.
    const auto run = [&](sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        // The error is taken here, before the reset and a possible rollback put another in its
        // place.
        if (!done) failed();
        // Also needed after a failure, since a statement that is not reset would hold up the
        // rollback and could not be bound again. Clearing the bindings drops pointers to texts the
        // statement does not own.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return done;
    };
    const auto abandon = [&] {
        // Some errors make SQLite roll back by itself, which turns autocommit on again; a second
        // ROLLBACK would then fail.
        if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };

    if (!run(_begin)) return false;
    // Has to come before the keys, or it would delete the rows they write.
    if (_clearAll && !run(_deleteAll)) return abandon();
    for (const PoolString& key : _dirtyKeys) {
        const auto found = _values.find(key);
        // The map decides what happens to a marked key: a key set and then deleted before the save
        // has no value left, so its row is deleted, which does no harm if there was none.
        sqlite3_stmt* statement = found == _values.end() ? _delete : _upsert;
        // SQLITE_STATIC makes SQLite use the text in place, so neither the key nor the value may
        // change until `run` has finished with them.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (found != _values.end()) {
            const Value& value = found->second;
            if (const int* number = std::get_if<int>(&value)) {
                sqlite3_bind_int(statement, 2, kIntType);
                sqlite3_bind_int(statement, 3, *number);
            } else if (const float* real = std::get_if<float>(&value)) {
                sqlite3_bind_int(statement, 2, kFloatType);
                // Widening a float to double is exact, so the stored number is the float itself.
                sqlite3_bind_double(statement, 3, *real);
            } else {
                const PoolString& text = std::get<PoolString>(value);
                sqlite3_bind_int(statement, 2, kStringType);
                sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (!run(statement)) return abandon();
    }
    // A commit can fail as well, for example while another process is still reading. The rollback
    // then frees the connection for the next attempt.
    if (!run(_commit)) return abandon();
    return true;
}

void PrefsStore::CloseConnection() {
    // sqlite3_close refuses to close a connection that still has statements, so they are finalized
    // first. Null ones are accepted and the pointers are reset, so calling this twice or after a
    // partial open does nothing wrong.
    for (sqlite3_stmt** statement : {&_upsert, &_delete, &_deleteAll, &_begin, &_commit}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

std::string PrefsStore::DisplayName() const {
    return _path.empty() ? "(in memory)" : "'" + _path + "'";
}

}  // namespace Engine
