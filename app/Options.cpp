#include "app/Options.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

std::string UsageText() {
    return "usage: blockpuzzle [flags]\n"
           "  --headless        run without a window at a fixed 1/60 s frame (draws nothing unless\n"
           "                    --screenshot asks for a frame; then it draws offscreen)\n"
           "  --screenshot PATH write a PNG of the last frame at exit (after --frames N, or on quit)\n"
           "  --font PATH       font file to use instead of WenQuanYi Micro Hei found by fontconfig\n"
           "  --size WxH        window size in screen points (default 450x800; the game letterboxes)\n"
           "  --seed N          seed the random source (a fixed seed replays the same game)\n"
           "  --data-dir DIR    where saves and the log live (default $XDG_DATA_HOME/blockpuzzle)\n"
           "  --frames N        run N frames, then quit\n"
           "  --time-url URL    where the network time comes from (\"\" for the device clock only)\n"
           "  --demo            the widget test bed instead of the game\n"
           "  --script FILE     with --headless: run an automation script (\"-\": standard input)\n"
           "  --habit H         drag habit, offset or regular (stored in the profile)\n"
           "  --fps             show the frame rate\n"
           "  --help            this text\n";
}

namespace {
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    char* end = nullptr;
    std::string s(text);
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (s.empty() || *end || errno || s[0] == '-') return false;
    out = static_cast<T>(v);
    return static_cast<unsigned long long>(out) == v;
}
}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return std::nullopt;
            o.script = std::string(*v);
        } else if (a == "--habit") {
            auto v = value();
            if (!v) return std::nullopt;
            if (*v != "offset" && *v != "regular") {
                error = "--habit takes offset or regular";
                return std::nullopt;
            }
            o.habit = *v == "offset" ? 0 : 1;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seed") {
            auto v = value();
            std::uint64_t seed = 0;
            if (!v || !ParseNumber(*v, seed)) {
                if (error.empty()) error = "--seed takes a non-negative integer";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--data-dir") {
            auto v = value();
            if (!v) return std::nullopt;
            o.dataDir = std::string(*v);
        } else if (a == "--screenshot" || a == "--font") {
            auto v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = std::string(a) + " needs a path";
                return std::nullopt;
            }
            (a == "--font" ? o.font : o.screenshot) = std::string(*v);
        } else if (a == "--size") {
            auto v = value();
            if (!v) return std::nullopt;
            auto x = v->find('x');
            int w = 0, h = 0;
            if (x == std::string_view::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) ||
                w < 64 || h < 64 || w > 16384 || h > 16384) {
                error = "--size takes WIDTHxHEIGHT, each 64 to 16384 (e.g. 450x800)";
                return std::nullopt;
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--time-url") {
            auto v = value();
            if (!v) return std::nullopt;
            o.timeUrl = std::string(*v);
        } else if (a == "--frames") {
            auto v = value();
            int frames = 0;
            if (!v || !ParseNumber(*v, frames)) {
                if (error.empty()) error = "--frames takes a non-negative integer";
                return std::nullopt;
            }
            o.frames = frames;
        } else {
            error = "unknown flag " + std::string(a);
            return std::nullopt;
        }
    }
    if (!o.script.empty() && !o.headless) {
        error = "--script needs --headless";
        return std::nullopt;
    }
    return o;
}

std::string ResolveDataDir(const Options& options) {
    namespace fs = std::filesystem;
    fs::path dir = options.dataDir;
    if (dir.empty()) {
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            dir = fs::path(xdg) / "blockpuzzle";
        else if (const char* home = std::getenv("HOME"); home && *home)
            dir = fs::path(home) / ".local/share/blockpuzzle";
        else
            dir = "blockpuzzle-data";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir.string();
}
