// The real executable: its flags, and quitting on a signal in the middle of a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
#ifdef __SANITIZE_ADDRESS__
constexpr long kQuitMs = 500;  // the sanitizer's leak scan at exit comes on top (190-250 ms alone on 2 cores)
#else
constexpr long kQuitMs = 100;
#endif

// blockpuzzle with pipes on its standard streams (stderr to a file, read after it ends).
class Game {
public:
    explicit Game(std::vector<std::string> args) {
        int in[2], out[2];
        EXPECT_EQ(::pipe(in), 0);
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            std::vector<char*> argv{const_cast<char*>(BLOCKPUZZLE_EXE)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::execv(BLOCKPUZZLE_EXE, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }
    ~Game() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        if (stdin_ >= 0) ::close(stdin_);
        ::close(stdout_);
        std::filesystem::remove(errPath_);
    }
    void Send(const std::string& line) { ASSERT_EQ(::write(stdin_, (line + "\n").data(), line.size() + 1), static_cast<ssize_t>(line.size() + 1)); }
    void CloseInput() {
        ::close(stdin_);
        stdin_ = -1;
    }
    // One line of standard output, or "" after 20 s.
    std::string ReadLine() {
        std::string line;
        for (char c; Ready(20000) && ::read(stdout_, &c, 1) == 1 && c != '\n';) line += c;
        return line;
    }
    // Standard output to its end.
    std::string ReadAll() {
        std::string text;
        for (char c; Ready(20000) && ::read(stdout_, &c, 1) == 1;) text += c;
        return text;
    }
    void Signal(int sig) { ::kill(pid_, sig); }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> lines;
        std::ifstream f(errPath_);
        for (std::string l; std::getline(f, l);) lines.push_back(l);
        return lines;
    }

private:
    bool Ready(int ms) {
        pollfd p{stdout_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    std::string errPath_ = (std::filesystem::temp_directory_path() / ("bp-exe-err-" + std::to_string(::getpid()))).string();
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    bool exited_ = false;
};

TEST(Flags, HelpListsEveryFlagWithItsDefault) {
    Game game({"--help"});
    const std::string help = game.ReadAll();
    EXPECT_EQ(game.Wait(), 0);
    for (const char* flag : {"--headless", "--screenshot PATH=none", "--font PATH=fontconfig", "--size WxH=450x800", "--safe-area TOP,BOTTOM=none",
                             "--seed UINT=random", "--data-dir DIR=$XDG_DATA_HOME/blockpuzzle", "--frames N=until quit",
                             "--time-url URL=", "--demo", "--script FILE=none", "--habit offset|regular=", "--fps", "--patterns",
                             "--edition reward|plain=host.json", "--host sim|none=sim", "--lang zh|en=the system's, else zh",
                             "--scene menu|game=menu",
                             "--service URL=in-process", "--renderer auto|gpu|software=auto", "--record FILE=none",
                             "--replay FILE=none", "--help"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag << " in\n" << help;
}

TEST(Flags, ABadFlagOrValueIsOneLineNamingItAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    for (const Case& c : std::vector<Case>{{{"--colour"}, "--colour"},
                                          {{"--seed", "abc"}, "--seed"},
                                          {{"--seed", "-1"}, "--seed"},
                                          {{"--frames", "-3"}, "--frames"},
                                          {{"--frames", "1.5"}, "--frames"},
                                          {{"--size", "10x10"}, "--size"},
                                          {{"--size", "450"}, "--size"},
                                          {{"--safe-area", "88"}, "--safe-area"},
                                          {{"--safe-area", "88,641"}, "--safe-area"},
                                          {{"--safe-area", "-1,0"}, "--safe-area"},
                                          {{"--habit", "sideways"}, "--habit"},
                                          {{"--edition", "gold"}, "--edition"},
                                          {{"--host", "phone"}, "--host"},
                                          {{"--edition", "plain", "--host", "none"}, "--edition"},
                                          {{"--service", "localhost:8080"}, "--service"},
                                          {{"--renderer", "gl"}, "--renderer"},
                                          {{"--font", ""}, "--font"},
                                          {{"--screenshot"}, "--screenshot"},
                                          {{"--script", "x.jsonl"}, "--headless"},
                                          {{"--record", "r", "--service", "http://localhost:1"}, "--service"},
                                          {{"--record", "r", "--time-url", "http://localhost:1"}, "--time-url"},
                                          {{"--replay", "r", "--record", "s"}, "--record"},
                                          {{"--replay", "r", "--seed", "3"}, "--seed"}}) {
        Game game(c.args);
        EXPECT_EQ(game.Wait(), 2) << c.args.front();
        auto lines = game.ErrorLines();
        ASSERT_EQ(lines.size(), 1u) << c.args.front();
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
}

// Headless, --size is the screen's size (the frame a screenshot holds); a notch and home bar may come with it.
TEST(Flags, HeadlessSizeIsTheScreenSize) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-size-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "frame.png").string();
    Game game({"--headless", "--data-dir", dir.string(), "--time-url", "", "--frames", "3", "--size", "1080x2400",
               "--safe-area", "88,68", "--screenshot", png});
    EXPECT_EQ(game.Wait(), 0);
    std::ifstream f(png, std::ios::binary);
    unsigned char header[24] = {};
    f.read(reinterpret_cast<char*>(header), sizeof header);
    auto big = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    EXPECT_EQ(big(16), 1080);  // the PNG header's width and height
    EXPECT_EQ(big(20), 2400);
    std::filesystem::remove_all(dir);
}

// A headless run reading its script from standard input, its data directory emptied first.
std::vector<std::string> FreshScriptRun(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return {"--headless", "--data-dir", dir.string(), "--time-url", "", "--scene", "game", "--script", "-"};
}

// --patterns turns the profile's colour patterns on for the run; without it the stored setting stands.
TEST(Flags, PatternsSetsTheProfileSetting) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-patterns-" + std::to_string(::getpid()));
    for (bool patterns : {false, true}) {
        std::vector<std::string> args = FreshScriptRun(dir);
        if (patterns) args.emplace_back("--patterns");
        Game game(args);
        game.Send(R"({"do":"dump"})");
        game.CloseInput();
        const json dump = json::parse(game.ReadLine());
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(dump["user"]["colourPatterns"], patterns);
    }
    std::filesystem::remove_all(dir);
}

// The default run has the simulated host, which writes what the game tracks and runs the game service
// in-process; --host none has none of it, and the host command is then an error.
TEST(Flags, HostNoneRunsWithoutTheSimulatedHost) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-host-" + std::to_string(::getpid()));
    for (bool none : {false, true}) {
        std::vector<std::string> args = FreshScriptRun(dir);
        if (none) args.insert(args.end(), {"--host", "none"});
        Game game(args);
        game.Send(R"({"do":"frames","n":2})");
        game.Send(R"({"do":"dump"})");
        game.Send(R"({"do":"host","page":"close"})");
        game.CloseInput();
        const json dump = json::parse(game.ReadLine());
        const json error = json::parse(game.ReadLine());
        EXPECT_EQ(game.Wait(), 1);
        EXPECT_EQ(dump["host"].is_null(), none);
        EXPECT_EQ(dump["tracked"].empty(), none);
        EXPECT_EQ(std::filesystem::exists(dir / "events.jsonl"), !none);
        EXPECT_EQ(std::filesystem::exists(dir / "service.db"), !none);  // the in-process game service
        EXPECT_EQ(error["error"], none ? "no simulated host (--host none)" : "no such host overlay is up");
    }
    std::filesystem::remove_all(dir);
}

// --record writes the game a script plays; --replay plays it again, in an empty data directory, to the
// same board, score and balance. A newer recording or a data directory in use is refused with one line; a
// recording cut short by a kill plays what it holds.
TEST(Replays, ARecordedScriptReplaysToTheSameGameAndABadRecordingIsOneLine) {
    const auto root = std::filesystem::temp_directory_path() / ("bp-exe-replay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::string recording = (root / "game.replay").string();
    std::vector<std::string> args = FreshScriptRun(root / "recorded");
    // The plain edition: a reward popup that opens when a slow service answers would take the put's drag.
    args.insert(args.end(), {"--record", recording, "--edition", "plain"});
    json recorded;
    {
        Game game(args);
        for (const char* line : {R"({"do":"frames","n":30})", R"({"do":"set","user":{"tutorialStep":1,"courseFlags":[0,1]}})",
                                 R"({"do":"put","slot":0,"row":0,"col":0})", R"({"do":"frames","n":30})", R"({"do":"dump"})"})
            game.Send(line);
        game.CloseInput();
        recorded = json::parse(game.ReadLine(), nullptr, false);
        EXPECT_EQ(game.Wait(), 0);
    }
    ASSERT_TRUE(recorded.contains("board")) << recorded.dump();
    EXPECT_NE(recorded["board"], json(std::vector<int>(64, -1))) << "the put landed";

    auto replayRun = [&](const std::string& file, const char* dataDir) {
        return std::vector<std::string>{"--headless", "--data-dir", (root / dataDir).string(), "--replay", file};
    };
    {
        auto replay = replayRun(recording, "replayed");
        replay.insert(replay.end(), {"--script", "-"});
        Game game(replay);
        game.Send(json{{"do", "frames"}, {"n", recorded["frame"]}}.dump());
        game.Send(R"({"do":"dump"})");
        game.CloseInput();
        const json replayed = json::parse(game.ReadLine(), nullptr, false);
        EXPECT_EQ(game.Wait(), 0);
        for (const char* key : {"board", "tray", "save", "cp"}) EXPECT_EQ(replayed[key], recorded[key]) << key;
    }

    std::ifstream in(recording);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 3u);
    auto write = [&](const char* name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    };
    // A recording killed mid-game: every frame written before the kill is in the file.
    const std::string killed = (root / "killed.replay").string();
    {
        std::vector<std::string> killedArgs = FreshScriptRun(root / "killed");
        killedArgs.insert(killedArgs.end(), {"--record", killed});
        Game game(killedArgs);
        game.Send(R"({"do":"press","x":100,"y":100})");
        game.Send(R"({"do":"frames","n":216000})");
        // Killed once its first frame line is on disk, however slow the start (a sanitizer build on two
        // cores takes seconds): the lines must have been flushed as they were written, not at the end.
        const auto lineCount = [&] {
            std::ifstream in(killed);
            return std::count(std::istreambuf_iterator<char>(in), {}, '\n');
        };
        for (int i = 0; i < 300 && lineCount() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        game.Signal(SIGKILL);
        EXPECT_EQ(game.Wait(), 128 + SIGKILL);
    }
    std::ifstream killedFile(killed);
    std::string header, firstFrame;
    ASSERT_TRUE(std::getline(killedFile, header) && std::getline(killedFile, firstFrame)) << "flushed as it went";
    EXPECT_TRUE(header.starts_with(R"({"replay":1,)")) << header;

    // The end line gone and the last frame's line half written, as a kill leaves it.
    std::string cut;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) cut += lines[i] + "\n";
    cut += lines[lines.size() - 2].substr(0, lines[lines.size() - 2].size() / 2);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {replayRun(write("newer.replay", R"({"replay":2,"seed":1,"settings":{}})" "\n"), "newer"), 2,
              "recorded by a newer version"},
             {replayRun(write("damaged.replay", lines[0] + "\n{oops\n" + lines[1] + "\n"), "damaged"), 2, "line 2: damaged"},
             {replayRun(recording, "recorded"), 2, "a replay plays in an empty data directory"},
             {replayRun(write("cut.replay", cut), "cut"), 0, "the recording was cut short"},
             {replayRun(killed, "killed-replayed"), 0, "the recording was cut short"}}) {
        Game game(c.args);
        EXPECT_EQ(game.Wait(), c.status) << c.says;
        const auto err = game.ErrorLines();
        const auto said = std::count_if(err.begin(), err.end(), [&](const std::string& l) {
            return l.starts_with("blockpuzzle: ") && l.find(c.says) != std::string::npos;
        });
        EXPECT_EQ(said, 1) << c.says;
        if (c.status != 0) {
            EXPECT_EQ(err.size(), 1u) << c.says << ": nothing but the one line";
        }
    }
    std::filesystem::remove_all(root);
}

