// The real game under SIGKILL. Each run starts the headless game on the same data directory, plays random
// puts from the tray and board it dumps, and pauses often (a pause writes every record in one transaction);
// the run is killed at a random moment: any time from start-up on, or a little after a pause was sent, so
// that many kills fall while that pause is being written. After each kill save.db must open, pass
// integrity_check, and hold GameSaveData and UserGameData records that parse and equal one of the states
// the harness knows could have been committed:
//   - the state the last confirmed pause wrote (a dump right after a pause shows exactly what it wrote), or
//   - the state of a pause sent but not confirmed when the kill came, predicted from the dump before it
//     (the pause's capture sets isSaved and takes the board and tray into squareData and blockData; every
//     confirmed pause checks that prediction, so the harness's model of the capture is itself checked).
// The two records must come as a pair from the same pause. The profile is also written alone (after a put,
// at a game over), so any profile dumped since the last confirmed pause pairs with the last saved game.
// The next run must show the restored board and tray on its first dump.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/rules/BlockGroupDataService.h"
#include "game/rules/SettingsJson.h"
#include "game/rules/Board.h"
#include "tests/reliability/StoreCheck.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace reliability {
namespace {

// Script lines for the game, each ended by a newline.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

struct Failure {
    std::string what;
};

// One record pair as written; null for a record not in the file.
struct Saved {
    json save, user;
};

class Child {
public:
    // `errors`: a file for the game's standard error (its log lines), else they are dropped.
    Child(const std::string& game, const fs::path& dir, unsigned seed, const fs::path& errors = {}) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw Failure{"pipe failed"};
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            // The game also logs to blockpuzzle.log in the data directory.
            int null = errors.empty() ? open("/dev/null", O_WRONLY)
                                      : open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(null, STDERR_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::string s = std::to_string(seed);
            // The plain edition: in the reward edition the host's sign-in page opens a second into each game
            // and pauses it, as on a phone, and the pauses this harness models are only its own.
            execl(game.c_str(), game.c_str(), "--headless", "--script", "-", "--data-dir", dir.c_str(),
                  "--seed", s.c_str(), "--time-url", "", "--edition", "plain", "--scene", "game",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Child() {
        Kill();
        close(in_);
        close(out_);
    }

    void Send(const std::string& lines) {
        // A write to a game that already died fails with EPIPE (SIGPIPE is ignored): the kill sorts it out.
        if (write(in_, lines.data(), lines.size()) < 0) {
        }
    }

    // The next output line, or nothing once `deadline` passed or the game's output ended.
    std::optional<std::string> Line(Clock::time_point deadline) {
        for (;;) {
            if (auto nl = buf_.find('\n'); nl != std::string::npos) {
                std::string line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return line;
            }
            if (eof_) return std::nullopt;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left < 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
            ReadSome();
        }
    }

    // SIGKILL, then everything it printed before it died.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        killedBySignal_ = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        pid_ = -1;
        while (!eof_) ReadSome();
    }
    bool killedBySignal() const { return killedBySignal_; }

private:
    void ReadSome() {
        char chunk[65536];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0)
            eof_ = true;
        else
            buf_.append(chunk, static_cast<std::size_t>(n));
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buf_;
    bool eof_ = false, killedBySignal_ = false;
};

// Set before the game scene starts, so the game starts past the tutorial and its puts land anywhere free.
constexpr const char* kPastTheTutorial = R"({"do":"set","user":{"tutorialStep":1,"courseFlags":[0,1]}})";

json WithoutSchema(json record) {
    if (record.is_object()) record.erase("_schema");
    return record;
}

// What a pause writes as GameSaveData, from the dump just before it (no frame runs in between): an empty
// game once the game is over (or before the tutorial is done), else the record with the board and tray.
bool StoresEmptyGame(const json& dump) {
    return dump["user"].value("tutorialStep", -1) <= 0 || dump.value("gameProcess", "") == "Over";
}

json PredictCapture(const json& dump, const json& emptyGame) {
    if (StoresEmptyGame(dump)) return emptyGame;
    json save = dump["save"];
    save["isSaved"] = true;
    save["squareData"] = json::array();
    const json& board = dump["board"];
    for (std::size_t i = 0; i < board.size(); ++i)
        if (board[i].get<int>() >= 0) save["squareData"].push_back({{"colorType", board[i]}, {"id", i}});
    save["blockData"] = json::array();
    for (const json& slot : dump["tray"])
        if (!slot.is_null()) save["blockData"].push_back({{"colorType", slot["color"]}, {"id", slot["id"]}});
    return save;
}

// The board and tray a run shows first must be the saved game it found (when there was one to restore).
bool CheckRestored(const json& dump, const json& save) {
    if (!save.is_object() || !save.value("isSaved", false) || save.value("blockData", json::array()).empty())
        return false;
    json board(64, -1);
    for (const json& sq : save["squareData"]) board[sq["id"].get<std::size_t>()] = sq["colorType"];
    json tray = json::array();
    for (const json& slot : dump["tray"])
        if (!slot.is_null()) tray.push_back({{"colorType", slot["color"]}, {"id", slot["id"]}});
    if (dump["board"] != board || tray != save["blockData"] || dump["save"]["curScore"] != save["curScore"])
        throw Failure{"the game did not start from the saved game: it shows " + dump.dump() +
                      " where the file holds " + save.dump()};
    return true;
}

struct Stats {
    int restores = 0, pausesConfirmed = 0, inflightKills = 0, inflightNew = 0, putsOk = 0, putsRefused = 0,
        gamesOver = 0;
    double startupMsTotal = 0;
    int startups = 0;
};

class Driver {
public:
    Driver(std::string game, fs::path dir, unsigned seed, int windowMs)
        : game_(std::move(game)), dir_(std::move(dir)), rng_(seed), windowMs_(windowMs) {
        known_.save = known_.user = nullptr;
    }

