/*
 * Carries out each storage operation as SQL on a session whose transaction is begun and ended
 * elsewhere. Arguments pass through Query, Exec or Scalar, which bind them to the placeholders in
 * order. Writes that can alter a leaderboard set changedBoards_ for the transaction's owner to
 * read, and Boards can answer from a cache instead of the tables. Money is held twice, as a
 * balance on the player and as ledger rows, and Credit moves both together.
 */
#include "service/SqlStoreTx.h"

namespace service {

PlayerId SqlStoreTx::PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) {
    if (auto rows = Query("SELECT id FROM players WHERE device = ?", deviceId); rows->Next()) return rows->Int(0);
    // The name is built from the id, which exists only after the insert, so the row starts with an
    // empty name: id 42 then becomes "玩家42".
    const PlayerId id =
        Scalar("INSERT INTO players(device, name, created_ms) VALUES(?, '', ?) RETURNING id", deviceId, nowMs);
    Exec("UPDATE players SET name = ? WHERE id = ?", "玩家" + std::to_string(id), id);
    return id;
}

// Every transaction of a player starts with one of these two. In a writing transaction on PostgreSQL they lock
// the player's row until the end, so one player's transactions run one after another and different players'
// side by side; SQLite runs all of them one after another anyway, and a read locks nothing.
std::optional<Player> SqlStoreTx::FindPlayer(PlayerId id) {
    // SQLite has no FOR UPDATE, so the locking read needs its own text. OnePlayer reads columns by
    // position: change them in both texts, here and in SessionHolder.
    auto r = session_.locksRows()
                 ? Query("SELECT id, name, pic, bind_wechat, bind_alipay, created_ms FROM players WHERE id = ? FOR UPDATE", id)
                 : Query("SELECT id, name, pic, bind_wechat, bind_alipay, created_ms FROM players WHERE id = ?", id);
    return OnePlayer(*r);
}
// The test is strict, so a session whose expiry equals nowMs is already over. FOR UPDATE OF p
// locks the player's row and not the session's.
std::optional<Player> SqlStoreTx::SessionHolder(const std::string& kind, const std::string& digest, std::int64_t nowMs) {
    auto r = session_.locksRows()
                 ? Query("SELECT p.id, p.name, p.pic, p.bind_wechat, p.bind_alipay, p.created_ms FROM sessions s JOIN "
                         "players p ON p.id = s.player WHERE s.digest = ? AND s.kind = ? AND s.expires_ms > ? "
                         "FOR UPDATE OF p",
                         digest, kind, nowMs)
                 : Query("SELECT p.id, p.name, p.pic, p.bind_wechat, p.bind_alipay, p.created_ms FROM sessions s JOIN "
                         "players p ON p.id = s.player WHERE s.digest = ? AND s.kind = ? AND s.expires_ms > ?",
                         digest, kind, nowMs);
    return OnePlayer(*r);
}
std::optional<Player> SqlStoreTx::OnePlayer(SqlRows& r) {
    if (!r.Next()) return std::nullopt;
    return Player{r.Int(0), r.Text(1), r.Text(2), r.Int(3) != 0, r.Int(4) != 0, r.Int(5)};
}
void SqlStoreTx::BindAlipay(PlayerId id) {
    Exec("UPDATE players SET bind_alipay = 1 WHERE id = ?", id);
}
void SqlStoreTx::SetProfile(PlayerId id, const std::string& name, const std::string& pic) {
    changedBoards_ = true;
    Exec("UPDATE players SET name = ?, pic = ? WHERE id = ?", name, pic, id);
}
void SqlStoreTx::DeletePlayer(PlayerId id) {
    changedBoards_ = true;
    Exec("DELETE FROM players WHERE id = ?", id);
}

