// The game as a whole process: the headless start (`--headless --frames 2`, start to exit) against a
// bare start of the same binary (`--help`: loading, static set-up and the flags, no game), and the
// window with `--renderer auto` (first frame: `--frames 1` start to exit; a frame: the CPU of 120 more
// frames, per frame) against a minimal SDL program drawing a software-rendered window of the same size,
// which is this binary run with --minimal-window. Window figures need an X display: run under
// `xvfb-run -a`. Each figure is the median over the iterations, the two commands taken in turn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double wallMs = 0, cpuMs = 0, rssMib = 0;
};

// Runs the command to its end with the bench's environment; output goes to /dev/null.
Run RunProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    Run run;
    int status = 0;
    rusage use{};
    if (failed || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        run.wallMs = -1;  // the caller stops the benchmark with an error
        return run;
    }
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    run.cpuMs = ms(use.ru_utime) + ms(use.ru_stime);
    run.rssMib = static_cast<double>(use.ru_maxrss) / 1024;
    return run;
}

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::filesystem::path Self() { return std::filesystem::read_symlink("/proc/self/exe"); }

// The game beside the bench in the build tree (BP_GAME overrides).
std::string Game() {
    if (const char* g = std::getenv("BP_GAME")) return g;
    return (Self().parent_path().parent_path() / "app" / "blockpuzzle").string();
}

std::string DataDir() {
    auto dir = std::filesystem::temp_directory_path() / "bp-process-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::vector<std::string> GameArgs(std::vector<std::string> extra) {
    std::vector<std::string> args{Game(), "--data-dir", DataDir(), "--seed", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

std::vector<std::string> MinimalArgs(int frames) { return {Self().string(), "--minimal-window", std::to_string(frames)}; }

// One iteration's figures: the game's, the reference's, and the game's peak memory.
struct Pair {
    double a, b, rss;
};

// `measure` runs the game and the reference in turn (one warm-up first); reported are their medians and
// the median of the ratios pair by pair. A negative figure is a failed command.
template <class Measure>
void Compare(benchmark::State& state, const char* unit, Measure measure) {
    measure();  // warm-up: caches, the data directory, the X server
    std::vector<double> as, bs, ratios, rss;
    for (auto _ : state) {
        auto [a, b, peak] = measure();
        if (a < 0 || b < 0) {
            state.SkipWithError("a command failed (is the game built, and is there an X display?)");
            return;
        }
        as.push_back(a), bs.push_back(b), ratios.push_back(a / b), rss.push_back(peak);
        state.SetIterationTime(a / 1e3);
    }
    state.counters[std::string("game_") + unit] = Median(as);
    state.counters[std::string("reference_") + unit] = Median(bs);
    state.counters["ratio"] = Median(ratios);
    state.counters["game_rss_MiB"] = Median(rss);
}

void BM_HeadlessStart(benchmark::State& state) {
    Compare(state, "ms", [] {
        const Run game = RunProcess(GameArgs({"--headless", "--frames", "2"}));
        const Run bare = RunProcess({Game(), "--help"});
        return Pair{game.wallMs < 0 ? -1 : game.wallMs, bare.wallMs, game.rssMib};
    });
}
BENCHMARK(BM_HeadlessStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

bool HasDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("no X display: run under xvfb-run -a");
    return false;
}

// Start to exit of one windowed frame: the window, the first frame presented, and the way out.
void BM_WindowFirstFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Compare(state, "ms", [] {
        const Run game = RunProcess(GameArgs({"--renderer", "auto", "--frames", "1"}));
        const Run minimal = RunProcess(MinimalArgs(1));
        return Pair{game.wallMs < 0 ? -1 : game.wallMs, minimal.wallMs, game.rssMib};
    });
}
BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The CPU a windowed frame costs: 121 frames less 1 frame, over 120 (the 60 Hz pacing sleeps).
void BM_WindowFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Compare(state, "ms_per_frame", [] {
        const Run game1 = RunProcess(GameArgs({"--renderer", "auto", "--frames", "1"}));
        const Run game121 = RunProcess(GameArgs({"--renderer", "auto", "--frames", "121"}));
        const Run minimal1 = RunProcess(MinimalArgs(1));
        const Run minimal121 = RunProcess(MinimalArgs(121));
        const bool ok = game1.wallMs >= 0 && game121.wallMs >= 0 && minimal1.wallMs >= 0 && minimal121.wallMs >= 0;
        return Pair{ok ? (game121.cpuMs - game1.cpuMs) / 120 : -1, ok ? (minimal121.cpuMs - minimal1.cpuMs) / 120 : -1,
                    game121.rssMib};
    });
}
BENCHMARK(BM_WindowFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The reference window: the game's window size and logical size, SDL's software renderer, a clear, a
// filled rect and a present a frame, paced to 60 a second as the game is.
int MinimalWindow(int frames) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 450, 800, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer) return 1;
    SDL_RenderSetLogicalSize(renderer, 720, 1280);
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 next = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(renderer, 0x16, 0x21, 0x3E, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 0x1F, 0x2B, 0x4D, 255);
        const SDL_Rect board{40, 320, 640, 640};
        SDL_RenderFillRect(renderer, &board);
        SDL_RenderPresent(renderer);
        next += frequency / 60;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--minimal-window") == 0) return MinimalWindow(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
