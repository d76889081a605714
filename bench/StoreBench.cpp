// The save store at a pause: six records of a few KB of JSON each written in one transaction, and the
// start-up load of the same six (open with its check, read, parse). Reference: one bare SQLite commit of a
// one-row write with the same durability (WAL, synchronous=FULL) in the same directory.
// During play: the main thread's cost of one record save (queued for the writer thread) against the
// synchronous commit the same save used to be, in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/store/DataDir.h"
#include "engine/store/SaveFile.h"

namespace {
namespace fs = std::filesystem;

struct Cell {
    int id = 0;
    int color = -1;
    bool filled = false;
    BP_RECORD(Cell, 1, id, color, filled)
};

// Shaped like the game's records: scalars, texts, and a board-sized list of small objects.
struct Record {
    int score = 0;
    int best = 0;
    std::string nick = "玩家";
    std::string lastDay = "2026-12-23 00:00:00";
    std::vector<int> flags;
    std::vector<Cell> cells;
    std::vector<std::string> history;
    BP_RECORD(Record, 1, score, best, nick, lastDay, flags, cells, history)
};

const char* const kKeys[] = {"AudioDB", "UserGameData", "GameSaveData", "CpUserData", "VelUserData", "RedPackData"};

Record MakeRecord(int seed) {
    Record r;
    r.score = seed * 37;
    r.best = seed * 91;
    r.flags.assign(16, seed & 1);
    for (int i = 0; i < 64; ++i) r.cells.push_back({i, (i + seed) % 5, (i + seed) % 3 == 0});
    for (int i = 0; i < 40; ++i) r.history.push_back("2026-12-" + std::to_string(10 + i % 20) + " 第" + std::to_string(i) + "局");
    return r;
}

// A data directory on the same disk as the build (a tmpfs would hide the cost of the flushes).
struct BenchDir {
    BenchDir() : path(fs::current_path() / ("store-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
        engine::DataDir::Set(path.string());
    }
    ~BenchDir() {
        engine::SaveFile::Close();
        engine::DataDir::Set({});
        fs::remove_all(path);
    }
    fs::path path;
};

void BM_OneCommitReference(benchmark::State& state) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open((dir.path / "ref.db").c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE t(k TEXT PRIMARY KEY, v TEXT)",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t VALUES('k', ?1)", -1, &s, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int n = 0;
    bool ok = true;
    for (auto _ : state) {
        std::string v = std::to_string(++n);
        ok &= sqlite3_bind_text(s, 1, v.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
        ok &= sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    if (!ok) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    sqlite3_close(db);
}
BENCHMARK(BM_OneCommitReference)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PauseSaveSixRecords(benchmark::State& state) {
    BenchDir dir;
    std::vector<Record> records;
    for (int i = 0; i < 6; ++i) records.push_back(MakeRecord(i));
    state.counters["json_bytes_per_record"] = static_cast<double>(nlohmann::json(records[2]).dump().size());
    bool ok = true;
    for (auto _ : state) {
        engine::SaveBatch batch;
        for (int i = 0; i < 6; ++i) {
            ++records[i].score;
            ok &= engine::SaveFile::SaveRecord(kKeys[i], records[i]);
        }
    }
    if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_PauseSaveSixRecords)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One iteration: a run of saves of one record as during play, first queued, then as synchronous commits.
// Only the main thread's time of each call counts; the queue is flushed between the two halves.
void BM_PlaySaveMainThread(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    BenchDir dir;
    Record record = MakeRecord(1);
    constexpr int kSaves = 50;
    Clock::duration serialized{}, handedOver{}, committed{};
    bool ok = true;
    for (auto _ : state) {
        for (int i = 0; i < kSaves; ++i) {
            ++record.score;
            auto start = Clock::now();
            std::string text = engine::SaveFile::RecordText(record);
            auto built = Clock::now();
            engine::SaveFile::SaveLater("UserGameData", std::move(text));
            handedOver += Clock::now() - built;
            serialized += built - start;
        }
        ok &= engine::SaveFile::Flush();
        for (int i = 0; i < kSaves; ++i) {
            ++record.score;
            auto start = Clock::now();
            ok &= engine::SaveFile::SaveRecord("UserGameData", record);
            committed += Clock::now() - start;
        }
    }
    if (!ok) state.SkipWithError("a save failed");
    const double saves = static_cast<double>(state.iterations()) * kSaves;
    auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / saves; };
    state.counters["serialize_us"] = us(serialized);
    state.counters["handoff_us"] = us(handedOver);
    state.counters["sync_commit_us"] = us(committed);
    state.counters["queued_over_sync"] = us(serialized + handedOver) / us(committed);
}
BENCHMARK(BM_PlaySaveMainThread)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StartupLoadSixRecords(benchmark::State& state) {
    BenchDir dir;
    for (int i = 0; i < 6; ++i) engine::SaveFile::SaveRecord(kKeys[i], MakeRecord(i));
    int loaded = 0;
    for (auto _ : state) {
        engine::SaveFile::Close();  // a new run opens and checks the file
        for (const char* key : kKeys) loaded += engine::SaveFile::LoadRecord<Record>(key).has_value();
    }
    if (loaded != 6 * static_cast<int>(state.iterations())) state.SkipWithError("a record did not load");
}
BENCHMARK(BM_StartupLoadSixRecords)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
