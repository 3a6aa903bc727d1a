/*
 * Exercises a typed key-value store that answers from memory and writes pending changes to an
 * SQLite file on Save(). The file tests build the conditions around it, such as damaged files,
 * other connections holding locks and directories without write permission, then reopen the path
 * with a new store to see what really got there. Two rules run through them: a file that cannot be
 * used is moved aside or left alone rather than overwritten, and changes that could not be written
 * stay pending. A store is closed before its file is reopened, so memory cannot stand in for the
 * disk.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <thread>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace Engine {
namespace {

// A file that cannot be opened reads as an empty text, the same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed before the function returns and the store
// can open the file at once.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file directly, to build files the store did not write.
void ExecSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite allocates the message, so it is copied and freed here. The connection is closed
    // before the check, because a failed ASSERT returns from the function and would leave it open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

// Compares bytes because == takes -0.0 and 0.0 as equal and a NaN as different from itself.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Another connection holding the file's lock, as a second process would: EXCLUSIVE keeps readers
// out too, RESERVED only writers.
class FileLock {
public:
    // The file must already be a database, and for a plain "BEGIN" it must have the `prefs` table.
    // The checks are EXPECT because ASSERT returns from the function, which a constructor does not
    // allow.
    FileLock(const std::string& path, const char* begin = "BEGIN EXCLUSIVE") {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(_db, begin, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
        // A lock is only taken when the transaction touches the file.
        if (std::string_view(begin) == "BEGIN") {
            // This uncommitted write takes the RESERVED lock: other connections can still read,
            // but a second writer is refused.
            EXPECT_EQ(sqlite3_exec(_db, "INSERT OR REPLACE INTO prefs VALUES('other', 1, 1)", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
        }
    }
    ~FileLock() { Release(); }
    // The rollback discards the uncommitted row, so the file keeps its contents. Clearing `_db`
    // makes the destructor's call a no-op after an explicit release.
    void Release() {
        if (!_db) return;
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(_db);
        _db = nullptr;
    }

private:
    sqlite3* _db = nullptr;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A fresh directory per test and a captured log.
class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kunai-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // Only the path is set; no file exists until a test or a store creates one.
        _file = (_dir / std::string(PrefsStore::DefaultFileName)).string();
    }
    void TearDown() override {
        std::error_code ignored;
        // Some tests take write permission from the directory, and its entries could not be
        // deleted without it. The error codes keep a failing clean-up from throwing out of
        // TearDown.
        fs::permissions(_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(_dir, ignored);
    }

    // The store is destroyed on return, so its connection does not get in the way of a lock the
    // test takes next.
    void SaveLevel(int level) {
        auto store = PrefsStore::OpenFile(_file);
        store->SetInt("CurrentLevel", level);
        ASSERT_TRUE(store->Save());
    }
    // Opens a new store so that the number comes from the file and not from the test's own store;
    // -1 means there was none.
    int StoredLevel() {
        CaptureLogSink quiet;
        ScopedLogSink scope(quiet);
        return PrefsStore::OpenFile(_file)->GetInt("CurrentLevel", -1);
    }

    // Files the store moved aside.
    std::vector<fs::path> CorruptCopies() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(_dir)) {
            const std::string name = entry.path().filename().string();
            // A journal can lie beside a moved database under a similar name; leaving it out makes
            // one moved file count as one copy.
            if (name.rfind(std::string(PrefsStore::DefaultFileName) + ".corrupt-", 0) == 0 &&
                name.find("-journal") == std::string::npos) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path _dir;
    std::string _file;
    CaptureLogSink _log;
    ScopedLogSink _logScope{_log};
};

TEST(PrefsStoreTest, EachTypeReadsBackAndAbsentKeysGiveTheDefault) {
    auto store = PrefsStore::CreateInMemory();
    EXPECT_EQ(store->GetInt("i", 7), 7);
    EXPECT_EQ(store->GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("s", "fallback"), "fallback");
    // Without a stated default an absent key reads as 0 or as an empty text.
    EXPECT_EQ(store->GetInt("i"), 0);
    EXPECT_EQ(store->GetString("s"), "");

    store->SetInt("i", -3);
    store->SetFloat("f", 0.125f);
    store->SetString("s", "text");
    EXPECT_EQ(store->GetInt("i", 7), -3);
    EXPECT_EQ(store->GetFloat("f", 2.5f), 0.125f);
    EXPECT_EQ(store->GetString("s", "fallback"), "text");
}

// A key holds one typed value; another type's getter sees the default, and setting another type replaces it.
TEST(PrefsStoreTest, ReadingWithAnotherTypeGivesTheDefault) {
    auto store = PrefsStore::CreateInMemory();
    store->SetInt("int", 5);
    store->SetFloat("float", 1.5f);
    // The text looks like a number, yet GetInt still returns the default: getters do not convert
    // between types.
    store->SetString("text", "7");

    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "none"), "none");
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_EQ(store->GetString("float", "none"), "none");
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetFloat("text", -1.0f), -1.0f);

    // The key is not kept once per type: the text takes the place of the number, so GetInt falls
    // back to its default.
    store->SetString("int", "now text");
    EXPECT_EQ(store->GetInt("int", -1), -1);
    EXPECT_EQ(store->GetString("int"), "now text");
    EXPECT_TRUE(store->HasKey("int"));
}

TEST(PrefsStoreTest, DeleteKeyDeleteAllAndSortedKeys) {
    auto store = PrefsStore::CreateInMemory();
    store->SetInt("b", 1);
    store->SetInt("a", 2);
    store->SetString("c", "x");
    // The keys come back sorted, although "b" was set before "a".
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "b", "c"}));

    store->DeleteKey("b");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", 9), 9);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"a", "c"}));

    store->DeleteAll();
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 3);
    EXPECT_EQ(store->GetInt("a"), 3);
}

TEST(PrefsStoreTest, OnlyRealChangesMakeTheStoreDirty) {
    auto store = PrefsStore::CreateInMemory();
    EXPECT_FALSE(store->IsDirty());
    // Deleting a key that is not there changes nothing, so there is nothing to save.
    store->DeleteKey("missing");
    EXPECT_FALSE(store->IsDirty());

    store->SetInt("a", 1);
    EXPECT_TRUE(store->IsDirty());
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->IsDirty());

    // Setting the value already held is no change, so a game may store the same number again
    // without causing a write.
    store->SetInt("a", 1);
    EXPECT_FALSE(store->IsDirty());
    store->SetFloat("a", 1.0f);  // same number, other type
    EXPECT_TRUE(store->IsDirty());
    EXPECT_TRUE(store->Save());
    store->DeleteAll();
    EXPECT_TRUE(store->IsDirty());
    // A store without a file still accepts Save() and becomes clean; its path is empty.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(store->Path(), "");

    // Texts are rewritten in place: the same text is no change, a shorter one replaces it whole.
    const std::string longText(40, 'x');
    store->SetString("t", longText);
    EXPECT_TRUE(store->Save());
    store->SetString("t", longText);
    EXPECT_FALSE(store->IsDirty());
    // If the old characters were overwritten without also shortening the text, "short" would be
    // followed by the rest of the 40 letters.
    store->SetString("t", "short");
    EXPECT_TRUE(store->IsDirty());
    EXPECT_EQ(store->GetString("t"), "short");
    store->SetInt("t", 5);
    // Number 5 and text "5" look alike when printed, so the stored type has to change along with
    // the value.
    store->SetString("t", "5");
    EXPECT_EQ(store->TypeOf("t"), PrefsStore::ValueType::String);
    EXPECT_EQ(store->GetInt("t", -1), -1);
}

TEST_F(PrefsFileTest, SavedValuesSurviveAReopenExactly) {
    // The length is given because a string built from the literal alone would stop at the NUL. The
    // text serves as key and as value, so both must be stored by length.
    const std::string withNul("a\0b", 3);
    // Values that are easily lost on the way through a file: 0.1 has no exact binary form, -0.0
    // differs from zero only by its sign bit, and the others lie at the edges of the float range
    // or outside it.
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::quiet_NaN()};
    {
        auto store = PrefsStore::OpenFile(_file);
        EXPECT_TRUE(store->Keys().empty());
        store->SetInt("CurrentLevel", 4);
        store->SetInt("min", std::numeric_limits<int>::min());
        store->SetInt("max", std::numeric_limits<int>::max());
        for (size_t i = 0; i < std::size(floats); ++i)
            store->SetFloat("float" + std::to_string(i), floats[i]);
        store->SetString("text", "Grüße, \"quoted\" ; 'single'");
        store->SetString("empty", "");
        store->SetString(withNul, withNul);
        // An empty text is a valid key of its own.
        store->SetInt("", 11);
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(store->Path(), _file);
    }
    auto reopened = PrefsStore::OpenFile(_file);
    EXPECT_EQ(reopened->GetInt("CurrentLevel"), 4);
    EXPECT_EQ(reopened->GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(reopened->GetInt("max"), std::numeric_limits<int>::max());
    for (size_t i = 0; i < std::size(floats); ++i) {
        const float loaded = reopened->GetFloat("float" + std::to_string(i), 42.0f);
        // Everything except a NaN must match bit for bit, which covers the sign of -0.0. A NaN
        // only has to come back as a NaN, whatever its bits.
        EXPECT_TRUE(SameBits(loaded, floats[i]) || (std::isnan(loaded) && std::isnan(floats[i])))
            << "float" << i << " came back as " << loaded;
    }
    EXPECT_EQ(reopened->GetString("text"), "Grüße, \"quoted\" ; 'single'");
    EXPECT_TRUE(reopened->HasKey("empty"));
    // A stored empty text counts as present, so the default "x" must not appear.
    EXPECT_EQ(reopened->GetString("empty", "x"), "");
    EXPECT_EQ(reopened->GetString(withNul), withNul);
    EXPECT_EQ(reopened->GetInt(""), 11);
    // Filling the store from the file does not count as a change.
    EXPECT_FALSE(reopened->IsDirty());
    EXPECT_EQ(_log.Lines().size(), 0u);
}

TEST_F(PrefsFileTest, OnlySavedChangesReachTheFile) {
    {
        auto store = PrefsStore::OpenFile(_file);
        store->SetInt("kept", 1);
        store->SetInt("deleted", 2);
        store->SetString("replaced", "old");
        ASSERT_TRUE(store->Save());
        // The second save mixes a deletion, a replacement and a new key, so it must remove rows as
        // well as write them.
        store->DeleteKey("deleted");
        store->SetString("replaced", "new");
        store->SetInt("added", 3);
        ASSERT_TRUE(store->Save());

        // Not saved: dropped with the store.
        store->SetInt("kept", 100);
        store->SetInt("unsaved", 4);
        store->DeleteKey("added");
    }
    auto reopened = PrefsStore::OpenFile(_file);
    EXPECT_EQ(reopened->Keys(), (std::vector<std::string>{"added", "kept", "replaced"}));
    EXPECT_EQ(reopened->GetInt("kept"), 1);
    EXPECT_EQ(reopened->GetString("replaced"), "new");
    EXPECT_EQ(reopened->GetInt("added"), 3);

    // Clearing and setting in the same save: the three old rows must go while the key set after
    // DeleteAll stays.
    reopened->DeleteAll();
    reopened->SetInt("after", 5);
    ASSERT_TRUE(reopened->Save());
    reopened.reset();
    EXPECT_EQ(PrefsStore::OpenFile(_file)->Keys(), (std::vector<std::string>{"after"}));
}

// A process killed in the middle of a save leaves a hot journal; opening rolls it back to the last save.
TEST_F(PrefsFileTest, SaveCutShortByAKillKeepsThePreviousState) {
    {
        auto store = PrefsStore::OpenFile(_file);
        // About 40 KB of values spread over many pages, far more than the child's page cache can
        // hold.
        for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a'));
        ASSERT_TRUE(store->Save());
    }
    // The store is already closed, as an SQLite connection must not be carried across a fork. The
    // child opens its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A tiny page cache makes SQLite write changed pages into the file before the commit.
        sqlite3* db = nullptr;
        sqlite3_open(_file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value = 'overwritten';", nullptr,
                     nullptr, nullptr);
        // _exit skips destructors and open transactions alike: no commit or rollback runs, and the
        // journal stays on disk as it would after a kill.
        _exit(0);
    }
    int status = 0;
    // The child must be gone before the file is opened: its lock ends with it, and SQLite rolls a
    // journal back only when no live writer holds the file.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Checks the set-up itself: without a journal the remaining checks would pass without any
    // recovery taking place.
    ASSERT_TRUE(fs::exists(_file + "-journal")) << "the cut-short save should leave its journal behind";

    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(store->Keys().size(), 200u);
    EXPECT_EQ(store->GetString("key0"), std::string(200, 'a'));
    EXPECT_EQ(store->GetString("key199"), std::string(200, 'a'));
    // Recovery from a journal is ordinary opening and must not be taken for corruption.
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

TEST_F(PrefsFileTest, RowsOfUnknownShapeAreSkippedWithAWarning) {
    // The `value` column has no declared type, so SQLite keeps each value in the form given, which
    // lets a text or a blob stand under a numeric type. 5000000000 is above 2147483647, the
    // largest 32-bit int, and the last row has a blob as its key.
    ExecSql(_file,
            "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value);"
            "INSERT INTO prefs VALUES('good', 1, 5), ('badType', 9, 1), ('intAsText', 1, 'x'),"
            "  ('tooBig', 1, 5000000000), ('floatAsBlob', 2, x'00'), (x'07', 1, 1);");
    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"good"}));
    EXPECT_EQ(store->GetInt("good"), 5);
    for (const char* key : {"'badType'", "'intAsText'", "'tooBig'", "'floatAsBlob'", "key is not text"}) {
        // Each bad row is reported once by its key. The row with a blob key has no name to show,
        // so its reason is looked for instead.
        EXPECT_EQ(_log.Count(LogLevel::Warning, key), 1) << key;
    }
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(CorruptCopies().empty());
}

struct CorruptCase {
    // Also used as the test's name suffix, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Writes the bad file at the given path.
    void (*make)(const std::string& path);
};

// GoogleTest finds this by argument lookup and uses it to show the parameter; otherwise it would
// print the struct's raw bytes.
void PrintTo(const CorruptCase& c, std::ostream* out) {
    *out << c.name;
}

class CorruptPrefsFileTest : public PrefsFileTest, public ::testing::WithParamInterface<CorruptCase> {};

// The cases run from bytes that are no database at all to a sound database whose table does not
// fit. The lambdas capture nothing, so they convert to the plain function pointer.
const CorruptCase kCorruptCases[] = {
    {"RandomBytes",
     [](const std::string& path) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 random(12345);
         std::string bytes(4096, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random());
         WriteBytes(path, bytes);
     }},
    {"PlainText", [](const std::string& path) { WriteBytes(path, "CurrentLevel=4\n"); }},
    {"HeaderThenGarbage",
     [](const std::string& path) {
         // The length of 16 keeps the closing NUL, which belongs to SQLite's file signature. The
         // file therefore passes a check of its first bytes and fails only further in.
         std::string bytes("SQLite format 3\0", 16);
         bytes += std::string(4096 - 16, '\x5a');
         WriteBytes(path, bytes);
     }},
    {"TruncatedDatabase",
     [](const std::string& path) {
         {
             // The inner block closes the store before the file is cut. With 500 values the
             // database has many pages, so half of it ends well before the size its header
             // records.
             auto store = PrefsStore::OpenFile(path);
             for (int i = 0; i < 500; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'v'));
             store->Save();
         }
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"ForeignTable",
     [](const std::string& path) { ExecSql(path, "CREATE TABLE prefs(name TEXT, score REAL);"); }},
    // Our column names but not our shape: typed text and repeated keys would make saved values
    // unreadable, so it is not used either.
    {"TableOfAnotherShape",
     [](const std::string& path) {
         // The TEXT column turns the inserted type 1 into the text '1', and `key` is no primary
         // key, so nothing keeps a key from appearing twice.
         ExecSql(path,
                 "CREATE TABLE prefs(key TEXT, type TEXT, value BLOB, extra);"
                 "INSERT INTO prefs VALUES('CurrentLevel', 1, 30, NULL);");
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, CorruptPrefsFileTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CorruptPrefsFileTest, IsLoggedMovedAsideAndReplacedByAWorkingEmptyStore) {
    {
        CaptureLogSink quiet;
        ScopedLogSink scope(quiet);
        GetParam().make(_file);
    }
    // Taken before the store sees the file, so the copy can be compared byte for byte: moving
    // aside must preserve the damaged data exactly.
    const std::string original = ReadBytes(_file);
    ASSERT_FALSE(original.empty());

    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(_log.Count(LogLevel::Error, _file), 1);
    EXPECT_EQ(_log.Count(LogLevel::Error, "moved it to"), 1);
    const std::vector<fs::path> copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBytes(copies[0]), original);
    // The log names the copy's full path, so a user can find the old file.
    EXPECT_TRUE(_log.Contains(copies[0].string()));

    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("CurrentLevel", 2);
    EXPECT_TRUE(store->Save());
    store.reset();
    // Cleared so that the last check covers only the reopening: the replacement must be a sound
    // file that opens without an error.
    _log.Clear();
    EXPECT_EQ(PrefsStore::OpenFile(_file)->GetInt("CurrentLevel"), 2);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

TEST_F(PrefsFileTest, ASecondCorruptFileDoesNotReplaceTheFirstCopy) {
    WriteBytes(_file, "first bad file");
    // The returned store is dropped at once; opening alone moves the bad file aside and frees its
    // name for the next one.
    PrefsStore::OpenFile(_file);
    WriteBytes(_file, "second bad file");
    PrefsStore::OpenFile(_file);

    std::vector<std::string> contents;
    for (const fs::path& copy : CorruptCopies()) contents.push_back(ReadBytes(copy));
    // Directory iteration has no fixed order, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first bad file", "second bad file"}));
}

TEST_F(PrefsFileTest, FileWithoutReadPermissionIsMovedAside) {
    {
        auto store = PrefsStore::OpenFile(_file);
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    // Renaming a file needs permission on its directory and not on the file, so an unreadable file
    // can still be moved.
    fs::permissions(_file, fs::perms::none);
    // Root can read the file whatever its mode, and then there would be nothing to test.
    if (access(_file.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user (root)";

    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(_log.Count(LogLevel::Error, "moved it to"), 1);
    EXPECT_EQ(CorruptCopies().size(), 1u);
    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 2);
    EXPECT_TRUE(store->Save());
}

// The directory cannot exist because a file stands where it should be. The store keeps working in
// memory, Save() reports the failure, and succeeds once the directory can be made.
TEST_F(PrefsFileTest, UnreachableDirectoryFailsSavesUntilItCanBeMade) {
    const fs::path blocker = _dir / "data";
    WriteBytes(blocker, "not a directory");
    const std::string path = (blocker / "prefs.sqlite3").string();

    auto store = PrefsStore::OpenFile(path);
    EXPECT_EQ(_log.Count(LogLevel::Error, path), 1);
    store->SetInt("CurrentLevel", 3);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 3);
    // Drops the error logged at opening, so the next count covers only the failed save.
    _log.Clear();
    EXPECT_FALSE(store->Save());
    EXPECT_GE(_log.Count(LogLevel::Error, "Saving preferences to '" + path + "' failed"), 1);
    EXPECT_TRUE(store->IsDirty());
    EXPECT_EQ(store->GetInt("CurrentLevel"), 3);

    fs::remove(blocker);
    fs::create_directory(blocker);
    // The same store has to try the path again on Save(); a failure at opening must not be final
    // when there was no file whose values could be lost.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->IsDirty());
    store.reset();
    EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("CurrentLevel"), 3);
}

// The directory vanishes under an open store: nothing can be written, and the changes stay pending.
TEST_F(PrefsFileTest, DirectoryRemovedAfterOpeningFailsTheSave) {
    const fs::path sub = _dir / "data";
    fs::create_directory(sub);
    auto store = PrefsStore::OpenFile((sub / "prefs.sqlite3").string());
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());

    // On POSIX systems an open file outlives its directory entry, so writes through the old
    // connection could seem to work while no file is left at the path. The save has to notice
    // this.
    fs::remove_all(sub);
    store->SetInt("a", 2);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(_log.Count(LogLevel::Error, "failed"), 1);
    EXPECT_TRUE(store->IsDirty());
    EXPECT_EQ(store->GetInt("a"), 2);
}

TEST_F(PrefsFileTest, ReadOnlyDirectoryFailsTheSaveButKeepsReading) {
    {
        auto store = PrefsStore::OpenFile(_file);
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Save());
    }
    // The file itself stays writable, but SQLite cannot create its journal beside it, so the load
    // works and the save fails.
    fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(_dir.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user (root)";

    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(store->GetInt("a"), 1);
    store->SetInt("a", 2);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->IsDirty());
    // Lack of write permission is not damage, so the file stays where it is.
    EXPECT_TRUE(CorruptCopies().empty());
}

// A corrupt file that cannot be moved aside is left exactly as it is, and never written to.
TEST_F(PrefsFileTest, CorruptFileThatCannotBeMovedIsLeftUntouched) {
    WriteBytes(_file, "corrupt bytes");
    // Moving a file changes its directory, so without write permission there the rename fails.
    fs::permissions(_dir, fs::perms::owner_read | fs::perms::owner_exec);
    if (access(_dir.c_str(), W_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user (root)";

    auto store = PrefsStore::OpenFile(_file);
    EXPECT_EQ(_log.Count(LogLevel::Error, "could not be moved aside"), 1);
    store->SetInt("a", 1);
    // The store still works in memory, but it must refuse to write to a path that holds a file it
    // could not read.
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_EQ(ReadBytes(_file), "corrupt bytes");
}

// A file another process holds while the store opens: its values are not loaded, so the store must
// never write its own (the game's defaults and what followed from them) over them, even once it is free.
TEST_F(PrefsFileTest, FileLockedAtOpeningIsNeverOverwritten) {
    SaveLevel(30);
    // EXCLUSIVE keeps readers out too, so the load gives up after its 50 ms wait.
    FileLock other(_file);
    auto store = PrefsStore::OpenFile(_file, {.lockWait = std::chrono::milliseconds(50)});
    EXPECT_EQ(_log.Count(LogLevel::Error, "locked"), 1);
    EXPECT_FALSE(store->IsLoaded());
    // The saved 30 is unknown to this store, so the default comes back. A value derived from it,
    // like the 4 set next, must not reach the file.
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 0);

    store->SetInt("CurrentLevel", 4);
    EXPECT_FALSE(store->Save());
    other.Release();
    // The lock is gone, yet the save is still refused: being unloaded lasts as long as the store
    // does. The retry and the save with a wait must not get round this either.
    EXPECT_FALSE(store->Save());
    store->RetryFailedSave();
    EXPECT_FALSE(store->Save(std::chrono::milliseconds(100)));
    EXPECT_GE(_log.Count(LogLevel::Error, "not loaded"), 1);
    store.reset();

    EXPECT_EQ(StoredLevel(), 30);
    EXPECT_TRUE(CorruptCopies().empty());
}

// A lock held only for a moment at opening is waited out.
TEST_F(PrefsFileTest, LockReleasedWhileOpeningIsWaitedFor) {
    SaveLevel(30);
    auto other = std::make_unique<FileLock>(_file);
    // Frees the lock after 100 ms, while the opening may wait up to ten seconds; the wide gap
    // leaves room for a slow machine.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other->Release();
    });
    auto store = PrefsStore::OpenFile(_file, {.lockWait = std::chrono::seconds(10)});
    // The thread uses `other` by reference, so it must end before `other` is destroyed.
    release.join();
    EXPECT_TRUE(store->IsLoaded());
    EXPECT_EQ(store->GetInt("CurrentLevel"), 30);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0);
}

// While another process holds the file a save neither waits for it (a frame would stall) nor drops
// the changes: they stay pending and land on a later retry, without anyone saving again.
TEST_F(PrefsFileTest, SaveOfABusyFileReturnsAtOnceAndLandsOnARetry) {
    SaveLevel(30);
    // The first lock shuts out readers and writers, the second only writers; a save must treat
    // both as busy.
    for (const char* lock : {"BEGIN EXCLUSIVE", "BEGIN"}) {
        SCOPED_TRACE(lock);
        // A wait at opening far longer than the test may take: a save must not use it.
        auto store = PrefsStore::OpenFile(
            _file, {.lockWait = std::chrono::seconds(5), .retryInterval = std::chrono::milliseconds(0)});
        ASSERT_TRUE(store->IsLoaded());
        // Taken only after the store has loaded, so the lock affects the save and not the opening.
        auto other = std::make_unique<FileLock>(_file, lock);
        // Each round adds one to the value it loaded, 30 to 31 and then 31 to 32, so the final 32
        // shows that both saves landed.
        store->SetInt("CurrentLevel", store->GetInt("CurrentLevel") + 1);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->Save());
        // One second lies well below the five-second wait allowed at opening, so a save that used
        // that wait would fail here.
        EXPECT_LT(SecondsSince(start), 1.0) << "the save waited for the lock";
        EXPECT_TRUE(store->IsDirty());
        // With a retry interval of zero this call may try again at once. The lock is still held,
        // so the change has to remain pending.
        store->RetryFailedSave();
        EXPECT_TRUE(store->IsDirty());
        // Only a save that reached the file counts (the browser copies the file on each one).
        EXPECT_EQ(store->SavesWritten(), 0u);

        other.reset();
        store->RetryFailedSave();
        EXPECT_FALSE(store->IsDirty());
        EXPECT_EQ(store->SavesWritten(), 1u);
        // Saving a clean store succeeds without writing, so the counter stays at one.
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->SavesWritten(), 1u) << "nothing was pending";
    }
    EXPECT_EQ(StoredLevel(), 32);
    // Two rounds give two warnings, although each round meets the lock twice: the retry does not
    // repeat the message.
    EXPECT_EQ(_log.Count(LogLevel::Warning, "busy"), 2);
}

// The frame loop drives the retry: a win saved while the file was busy reaches it a few frames later.
TEST_F(PrefsFileTest, FramesRetryASaveThatFoundTheFileBusy) {
    SaveLevel(30);
    // The zero interval lets a frame retry without waiting for time to pass, so the test needs no
    // sleep.
    auto store = PrefsStore::OpenFile(_file, {.retryInterval = std::chrono::milliseconds(0)});
    Scene scene;
    // The scene gets a plain pointer. The store is declared first and therefore destroyed after
    // the scene and the loop.
    scene.SetPrefs(store.get());
    FrameLoop loop(scene);
    auto other = std::make_unique<FileLock>(_file);
    store->SetInt("CurrentLevel", 31);
    EXPECT_FALSE(store->Save());
    // These frames meet the held lock and must leave the change pending; a single frame after the
    // release is then enough.
    loop.RunFrames(3);
    other.reset();
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FALSE(store->IsDirty());
    EXPECT_EQ(StoredLevel(), 31);
}

// A quitting game may wait a little for the file, as long as that is bounded.
TEST_F(PrefsFileTest, SaveWithAWaitOutlastsAShortLock) {
    SaveLevel(30);
    auto store = PrefsStore::OpenFile(_file);
    // The store has already loaded, so only the save meets this lock.
    auto other = std::make_unique<FileLock>(_file);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        other->Release();
    });
    store->SetInt("CurrentLevel", 31);
    // The argument is an upper bound: the save goes ahead once the lock is freed after about 100
    // ms and does not use up the ten seconds.
    EXPECT_TRUE(store->Save(std::chrono::seconds(10)));
    release.join();
    EXPECT_EQ(StoredLevel(), 31);
}

// Any single damaged byte of the header leaves a store that reads the file or moves it aside, and
// that saves from then on (a damaged version or format byte once stopped every later save).
TEST_F(PrefsFileTest, EveryDamagedHeaderByteLeavesAStoreThatSaves) {
    // One good file serves as the template, and each round writes it back with a single byte
    // changed, so damage does not add up.
    SaveLevel(30);
    const std::string good = ReadBytes(_file);
    // An SQLite database starts with a 100-byte header, which is the range the loop covers.
    ASSERT_GE(good.size(), 100u);
    for (size_t offset = 0; offset < 100; ++offset) {
        for (const unsigned char value : {0x00, 0xff}) {
            // Writing the value already there would damage nothing, so that round is skipped.
            if (static_cast<unsigned char>(good[offset]) == value) continue;
            SCOPED_TRACE("byte " + std::to_string(offset) + " = " + std::to_string(value));
            // Copies left from earlier rounds would make this one look moved aside.
            for (const fs::path& copy : CorruptCopies()) fs::remove(copy);
            std::string damaged = good;
            damaged[offset] = static_cast<char>(value);
            WriteBytes(_file, damaged);
            _log.Clear();

            auto store = PrefsStore::OpenFile(_file, {.lockWait = std::chrono::milliseconds(50)});
            const bool movedAside = !CorruptCopies().empty();
            // Both outcomes are allowed, but nothing between them: either the copy holds the
            // damaged bytes exactly, or the file was used and still gives 30.
            if (movedAside) {
                EXPECT_EQ(_log.Count(LogLevel::Error, "moved it to"), 1);
                EXPECT_EQ(ReadBytes(CorruptCopies().front()), damaged);
            } else {
                EXPECT_EQ(store->GetInt("CurrentLevel"), 30);
            }
            store->SetInt("CurrentLevel", 31);
            EXPECT_TRUE(store->Save());
            store.reset();
            // Read through a new store, so a save that reported success without leaving a readable
            // file would be caught.
            EXPECT_EQ(StoredLevel(), 31);
        }
    }
}

}  // namespace
}  // namespace Engine