    // The empty game a pause writes when there is no game to keep, as this build of the game writes it: a
    // fresh game pauses before its tutorial is done.
    void LearnEmptyGame() {
        fs::path scratch = dir_.string() + "-empty";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        {
            Child child(game_, scratch, 1);
            child.Send(Lines({R"({"do":"frames","n":2})", R"({"do":"pause"})", R"({"do":"dump"})"}));
            auto line = child.Line(Clock::now() + std::chrono::seconds(10));
            if (!line) throw Failure{"the game did not answer after its pause"};
        }
        // The live record stays as it was; the file holds what the pause wrote.
        std::string error;
        auto store = ReadStore(scratch, error);
        if (!store || !store->kv.contains("GameSaveData")) throw Failure{"the pause of a fresh game wrote no game " + error};
        emptyGame_ = WithoutSchema(json::parse(store->kv.at("GameSaveData"), nullptr, false));
        fs::remove_all(scratch);
    }

    // The game record a pause wrote, from the dump right after it: the live record stays as the game left it.
    json Written(const json& dump) const { return StoresEmptyGame(dump) ? emptyGame_ : dump["save"]; }

    // The shapes as the game ships them, so the driver plays only landings that fit.
    void LoadShapes() {
        fs::path file = fs::path(game_).parent_path() / "assets" / "settings" / "BlockGroupDataService.json";
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        rules::BlockGroupDataService catalogue;
        auto errors = rules::settings::ParseInto(text.str(), catalogue, file.string());
        if (!in || !errors.empty())
            throw Failure{"cannot read the shapes in " + file.string() + (errors.empty() ? "" : ": " + errors.front())};
        for (const auto& g : catalogue.groups)
            if (!shapes_.count(g.id)) shapes_[g.id] = rules::Shape::From(g);
    }

    struct Move {
        int slot, square;
    };
    // A random tray group and a random landing where it fits, or nothing when none fits.
    std::optional<Move> PickMove(const json& dump) {
        rules::Mask blocked = 0;
        for (int sq = 0; sq < 64; ++sq)
            if (dump["board"][static_cast<std::size_t>(sq)].get<int>() >= 0) blocked |= rules::Mask{1} << sq;
        std::vector<Move> moves;
        for (const json& slot : dump["tray"]) {
            if (slot.is_null()) continue;
            auto shape = shapes_.find(slot["id"].get<int>());
            if (shape == shapes_.end())
                throw Failure{"the tray holds a shape the catalogue does not: " + slot.dump()};
            for (rules::Mask fits = rules::FitPositions(shape->second, blocked); fits; fits &= fits - 1)
                moves.push_back({slot["slot"].get<int>(), std::countr_zero(fits)});
        }
        if (moves.empty()) return std::nullopt;
        return moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(rng_)];
    }

