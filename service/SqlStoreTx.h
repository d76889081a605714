#pragma once
// The store's transaction on any SQL session: every SQL text of the service, written once in the dialect
// SQLite and PostgreSQL share.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "service/BoardCache.h"
#include "service/Sql.h"
#include "service/Store.h"

namespace service {

class SqlStoreTx final : public StoreTx {
public:
    // With `boards`, the leaderboard's reading is kept there under the database's count of board changes
    // (the sequence board_changes, which only a shared database has).
    explicit SqlStoreTx(SqlSession& session, BoardCache* boards = nullptr) : session_(session), boards_(boards) {}

    // Whether this transaction changed what a board shows: a week's or the all-time best, a withdrawal, a
    // player's name or picture, a player gone.
    bool changedBoards() const { return changedBoards_; }

    PlayerId PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) override;

    std::optional<Player> FindPlayer(PlayerId id) override;
    void BindAlipay(PlayerId id) override;
    void SetProfile(PlayerId id, const std::string& name, const std::string& pic) override;
    void DeletePlayer(PlayerId id) override;

    std::int64_t Balance(PlayerId id) override;
    std::int64_t Credit(PlayerId id, std::int64_t amount, const std::string& reason, std::int64_t atMs) override;
    std::int64_t Withdrawn(PlayerId id) override;
    std::vector<LedgerEntry> Ledger(PlayerId id) override;

    std::optional<StoredAnswer> FindAnswer(PlayerId id, const std::string& key) override;
    void KeepAnswer(PlayerId id, const std::string& key, const StoredAnswer& answer, std::int64_t atMs) override;
    void ForgetAnswers(PlayerId id, std::int64_t keptBeforeMs) override;

    Counter ReadCounter(PlayerId id, const std::string& name) override;
    void WriteCounter(PlayerId id, const std::string& name, const Counter& counter) override;

    std::optional<Offer> FindOffer(PlayerId id, const std::string& kind) override;
    void KeepOffer(PlayerId id, const std::string& kind, const Offer& offer) override;
    void DropOffer(PlayerId id, const std::string& kind) override;

    void RecordScore(PlayerId id, const std::string& week, int score, std::int64_t atMs) override;
    int WeekBest(PlayerId id, const std::string& week) override;
    int BestScore(PlayerId id) override;
    std::vector<BoardRow> WeekBoard(const std::string& week, int limit) override;
    std::vector<BoardRow> BestBoard(int limit) override;
    std::vector<BoardRow> WithdrawBoard(int limit) override;
    RankBoards Boards(const std::string& week, const std::string& lastWeek, int limit) override;

    std::vector<Withdrawal> Withdrawals(PlayerId id, Withdrawal::Kind kind) override;
    std::int64_t AddWithdrawal(PlayerId id, const Withdrawal& w) override;

    std::vector<ReachedTarget> ReachedTargets(PlayerId id) override;
    void MarkTarget(PlayerId id, const ReachedTarget& target, std::int64_t atMs) override;

    void KeepSession(const std::string& kind, PlayerId id, const std::string& digest,
                     std::int64_t expiresMs) override;
    std::optional<Player> SessionHolder(const std::string& kind, const std::string& digest,
                                        std::int64_t nowMs) override;

    std::string Secret(const std::string& name, const std::string& fresh) override;

private:
    // Integers of any width go in as 64-bit.
    template <class... A>
    std::unique_ptr<SqlRows> Query(const char* sql, const A&... args) {
        return session_.Run(sql, {Value(args)...});
    }
    template <class... A>
    void Exec(const char* sql, const A&... args) {
        auto rows = Query(sql, args...);
        while (rows->Next()) {
        }
    }
    template <class... A>
    std::int64_t Scalar(const char* sql, const A&... args) {
        auto rows = Query(sql, args...);
        return rows->Next() ? rows->Int(0) : 0;
    }
    template <class T>
    static SqlValue Value(const T& v) {
        if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
            return static_cast<std::int64_t>(v);
        else
            return std::string(v);
    }
    static std::vector<BoardRow> Board(SqlRows& rows);
    static std::optional<Player> OnePlayer(SqlRows& rows);

    SqlSession& session_;
    BoardCache* boards_;
    bool changedBoards_ = false;
};

}  // namespace service
