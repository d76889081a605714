/*
 * Stores small typed values in the prefs table through the connection held by Db. Getters start
 * from the fallback and replace it only when a row exists and its stored type matches, so an
 * absent key, a wrong type and a failed read look the same to the caller. Setters and deletes go
 * through Db::Write, and so join an open batch if there is one.
 */
#include "engine/store/Prefs.h"

#include <sqlite3.h>

#include "engine/store/StoreDb.h"

namespace engine {
using store_detail::Db;

namespace {
void BindKey(sqlite3_stmt* s, std::string_view key) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes; the length is passed because a string_view
    // need not end in a zero.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Calls `read` with the stored value when there is one.
template <class F>
void Get(std::string_view key, F read) {
    Db::Get().Read(key, "SELECT value FROM prefs WHERE key=?1", [&](sqlite3_stmt* s) { BindKey(s, key); },
                   [&](sqlite3_stmt* s) { read(s); });
}

template <class F>
bool Set(std::string_view key, F bindValue) {
    return Db::Get().Write(key, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", [&](sqlite3_stmt* s) {
        BindKey(s, key);
        bindValue(s);
    });
}
}  // namespace

int Prefs::GetInt(std::string_view key, int fallback) {
    int out = fallback;
    Get(key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) == SQLITE_INTEGER) out = sqlite3_column_int(s, 0);
    });
    return out;
}

float Prefs::GetFloat(std::string_view key, float fallback) {
    float out = fallback;
    Get(key, [&](sqlite3_stmt* s) {
        // The column has no declared type, so 2.0 stays a real here, while a 2 written by SetInt
        // is an integer and gives the fallback.
        if (sqlite3_column_type(s, 0) == SQLITE_FLOAT) out = static_cast<float>(sqlite3_column_double(s, 0));
    });
    return out;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    std::string out(fallback);
    Get(key, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) == SQLITE_TEXT) {
            auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out.assign(t, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        }
    });
    return out;
}

bool Prefs::SetInt(std::string_view key, int value) {
    return Set(key, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 2, value); });
}

bool Prefs::SetFloat(std::string_view key, float value) {
    return Set(key, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, static_cast<double>(value)); });
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Set(key, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::HasKey(std::string_view key) {
    bool found = false;
    // The row's existence is enough, so a key is found even when a getter would give its fallback
    // for it.
    Get(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

bool Prefs::DeleteKey(std::string_view key) {
    return Db::Get().Write(key, "DELETE FROM prefs WHERE key=?1", [&](sqlite3_stmt* s) { BindKey(s, key); });
}

bool Prefs::DeleteAll() {
    return Db::Get().Write("prefs", "DELETE FROM prefs", [](sqlite3_stmt*) {});
}

}  // namespace engine
