/*
 * Opens save.db through SQLite, checks it and copies its kv and prefs tables into maps. The steps
 * run in order through one query helper, and a failed step stops the later ones, so the error text
 * keeps the first cause.
 */
#include "tests/reliability/StoreCheck.h"

#include <sqlite3.h>

namespace fs = std::filesystem;

namespace reliability {

std::optional<StoreContents> ReadStore(const fs::path& dir, std::string& error) {
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
            error = "the store kept a damaged file aside: " + e.path().string();
            return std::nullopt;
        }
    StoreContents out;
    fs::path file = dir / "save.db";
    // No file is a valid result, not an error: both maps stay empty, which the harness's Check
    // reads as batch 0.
    if (!fs::exists(file)) return out;
    out.exists = true;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which carries the message and has to be
        // closed.
        error = std::string("save.db does not open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return std::nullopt;
    }
    // By default the last connection to close checkpoints the log into save.db and deletes it,
    // which would do the next start's recovery for it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto query = [&](const char* sql, auto&& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            error = std::string(sql) + ": " + sqlite3_errmsg(db);
            return false;
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) error = std::string(sql) + ": " + sqlite3_errmsg(db);
        return rc == SQLITE_DONE;
    };
    auto text = [](sqlite3_stmt* s, int i) {
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return std::string(t ? t : "");
    };
    std::string integrity;
    bool ok = query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { integrity += text(s, 0); });
    if (ok && integrity != "ok") {
        error = "integrity_check: " + integrity;
        ok = false;
    }
    bool hasKv = false, hasPrefs = false;
    ok = ok && query("SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* s) {
             hasKv = hasKv || text(s, 0) == "kv";
             hasPrefs = hasPrefs || text(s, 0) == "prefs";
         });
    // A missing table is no error: its map stays empty and the query, which would fail to prepare,
    // is skipped.
    if (ok && hasKv)
        ok = query("SELECT key, value FROM kv", [&](sqlite3_stmt* s) { out.kv[text(s, 0)] = text(s, 1); });
    if (ok && hasPrefs)
        ok = query("SELECT key, value FROM prefs",
                   [&](sqlite3_stmt* s) { out.prefs[text(s, 0)] = text(s, 1); });
    sqlite3_close(db);
    if (!ok) {
        if (error.empty()) error = "unreadable";
        return std::nullopt;
    }
    return out;
}

}  // namespace reliability
