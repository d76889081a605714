#pragma once
// The SQLite store: one connection in WAL mode guarded by a mutex, so transactions from any thread run one
// after another.
#include <memory>
#include <mutex>
#include <string>

#include "service/Store.h"

struct sqlite3;

namespace service {

class SqliteStore final : public Store {
public:
    // Null (with a log line) when the file cannot be opened or its layout is newer than this program's.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, Log log);
    ~SqliteStore() override;

    bool Transact(const std::function<void(StoreTx&)>& work) override;

    class Session;

private:
    SqliteStore(sqlite3* db, Log log);

    sqlite3* db_;
    Log log_;
    std::mutex mutex_;
    std::unique_ptr<Session> session_;
};

}  // namespace service
