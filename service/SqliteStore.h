#pragma once
// The SQLite store: one connection in WAL mode guarded by a mutex, so transactions from any thread run one
// after another. Every SQL text of the service lives in SqliteStore.cpp.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "service/Store.h"

struct sqlite3;

namespace service {

class SqliteStore final : public Store {
public:
    using Log = std::function<void(const std::string&)>;
    // Null (with a log line) when the file cannot be opened or its layout is newer than this program's.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log log);
    ~SqliteStore() override;

    std::optional<PlayerId> PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) override;
    bool Transact(const std::function<void(StoreTx&)>& work) override;

    class Tx;

private:
    SqliteStore(sqlite3* db, Log log);

    sqlite3* db_;
    Log log_;
    std::mutex mutex_;
    std::unique_ptr<Tx> tx_;
};

}  // namespace service