// A script that would run for hours gets SIGTERM once it is under way: the game quits within 100 ms and
// its quit save holds the board, which the next run lays again.
TEST(Signals, AQuitSignalEndsALongScriptAtOnceAndSaves) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-" + std::to_string(::getpid()));
    const std::string script = (dir / "long.jsonl").string();
    const std::string setup =
        R"({"do":"set","user":{"tutorialStep":1,"courseFlags":[0,1]}})" "\n" R"({"do":"frames","n":2})" "\n"
        R"({"do":"setboard","board":[3,3,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,2]})" "\n"
        R"({"do":"dump"})";
    struct Case {
        const char* name;
        bool fromStdin;  // the game waits on a read of its open standard input
    };
    for (Case c : {Case{"a long wait", false}, Case{"a read of standard input", true}}) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        {
            std::ofstream f(script);
            f << setup << '\n';
            for (int i = 0; i < 200; ++i) f << R"({"do":"wait","s":3600})" << '\n';
        }
        const std::vector<std::string> common{"--headless", "--data-dir", dir.string(), "--time-url", "", "--scene", "game"};
        auto args = common;
        args.insert(args.end(), {"--script", c.fromStdin ? "-" : script});
        // The bound is the game's; a busy test machine can only add to it, so the best of three runs counts.
        long long best = std::numeric_limits<long long>::max();
        for (int run = 0; run < 3 && best >= kQuitMs; ++run) {
            Game game(args);
            if (c.fromStdin) game.Send(setup);
            ASSERT_FALSE(game.ReadLine().empty()) << c.name;
            const auto sent = Clock::now();
            game.Signal(SIGTERM);
            EXPECT_EQ(game.Wait(), 0) << c.name;
            best = std::min<long long>(
                best, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
        }
        EXPECT_LT(best, kQuitMs) << c.name;

        args = common;
        args.insert(args.end(), {"--script", "-"});
        Game next(args);
        next.Send(R"({"do":"frames","n":2})");
        next.Send(R"({"do":"dump"})");
        next.CloseInput();
        json board = json::parse(next.ReadLine())["board"];
        EXPECT_EQ(next.Wait(), 0);
        EXPECT_EQ(board[0], 3) << c.name;
        EXPECT_EQ(board[63], 2) << c.name;
    }
    std::filesystem::remove_all(dir);
}