    void Run() {
        // One run in three is killed a little after its n-th pause was sent; the others at any moment.
        const bool atPause = std::uniform_int_distribution<int>(0, 2)(rng_) == 0;
        const int killAtPause = std::uniform_int_distribution<int>(1, 4)(rng_);
        const auto start = Clock::now();
        const auto deadline = atPause ? start + std::chrono::seconds(5)
                                      : start + std::chrono::microseconds(std::uniform_int_distribution<int>(
                                                    0, windowMs_ * 1000)(rng_));
        Child child(game_, dir_, static_cast<unsigned>(rng_()));
        users_.clear();
        inflightUser_.reset();
        std::optional<json> inflight;
        bool overSeen = false;
        int pauses = 0;

        // Sends `lines` (ending with a dump) and returns that dump, or nothing once the deadline passed.
        auto ask = [&](const std::string& lines) -> std::optional<json> {
            child.Send(lines);
            for (;;) {
                auto line = child.Line(deadline);
                if (!line) return std::nullopt;
                json j = json::parse(*line, nullptr, false);
                if (j.is_object() && j.contains("scene")) return j;
                if (!j.is_object() || !j.contains("error")) throw Failure{"the game printed: " + *line};
                if (line->find("cannot be reached") == std::string::npos)
                    throw Failure{"the game refused a command: " + *line};
                ++stats_.putsRefused;
            }
        };
        auto seen = [&](const json& dump) {
            users_.push_back(dump["user"]);
            if (dump["gameProcess"] == "Over" && !overSeen) overSeen = true, ++stats_.gamesOver;
        };
        auto confirm = [&](const json& dump) {
            if (inflight && Written(dump) != *inflight)
                throw Failure{"a pause wrote " + Written(dump).dump() +
                              " where its capture was expected to give " + inflight->dump()};
            known_ = {Written(dump), dump["user"]};
            users_.clear();
            inflight.reset();
            inflightUser_.reset();
            ++stats_.pausesConfirmed;
        };

        std::optional<json> dump = ask(Lines(
            {kPastTheTutorial, R"({"do":"frames","n":2})", R"({"do":"dump"})"}));
        if (dump) {
            stats_.startupMsTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ++stats_.startups;
            if (CheckRestored(*dump, known_.save)) ++stats_.restores;
            seen(*dump);
        }
        while (dump) {
            const int puts = std::uniform_int_distribution<int>(0, 3)(rng_);
            for (int i = 0; i < puts && dump && (*dump)["gameProcess"] != "Over"; ++i) {
                auto move = PickMove(*dump);
                if (!move) {
                    dump = ask(Lines({R"({"do":"frames","n":5})", R"({"do":"dump"})"}));
                } else {
                    int refused = stats_.putsRefused;
                    json before = (*dump)["tray"];
                    dump = ask(Lines({json{{"do", "put"},
                                           {"slot", move->slot},
                                           {"row", move->square / 8},
                                           {"col", move->square % 8}}
                                          .dump(),
                                      R"({"do":"dump"})"}));
                    if (dump && refused == stats_.putsRefused) {
                        if ((*dump)["tray"] == before)
                            throw Failure{"a put on a free landing did not land: " + dump->dump()};
                        ++stats_.putsOk;
                    }
                }
                if (dump) seen(*dump);
            }
            if (!dump) break;
            // Over: the pause below saves an empty game, so the next run starts a new one; this run only
            // pauses until its kill.
            // A profile field no code reads yet gets a new value before each pause: with it every pause
            // writes a profile of its own, so a pause whose records did not commit together shows as a mixed
            // pair.
            dump = ask(
                Lines({json{{"do", "set"}, {"user", {{"refreshVideoLimit", {{"value", ++stamp_}}}}}}.dump(), R"({"do":"dump"})"}));
            if (!dump) break;
            inflight = PredictCapture(*dump, emptyGame_);
            inflightUser_ = (*dump)["user"];
            ++pauses;
            if (atPause && pauses == killAtPause) {
                child.Send(Lines({R"({"do":"pause"})", R"({"do":"dump"})"}));
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2500)(rng_)));
                break;
            }
            dump = ask(Lines({R"({"do":"pause"})", R"({"do":"dump"})"}));
            if (!dump) break;
            confirm(*dump);
            child.Send(Lines({R"({"do":"resume"})"}));
        }
        child.Kill();
        if (!child.killedBySignal()) throw Failure{"the game ended by itself before its kill"};
        // A confirming dump printed just before the kill still counts: the pause had committed by then.
        if (inflight)
            while (auto line = child.Line(Clock::now())) {
                json j = json::parse(*line, nullptr, false);
                if (j.is_object() && j.contains("scene")) {
                    confirm(j);
                    break;
                }
            }
        CheckFile(inflight);
    }

    const Stats& stats() const { return stats_; }

    // The data directory on a small tmpfs that is then filled: the pauses that the game reports failed (its
    // "save failed" log lines) must leave the last committed pair in the file, a restart on the full disk
    // must restore it, and once space is back pauses must commit again. Returns an error text, empty when
    // passed.
    std::string DiskFull() {
        const fs::path errors = dir_.string() + "-stderr.log";
        fs::remove(errors);
        std::size_t errorsRead = 0;
        auto newFailures = [&] {
            std::ifstream in(errors);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            int n = 0;
            for (auto at = text.find("save failed", errorsRead); at != std::string::npos;
                 at = text.find("save failed", at + 1))
                ++n;
            errorsRead = text.size();
            return n;
        };
        const auto patience = std::chrono::seconds(20);
        auto ask = [&](Child& child, const std::string& lines) {
            child.Send(lines);
            for (auto deadline = Clock::now() + patience;;) {
                auto line = child.Line(deadline);
                if (!line) throw Failure{"the game stopped answering"};
                json j = json::parse(*line, nullptr, false);
                if (j.is_object() && j.contains("scene")) return j;
                if (line->find("cannot be reached") == std::string::npos)
                    throw Failure{"the game refused a command: " + *line};
            }
        };
        // Some puts and one pause; true when the pause committed.
        auto cycle = [&](Child& child, json& dump) {
            for (int i = 0; i < 3 && dump["gameProcess"] != "Over"; ++i)
                if (auto move = PickMove(dump)) {
                    dump = ask(child, Lines({json{{"do", "put"},
                                                  {"slot", move->slot},
                                                  {"row", move->square / 8},
                                                  {"col", move->square % 8}}
                                                 .dump(),
                                             R"({"do":"dump"})"}));
                    users_.push_back(dump["user"]);
                }
            dump = ask(child, Lines({json{{"do", "set"}, {"user", {{"refreshVideoLimit", {{"value", ++stamp_}}}}}}.dump(),
                                     R"({"do":"dump"})"}));
            json expected = PredictCapture(dump, emptyGame_);
            newFailures();  // a profile written alone after a put may fail too
            dump = ask(child, Lines({R"({"do":"pause"})", R"({"do":"dump"})"}));
            child.Send(Lines({R"({"do":"resume"})"}));
            if (Written(dump) != expected)
                throw Failure{"a pause wrote " + Written(dump).dump() + " where " + expected.dump() +
                              " was expected"};
            if (newFailures() != 0) {
                users_.push_back(dump["user"]);  // the profile may still be written alone after a later put
                return false;
            }
            known_ = {Written(dump), dump["user"]};
            users_.clear();
            return true;
        };
        auto start = [&](Child& child) {
            users_.clear();
            json dump = ask(child, Lines({kPastTheTutorial, R"({"do":"frames","n":2})", R"({"do":"dump"})"}));
            users_.push_back(dump["user"]);
            return dump;
        };

        int failed = 0, committedFull = 0;
        {
            Child child(game_, dir_, 11, errors);
            json dump = start(child);
            for (int i = 0; i < 3; ++i)
                if (!cycle(child, dump)) throw Failure{"a pause failed before the disk was filled"};
            std::string chunk(64 * 1024, 'f');
            FILE* filler = std::fopen((dir_ / "filler").c_str(), "wb");
            if (!filler) throw Failure{"cannot create the filler"};
            while (std::fwrite(chunk.data(), 1, chunk.size(), filler) == chunk.size() &&
                   std::fflush(filler) == 0) {
            }
            std::fclose(filler);
            for (int i = 0; i < 30 && failed < 5; ++i) cycle(child, dump) ? ++committedFull : ++failed;
            child.Kill();
        }
        if (failed == 0)
            throw Failure{"no pause failed on the full disk: the disk-full path was not reached"};
        CheckFile(std::nullopt);
        bool restored = false;
        {
            Child child(game_, dir_, 12, errors);
            json dump = start(child);
            restored = CheckRestored(dump, known_.save);
            cycle(child, dump);
            child.Kill();
        }
        CheckFile(std::nullopt);
        fs::remove(dir_ / "filler");
        {
            Child child(game_, dir_, 13, errors);
            json dump = start(child);
            for (int i = 0; i < 2; ++i)
                if (!cycle(child, dump)) throw Failure{"a pause failed after space came back"};
            child.Kill();
        }
        CheckFile(std::nullopt);
        std::printf(
            "disk full: %d pauses failed and %d committed on the full disk, the last committed game and "
            "profile were kept%s, pauses commit again once space is back\n",
            failed, committedFull, restored ? " and restored after a restart on the full disk" : "");
        fs::remove(errors);
        return {};
    }

