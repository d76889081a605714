#include "service/SqliteStore.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

namespace service {

namespace {

// Layout of the file (PRAGMA user_version); a newer file is refused rather than misread.
constexpr int kSchemaVersion = 2;

// Each step takes a file from the layout before it to the next.
constexpr const char* kLayoutSteps[kSchemaVersion] = {R"sql(
CREATE TABLE players(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  device TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  pic TEXT NOT NULL DEFAULT '',
  bind_wechat INTEGER NOT NULL DEFAULT 0,
  bind_alipay INTEGER NOT NULL DEFAULT 0,
  balance INTEGER NOT NULL DEFAULT 0,
  best INTEGER NOT NULL DEFAULT 0,
  best_ms INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL);
CREATE INDEX players_best ON players(best DESC, best_ms) WHERE best > 0;
CREATE TABLE ledger(
  id INTEGER PRIMARY KEY,
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  amount INTEGER NOT NULL,
  reason TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX ledger_player ON ledger(player);
CREATE INDEX ledger_reason ON ledger(reason, player);
CREATE TABLE answers(
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  method TEXT NOT NULL,
  status INTEGER NOT NULL,
  msg TEXT NOT NULL,
  data TEXT NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY(player, key));
CREATE TABLE scores(
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  week TEXT NOT NULL,
  best INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY(player, week));
CREATE INDEX scores_board ON scores(week, best DESC, at_ms, player);
CREATE TABLE counters(
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  day TEXT NOT NULL,
  count INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY(player, name));
CREATE TABLE offers(
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL,
  token TEXT NOT NULL,
  PRIMARY KEY(player, kind));
CREATE TABLE targets(
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  sort INTEGER NOT NULL,
  withdraw_id TEXT NOT NULL,
  amount INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY(player, sort));
)sql",
                                                      R"sql(
CREATE TABLE withdrawals(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  degree TEXT NOT NULL,
  amount INTEGER NOT NULL,
  status INTEGER NOT NULL,
  rank_index INTEGER NOT NULL,
  week TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX withdrawals_player ON withdrawals(player, kind);
)sql"};

struct StoreFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A prepared statement of the cache, reset for its next use when this goes.
class Row {
public:
    explicit Row(sqlite3_stmt* s) : s_(s) {}
    ~Row() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    // True while a row is there.
    bool Next() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreFault(sqlite3_errmsg(sqlite3_db_handle(s_)));
    }
    std::int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
    std::string Text(int col) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    sqlite3_stmt* s_;
};

void Bind(sqlite3_stmt* s, int i, std::int64_t v) {
    sqlite3_bind_int64(s, i, v);
}
void Bind(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Checks the file's layout version and makes the tables of a new file; an error text, or empty.
std::string MakeLayout(sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        version = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    if (version < 0) return "cannot read the layout version";
    if (version > kSchemaVersion)
        return "layout " + std::to_string(version) + " is newer than this program's";
    std::string steps;
    for (int v = version; v < kSchemaVersion; ++v) steps += kLayoutSteps[v];
    if (steps.empty()) return "";
    steps += "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    return sqlite3_exec(db, steps.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? "" : "cannot create";
}

}  // namespace

class SqliteStore::Tx final : public StoreTx {
public:
    explicit Tx(sqlite3* db) : db_(db) {}
    ~Tx() override {
        for (auto& [sql, s] : cache_) sqlite3_finalize(s);
    }

    // Binds the arguments in order; integers of any width go in as 64-bit.
    template <class... A>
    Row Query(const char* sql, const A&... args) {
        sqlite3_stmt* s = Prepared(sql);
        int i = 0;
        (BindOne(s, ++i, args), ...);
        return Row(s);
    }
    template <class... A>
    void Exec(const char* sql, const A&... args) {
        Row r = Query(sql, args...);
        while (r.Next()) {
        }
    }
    template <class... A>
    std::int64_t Scalar(const char* sql, const A&... args) {
        Row r = Query(sql, args...);
        return r.Next() ? r.Int(0) : 0;
    }

    std::optional<PlayerId> PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) {
        if (Row r = Query("SELECT id FROM players WHERE device = ?", deviceId); r.Next()) return r.Int(0);
        Exec("INSERT INTO players(device, name, created_ms) VALUES(?, '', ?)", deviceId, nowMs);
        const PlayerId id = sqlite3_last_insert_rowid(db_);
        Exec("UPDATE players SET name = ? WHERE id = ?", "玩家" + std::to_string(id), id);
        return id;
    }