std::int64_t SqlStoreTx::Balance(PlayerId id) {
    return Scalar("SELECT balance FROM players WHERE id = ?", id);
}
// A balance of 5000 and an amount of -3000 store an entry of -3000 and return 2000. The balance is
// not looked at before money is taken off.
std::int64_t SqlStoreTx::Credit(PlayerId id, std::int64_t amount, const std::string& reason, std::int64_t atMs) {
    if (reason == "withdraw") changedBoards_ = true;  // the withdrawal board sums these
    Exec("INSERT INTO ledger(player, amount, reason, at_ms) VALUES(?, ?, ?, ?)", id, amount, reason, atMs);
    return Scalar("UPDATE players SET balance = balance + ? WHERE id = ? RETURNING balance", amount, id);
}
std::int64_t SqlStoreTx::Withdrawn(PlayerId id) {
    // Payouts are negative entries: -3000 and -500 sum to -3500 and come back as 3500. SUM over no
    // rows is NULL, which COALESCE turns into 0.
    return -Scalar("SELECT COALESCE(SUM(amount), 0) FROM ledger WHERE player = ? AND reason = 'withdraw'", id);
}
std::vector<LedgerEntry> SqlStoreTx::Ledger(PlayerId id) {
    std::vector<LedgerEntry> out;
    auto r = Query("SELECT amount, reason, at_ms FROM ledger WHERE player = ? ORDER BY id", id);
    while (r->Next()) out.push_back({r->Int(0), r->Text(1), r->Int(2)});
    return out;
}

std::optional<StoredAnswer> SqlStoreTx::FindAnswer(PlayerId id, const std::string& key) {
    auto r = Query("SELECT method, status, msg, data FROM answers WHERE player = ? AND key = ?", id, key);
    if (!r->Next()) return std::nullopt;
    return StoredAnswer{r->Text(0), static_cast<int>(r->Int(1)), r->Text(2), r->Text(3)};
}
void SqlStoreTx::KeepAnswer(PlayerId id, const std::string& key, const StoredAnswer& a, std::int64_t atMs) {
    Exec("INSERT INTO answers(player, key, method, status, msg, data, at_ms) VALUES(?, ?, ?, ?, ?, ?, ?)", id, key,
         a.method, a.status, a.msg, a.data, atMs);
}
void SqlStoreTx::ForgetAnswers(PlayerId id, std::int64_t keptBeforeMs) {
    Exec("DELETE FROM answers WHERE player = ? AND at_ms < ?", id, keptBeforeMs);
}

// A counter not yet written reads as an empty day, count 0 and time 0. Nothing here resets the
// count when the day changes.
Counter SqlStoreTx::ReadCounter(PlayerId id, const std::string& name) {
    auto r = Query("SELECT day, count, at_ms FROM counters WHERE player = ? AND name = ?", id, name);
    if (!r->Next()) return {};
    return Counter{r->Text(0), static_cast<int>(r->Int(1)), r->Int(2)};
}
// Replaces the whole row and adds nothing up, so the caller works out the new count from
// ReadCounter in the same transaction.
void SqlStoreTx::WriteCounter(PlayerId id, const std::string& name, const Counter& c) {
    Exec(
        "INSERT INTO counters(player, name, day, count, at_ms) VALUES(?, ?, ?, ?, ?) ON CONFLICT(player, name) "
        "DO UPDATE SET day = excluded.day, count = excluded.count, at_ms = excluded.at_ms",
        id, name, c.day, c.count, c.atMs);
}

std::optional<Offer> SqlStoreTx::FindOffer(PlayerId id, const std::string& kind) {
    auto r = Query("SELECT amount, token FROM offers WHERE player = ? AND kind = ?", id, kind);
    if (!r->Next()) return std::nullopt;
    return Offer{r->Int(0), r->Text(1)};
}
void SqlStoreTx::KeepOffer(PlayerId id, const std::string& kind, const Offer& o) {
    Exec(
        "INSERT INTO offers(player, kind, amount, token) VALUES(?, ?, ?, ?) ON CONFLICT(player, kind) "
        "DO UPDATE SET amount = excluded.amount, token = excluded.token",
        id, kind, o.amount, o.token);
}
void SqlStoreTx::DropOffer(PlayerId id, const std::string& kind) {
    Exec("DELETE FROM offers WHERE player = ? AND kind = ?", id, kind);
}