// A run without a script is driven from outside: each SIGUSR1 appends one state line to the dump file.
TEST(Signals, EachDumpSignalAppendsOneStateLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-dump-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const auto file = dir / "dump.jsonl";
    // Inherited through the fork and exec: a dump signal sent before the game takes it is lost, not fatal.
    std::signal(SIGUSR1, SIG_IGN);
    Game game({"--headless", "--host", "none", "--data-dir", dir.string(), "--time-url", "", "--scene", "game",
               "--dump-file", file.string()});
    auto lines = [&] {
        std::vector<json> out;
        std::ifstream f(file);
        for (std::string l; std::getline(f, l);) out.push_back(json::parse(l));
        return out;
    };
    // Asked again while unanswered: the first signals may come before the game listens.
    auto dump = [&](std::size_t count) {
        for (int i = 0; i < 200 && lines().size() < count; ++i) {
            if (i % 10 == 0) game.Signal(SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines();
    };
    ASSERT_EQ(dump(1).size(), 1u);
    const auto two = dump(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1]["scene"], 1);
    EXPECT_GT(two[1]["frame"], two[0]["frame"]);
    EXPECT_TRUE(two[1]["screen"]["buttons"].contains("btnSetting")) << two[1]["screen"].dump();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), 0);
    std::filesystem::remove_all(dir);
}

