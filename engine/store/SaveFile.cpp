/*
 * Keeps records as JSON text in an SQLite file, over one connection that preferences use too. The
 * first access goes through Ensure, which opens or creates the file, moves a damaged one aside,
 * and remembers the outcome until Close. A write outside a batch commits by itself; writes inside
 * one share a transaction that the outermost EndBatch commits and that a failed write rolls back.
 * Records given to SaveLater are queued, and go in ahead of the next direct write or at the end of
 * a batch.
 */
#include "engine/store/SaveFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/store/DataDir.h"
#include "engine/store/StoreDb.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Layout version of save.db itself (PRAGMA user_version); records carry their own.
constexpr int kFileVersion = 1;
// PRAGMA application_id of our files ("BPzl"). Files from before it was set carry 0 and only our tables.
constexpr int kApplicationId = 0x42507a6c;

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// save.db.corrupt-<timestamp>, made unique when several are kept in the same second.
std::string AsidePath(const fs::path& file) {
    // Further names get -2, -3 and so on. The -wal name is tested too, because Ensure moves the
    // log there.
    std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::string p = base;
    std::error_code ec;
    for (int n = 2; fs::exists(p, ec) || fs::exists(p + "-wal", ec); ++n) p = base + "-" + std::to_string(n);
    return p;
}

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

void BindText(sqlite3_stmt* s, int i, std::string_view t) {
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}

}  // namespace