private:
    void CheckFile(const std::optional<json>& inflight) {
        std::string error;
        auto store = ReadStore(dir_, error);
        if (!store) throw Failure{error};
        Saved found;
        for (const char* key : {"GameSaveData", "UserGameData"}) {
            auto it = store->kv.find(key);
            json value = nullptr;
            if (it != store->kv.end()) {
                value = json::parse(it->second, nullptr, false);
                if (!value.is_object()) throw Failure{std::string(key) + " does not parse: " + it->second};
                value = WithoutSchema(value);
            }
            (key[0] == 'G' ? found.save : found.user) = value;
        }
        for (const auto& [key, value] : store->kv)
            if (!json::parse(value, nullptr, false).is_object())
                throw Failure{"record " + key + " does not parse"};

        // The two records are written in one transaction, so they must come as a pair: both from the last
        // confirmed pause, or both from the pause being written. The profile is also written alone (after a
        // put, at a game over), so any profile dumped since the last confirmed pause pairs with the old game.
        bool oldPair = found.save == known_.save && found.user == known_.user;
        for (const json& u : users_) oldPair = oldPair || (found.save == known_.save && found.user == u);
        const bool newPair = inflight && found.save == *inflight && found.user == *inflightUser_;
        if (!oldPair && !newPair)
            throw Failure{
                "the file holds GameSaveData " + found.save.dump() + " with UserGameData " +
                found.user.dump() + "; the last pause committed " + known_.save.dump() + " with " +
                known_.user.dump() +
                (inflight ? "; the one being written " + inflight->dump() + " with " + inflightUser_->dump()
                          : "")};
        if (inflight) {
            ++stats_.inflightKills;
            if (newPair && !oldPair) ++stats_.inflightNew;
        }
        known_ = found;
    }

    std::string game_;
    fs::path dir_;
    std::mt19937 rng_;
    int windowMs_;
    json emptyGame_;
    int stamp_ = 0;
    std::optional<json> inflightUser_;  // the profile the pause being written writes
    std::map<int, rules::Shape> shapes_;
    Saved known_;              // what the file held after the previous kill, or the last confirmed pause
    std::vector<json> users_;  // profiles dumped since the last confirmed pause
    Stats stats_;
};

}  // namespace

