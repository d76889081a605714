#pragma once
// The service's storage behind one narrow interface: SQLite embedded, or PostgreSQL shared by several
// service processes. All reading and writing happens inside Store::Transact: one transaction, all or
// nothing. Amounts are integer thousandths of a yuan.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace service {

using PlayerId = std::int64_t;

struct Player {
    PlayerId id = 0;
    std::string name;
    std::string pic;
    bool bindWechat = false;
    bool bindAlipay = false;
    std::int64_t createdMs = 0;
};

// An answer kept under its idempotency key.
struct StoredAnswer {
    std::string method;
    int status = 0;
    std::string msg;
    std::string data;  // JSON text
};

// A per-player counter: how many times something happened on `day`, and when it last did.
struct Counter {
    std::string day;
    int count = 0;
    std::int64_t atMs = 0;
};

// An amount the service promised and pays on a later request (the clear packet, the new-player double).
struct Offer {
    std::int64_t amount = 0;
    std::string token;
};

struct BoardRow {
    PlayerId id = 0;
    std::string name;
    std::string pic;
    std::int64_t value = 0;  // a score, or withdrawn thousandths
};

struct RankBoards {
    std::vector<BoardRow> week, lastWeek, best, withdraw;
};

// A score target reached in an uploaded game; the account service pays it out through the withdrawal page.
struct ReachedTarget {
    int sort = 0;
    std::string withdrawId;
    std::int64_t amount = 0;
};

// Money paid out: a cash tier (`degree` its id, or a score target's withdraw id) or a weekly-rank reward
// (`degree` the board's name, `week` the week it was won in).
struct Withdrawal {
    enum class Kind { Cash, Rank };
    std::int64_t orderId = 0;
    Kind kind = Kind::Cash;
    std::string degree;
    std::int64_t amount = 0;
    int status = 0;
    int rankIndex = 0;
    std::string week;
    std::int64_t atMs = 0;
};

struct LedgerEntry {
    std::int64_t amount = 0;
    std::string reason;
    std::int64_t atMs = 0;
};

class StoreTx {
public:
    virtual ~StoreTx() = default;

    // The player of this device, made (with a name from its id) on first sight.
    virtual PlayerId PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) = 0;

    virtual std::optional<Player> FindPlayer(PlayerId id) = 0;
    virtual void BindAlipay(PlayerId id) = 0;
    virtual void SetProfile(PlayerId id, const std::string& name, const std::string& pic) = 0;
    // Removes the player and everything kept for them.
    virtual void DeletePlayer(PlayerId id) = 0;

    virtual std::int64_t Balance(PlayerId id) = 0;
    // Adds a ledger entry (negative: money leaves) and returns the new balance.
    virtual std::int64_t Credit(PlayerId id, std::int64_t amount, const std::string& reason,
                                std::int64_t atMs) = 0;
    // Money paid out to the player so far (ledger entries of reason "withdraw").
    virtual std::int64_t Withdrawn(PlayerId id) = 0;
    // Every entry of the player, oldest first: what the balance must add up to.
    virtual std::vector<LedgerEntry> Ledger(PlayerId id) = 0;

    virtual std::optional<StoredAnswer> FindAnswer(PlayerId id, const std::string& key) = 0;
    virtual void KeepAnswer(PlayerId id, const std::string& key, const StoredAnswer& answer,
                            std::int64_t atMs) = 0;
    virtual void ForgetAnswers(PlayerId id, std::int64_t keptBeforeMs) = 0;

    virtual Counter ReadCounter(PlayerId id, const std::string& name) = 0;
    virtual void WriteCounter(PlayerId id, const std::string& name, const Counter& counter) = 0;

    virtual std::optional<Offer> FindOffer(PlayerId id, const std::string& kind) = 0;
    virtual void KeepOffer(PlayerId id, const std::string& kind, const Offer& offer) = 0;
    virtual void DropOffer(PlayerId id, const std::string& kind) = 0;

    // Keeps the week's best score of the player.
    virtual void RecordScore(PlayerId id, const std::string& week, int score, std::int64_t atMs) = 0;
    virtual int WeekBest(PlayerId id, const std::string& week) = 0;
    virtual int BestScore(PlayerId id) = 0;
    // Boards, best first; equal values in the order they were reached.
    virtual std::vector<BoardRow> WeekBoard(const std::string& week, int limit) = 0;
    virtual std::vector<BoardRow> BestBoard(int limit) = 0;
    virtual std::vector<BoardRow> WithdrawBoard(int limit) = 0;
    // The four boards the leaderboard shows, in one reading.
    virtual RankBoards Boards(const std::string& week, const std::string& lastWeek, int limit) = 0;

    // The player's withdrawals of that kind, oldest first; the new one's order id.
    virtual std::vector<Withdrawal> Withdrawals(PlayerId id, Withdrawal::Kind kind) = 0;
    virtual std::int64_t AddWithdrawal(PlayerId id, const Withdrawal& w) = 0;

    virtual std::vector<ReachedTarget> ReachedTargets(PlayerId id) = 0;
    virtual void MarkTarget(PlayerId id, const ReachedTarget& target, std::int64_t atMs) = 0;

    // Sessions by the digest of their token, never the token itself. A player holds one session of each
    // kind: a new one replaces the last.
    virtual void KeepSession(const std::string& kind, PlayerId id, const std::string& digest,
                             std::int64_t expiresMs) = 0;
    // The player holding the session unless it expired at `nowMs`, their row locked as FindPlayer locks it:
    // a request's token check and its first step in one statement.
    virtual std::optional<Player> SessionHolder(const std::string& kind, const std::string& digest,
                                                std::int64_t nowMs) = 0;

    // The secret kept under `name`; `fresh` becomes it when there is none yet, so every process on the
    // store gets the same one.
    virtual std::string Secret(const std::string& name, const std::string& fresh) = 0;
};

class Store {
public:
    using Log = std::function<void(const std::string&)>;
    virtual ~Store() = default;
    // Runs work in one transaction; commits when it returns, rolls back when it throws. A store shared by
    // several processes may run work again after a conflict with another transaction, so work keeps no
    // effect of a run but its answer. False: the transaction failed (and was logged), nothing was changed.
    [[nodiscard]] virtual bool Transact(const std::function<void(StoreTx&)>& work) = 0;
    // The same for work that only reads. On a shared database it locks no row and waits for no commit, each
    // statement seeing the data as they stand then, and a write in it fails; a store run by one process
    // just runs Transact.
    [[nodiscard]] virtual bool Read(const std::function<void(StoreTx&)>& work) { return Transact(work); }

    // StoreTx::PlayerOfDevice in a transaction of its own; nothing when the storage failed.
    std::optional<PlayerId> PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs);
};

// A postgresql:// (or postgres://) URL opens that database; anything else is a SQLite file. Null (with a
// log line) when it cannot be opened or its layout is newer than this program's.
std::unique_ptr<Store> OpenStore(const std::string& location, const Store::Log& log);

// The URL with any password in it replaced, fit for a log line.
std::string Redacted(const std::string& url);

}  // namespace service