namespace store_detail {

Db& Db::Get() {
    static Db db;
    return db;
}

std::string Db::Error() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff = 11, which is SQLITE_CORRUPT. Full disk, busy and permission codes do not count as damage.
bool Db::IsDamage(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Reads the error of the last SQLite call, so it must run before any other call on the connection.
// damageByDefault also counts a plain SQLITE_ERROR as damage, which is what a missing table or
// column gives.
std::string Db::Fault(const char* what, bool damageByDefault) {
    int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    damaged_ = IsDamage(code) || (damageByDefault && (code & 0xff) == SQLITE_ERROR);
    return what + Error();
}

bool Db::Exec(const char* sql) { return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs one statement to its end, calling row for each result row. sqlite3_prepare_v2 compiles just
// the first statement of a text, so scripts of several go through Exec. Text pointers read in row
// last only until the next step, so row must copy what it keeps.
bool Db::Run(const char* sql, const Binder& bind, const RowFn& row) {
    if (!db_) return false;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
    Stmt s(raw);
    if (bind) bind(raw);
    for (;;) {
        int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) return false;
        if (row) row(raw);
    }
}

// Returns an empty string when the file is open and usable, else a reason worded to follow the
// path in a log line. After a failure damaged_ tells Ensure whether the file may be moved aside,
// and the connection may still be open, so the caller closes it.
std::string Db::TryOpen(const fs::path& file) {
    damaged_ = true;  // unless the failure below says the disk or the system is at fault
    std::error_code ec;
    if (fs::exists(file, ec)) {
        if (!fs::is_regular_file(file, ec)) return "is not a regular file";
        if (fs::file_size(file, ec) == 0) return "is an empty file";
    }
    // Read-only: the log is read when its index can be, else the file alone (as of its last checkpoint).
    int version = 0;
    bool connected = false;
    const char* const readOnlyModes[] = {"?mode=ro", "?immutable=1"};
    const char* const readWriteMode[] = {""};
    using Modes = std::span<const char* const>;
    for (const char* mode : readOnly_ ? Modes(readOnlyModes) : Modes(readWriteMode)) {
        CloseConnection();
        std::string name = readOnly_ ? "file:" + file.string() + mode : file.string();
        int flags = readOnly_ ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so code that uses
        // db_ must hold mutex_.
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            damaged_ = IsDamage(rc);
            return std::string("cannot be opened: ") + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 2000);
        // Read-only questions first, so a file that is kept aside leaves exactly as it was found.
        connected = Run("PRAGMA user_version", {}, [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
        if (connected) break;
    }
    if (!connected) return Fault("cannot be read: ");
    int appId = 0;
    std::string tables;
    if (!Run("PRAGMA application_id", {}, [&](sqlite3_stmt* s) { appId = sqlite3_column_int(s, 0); }) ||
        !Run("SELECT group_concat(name, ', ') FROM sqlite_master WHERE type='table' AND name NOT IN ('kv', 'prefs')",
             {}, [&](sqlite3_stmt* s) {
                 if (auto* t = sqlite3_column_text(s, 0)) tables = reinterpret_cast<const char*>(t);
             }))
        return Fault("cannot be read: ");
    // A file without our id passes only with id 0, a version up to 1 and no tables but kv and
    // prefs. So id 0, version 0 and no tables passes as new; id 0, version 1 and kv passes and
    // gets its id below; id 0 with version 2 is refused.
    if (appId != kApplicationId && (appId != 0 || version > kFileVersion || !tables.empty())) {
        damaged_ = false;  // another program's file: never ours to move or write
        return fmt::format("is not a save file of this game (application_id {:#x}, file version {}{}{})", appId,
                           version, tables.empty() ? "" : ", tables ", tables);
    }
    if (version > kFileVersion)
        return "was written by a newer version (file version " + std::to_string(version) + ")";
    // The argument 1 stops the check at its first problem, so this holds either ok or a single
    // message.
    std::string check;
    if (!Run("PRAGMA quick_check(1)", {}, [&](sqlite3_stmt* s) {
            if (auto* t = sqlite3_column_text(s, 0)) check = reinterpret_cast<const char*>(t);
        }))
        return Fault("cannot be checked: ");
    if (check != "ok") return "fails its integrity check: " + check;
    // The steps below write to the file, so a read-only store stops here. Version 0 still needs
    // its tables set up and is refused.
    if (readOnly_) return version == kFileVersion ? "" : "cannot be set up in a read-only directory";

    std::string mode;
    if (!Run("PRAGMA journal_mode=WAL", {}, [&](sqlite3_stmt* s) {
            mode = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }))
        return Fault("cannot be set up: ");
    // SQLite raises no error when it cannot switch to WAL but returns the mode still in force, so
    // the answer has to be compared.
    if (mode != "wal") {
        damaged_ = false;  // the file system, not the file
        return "cannot use write-ahead logging (journal mode " + mode + ")";
    }
    if (!Exec("PRAGMA synchronous=FULL")) return Fault("cannot be set up: ");

    // Tables and version number are written in one transaction, so a setup cut short still reads
    // as version 0 and can be run again.
    if (version == 0) {
        // `value` of prefs has no declared type so each value keeps the type it was written with.
        if (!Exec("BEGIN IMMEDIATE;"
                  "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                  "PRAGMA user_version=1;"
                  "COMMIT;")) {
            // The reason is taken before the ROLLBACK, which would replace the connection's last
            // error.
            std::string why = Fault("cannot be written: ");
            Exec("ROLLBACK");
            return why;
        }
    }
    if (appId == 0 && !Exec(fmt::format("PRAGMA application_id={}", kApplicationId).c_str()))
        return Fault("cannot be written: ");
    // LIMIT 0 reads no rows; preparing the queries is enough to show that both tables and their
    // columns exist.
    if (!Run("SELECT key, value FROM kv LIMIT 0", {}, {}) || !Run("SELECT key, value FROM prefs LIMIT 0", {}, {}))
        return Fault("does not hold the expected tables: ", true);
    return {};
}

std::string Db::CreateThenOpen() {
    // Made under another name and renamed when complete: a kill in the middle never leaves an empty or
    // half-made save.db behind, so an empty save.db always means damage.
    fs::path fresh = path_.string() + ".new";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fresh.string() + suffix, ec);
    std::string reason = TryOpen(fresh);
    CloseConnection();  // the last connection folds the log into the file
    if (!reason.empty()) return reason;
    // Only the main file is renamed, so anything still in the .new-wal log would not reach
    // save.db.
    fs::rename(fresh, path_, ec);
    if (ec) {
        damaged_ = false;
        return "cannot be created: " + ec.message();
    }
    if (int d = ::open(path_.parent_path().c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
        ::fsync(d);  // the rename itself survives a power cut
        ::close(d);
    }
    return TryOpen(path_);
}

void Db::CloseConnection() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Opens the store once and remembers the result: after a failure, later calls return false without
// another try until Close clears tried_. Write and Read call this with mutex_ already held, so
// mutex_ must let the same thread lock it again.
bool Db::Ensure() {
    std::lock_guard lock(mutex_);
    if (tried_) return db_ != nullptr;
    tried_ = true;
    static const bool hooked = [] {
        Loop::AddBroadcastBracket([] { SaveFile::BeginBatch(); }, [] { SaveFile::EndBatch(); });
        static const ResetHook hook{[] { SaveFile::Close(); }};
        return true;
    }();
    (void)hooked;

    std::error_code ec;
    fs::path dir = DataDir::Get();
    fs::create_directories(dir, ec);
    path_ = dir / "save.db";
    bool exists = fs::exists(path_, ec);
    // Root is refused only by a read-only file system, which access() reports too.
    readOnly_ = exists && (::access(dir.c_str(), W_OK) != 0 || ::access(path_.c_str(), W_OK) != 0);
    std::string reason = exists ? TryOpen(path_) : CreateThenOpen();
    if (reason.empty()) {
        if (readOnly_)
            LogF("save store: {} is in a read-only directory; its records are read and nothing is saved this run",
                 path_.string());
        return true;
    }
    CloseConnection();

    if (!damaged_ || readOnly_) {
        // A full disk or a refused permission is not damage: the file stays where it is, untouched.
        LogF("save store: {} {}; it is left as it is and saves are off this run", path_.string(), reason);
        return false;
    }
    // With no file at path_, it was the creation that failed, so there is nothing to move aside.
    if (!fs::exists(path_, ec)) {
        LogF("save store: {} {}; saves are off this run", path_.string(), reason);
        return false;
    }
    std::string aside = AsidePath(path_);
    fs::rename(path_, aside, ec);
    if (ec) {
        LogF("save store: {} {}; it could not be kept aside ({}), so it is left alone and saves are off this run",
             path_.string(), reason, ec.message());
        return false;
    }
    // The log and index belong to the damaged file: a stale log must never be applied to a new one.
    std::error_code ignored;
    // The log takes the moved file's name plus -wal, which is where SQLite looks for it when the
    // kept copy is opened.
    fs::path wal = path_.string() + "-wal";
    if (fs::exists(wal, ignored)) fs::rename(wal, aside + "-wal", ignored);
    fs::remove(path_.string() + "-shm", ignored);
    LogF("save store: {} {}; kept aside as {}; starting from defaults", path_.string(), reason, aside);

    reason = CreateThenOpen();
    if (reason.empty()) return true;
    CloseConnection();
    LogF("save store: a new {} {}; saves are off this run", path_.string(), reason);
    return false;
}

// Rolls back an open batch, commits what is queued and returns to the state before the first open.
// The next access runs Ensure again, which asks DataDir for the path anew; DataDir::Set relies on
// that.
void Db::Close() {
    std::lock_guard lock(mutex_);
    if (db_ && inTxn_) Exec("ROLLBACK");
    CommitPending();
    CloseConnection();
    tried_ = readOnly_ = false;
    batchDepth_ = 0;
    inTxn_ = batchFailed_ = queuedFailed_ = false;
    batchWrites_ = 0;
}

bool Db::Write(std::string_view what, const char* sql, const Binder& bind) {
    std::lock_guard lock(mutex_);
    if (!Ensure()) {
        LogF("save failed: {}: there is no save file this run", what);
        return false;
    }
    if (readOnly_) {  // said once at open; a batch still reports that it kept nothing
        batchFailed_ = batchDepth_ > 0;
        return false;
    }
    if (batchDepth_ > 0) {
        // After a failure the rest of the batch is refused without another log line, so no later
        // part of it is stored alone.
        if (batchFailed_) return false;
        if (!inTxn_) {
            // Queued records go in first, so a direct write or delete of the same key comes later
            // and wins.
            Records queued = TakePending();
            // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows up here and
            // not in the middle of the batch.
            if (!Exec("BEGIN IMMEDIATE") || !WriteRecords(queued)) {
                LogF("save failed: {}: {}; the batch is dropped, previous records kept", what, Error());
                // Autocommit is on when no transaction is open: BEGIN may have failed, or SQLite
                // may have rolled back by itself, as it can on a full disk.
                if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
                batchFailed_ = true;
                return false;
            }
            batchWrites_ += static_cast<int>(queued.size());
            inTxn_ = true;
        }
        if (!Run(sql, bind, {})) {
            LogF("save failed: {}: {}; the batch is dropped, previous records kept", what, Error());
            Exec("ROLLBACK");
            inTxn_ = false;
            batchFailed_ = true;
            return false;
        }
        ++batchWrites_;
        return true;
    }
    // Left for later, a record queued earlier could overwrite this write or bring back a key
    // deleted here.
    CommitPending();
    if (!Run(sql, bind, {})) {
        LogF("save failed: {}: {}; previous record kept", what, Error());
        if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
        return false;
    }
    return true;
}

// Shares the connection with Write, so a read inside a batch sees its uncommitted rows. A key
// without a row still gives true; row is just not called.
bool Db::Read(std::string_view what, const char* sql, const Binder& bind, const RowFn& row) {
    std::lock_guard lock(mutex_);
    if (!Ensure()) return false;
    if (Run(sql, bind, row)) return true;
    LogF("save store: reading {} failed: {}", what, Error());
    return false;
}

void Db::BeginBatch() { ++batchDepth_; }

// Only the outermost call commits: at depth 2 the first EndBatch goes to 1 and returns whether the
// batch is intact so far. Without an open batch it returns true and does nothing.
bool Db::EndBatch() {
    std::lock_guard lock(mutex_);
    if (batchDepth_ == 0) return true;
    if (--batchDepth_ > 0) return !batchFailed_;
    // A batch that wrote nothing still commits what was queued before it.
    bool queuedOk = inTxn_ || CommitPending();
    bool ok = !batchFailed_ && queuedOk && !std::exchange(queuedFailed_, false);
    if (inTxn_) {
        if (!Exec("COMMIT")) {
            LogF("save failed: committing {} records: {}; previous records kept", batchWrites_, Error());
            if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
            ok = false;
        }
        inTxn_ = false;
    }
    batchFailed_ = false;
    batchWrites_ = 0;
    return ok;
}

// VACUUM cannot run inside a transaction, hence the refusal in a batch. The copy holds the whole
// store, and the record is deleted from the live table only once that copy exists.
bool Db::KeepRecordAside(std::string_view key, std::string_view reason) {
    std::lock_guard lock(mutex_);
    if (!Ensure()) return false;
    if (inTxn_) {
        LogF("save store: record '{}' in {} is unreadable ({}); no copy can be made inside a batch, so it is left "
             "in place",
             key, path_.string(), reason);
        return false;
    }
    std::string aside = AsidePath(path_);
    if (!Run("VACUUM INTO ?1", [&](sqlite3_stmt* s) { BindText(s, 1, aside); }, {})) {
        LogF("save store: record '{}' in {} is unreadable ({}); no copy could be made ({}), so it is left in place",
             key, path_.string(), reason, Error());
        return false;
    }
    Run("DELETE FROM kv WHERE key=?1", [&](sqlite3_stmt* s) { BindText(s, 1, key); }, {});
    LogF("save store: record '{}' in {} is unreadable ({}); the file is kept aside as {}; the record starts from "
         "defaults",
         key, path_.string(), reason, aside);
    return true;
}

}  // namespace store_detail

using store_detail::Db;

bool SaveFile::HasKey(std::string_view key) {
    if (Db::Get().Pending(key)) return true;
    bool found = false;
    Db::Get().Read(key, "SELECT 1 FROM kv WHERE key=?1", [&](sqlite3_stmt* s) { BindText(s, 1, key); },
                   [&](sqlite3_stmt*) { found = true; });
    return found;
}

std::optional<std::string> SaveFile::Load(std::string_view key) {
    // The queue is asked first, since a record given to SaveLater may not be in the table yet.
    if (auto queued = Db::Get().Pending(key)) return queued;
    std::optional<std::string> out;
    Db::Get().Read(key, "SELECT value FROM kv WHERE key=?1", [&](sqlite3_stmt* s) { BindText(s, 1, key); },
                   [&](sqlite3_stmt* s) {
                       auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                       out.emplace(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
                   });
    return out;
}

bool SaveFile::Save(std::string_view key, std::string_view text) {
    return Db::Get().Write(key, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", [&](sqlite3_stmt* s) {
        BindText(s, 1, key);
        BindText(s, 2, text);
    });
}

void SaveFile::SaveLater(std::string_view key, std::string text) { Db::Get().Queue(key, std::move(text)); }

// An empty batch takes the depth from 0 to 1 and back, which commits the queue. Inside an open
// batch nothing is committed until the outer EndBatch.
bool SaveFile::Flush() {
    BeginBatch();
    return EndBatch();
}

bool SaveFile::DeleteKey(std::string_view key) {
    return Db::Get().Write(key, "DELETE FROM kv WHERE key=?1", [&](sqlite3_stmt* s) { BindText(s, 1, key); });
}

void SaveFile::BeginBatch() { Db::Get().BeginBatch(); }
bool SaveFile::EndBatch() { return Db::Get().EndBatch(); }
// False means the caller should treat the record as absent. Text that is not a JSON object is
// moved to another key; a newer schema, say 3 where the caller knows 2, goes to KeepRecordAside
// instead. A missing version reads as 0 and is accepted, as older ones are.
bool SaveFile::LoadFields(std::string_view key, int schemaVersion,
                          const std::function<void(base::JsonReader&, const nlohmann::json&)>& read) {
    auto text = Load(key);
    if (!text) return false;
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        SetTextAside(key, *text, "its text is not a JSON object");
        return false;
    }
    int version = 0;
    if (auto it = j.find(kSchemaKey); it != j.end() && it->is_number_integer()) version = it->get<int>();
    if (version > schemaVersion) {
        KeepRecordAside(key, fmt::format("it has schema version {}, newer than this build's {}", version, schemaVersion));
        return false;
    }
    base::JsonReader reader(key, kMaxRecordInteger);
    read(reader, j);
    for (const auto& line : reader.errors()) LogF("store: {}; that field reads its default", line);
    return true;
}

std::string SaveFile::StoredText(int schemaVersion, const std::function<void(nlohmann::json&)>& write) {
    nlohmann::json j;
    write(j);
    // Set after write, which may replace the whole object, as the to_json of BP_RECORD does.
    j[kSchemaKey] = schemaVersion;
    // Invalid UTF-8 in a text field is replaced rather than failing the whole save.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SaveFile::SetTextAside(std::string_view key, std::string_view text, std::string_view reason) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string aside =
        fmt::format("{}.corrupt-{}", key, std::chrono::duration_cast<std::chrono::seconds>(now).count());
    // The original is deleted only if its copy was stored, so a failed save does not lose the
    // text.
    if (Save(aside, text) && DeleteKey(key))
        LogF("store: record {} is unreadable ({}); kept as {}, read as absent", key, reason, aside);
    else
        LogF("store: record {} is unreadable ({}) and could not be kept aside; read as absent", key, reason);
}

bool SaveFile::KeepRecordAside(std::string_view key, std::string_view reason) {
    return Db::Get().KeepRecordAside(key, reason);
}
std::string SaveFile::Path() { return (fs::path(DataDir::Get()) / "save.db").string(); }
void SaveFile::Close() { Db::Get().Close(); }
// Also true for a store in a read-only directory, where records load but Write refuses.
bool SaveFile::Available() { return Db::Get().Ensure(); }
// Ensure comes first because it is what sets the read-only flag.
bool SaveFile::ReadOnly() { return Db::Get().Ensure() && Db::Get().ReadOnly(); }

}  // namespace engine