    std::optional<Player> FindPlayer(PlayerId id) override {
        Row r = Query("SELECT name, pic, bind_wechat, bind_alipay, created_ms FROM players WHERE id = ?", id);
        if (!r.Next()) return std::nullopt;
        return Player{id, r.Text(0), r.Text(1), r.Int(2) != 0, r.Int(3) != 0, r.Int(4)};
    }
    void BindAlipay(PlayerId id) override { Exec("UPDATE players SET bind_alipay = 1 WHERE id = ?", id); }
    void SetProfile(PlayerId id, const std::string& name, const std::string& pic) override {
        Exec("UPDATE players SET name = ?, pic = ? WHERE id = ?", name, pic, id);
    }
    void DeletePlayer(PlayerId id) override { Exec("DELETE FROM players WHERE id = ?", id); }

    std::int64_t Balance(PlayerId id) override {
        return Scalar("SELECT balance FROM players WHERE id = ?", id);
    }
    std::int64_t Credit(PlayerId id, std::int64_t amount, const std::string& reason,
                        std::int64_t atMs) override {
        Exec("INSERT INTO ledger(player, amount, reason, at_ms) VALUES(?, ?, ?, ?)", id, amount, reason,
             atMs);
        Exec("UPDATE players SET balance = balance + ? WHERE id = ?", amount, id);
        return Balance(id);
    }
    std::int64_t Withdrawn(PlayerId id) override {
        return -Scalar("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE player = ? AND reason = 'withdraw'",
                       id);
    }

    std::optional<StoredAnswer> FindAnswer(PlayerId id, const std::string& key) override {
        Row r = Query("SELECT method, status, msg, data FROM answers WHERE player = ? AND key = ?", id, key);
        if (!r.Next()) return std::nullopt;
        return StoredAnswer{r.Text(0), static_cast<int>(r.Int(1)), r.Text(2), r.Text(3)};
    }
    void KeepAnswer(PlayerId id, const std::string& key, const StoredAnswer& a, std::int64_t atMs) override {
        Exec("INSERT INTO answers(player, key, method, status, msg, data, at_ms) VALUES(?, ?, ?, ?, ?, ?, ?)",
             id, key, a.method, a.status, a.msg, a.data, atMs);
    }

    void ForgetAnswers(PlayerId id, std::int64_t keptBeforeMs) override {
        Exec("DELETE FROM answers WHERE player = ? AND at_ms < ?", id, keptBeforeMs);
    }

    Counter ReadCounter(PlayerId id, const std::string& name) override {
        Row r = Query("SELECT day, count, at_ms FROM counters WHERE player = ? AND name = ?", id, name);
        if (!r.Next()) return {};
        return Counter{r.Text(0), static_cast<int>(r.Int(1)), r.Int(2)};
    }
    void WriteCounter(PlayerId id, const std::string& name, const Counter& c) override {
        Exec("INSERT OR REPLACE INTO counters(player, name, day, count, at_ms) VALUES(?, ?, ?, ?, ?)", id,
             name, c.day, c.count, c.atMs);
    }

    std::optional<Offer> FindOffer(PlayerId id, const std::string& kind) override {
        Row r = Query("SELECT amount, token FROM offers WHERE player = ? AND kind = ?", id, kind);
        if (!r.Next()) return std::nullopt;
        return Offer{r.Int(0), r.Text(1)};
    }
    void KeepOffer(PlayerId id, const std::string& kind, const Offer& o) override {
        Exec("INSERT OR REPLACE INTO offers(player, kind, amount, token) VALUES(?, ?, ?, ?)", id, kind,
             o.amount, o.token);
    }
    void DropOffer(PlayerId id, const std::string& kind) override {
        Exec("DELETE FROM offers WHERE player = ? AND kind = ?", id, kind);
    }

