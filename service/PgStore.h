#pragma once
// The PostgreSQL store, which several service processes may share. Each transaction runs read-committed on
// a connection of a pool that grows to the number of threads asking at once, and a writing one locks its
// player's row first (StoreTx::FindPlayer), so a player's balance, answers and counters change one
// transaction at a time whichever process asks. A transaction that loses a conflict (a deadlock, two inserts
// of one unique key such as a device's first login) runs again, a bounded number of times: the database
// decides.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/BoardCache.h"
#include "service/Store.h"

namespace service {

class PgStore final : public Store {
public:
    // Null (with a log line, its password left out) when the database cannot be reached or its layout is
    // newer than this program's.
    static std::unique_ptr<PgStore> Open(const std::string& url, Log log);
    ~PgStore() override;

    bool Transact(const std::function<void(StoreTx&)>& work) override;
    bool Read(const std::function<void(StoreTx&)>& work) override;

    struct Connection;

private:
    PgStore(std::string url, Log log);

    template <class Tx>
    bool Attempts(const std::function<void(StoreTx&)>& work);
    void CountBoardChange(Connection& c);
    std::unique_ptr<Connection> Take(bool reader);
    void Give(std::unique_ptr<Connection> connection);

    std::string url_;
    Log log_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_, idleReaders_;
    BoardCache boards_;
};

}  // namespace service
