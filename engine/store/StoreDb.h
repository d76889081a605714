#pragma once
// The one connection to save.db behind SaveFile and Prefs, and the writer thread that commits queued
// records off the main thread. Internal to the store.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store_detail {

class Db {
public:
    using Binder = std::function<void(sqlite3_stmt*)>;
    using RowFn = std::function<void(sqlite3_stmt*)>;

    static Db& Get();
    ~Db();  // at exit: queued records are committed and the log is folded into the file
    // Opens on first use (keeping a damaged file aside); false when there is no usable file this run.
    bool Ensure();
    void Close();
    // One statement as its own transaction, or as part of the open batch; logs and returns false on failure.
    bool Write(std::string_view what, const char* sql, const Binder& bind);
    bool Read(std::string_view what, const char* sql, const Binder& bind, const RowFn& row);
    void BeginBatch();
    bool EndBatch();
    bool KeepRecordAside(std::string_view key, std::string_view reason);
    bool ReadOnly() const { return readOnly_; }

    // Hands a record to the writer thread (inside a batch: written with the batch); the last per key wins.
    void Queue(std::string_view key, std::string text);
    // The queued text not yet taken by the writer.
    std::optional<std::string> Pending(std::string_view key);

private:
    std::string TryOpen(const std::filesystem::path& file);  // empty when usable, else why not
    std::string CreateThenOpen();  // a new save.db at path_
    void CloseConnection();
    bool Exec(const char* sql);
    bool Run(const char* sql, const Binder& bind, const RowFn& row);
    std::string Error() const;
    // The reason text of the last failure, deciding whether it means a damaged file.
    std::string Fault(const char* what, bool damageByDefault = false);
    static bool IsDamage(int sqliteCode);

    using Records = std::map<std::string, std::string, std::less<>>;
    Records TakePending();
    bool WriteRecords(const Records& records);  // inside the open transaction
    bool CommitPending();  // the queue in a transaction of its own; false (logged) when it failed
    void WriterLoop();
    void StopWriter();

    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
    bool tried_ = false;
    bool damaged_ = false;  // the last TryOpen failed because of the file's content
    bool readOnly_ = false;  // the file or its directory cannot be written: records are read, writes fail
    int batchDepth_ = 0;
    bool inTxn_ = false;
    bool batchFailed_ = false;
    int batchWrites_ = 0;
    bool queuedFailed_ = false;  // a background commit failed since the last batch ended

    // The connection and everything above is used by the main thread and the writer under this lock.
    std::recursive_mutex mutex_;
    // The queue has its own lock so that handing a record over never waits for the disk.
    std::mutex queueMutex_;
    std::condition_variable queued_;
    Records pending_;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace engine::store_detail
