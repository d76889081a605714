#include "service/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>

#include "service/SqlStoreTx.h"
#include "service/StoreLayout.h"

namespace service {

namespace {

struct StoreFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A prepared statement of the cache, reset for its next use when this goes.
class Rows final : public SqlRows {
public:
    explicit Rows(sqlite3_stmt* s) : s_(s) {}
    ~Rows() override {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool Next() override {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreFault(sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    std::int64_t Int(int col) const override { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const override {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    sqlite3_stmt* s_;
};

// Checks the file's layout version (PRAGMA user_version) and brings it to this program's; an error text,
// or empty.
std::string MakeLayout(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version < 0) return "cannot read the layout version";
    if (version > kLayoutVersion) return "layout " + std::to_string(version) + " is newer than this program's";
    if (version == kLayoutVersion) return "";
    const std::string steps =
        LayoutSteps(version, Dialect::Sqlite) + "PRAGMA user_version = " + std::to_string(kLayoutVersion);
    return sqlite3_exec(db, steps.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? "" : "cannot create";
}

}  // namespace

class SqliteStore::Session final : public SqlSession {
public:
    explicit Session(sqlite3* db) : db_(db) {}
    bool locksRows() const override { return false; }  // a writer holds the whole file
    ~Session() override {
        for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    }

    std::unique_ptr<SqlRows> Run(const char* sql, const std::vector<SqlValue>& values) override {
        sqlite3_stmt* s = Prepared(sql);
        auto rows = std::make_unique<Rows>(s);
        int i = 0;
        for (const SqlValue& v : values) {
            ++i;
            if (const auto* n = std::get_if<std::int64_t>(&v))
                sqlite3_bind_int64(s, i, *n);
            else {
                const auto& t = std::get<std::string>(v);
                sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        return rows;
    }

private:
    sqlite3_stmt* Prepared(const char* sql) {
        auto [it, added] = cache_.try_emplace(sql, nullptr);
        if (added && sqlite3_prepare_v2(db_, sql, -1, &it->second, nullptr) != SQLITE_OK) {
            cache_.erase(it);
            throw StoreFault(sqlite3_errmsg(db_));
        }
        return it->second;
    }

    sqlite3* db_;
    std::map<const char*, sqlite3_stmt*> cache_;  // keyed by the literal's address: one entry per call site
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Log log) {
    sqlite3* db = nullptr;
    auto fail = [&](const std::string& what) {
        log("service store " + path + ": " + what + (db ? std::string(": ") + sqlite3_errmsg(db) : ""));
        sqlite3_close(db);
        return nullptr;
    };
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        return fail("cannot open");
    sqlite3_busy_timeout(db, 5000);
    // Turning a new file to WAL takes a lock the busy handler does not wait for: when two services open it
    // at once (the game's and the account's), the one that lost tries again.
    int setUp = SQLITE_BUSY;
    for (int tries = 0; tries < 500 && setUp == SQLITE_BUSY; ++tries) {
        if (tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        setUp = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;",
                             nullptr, nullptr, nullptr);
    }
    if (setUp != SQLITE_OK) return fail("cannot set up");
    // Read and made under the write lock, so two processes opening a new file make it once.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("cannot lock");
    const std::string layoutError = MakeLayout(db);
    const bool committed = layoutError.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(layoutError.empty() ? "cannot commit the layout" : layoutError);
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(db, std::move(log)));
}

SqliteStore::SqliteStore(sqlite3* db, Log log)
    : db_(db), log_(std::move(log)), session_(std::make_unique<Session>(db)) {}

SqliteStore::~SqliteStore() {
    session_.reset();  // its statements go before the connection
    sqlite3_close(db_);
}

bool SqliteStore::Transact(const std::function<void(StoreTx&)>& work) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at once, so another process on the same file waits in the busy
    // timeout instead of failing halfway through.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log_(std::string("service store: cannot begin: ") + sqlite3_errmsg(db_));
        return false;
    }
    try {
        SqlStoreTx tx(*session_);
        work(tx);
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        log_(std::string("service store: cannot commit: ") + sqlite3_errmsg(db_));
    } catch (const std::exception& e) {
        log_(std::string("service store: transaction rolled back: ") + e.what());
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace service
