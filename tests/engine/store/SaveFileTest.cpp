/*
 * Exercises the save store on real SQLite files in a temporary directory: records, preferences,
 * batches, queued saves, and files that are damaged, foreign, out of space or read-only. Tests
 * write through SaveFile or Prefs, call SaveFile::Close to stand for the end of a run, and let the
 * next call open the file again. A second SQLite connection shows what has really been committed,
 * while the captured log lines show what was reported. Bad files are built from raw bytes or plain
 * SQL before the store opens them.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/store/Prefs.h"
#include "engine/store/SaveFile.h"
#include "tests/engine/store/StoreFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The record most tests save. The 2 given to BP_RECORD is the schema number that ends up in the
// JSON as _schema, and the member initialisers are the defaults for fields a stored record lacks.
struct Sample {
    int score = 7;
    std::string name = "x";
    std::vector<int> list{1, 2};
    BP_RECORD(Sample, 2, score, name, list)
};

// A second connection, as another process would see the file.
class Peek {
public:
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database, so
    // the store must have made the file first.
    explicit Peek(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
    ~Peek() { sqlite3_close_v2(db_); }
    std::optional<std::string> Value(const std::string& key) {
        std::optional<std::string> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key=?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        // Copied into out before the finalize below, which ends the life of the column's text. No
        // row leaves out empty.
        if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // ASSERT_EQ needs a function that returns void. On failure it leaves only Exec; the calling
    // test goes on.
    void Exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* db_ = nullptr;
};

class SaveFileTest : public testing_support::StoreFixture {};

TEST_F(SaveFileTest, RecordsRoundTripAcrossRestartsWithDefaultsForMissingFields) {
    EXPECT_FALSE(SaveFile::HasKey("Sample"));
    EXPECT_FALSE(SaveFile::LoadRecord<Sample>("Sample"));

    Sample s;
    s.score = 42;
    s.name = "名字";
    s.list = {3, 4, 5};
    ASSERT_TRUE(SaveFile::SaveRecord("Sample", s));
    SaveFile::Close();  // a new run
    auto back = SaveFile::LoadRecord<Sample>("Sample");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->score, 42);
    EXPECT_EQ(back->name, "名字");
    EXPECT_EQ(back->list, (std::vector<int>{3, 4, 5}));
    // Reads the raw JSON, since LoadRecord would not show the schema number.
    EXPECT_EQ(nlohmann::json::parse(*SaveFile::Load("Sample"))["_schema"], 2);

    // An older record without some fields, plus a field this build does not know.
    ASSERT_TRUE(SaveFile::Save("Sample", R"({"_schema":1,"score":9,"retired":true})"));
    back = SaveFile::LoadRecord<Sample>("Sample");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->score, 9);
    EXPECT_EQ(back->name, "x");
    EXPECT_EQ(back->list, (std::vector<int>{1, 2}));

    ASSERT_TRUE(SaveFile::DeleteKey("Sample"));
    EXPECT_FALSE(SaveFile::HasKey("Sample"));
    // Absent and unknown fields are normal between versions, so nothing in this test may have been
    // logged.
    EXPECT_TRUE(lines.empty());
}

TEST_F(SaveFileTest, InvalidUtf8IsReplacedNotFatal) {
    Sample s;
    // The byte FF never occurs in UTF-8. It comes back as EF BF BD, the encoding of U+FFFD, and
    // the rest of the text is kept.
    s.name = "ok\xff";
    ASSERT_TRUE(SaveFile::SaveRecord("Sample", s));
    auto back = SaveFile::LoadRecord<Sample>("Sample");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "ok\xef\xbf\xbd");
}

TEST_F(SaveFileTest, PrefsKeepTheirTypes) {
    EXPECT_EQ(Prefs::GetInt("n", -1), -1);
    ASSERT_TRUE(Prefs::SetInt("n", 5));
    ASSERT_TRUE(Prefs::SetFloat("f", 0.25f));
    ASSERT_TRUE(Prefs::SetString("s", "pauseTime 你好"));
    SaveFile::Close();
    EXPECT_EQ(Prefs::GetInt("n"), 5);
    // 0.25 is exact in binary, so plain equality holds after the round trip.
    EXPECT_EQ(Prefs::GetFloat("f"), 0.25f);
    EXPECT_EQ(Prefs::GetString("s"), "pauseTime 你好");
    // Read as another type: the fallback.
    EXPECT_EQ(Prefs::GetInt("f", -1), -1);
    // An int is not widened to a float either: n holds 5, yet the fallback comes back.
    EXPECT_EQ(Prefs::GetFloat("n", -1.f), -1.f);
    EXPECT_EQ(Prefs::GetString("n", "none"), "none");
    ASSERT_TRUE(Prefs::SetInt("n", 6));  // overwrite
    EXPECT_EQ(Prefs::GetInt("n"), 6);
    EXPECT_TRUE(Prefs::HasKey("s"));
    ASSERT_TRUE(Prefs::DeleteKey("s"));
    EXPECT_FALSE(Prefs::HasKey("s"));
    EXPECT_FALSE(SaveFile::HasKey("n"));  // separate from the records
}

TEST_F(SaveFileTest, BatchIsOneTransactionCommittedAtItsEnd) {
    ASSERT_TRUE(SaveFile::Save("a", "1"));
    // Opened after the first save, because Peek does not create the file.
    Peek other(db());
    {
        SaveBatch outer;
        ASSERT_TRUE(SaveFile::Save("a", "2"));
        {
            SaveBatch inner;  // joins the outer one
            ASSERT_TRUE(SaveFile::Save("b", "2"));
            ASSERT_TRUE(Prefs::SetInt("p", 2));
        }
        // The inner batch has ended by now, yet nothing is committed: a still reads 1 and b has no
        // row. Only the end of outer may commit.
        EXPECT_EQ(other.Value("a"), "1");
        EXPECT_FALSE(other.Value("b"));
        EXPECT_EQ(SaveFile::Load("a"), "2");  // this connection sees its own batch
    }
    EXPECT_EQ(other.Value("a"), "2");
    EXPECT_EQ(other.Value("b"), "2");
}

// Writes one key on pause and checks what another connection sees meanwhile.
class PauseWriter : public Component {
public:
    std::string key;
    std::function<void()> check;

protected:
    void OnApplicationPause(bool paused) override {
        if (!paused) return;
        SaveFile::Save(key, "paused");
        // Runs inside the broadcast, after this component's own save, so it sees the moment
        // between two writers.
        if (check) check();
    }
};

// Component one saves its key first, then the check of two reads that key through the other
// connection and must still find the old text. The order matters: if two ran first, the check
// would read "before" even without a shared transaction.
TEST_F(SaveFileTest, PauseBroadcastWritesAllRecordsInOneTransaction) {
    ASSERT_TRUE(SaveFile::Save("first", "before"));
    Peek other(db());
    std::optional<std::string> seenDuringBroadcast;
    GameObject::Create("one")->AddComponent<PauseWriter>()->key = "first";
    auto* second = GameObject::Create("two")->AddComponent<PauseWriter>();
    second->key = "second";
    second->check = [&] { seenDuringBroadcast = other.Value("first"); };

    Loop::Pause(true);
    EXPECT_EQ(seenDuringBroadcast, "before");
    // Read right after Pause returns, so the commit has to happen within the call.
    EXPECT_EQ(other.Value("first"), "paused");
    EXPECT_EQ(other.Value("second"), "paused");
}

struct DamagedFile {
    const char* name;
    // Called with the store closed and the directory empty. It must leave the file closed too, as
    // its bytes are read right afterwards for a later comparison.
    std::function<void(const fs::path& db)> damage;
    const char* why;  // part of the log line
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Each record holds 3000 bytes of one letter, so 40 of them make about 120 KB, spread over many
// pages. Returns void because of the ASSERT inside.
void FillAndClose(int records) {
    for (int i = 0; i < records; ++i)
        ASSERT_TRUE(SaveFile::Save("k" + std::to_string(i), std::string(3000, static_cast<char>('a' + i % 26))));
    SaveFile::Close();  // checkpoints into save.db
}

const DamagedFile kDamagedFiles[] = {
    {"empty", [](const fs::path& p) { WriteBytes(p, ""); }, "empty"},
    {"garbage",
     [](const fs::path& p) {
         std::string junk;
         // Repeatable junk: 7919 leaves 138 modulo 251, so the bytes run 0, 138, 25 and so on,
         // which is not how a SQLite header begins. The product stays below 72 million, well
         // within int.
         for (int i = 0; i < 9000; ++i) junk += static_cast<char>((i * 7919) % 251);
         WriteBytes(p, junk);
     },
     "not a database"},
    {"truncated",
     [](const fs::path& p) {
         FillAndClose(40);
         // The header at the start survives the cut, so the file still looks like a database and
         // only the lost pages give it away.
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     "malformed"},
    {"newer file version",
     [](const fs::path& p) {
         FillAndClose(1);
         // The store itself made this file, unlike the foreign one with the same user_version in a
         // later test, which has to stay in place.
         Peek(p).Exec("PRAGMA user_version=7");
     },
     "newer version"},
};

TEST_F(SaveFileTest, DamagedFileIsKeptAsideAndTheRunStartsFromDefaults) {
    for (const auto& c : kDamagedFiles) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The load at the end of the previous round left the store open on a file that is now
        // deleted. Closing it here makes the calls below start on the new directory.
        SaveFile::Close();
        c.damage(db());
        // Taken before the store touches the file, to compare with the copy kept aside.
        std::string damaged = ReadBytes(db());
        lines.clear();

        // The first call after the damage opens the file and so triggers the check. In the last
        // two cases k0 had been stored, yet the run must begin without it.
        EXPECT_FALSE(SaveFile::HasKey("k0"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("kept aside"), std::string::npos) << lines[0];
        auto aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), damaged);  // the damaged bytes, untouched
        // The log line has to name the full path of the kept file, so that it can be found again.
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos);

        // The new file works and the next run finds it healthy.
        EXPECT_TRUE(SaveFile::Save("k0", "fresh"));
        SaveFile::Close();
        EXPECT_EQ(SaveFile::Load("k0"), "fresh");
        // Still the one line from the damage: neither the save nor the reopening had anything to
        // report.
        EXPECT_EQ(lines.size(), 1u);
    }
}

// Keys of the save file that start with `prefix`.
std::vector<std::string> KeysStartingWith(const std::string& prefix) {
    // Gathered in full before returning, so that a caller can delete the keys it loops over: by
    // then the statement and its connection are closed. Being a separate connection, it sees
    // committed keys only.
    std::vector<std::string> keys;
    sqlite3* db = nullptr;
    sqlite3_open_v2(SaveFile::Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (key.starts_with(prefix)) keys.push_back(key);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    return keys;
}

TEST_F(SaveFileTest, RecordThatDoesNotParseIsKeptUnderItsOwnKeyAndTheOthersStay) {
    // The first text is cut off. The other two are valid JSON but not an object, and get the same
    // treatment.
    for (const char* text : {R"({"score": 3,)", "[1,2]", "\"text\""}) {
        SCOPED_TRACE(text);
        // Removes the copy kept in the previous round, which would otherwise be counted again
        // below.
        for (const auto& key : KeysStartingWith("Sample.corrupt-")) SaveFile::DeleteKey(key);
        ASSERT_TRUE(SaveFile::SaveRecord("Good", Sample{.score = 5}));
        ASSERT_TRUE(SaveFile::Save("Sample", text));
        lines.clear();

        EXPECT_FALSE(SaveFile::LoadRecord<Sample>("Sample"));
        EXPECT_EQ(lines.size(), 1u);
        EXPECT_FALSE(SaveFile::HasKey("Sample"));
        // The record beside the broken one is untouched, so the trouble stays with a single key.
        EXPECT_EQ(SaveFile::LoadRecord<Sample>("Good")->score, 5);
        auto aside = KeysStartingWith("Sample.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // The one log line names the key under which the text is now kept.
        EXPECT_EQ(CountLines(aside[0]), 1);
        EXPECT_EQ(SaveFile::Load(aside[0]), text);  // byte for byte
    }
}

// Schema 3 is above the 2 of Sample. Text that does not parse moves to another key in the same
// file; here the copy is a whole database file in which the record still sits under its own key,
// while the live store no longer has it.
TEST_F(SaveFileTest, RecordFromANewerVersionIsKeptAsideWithTheWholeFile) {
    ASSERT_TRUE(SaveFile::Save("Sample", R"({"_schema":3,"score":3})"));
    EXPECT_FALSE(SaveFile::LoadRecord<Sample>("Sample"));
    EXPECT_FALSE(SaveFile::HasKey("Sample"));
    auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Peek(aside[0]).Value("Sample"), R"({"_schema":3,"score":3})");
}

TEST_F(SaveFileTest, EachWrongFieldReadsItsDefaultWithOneLineAndTheRestIsKept) {
    // 2147483648 is one above the largest int and -2147483649 one below the smallest. 1000000001
    // would fit an int, so its refusal shows a tighter bound than the type itself gives.
    const std::pair<const char*, const char*> kWrong[] = {
        {"text for an int", R"("three")"}, {"float for an int", "3.5"},   {"bool for an int", "true"},
        {"huge", "1e30"},                  {"past the int range", "2147483648"}, {"below it", "-2147483649"},
        {"past the counter bound", "1000000001"},
    };
    for (auto [what, value] : kWrong) {
        SCOPED_TRACE(what);
        // Doubled braces print as single ones, and the value goes in as raw JSON: "3.5" gives
        // {"_schema":2,"score":3.5,"name":"kept"}.
        ASSERT_TRUE(SaveFile::Save("Sample", fmt::format(R"({{"_schema":2,"score":{},"name":"kept"}})", value)));
        lines.clear();
        // The fallback's score of 9 differs from the 7 in Sample, so the check below shows that a
        // wrong field takes its value from the fallback passed in.
        auto back = SaveFile::LoadRecord<Sample>("Sample", Sample{.score = 9});
        ASSERT_TRUE(back);
        EXPECT_EQ(back->score, 9);
        EXPECT_EQ(back->name, "kept");
        EXPECT_EQ(CountLines("score"), 1);
        EXPECT_EQ(lines.size(), 1u);
        // One wrong field is no reason to move the record away.
        EXPECT_TRUE(SaveFile::HasKey("Sample"));
    }
    // A list past the bound on what a record may make us hold.
    ASSERT_TRUE(SaveFile::Save("Sample", nlohmann::json{{"list", std::vector<int>(5000, 1)}, {"score", 3}}.dump()));
    lines.clear();
    auto back = SaveFile::LoadRecord<Sample>("Sample");
    // 5000 entries exceed the limit of 4096. The list is not cut to that length but replaced by
    // its default, and score still loads.
    EXPECT_EQ(back->list, (std::vector<int>{1, 2}));
    EXPECT_EQ(back->score, 3);
    EXPECT_EQ(CountLines("list: has more than 4096 entries"), 1);
}

// The file size limit makes every write past 1 KB fail the way a full disk does.
class FullDisk {
public:
    FullDisk() {
        // A write beyond the limit raises SIGXFSZ, which by default ends the process. Once
        // ignored, the write fails with an error instead, so this has to come before the limit is
        // set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit small = previous_;
        // Only the soft limit drops. The hard limit stays, since a process without privileges
        // could not raise it again in the destructor.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        // The limit goes back before the handler, so no write can meet the limit while the signal
        // is deadly again.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    // Limit and handler belong to the whole process, so writes from other threads fail too while
    // an object of this class lives.
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(SaveFileTest, FailedWritesReportFailureAndKeepPreviousRecords) {
    ASSERT_TRUE(SaveFile::Save("a", std::string(5000, 'a')));
    ASSERT_TRUE(SaveFile::Save("b", "old b"));
    lines.clear();
    {
        FullDisk full;
        EXPECT_FALSE(SaveFile::Save("a", std::string(5000, 'A')));
        SaveFile::BeginBatch();
        // The results of the two saves inside the batch are not checked; EndBatch is the call that
        // has to report the failure.
        SaveFile::Save("a", std::string(6000, 'Z'));
        SaveFile::Save("b", "new b");
        EXPECT_FALSE(SaveFile::EndBatch());
    }
    // One line for the direct save and one for the batch as a whole.
    EXPECT_EQ(CountLines("save failed"), 2);
    EXPECT_EQ(SaveFile::Load("a"), std::string(5000, 'a'));
    // The new text for b was only five bytes, but it shared a transaction with the failed a and
    // falls with it.
    EXPECT_EQ(SaveFile::Load("b"), "old b");
    SaveFile::Close();
    // Asked again after a reopening, so the old value is known to be on disk and not just in the
    // open connection.
    EXPECT_EQ(SaveFile::Load("b"), "old b");
    // Space back: saving works again.
    EXPECT_TRUE(SaveFile::Save("b", "new b"));
    EXPECT_EQ(Peek(db()).Value("b"), "new b");
}

}  // namespace

namespace {

TEST_F(SaveFileTest, AFileThatCannotBeOpenedForLackOfSpaceIsLeftAlone) {
    ASSERT_TRUE(SaveFile::Save("a", "kept"));
    SaveFile::Close();
    // The -shm file indexes the write-ahead log. With it gone, the next open has to make it again,
    // and its 32 KB do not fit under the limit of FullDisk, so opening itself fails.
    fs::remove(dir / "save.db-shm");
    lines.clear();
    {
        FullDisk full;
        EXPECT_FALSE(SaveFile::Load("a"));
        EXPECT_FALSE(SaveFile::Save("a", "lost"));
    }
    // Both calls above fail, but the state of the file is reported once.
    EXPECT_EQ(CountLines("left as it is"), 1);
    // Lack of space says nothing about the health of the file, so it must not be treated as a
    // damaged one.
    EXPECT_TRUE(KeptAside().empty());
    SaveFile::Close();  // the next run, with space again
    EXPECT_EQ(SaveFile::Load("a"), "kept");
}

}  // namespace

namespace {

// sqlite3_open creates the file if needed and leaves SQLite's default journal mode, so after the
// close the whole database sits in this one file and its bytes can be compared.
void MakeDb(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

int PragmaInt(const fs::path& p, const char* pragma) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &s, nullptr);
    int v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// Another program's database in our place is neither written nor moved: the run starts from defaults.
TEST_F(SaveFileTest, AForeignDatabaseIsLeftAsItIs) {
    // The first and third have a kv table like that of the store, so the table alone must not pass
    // for proof. The second sets no id or version, and only its tables tell it apart.
    const std::pair<const char*, const char*> kForeign[] = {
        {"other application_id", "PRAGMA application_id=1234; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"},
        {"other tables", "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('mine');"},
        {"other file version", "PRAGMA user_version=7; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"},
    };
    for (const auto& [name, sql] : kForeign) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        SaveFile::Close();
        MakeDb(db(), sql);
        std::string before = ReadBytes(db());
        lines.clear();

        EXPECT_FALSE(SaveFile::Load("k"));
        EXPECT_FALSE(SaveFile::Save("k", "v"));
        SaveFile::Close();
        // Merely switching to write-ahead logging would alter the header and could leave a -wal
        // file, so the store has to look at the file before it sets anything up.
        EXPECT_EQ(ReadBytes(db()), before);
        EXPECT_FALSE(fs::exists(dir / "save.db-wal"));
        EXPECT_TRUE(KeptAside().empty());
        // Load and Save are both refused, with one line between them.
        EXPECT_EQ(CountLines("is not a save file of this game"), 1);
    }
}

// A file of ours from before the application id was set keeps its records and is stamped.
TEST_F(SaveFileTest, AnEarlierFileOfOursIsReadAndStamped) {
    MakeDb(db(),
           "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
           "INSERT INTO kv VALUES('k', 'old'); PRAGMA user_version=1;");
    // Makes sure the file starts out without an id; otherwise the check after the close would
    // prove nothing.
    ASSERT_EQ(PragmaInt(db(), "PRAGMA application_id"), 0);
    EXPECT_EQ(SaveFile::Load("k"), "old");
    EXPECT_TRUE(SaveFile::Save("k", "new"));
    SaveFile::Close();
    // The id is checked for being set, not for its value, so the test does not depend on the
    // number.
    EXPECT_NE(PragmaInt(db(), "PRAGMA application_id"), 0);
    EXPECT_EQ(SaveFile::Load("k"), "new");
    EXPECT_TRUE(KeptAside().empty());
}

}  // namespace

namespace {

// A data directory this process may not write (as root, a child drops to an unprivileged user): the records
// are read, no write succeeds, one line says so, and the file is left byte for byte as it was.
TEST_F(SaveFileTest, AReadOnlyDirectoryIsReadAndNeverWritten) {
    for (bool withLog : {false, true}) {
        SCOPED_TRACE(withLog ? "a log left by a kill" : "a checkpointed file");
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(SaveFile::Save("a", "kept"));
        SaveFile::Close();
        if (withLog) {
            // Another connection left open while a child copies the files: the copy holds an unfolded log.
            ASSERT_TRUE(SaveFile::Save("a", "in the log"));
            // Copied while the store is still open, because Close would fold the log into save.db.
            // Moved into place after the close, the two copies give the state a killed process
            // leaves: an older save.db and a -wal with the newest record.
            fs::copy_file(db(), dir / "copy", fs::copy_options::overwrite_existing);
            fs::copy_file(dir / "save.db-wal", dir / "copy-wal", fs::copy_options::overwrite_existing);
            SaveFile::Close();
            fs::rename(dir / "copy", db());
            fs::rename(dir / "copy-wal", dir / "save.db-wal");
        }
        // A reader would normally use or create this file, but cannot create it once the directory
        // is read-only. The last check of the round makes sure none has appeared.
        fs::remove(dir / "save.db-shm");
        std::string before = ReadBytes(db());
        // The directory's write bits govern whether -wal and -shm can be created beside the file;
        // the bit on the file itself, removed next, stops writes to its content.
        fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        fs::permissions(db(), fs::perms::owner_write, fs::perm_options::remove);
        // The block runs in a child process, so the changed user id and store state do not reach
        // this one. Root ignores permission bits, hence the switch of user. Exit code 2 means that
        // switch failed, 1 that one of the checks did.
        EXPECT_EXIT(
            {
                if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(2);
                SaveFile::Close();
                lines.clear();
                bool ok = SaveFile::Load("a").has_value() && SaveFile::ReadOnly() && !SaveFile::Save("a", "lost") &&
                          !Prefs::SetInt("p", 1);
                SaveFile::SaveLater("a", "queued");
                ok = ok && !SaveFile::Flush() && CountLines("read-only directory") == 1 && lines.size() == 1;
                std::_Exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
        // Given back so that the next round and TearDown can delete the directory's contents.
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(db(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(ReadBytes(db()), before);
        EXPECT_FALSE(fs::exists(dir / "save.db-shm"));
    }
}

}  // namespace

namespace {

// Saves during play are queued: read back at once, committed in order with direct writes, and the last
// text per key is what a flush leaves on disk.
TEST_F(SaveFileTest, QueuedSavesAreVisibleAtOnceAndKeepTheirOrderWithDirectWrites) {
    for (int i = 1; i <= 50; ++i) SaveFile::SaveLater("a", std::to_string(i));
    EXPECT_EQ(SaveFile::Load("a"), "50");
    SaveFile::SaveLater("b", "queued");
    ASSERT_TRUE(SaveFile::Save("b", "direct"));  // newer than the queued one
    ASSERT_TRUE(SaveFile::Save("c", "direct"));
    SaveFile::SaveLater("c", "queued");  // newer than the direct one
    // Peek sees committed rows only, so the queue has to be written out before it looks.
    ASSERT_TRUE(SaveFile::Flush());
    Peek peek(db());
    EXPECT_EQ(peek.Value("a"), "50");
    EXPECT_EQ(peek.Value("b"), "direct");
    EXPECT_EQ(peek.Value("c"), "queued");
}

// While another process holds the file's write lock the writer waits, then fails: SaveLater never waits
// with it, the failure is logged, the next flush reports it once, and the newest record still lands.
TEST_F(SaveFileTest, ABlockedWriterNeverHoldsUpSaveLaterAndItsFailureIsReportedAtTheNextFlush) {
    ASSERT_TRUE(SaveFile::Save("a", "kept"));
    std::mutex m;
    int failures = 0;
    // Replaces the fixture's captor, which appends to a vector without a lock, because the writer
    // may log while this thread is running.
    engine::LogSink::SetCaptor([&](std::string_view line) {
        std::lock_guard lock(m);
        failures += line.find("save failed") != std::string_view::npos;
    });
    {
        Peek other(db());
        // Takes the write lock at once without changing any data, and holds it until the ROLLBACK
        // below.
        other.Exec("BEGIN IMMEDIATE");
        SaveFile::SaveLater("a", "play 0");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer takes it and waits
        auto start = std::chrono::steady_clock::now();
        for (int i = 1; i < 20; ++i) SaveFile::SaveLater("a", "play " + std::to_string(i));
        // Nineteen calls while the lock is held: if they waited for the blocked writer, they would
        // overrun this limit.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        // Gives the writer up to 100 x 50 ms, five seconds, to run out of patience. The mutex is
        // taken after each sleep and released at the end of the round, so the captor can get in
        // between.
        for (int waited = 0; waited < 100; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard lock(m);
            if (failures > 0) break;
        }
        other.Exec("ROLLBACK");
    }
    {
        std::lock_guard lock(m);
        EXPECT_EQ(failures, 1);
    }
    // The lock is free by now, so false stands for the attempt that failed during play. Having
    // been reported once, it no longer counts at the second flush.
    EXPECT_FALSE(SaveFile::Flush());
    EXPECT_TRUE(SaveFile::Flush());
    // The captor refers to m and failures, so it has to go before they do.
    engine::LogSink::SetCaptor({});
    EXPECT_EQ(Peek(db()).Value("a"), "play 19");
}

}  // namespace
