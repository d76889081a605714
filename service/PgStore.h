#pragma once
// The PostgreSQL store, which several service processes may share. Each transaction is serializable and
// runs on a connection of a pool that grows to the number of threads asking at once; a transaction that
// loses a conflict with another (a serialization failure, a deadlock, two inserts of one unique key) runs
// again, a bounded number of times, so the database decides which one pays.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/Store.h"

namespace service {

class PgStore final : public Store {
public:
    // Null (with a log line, its password left out) when the database cannot be reached or its layout is
    // newer than this program's.
    static std::unique_ptr<PgStore> Open(const std::string& url, Log log);
    ~PgStore() override;

    bool Transact(const std::function<void(StoreTx&)>& work) override;

    struct Connection;

private:
    PgStore(std::string url, Log log);

    std::unique_ptr<Connection> Take();
    void Give(std::unique_ptr<Connection> connection);

    std::string url_;
    Log log_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace service