// With a week's best of 120, a score of 100 or another 120 gives no row and changes nothing, so a
// tie keeps its earlier, better-ranked time; 150 replaces it. The first score of a week is
// inserted whatever its value.
void SqlStoreTx::RecordScore(PlayerId id, const std::string& week, int score, std::int64_t atMs) {
    // A row comes back only when the week's best rose; the all-time best rises only with it.
    if (!Query("INSERT INTO scores(player, week, best, at_ms) VALUES(?, ?, ?, ?) "
               "ON CONFLICT(player, week) DO UPDATE SET best = excluded.best, at_ms = excluded.at_ms "
               "WHERE excluded.best > scores.best RETURNING best",
               id, week, score, atMs)
             ->Next())
        return;
    changedBoards_ = true;
    // The week's new best may still lie below the all-time one: 150 against 200 matches no row and
    // leaves best_ms alone.
    Exec("UPDATE players SET best = ?, best_ms = ? WHERE id = ? AND best < ?", score, atMs, id, score);
}
int SqlStoreTx::WeekBest(PlayerId id, const std::string& week) {
    return static_cast<int>(Scalar("SELECT best FROM scores WHERE player = ? AND week = ?", id, week));
}
int SqlStoreTx::BestScore(PlayerId id) {
    return static_cast<int>(Scalar("SELECT best FROM players WHERE id = ?", id));
}
// Each board's rows as (id, name, pic, value, time), best first and equal values by time, then id: alone, or
// the four of the leaderboard in one statement.
#define WEEK_BOARD                                                                                \
    "SELECT p.id, p.name, p.pic, s.best, s.at_ms FROM scores s JOIN players p ON p.id = s.player " \
    "WHERE s.week = ? ORDER BY s.best DESC, s.at_ms, s.player LIMIT ?"
#define BEST_BOARD \
    "SELECT id, name, pic, best, best_ms FROM players WHERE best > 0 ORDER BY best DESC, best_ms, id LIMIT ?"
// Payouts are negative in the ledger, so the sum is negated to put the largest first. Ties go by
// each player's latest payout.
#define WITHDRAW_BOARD                                                                  \
    "SELECT p.id, p.name, p.pic, -SUM(l.amount) AS w, MAX(l.at_ms) AS t FROM ledger l " \
    "JOIN players p ON p.id = l.player WHERE l.reason = 'withdraw' GROUP BY p.id "       \
    "ORDER BY w DESC, t, p.id LIMIT ?"

std::vector<BoardRow> SqlStoreTx::WeekBoard(const std::string& week, int limit) {
    return Board(*Query(WEEK_BOARD, week, limit));
}
std::vector<BoardRow> SqlStoreTx::BestBoard(int limit) {
    return Board(*Query(BEST_BOARD, limit));
}
std::vector<BoardRow> SqlStoreTx::WithdrawBoard(int limit) {
    return Board(*Query(WITHDRAW_BOARD, limit));
}
RankBoards SqlStoreTx::Boards(const std::string& week, const std::string& lastWeek, int limit) {
    std::int64_t changes = 0;
    // A sequence starting at 1 shows last_value 1 both before and after its first nextval; only
    // is_called differs. Adding it gives 1 and then 2, so the first change is noticed too.
    if (boards_) {
        // Counted before reading: a change committed meanwhile counts after it, and the next reader reads again.
        changes = Scalar("SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM board_changes");
        if (auto kept = boards_->Find(changes, week, lastWeek, limit)) return *kept;
    }
    // The columns are board number, id, name, pic, value and time, so the outer ORDER BY sorts by
    // board, value, time and id. UNION ALL promises no order, though each part was sorted for its
    // LIMIT. The macros join into one literal, as Run requires.
    auto r = Query("SELECT 0, * FROM (" WEEK_BOARD ") AS w UNION ALL SELECT 1, * FROM (" WEEK_BOARD
                   ") AS l UNION ALL SELECT 2, * FROM (" BEST_BOARD ") AS b UNION ALL SELECT 3, * FROM (" WITHDRAW_BOARD
                   ") AS d ORDER BY 1, 5 DESC, 6, 2",
                   week, limit, lastWeek, limit, limit, limit);
    RankBoards out;
    // Indexed by the board number, so this order must match the 0 to 3 in the SELECT. That extra
    // column puts id at 1 and value at 4.
    std::vector<BoardRow>* boards[] = {&out.week, &out.lastWeek, &out.best, &out.withdraw};
    while (r->Next()) boards[r->Int(0)]->push_back({r->Int(1), r->Text(2), r->Text(3), r->Int(4)});
    if (boards_) boards_->Keep(changes, week, lastWeek, limit, out);
    return out;
}
#undef WEEK_BOARD
#undef BEST_BOARD
#undef WITHDRAW_BOARD