int GameKills(const std::string& game, const fs::path& dir, int kills, unsigned seed, int windowMs) {
    signal(SIGPIPE, SIG_IGN);
    fs::create_directories(dir);
    Driver driver(game, dir, seed, windowMs);
    const auto start = Clock::now();
    try {
        driver.LoadShapes();
        driver.LearnEmptyGame();
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s\n", f.what.c_str());
        return 1;
    }
    for (int k = 1; k <= kills; ++k) {
        try {
            driver.Run();
        } catch (const Failure& f) {
            std::fprintf(stderr, "kill %d of %d (seed %u, data in %s): %s\n", k, kills, seed, dir.c_str(),
                         f.what.c_str());
            return 1;
        }
    }
    const Stats& s = driver.stats();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf(
        "%d kills of the game in %.1f s (start-up to first state %.0f ms on average): %d pauses confirmed, "
        "%d puts landed, %d refused, %d games over, %d saved games restored; %d kills with a pause being "
        "written, %d of them found it "
        "committed; every check passed (seed %u)\n",
        kills, seconds, s.startups ? s.startupMsTotal / s.startups : 0.0, s.pausesConfirmed, s.putsOk,
        s.putsRefused, s.gamesOver, s.restores, s.inflightKills, s.inflightNew, seed);
    if (s.pausesConfirmed == 0 || s.putsOk == 0 || s.restores == 0) {
        std::fprintf(
            stderr,
            "no pause was confirmed, no put landed or no game restored: too little was tested; try a "
            "larger --window-ms\n");
        return 1;
    }
    fs::remove_all(dir);
    return 0;
}

int GameDiskFull(const std::string& game, const fs::path& dir) {
    if (geteuid() != 0) {
        std::printf("disk-full run skipped: it mounts a tmpfs, which needs root\n");
        return 77;
    }
    signal(SIGPIPE, SIG_IGN);
    fs::create_directories(dir);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0) {
        std::printf("disk-full run skipped: cannot mount a tmpfs (%s)\n", std::strerror(errno));
        return 77;
    }
    std::string error;
    try {
        Driver driver(game, dir, 1, 0);
        driver.LoadShapes();
        driver.LearnEmptyGame();
        error = driver.DiskFull();
    } catch (const Failure& f) {
        error = f.what;
    }
    // Detached, not waited for: a child's last open file may outlive it a moment, and a busy mount
    // would be left behind in the build folder.
    umount2(dir.c_str(), MNT_DETACH);
    if (!error.empty()) {
        std::fprintf(stderr, "disk-full run of the game: %s\n", error.c_str());
        return 1;
    }
    fs::remove_all(dir);
    return 0;
}

}  // namespace reliability