    void RecordScore(PlayerId id, const std::string& week, int score, std::int64_t atMs) override {
        Exec(
            "INSERT INTO scores(player, week, best, at_ms) VALUES(?, ?, ?, ?) "
            "ON CONFLICT(player, week) DO UPDATE SET best = excluded.best, at_ms = excluded.at_ms "
            "WHERE excluded.best > best",
            id, week, score, atMs);
        Exec("UPDATE players SET best = ?, best_ms = ? WHERE id = ? AND best < ?", score, atMs, id, score);
    }
    int WeekBest(PlayerId id, const std::string& week) override {
        return static_cast<int>(Scalar("SELECT best FROM scores WHERE player = ? AND week = ?", id, week));
    }
    int BestScore(PlayerId id) override {
        return static_cast<int>(Scalar("SELECT best FROM players WHERE id = ?", id));
    }
    std::vector<BoardRow> WeekBoard(const std::string& week, int limit) override {
        return Board(
            Query("SELECT p.id, p.name, p.pic, s.best FROM scores s JOIN players p ON p.id = s.player "
                  "WHERE s.week = ? ORDER BY s.best DESC, s.at_ms, s.player LIMIT ?",
                  week, limit));
    }
    std::vector<BoardRow> BestBoard(int limit) override {
        return Board(
            Query("SELECT id, name, pic, best FROM players WHERE best > 0 "
                  "ORDER BY best DESC, best_ms, id LIMIT ?",
                  limit));
    }
    std::vector<BoardRow> WithdrawBoard(int limit) override {
        return Board(
            Query("SELECT p.id, p.name, p.pic, -SUM(l.amount) AS w, MAX(l.at_ms) AS t FROM ledger l "
                  "JOIN players p ON p.id = l.player WHERE l.reason = 'withdraw' GROUP BY l.player "
                  "ORDER BY w DESC, t, p.id LIMIT ?",
                  limit));
    }

    std::vector<Withdrawal> Withdrawals(PlayerId id, Withdrawal::Kind kind) override {
        std::vector<Withdrawal> out;
        Row r = Query(
            "SELECT id, degree, amount, status, rank_index, week, at_ms FROM withdrawals "
            "WHERE player = ? AND kind = ? ORDER BY id",
            id, static_cast<int>(kind));
        while (r.Next())
            out.push_back({r.Int(0), kind, r.Text(1), r.Int(2), static_cast<int>(r.Int(3)),
                           static_cast<int>(r.Int(4)), r.Text(5), r.Int(6)});
        return out;
    }
    std::int64_t AddWithdrawal(PlayerId id, const Withdrawal& w) override {
        Exec(
            "INSERT INTO withdrawals(player, kind, degree, amount, status, rank_index, week, at_ms) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
            id, static_cast<int>(w.kind), w.degree, w.amount, w.status, w.rankIndex, w.week, w.atMs);
        return sqlite3_last_insert_rowid(db_);
    }

    std::vector<ReachedTarget> ReachedTargets(PlayerId id) override {
        std::vector<ReachedTarget> out;
        Row r = Query("SELECT sort, withdraw_id, amount FROM targets WHERE player = ? ORDER BY sort", id);
        while (r.Next()) out.push_back({static_cast<int>(r.Int(0)), r.Text(1), r.Int(2)});
        return out;
    }
    void MarkTarget(PlayerId id, const ReachedTarget& t, std::int64_t atMs) override {
        Exec("INSERT OR IGNORE INTO targets(player, sort, withdraw_id, amount, at_ms) VALUES(?, ?, ?, ?, ?)",
             id, t.sort, t.withdrawId, t.amount, atMs);
    }

private:
    template <class T>
    static void BindOne(sqlite3_stmt* s, int i, const T& v) {
        if constexpr (std::is_integral_v<T>)
            Bind(s, i, static_cast<std::int64_t>(v));
        else
            Bind(s, i, std::string(v));
    }
    static std::vector<BoardRow> Board(Row r) {
        std::vector<BoardRow> out;
        while (r.Next()) out.push_back({r.Int(0), r.Text(1), r.Text(2), r.Int(3)});
        return out;
    }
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
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("cannot lock");
    const std::string layoutError = MakeLayout(db);
    const bool committed =
        layoutError.empty() && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(layoutError.empty() ? "cannot commit the layout" : layoutError);
    }
    return std::unique_ptr<SqliteStore>(new SqliteStore(db, std::move(log)));
}

SqliteStore::SqliteStore(sqlite3* db, Log log)
    : db_(db), log_(std::move(log)), tx_(std::make_unique<Tx>(db)) {}

SqliteStore::~SqliteStore() {
    tx_.reset();  // its statements go before the connection
    sqlite3_close(db_);
}

std::optional<PlayerId> SqliteStore::PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) {
    std::optional<PlayerId> id;
    if (!Transact([&](StoreTx&) { id = tx_->PlayerOfDevice(deviceId, nowMs); })) return std::nullopt;
    return id;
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
        work(*tx_);
        if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        log_(std::string("service store: cannot commit: ") + sqlite3_errmsg(db_));
    } catch (const std::exception& e) {
        log_(std::string("service store: transaction rolled back: ") + e.what());
    }
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace service
