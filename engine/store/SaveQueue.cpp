// Records saved during play go to a writer thread, so a put never waits for the disk. A batch (pause,
// quit) and every direct write take the queue into their own transaction first, so the order of writes per
// key is kept and a batch's commit holds everything saved before it.
#include <sqlite3.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/store/StoreDb.h"

namespace engine::store_detail {

namespace {
constexpr const char* kPut = "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)";

void Bind(sqlite3_stmt* s, int i, std::string_view t) {
    sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
}
}  // namespace

Db::~Db() {
    StopWriter();
    Close();
}

void Db::Queue(std::string_view key, std::string text) {
    if (batchDepth_ > 0) {  // only the main thread changes the depth
        Write(key, kPut, [&](sqlite3_stmt* s) {
            Bind(s, 1, key);
            Bind(s, 2, text);
        });
        return;
    }
    if (!writer_.joinable()) {
        Ensure();  // the first open, and the hooks it sets, stay on the main thread
        writer_ = std::thread([this] { WriterLoop(); });
    }
    {
        std::lock_guard lock(queueMutex_);
        pending_.insert_or_assign(std::string(key), std::move(text));
    }
    queued_.notify_one();
}

std::optional<std::string> Db::Pending(std::string_view key) {
    std::lock_guard lock(queueMutex_);
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    return std::nullopt;
}

Db::Records Db::TakePending() {
    std::lock_guard lock(queueMutex_);
    return std::exchange(pending_, {});
}

bool Db::WriteRecords(const Records& records) {
    for (const auto& record : records)
        if (!Run(kPut, [&](sqlite3_stmt* s) {
                Bind(s, 1, record.first);
                Bind(s, 2, record.second);
            }, {}))
            return false;
    return true;
}

bool Db::CommitPending() {
    std::lock_guard lock(mutex_);
    Records records = TakePending();
    if (records.empty()) return true;
    if (!Ensure()) {
        LogF("save failed: {} queued records: there is no save file this run", records.size());
        queuedFailed_ = true;
        return false;
    }
    if (readOnly_) {  // said once at open; the next flush still reports that these were not kept
        queuedFailed_ = true;
        return false;
    }
    if (Exec("BEGIN IMMEDIATE") && WriteRecords(records) && Exec("COMMIT")) return true;
    LogF("save failed: committing {} queued records: {}; previous records kept", records.size(), Error());
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
    queuedFailed_ = true;
    return false;
}

void Db::WriterLoop() {
    std::unique_lock lock(queueMutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (stop_) return;
        lock.unlock();
        CommitPending();
        lock.lock();
    }
}

void Db::StopWriter() {
    {
        std::lock_guard lock(queueMutex_);
        stop_ = true;
    }
    queued_.notify_one();
    if (writer_.joinable()) writer_.join();
}

}  // namespace engine::store_detail