// A new player plays the two guided moves, one move of the real game, and quits; the next start lays the
// same board and tray, past the tutorial.
TEST(Resume, ANewPlayerWhoFinishedTheTutorialResumesTheGameInProgress) {
    const auto dir = std::filesystem::temp_directory_path() / ("bp-exe-resume-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::vector<std::string> args{"--headless", "--data-dir", dir.string(), "--time-url", "", "--scene", "game", "--seed", "7",
                                        "--script", "-"};
    json played;
    {
        Game game(args);
        for (const char* line : {R"({"do":"frames","n":2})", R"({"do":"dump"})",
                                 R"({"do":"put","slot":0,"row":3,"col":3})", R"({"do":"frames","n":1})",
                                 R"({"do":"put","slot":1,"row":3,"col":3})", R"({"do":"dump"})",
                                 R"({"do":"put","slot":0,"row":0,"col":0})", R"({"do":"dump"})", R"({"do":"quit"})"})
            game.Send(line);
        game.CloseInput();
        const json first = json::parse(game.ReadLine()), finished = json::parse(game.ReadLine());
        played = json::parse(game.ReadLine());
        EXPECT_EQ(game.Wait(), 0);
        EXPECT_EQ(first["tray"][0]["id"], 4);
        EXPECT_EQ(first["user"]["tutorialStep"], -1);
        EXPECT_EQ(finished["user"]["tutorialStep"], 1);
        EXPECT_EQ(finished["user"]["courseFlags"], json::array({0, 1}));
        EXPECT_EQ(finished["save"]["curScore"], 0);
        EXPECT_GT(played["save"]["curScore"], 0);
        EXPECT_NE(played["board"], finished["board"]);  // the move landed
    }
    Game next(args);
    next.Send(R"({"do":"frames","n":2})");
    next.Send(R"({"do":"dump"})");
    next.CloseInput();
    const json resumed = json::parse(next.ReadLine());
    EXPECT_EQ(next.Wait(), 0);
    EXPECT_EQ(resumed["board"], played["board"]);
    // The saved tray keeps its groups in order, not their slots: the groups left come back from slot 0.
    auto groups = [](const json& tray) {
        json out = json::array();
        for (const json& slot : tray)
            if (!slot.is_null()) out.push_back({slot["id"], slot["color"]});
        return out;
    };
    EXPECT_EQ(groups(resumed["tray"]), groups(played["tray"]));
    EXPECT_EQ(groups(played["tray"]).size(), 2u);
    EXPECT_EQ(resumed["save"]["curScore"], played["save"]["curScore"]);
    EXPECT_EQ(resumed["user"]["tutorialStep"], 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