// The kind is bound as its enumerator's number, Cash 0 and Rank 1, so reordering the enum would
// change what stored rows mean.
std::vector<Withdrawal> SqlStoreTx::Withdrawals(PlayerId id, Withdrawal::Kind kind) {
    std::vector<Withdrawal> out;
    auto r = Query(
        "SELECT id, degree, amount, status, rank_index, week, at_ms FROM withdrawals "
        "WHERE player = ? AND kind = ? ORDER BY id",
        id, kind);
    while (r->Next())
        out.push_back({r->Int(0), kind, r->Text(1), r->Int(2), static_cast<int>(r->Int(3)), static_cast<int>(r->Int(4)),
                       r->Text(5), r->Int(6)});
    return out;
}
// w.orderId is ignored; the database gives the id returned. changedBoards_ stays as it was,
// because the withdrawal board is summed from the ledger, which Credit writes.
std::int64_t SqlStoreTx::AddWithdrawal(PlayerId id, const Withdrawal& w) {
    return Scalar(
        "INSERT INTO withdrawals(player, kind, degree, amount, status, rank_index, week, at_ms) "
        "VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        id, w.kind, w.degree, w.amount, w.status, w.rankIndex, w.week, w.atMs);
}

std::vector<ReachedTarget> SqlStoreTx::ReachedTargets(PlayerId id) {
    std::vector<ReachedTarget> out;
    auto r = Query("SELECT sort, withdraw_id, amount FROM targets WHERE player = ? ORDER BY sort", id);
    while (r->Next()) out.push_back({static_cast<int>(r->Int(0)), r->Text(1), r->Int(2)});
    return out;
}
void SqlStoreTx::MarkTarget(PlayerId id, const ReachedTarget& t, std::int64_t atMs) {
    Exec("INSERT INTO targets(player, sort, withdraw_id, amount, at_ms) VALUES(?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
         id, t.sort, t.withdrawId, t.amount, atMs);
}

// The digest is overwritten in place, so the player's former token of this kind no longer finds a
// row in SessionHolder.
void SqlStoreTx::KeepSession(const std::string& kind, PlayerId id, const std::string& digest, std::int64_t expiresMs) {
    Exec(
        "INSERT INTO sessions(player, kind, digest, expires_ms) VALUES(?, ?, ?, ?) ON CONFLICT(player, kind) "
        "DO UPDATE SET digest = excluded.digest, expires_ms = excluded.expires_ms",
        id, kind, digest, expiresMs);
}

// Inserting before reading settles a race: when two processes offer different values, the second
// insert does nothing and both read back the first one's.
std::string SqlStoreTx::Secret(const std::string& name, const std::string& fresh) {
    Exec("INSERT INTO secrets(name, value) VALUES(?, ?) ON CONFLICT DO NOTHING", name, fresh);
    auto r = Query("SELECT value FROM secrets WHERE name = ?", name);
    return r->Next() ? r->Text(0) : "";
}

std::vector<BoardRow> SqlStoreTx::Board(SqlRows& r) {
    std::vector<BoardRow> out;
    while (r.Next()) out.push_back({r.Int(0), r.Text(1), r.Text(2), r.Int(3)});
    return out;
}

}  // namespace service
