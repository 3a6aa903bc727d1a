// The preferences file. An input starting with an even byte is the file's bytes; with an odd byte it
// lists rows (key, type code, value of any SQLite type) written into a table of the store's shape or of
// another, so the row reader meets every kind of row. Opening must read the file or move it aside
// (never crash, never lose the ability to save), every row read must keep its type, and a value saved
// must read back.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// Reads bytes off the front of the input.
struct Reader {
    std::string_view rest;
    uint8_t Byte() {
        if (rest.empty()) return 0;
        const auto value = static_cast<uint8_t>(rest.front());
        rest.remove_prefix(1);
        return value;
    }
    std::string_view Bytes() {
        const size_t count = std::min<size_t>(Byte() % 64, rest.size());
        const std::string_view taken = rest.substr(0, count);
        rest.remove_prefix(count);
        return taken;
    }
    int64_t Number() {
        int64_t value = 0;
        for (int i = 0; i < 8; ++i) value = (value << 8) | Byte();
        return value;
    }
};

void BindValue(sqlite3_stmt* statement, int column, Reader& in) {
    switch (in.Byte() % 5) {
        case 0:
            sqlite3_bind_null(statement, column);
            break;
        case 1:
            sqlite3_bind_int64(statement, column, in.Number());
            break;
        case 2: {
            const int64_t bits = in.Number();
            double real = 0;
            std::memcpy(&real, &bits, sizeof real);
            sqlite3_bind_double(statement, column, real);
            break;
        }
        case 3: {
            const std::string_view text = in.Bytes();
            sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string_view blob = in.Bytes();
            sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
            break;
        }
    }
}

void WriteRows(const std::filesystem::path& file, Reader in) {
    const char* const shapes[] = {
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value)",
        "CREATE TABLE prefs(key, type, value)",
        "CREATE TABLE prefs(key TEXT, type TEXT, value BLOB, extra)",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER, value) WITHOUT ROWID",
    };
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, shapes[in.Byte() % std::size(shapes)], nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", -1, &insert,
                       nullptr);
    while (insert && !in.rest.empty()) {
        for (int column = 1; column <= 3; ++column) BindValue(insert, column, in);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::QuietLog();
    namespace fs = std::filesystem;
    const fs::path dir = FuzzSupport::ScratchDirectory() / "prefs";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";
    const std::string_view input = FuzzSupport::Text(data, size);
    if (!input.empty() && (input.front() & 1)) {
        WriteRows(file, Reader{input.substr(1)});
    } else {
        FuzzSupport::WriteFile(file, input.empty() ? input : input.substr(1));
    }

    const Engine::PrefsOpenOptions options{.lockWait = std::chrono::milliseconds(0)};
    {
        auto store = Engine::PrefsStore::OpenFile(file.string(), options);
        if (!store->IsLoaded()) FuzzSupport::Broken("no other process holds the file");
        for (const std::string& key : store->Keys()) {
            const auto type = store->TypeOf(key);
            if (!type) FuzzSupport::Broken("a listed key has a value");
            if (*type == Engine::PrefsStore::ValueType::Int &&
                store->GetInt(key, 1) != store->GetInt(key, 2)) {
                FuzzSupport::Broken("an int row reads as an int");
            }
        }
        store->SetInt("CurrentLevel", 7);
        store->SetString("Fuzz", "text");
        if (!store->Save()) FuzzSupport::Broken("a store opened on any file saves");
    }
    auto reopened = Engine::PrefsStore::OpenFile(file.string(), options);
    if (reopened->GetInt("CurrentLevel") != 7 || reopened->GetString("Fuzz") != "text") {
        FuzzSupport::Broken("what was saved reads back");
    }
    return 0;
}
