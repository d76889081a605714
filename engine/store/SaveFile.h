#pragma once
// The save file: records as JSON text under a key, in the `kv` table of save.db in the data directory
// (SQLite, WAL, synchronous=FULL). Each write is one transaction; writes inside a batch (BeginBatch ..
// EndBatch, or a SaveBatch in scope) share one. Application pause and quit broadcasts are batched.
//
// Damage never stops the game: a file that cannot be opened or fails its check at open and a record from a
// newer version are kept aside as save.db.corrupt-<timestamp>, a record that does not parse under its own
// key beside it, with one log line, and read as absent; a wrong field reads its default. A write that fails
// (disk full, I/O error) logs one line and leaves the previous records as they were. A file in a read-only
// directory is read and never written.
//
// SaveLater hands a record to a writer thread and returns: records saved during play never wait for the
// disk. Every batch, direct write and Close commits the queue first, so pause and quit (batched) return
// with everything on disk; a failed background commit is logged and makes the next batch's End return
// false. Everything but SaveLater's commit runs on the main thread.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/Record.h"

namespace engine {

class SaveFile {
public:
    static bool HasKey(std::string_view key);
    // The stored text, or nothing when the key (or the whole file) is missing.
    static std::optional<std::string> Load(std::string_view key);
    // Replaces any earlier value; false (logged) when the write failed.
    static bool Save(std::string_view key, std::string_view text);
    static bool DeleteKey(std::string_view key);
    // Queued for the writer thread; the last text per key wins. Inside a batch it is written with the batch.
    static void SaveLater(std::string_view key, std::string text);
    // Commits everything queued, durably; false when that or an earlier background commit failed.
    static bool Flush();

    // Records with BP_RECORD. The stored object carries "_schema" beside the fields.
    // A wrong field reads its value in `record` (logged, one line each) and the rest is kept; a text that
    // is no JSON object is moved under "<key>.corrupt-<unix time>" (SetTextAside) and reads as absent.
    template <StoredRecord T>
    static std::optional<T> LoadRecord(std::string_view key, T record = {});
    template <StoredRecord T>
    static bool SaveRecord(std::string_view key, const T& record) {
        return Save(key, RecordText(record));
    }
    // The stored text of a record.
    template <StoredRecord T>
    static std::string RecordText(const T& record);

    // Nested batches join the outermost one, which commits at its End. After a failed write the rest of the
    // batch is dropped and End returns false; nothing of the batch is kept.
    static void BeginBatch();
    static bool EndBatch();

    // Copies the whole file aside (save.db.corrupt-<timestamp>) because of the record under `key`, then
    // removes that record; one log line. False when the copy could not be made (the record then stays).
    static bool KeepRecordAside(std::string_view key, std::string_view reason);
    // Moves `text` from `key` to "<key>.corrupt-<unix time>" in the same file; one log line.
    static void SetTextAside(std::string_view key, std::string_view text, std::string_view reason);

    static std::string Path();  // <data dir>/save.db
    // Ends the connection; the next access opens the file again (tests, a new data directory).
    static void Close();
    // False when no file could be opened this run (every write then fails, logged).
    static bool Available();
    // True when the file is read but cannot be written this run (a read-only directory or file).
    static bool ReadOnly();

    static constexpr const char* kSchemaKey = "_schema";

private:
    // The JSON work of LoadRecord and RecordText, compiled once rather than in every record's user.
    static bool LoadFields(std::string_view key, int schemaVersion,
                           const std::function<void(base::JsonReader&, const nlohmann::json&)>& read);
    static std::string StoredText(int schemaVersion, const std::function<void(nlohmann::json&)>& write);
};

// Scope of one batch.
class SaveBatch {
public:
    SaveBatch() { SaveFile::BeginBatch(); }
    ~SaveBatch() { SaveFile::EndBatch(); }
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
};

template <StoredRecord T>
std::optional<T> SaveFile::LoadRecord(std::string_view key, T record) {
    if (!LoadFields(key, T::kSchemaVersion,
                    [&record](base::JsonReader& rd, const nlohmann::json& j) { T::ReadFields(rd, j, record, ""); }))
        return std::nullopt;
    return record;
}

template <StoredRecord T>
std::string SaveFile::RecordText(const T& record) {
    return StoredText(T::kSchemaVersion, [&record](nlohmann::json& j) { to_json(j, record); });
}

}  // namespace engine
