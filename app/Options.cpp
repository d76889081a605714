/*
 * Turns argv into a checked Options value. Cli declares the flags, binding some straight to the
 * Options it is given and holding others in its own fields, which ParseOptions translates once
 * parsing has succeeded. Checks on one flag, and pairs that exclude or need each other, run inside
 * CLI11; rules that depend on values of several flags come at the end of ParseOptions. UsageText
 * builds the same Cli over a throwaway Options, so the help and the parser share one set of flags.
 */
#include "app/Options.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <CLI/CLI.hpp>

#include "engine/store/DataDir.h"

namespace {

// Empty text fails, and so does a sign, a space or a decimal point. ParsePair relies on this, as
// std::stoi throws on text without a number.
bool Digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// Two whole numbers from lo to hi joined by `sep` ("450x800", "88,68").
bool ParsePair(const std::string& text, char sep, int lo, int hi, int& first, int& second) {
    // The first separator splits the text, so "450x800x2" leaves "800x2" on the right, which
    // Digits refuses.
    auto at = text.find(sep);
    if (at == std::string::npos) return false;
    auto side = [lo, hi](const std::string& s, int& out) {
        // At most five digits keep std::stoi inside an int: 99999 fits, while a long run of digits
        // would make it throw std::out_of_range.
        if (!Digits(s) || s.size() > 5) return false;
        // The value is stored before its range is tested, so after a failure the output may hold a
        // number outside lo to hi.
        out = std::stoi(s);
        return out >= lo && out <= hi;
    };
    return side(text.substr(0, at), first) && side(text.substr(at + 1), second);
}

// "WxH", each side 64 to 16384.
std::string ParseSize(const std::string& text, int& width, int& height) {
    // As a CLI11 validator returns, empty text means accepted and anything else is the error
    // message.
    return ParsePair(text, 'x', 64, 16384, width, height)
               ? ""
               : "takes WIDTHxHEIGHT, each 64 to 16384 (e.g. 450x800), not " + text;
}

// "TOP,BOTTOM", each 0 to 640 pixels of the 720 x 1280 reference.
std::string ParseInsets(const std::string& text, std::optional<std::pair<int, int>>& out) {
    // Parsed into locals first, so `out` stays unset unless both sides are valid.
    int top = 0, bottom = 0;
    if (!ParsePair(text, ',', 0, 640, top, bottom))
        return "takes TOP,BOTTOM in reference pixels, each 0 to 640 (e.g. 88,68), not " + text;
    out = {top, bottom};
    return "";
}

// "en" when the locale names English, else Chinese.
std::string SystemLanguage() {
    // The first variable that is set and not empty decides alone: LC_ALL=de_DE with LANG=en_US
    // gives "zh", since LANG is not reached.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::string_view(value).starts_with("en") ? "en" : "zh";
    }
    return "zh";
}

// The flags, bound to `o`; `seed` and `timeUrl` are read back from their options after parsing.
struct Cli {
    CLI::App app{"Block Puzzle: drag block groups onto the board, clear rows and columns.", "blockpuzzle"};
    std::uint64_t seed = 0;
    std::string timeUrl, size = "450x800", habit = "offset", edition, host = "sim", scene = "menu";
    // Kept to tell a flag that was given from one left at its default; serviceOption is also what
    // --record excludes.
    CLI::Option *seedOption = nullptr, *timeUrlOption = nullptr, *habitOption = nullptr, *editionOption = nullptr,
                *sizeOption = nullptr, *serviceOption = nullptr;

    // The options and validators hold references to `o` and to this object's fields, so both must
    // stay in place until parsing is over.
    explicit Cli(Options& o) {
        // Defaults are copied into an option when it is added, so this has to precede the
        // add_option calls. The help then shows each bound variable's initial value, except where
        // default_str puts other words in its place.
        app.option_defaults()->always_capture_default();
        app.get_formatter()->column_width(26);
        auto* headless = app.add_flag("--headless", o.headless, "no window, fixed 1/60 s frames (offscreen with --screenshot)");
        // Unsigned conversions would take "-1" as a huge value.
        const auto wholeNumber =
            CLI::Validator([](std::string& s) { return Digits(s) ? "" : "takes a whole number, not " + s; }, "");
        const auto nonEmpty = CLI::Validator([](std::string& s) { return s.empty() ? "needs a path" : ""; }, "");
        app.add_option("--screenshot", o.screenshot, "write a PNG of the last frame at exit")
            ->type_name("PATH")
            ->check(nonEmpty)
            ->default_str("none");
        app.add_option("--font", o.font, "font file instead of WenQuanYi Micro Hei")
            ->type_name("PATH")
            ->check(nonEmpty)
            ->default_str("fontconfig");
        // The check does the real work: ParseSize writes the sides into `o`, while `size` only
        // keeps the text and supplies the default shown in the help.
        sizeOption = app.add_option("--size", size, "window size in screen points (headless: the screen's, else 720x1280)")
                         ->type_name("WxH")
                         ->check(CLI::Validator([&o](std::string& s) { return ParseSize(s, o.windowWidth, o.windowHeight); }, ""));
        // No variable is bound here; the validator itself stores the insets in o.safeArea.
        app.add_option("--safe-area", "a phone's notch and home bar: insets at the top and bottom, reference pixels")
            ->type_name("TOP,BOTTOM")
            ->check(CLI::Validator([&o](std::string& s) { return ParseInsets(s, o.safeArea); }, ""))
            ->default_str("none");
        seedOption = app.add_option("--seed", seed, "seed the random source (a fixed seed replays a game)")
                         ->check(wholeNumber)
                         ->default_str("random");
        app.add_option("--data-dir", o.dataDir, "where save.db and blockpuzzle.log live")
            ->type_name("DIR")
            ->default_str("$XDG_DATA_HOME/blockpuzzle");
        // wholeNumber refuses "-1", so running until quit is reached only by leaving the flag out.
        app.add_option("--frames", o.frames, "run N frames, then quit")
            ->type_name("N")
            ->check(wholeNumber)
            ->default_str("until quit");
        timeUrlOption = app.add_option("--time-url", timeUrl, "network time source (\"\": the device clock only)")
                            ->type_name("URL")
                            ->default_str("the built-in time source");
        app.add_flag("--demo", o.demo, "the widget test bed instead of the game");
        app.add_option("--script", o.script, "JSON-lines script to run (\"-\": standard input)")
            ->type_name("FILE")
            ->needs(headless)
            ->default_str("none");
        app.add_option("--dump-file", o.dumpFile, "append a dump line to FILE on each SIGUSR1 (a window driven from outside)")
            ->type_name("FILE")
            ->check(nonEmpty)
            ->default_str("none");
        // The initial "offset" is not a choice: ParseOptions reads `habit` only when the flag was
        // given, which leaves the stored habit alone otherwise.
        habitOption = app.add_option("--habit", habit, "drag habit, stored in the player's profile")
                          ->type_name("offset|regular")
                          ->check(CLI::IsMember({"offset", "regular"}).description(""))
                          ->default_str("the stored one");
        app.add_flag("--fps", o.fps, "show the frame rate");
        app.add_option("--lang", o.language, "the language of the texts")
            ->type_name("zh|en")
            ->check(CLI::IsMember({"zh", "en"}).description(""))
            ->default_str("the system's, else zh");
        app.add_option("--scene", scene, "the scene the start-up loads (game: past the menu, for tests and scripts)")
            ->type_name("menu|game")
            ->check(CLI::IsMember({"menu", "game"}).description(""));
        app.add_flag("--patterns", o.patterns, "a glyph on each block colour (colour-blind play), stored in the profile");
        editionOption = app.add_option("--edition", edition, "cash-reward or plain edition, over the host data")
                            ->type_name("reward|plain")
                            ->check(CLI::IsMember({"reward", "plain"}).description(""))
                            ->default_str("host.json");
        app.add_option("--host", host, "the simulated phone host, or none (desktop: videos granted at once)")
            ->type_name("sim|none")
            ->check(CLI::IsMember({"sim", "none"}).description(""));
        serviceOption = app.add_option("--service", o.serviceUrl, "the simulated host's game service over HTTP (blockpuzzle-service)")
            ->type_name("URL")
            ->check(CLI::Validator([](std::string& s) {
                return s.starts_with("http://") || s.starts_with("https://") ? "" : "needs an http:// or https:// URL";
            }, ""))
            ->default_str("in-process");
        // The transformer swaps the name for its enum value before the text is converted into
        // o.renderer.
        app.add_option("--renderer", o.renderer, "the window's drawing (auto: software when GL is a software rasteriser)")
            ->type_name("auto|gpu|software")
            ->transform(CLI::CheckedTransformer(std::map<std::string, engine::WindowBackend>{
                                                    {"auto", engine::WindowBackend::Auto},
                                                    {"gpu", engine::WindowBackend::Gpu},
                                                    {"software", engine::WindowBackend::Software}})
                            .description(""))
            ->default_str("auto");
        // A recording's game must be replayable: the service in-process, seeded, and the device clock.
        auto* record = app.add_option("--record", o.record, "write the game as it is played (seed, settings, inputs)")
                           ->type_name("FILE")
                           ->check(nonEmpty)
                           ->excludes(serviceOption)
                           ->default_str("none");
        // The recording's settings stand in for the flags that would change the game's course.
        auto* replay = app.add_option("--replay", o.replay, "play a recording back (in an empty --data-dir)")
                           ->type_name("FILE")
                           ->check(nonEmpty)
                           ->excludes(record)
                           ->default_str("none");
        // get_option throws for a name not yet added, so this loop must follow the declarations of
        // these flags. --time-url is absent because a replay accepts it when empty; ParseOptions
        // tests that value.
        for (const char* flag : {"--seed", "--habit", "--patterns", "--edition", "--host", "--scene", "--lang",
                                 "--safe-area", "--size", "--service"})
            replay->excludes(app.get_option(flag));
    }
};

}  // namespace

std::string UsageText() {
    Options o;
    return Cli(o).app.help();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    Cli cli(o);
    try {
        cli.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler must come first or --help would be
        // reported as an error. This return skips the steps below: the language may still be empty
        // and the rules between flags are untested.
        o.help = true;
        return o;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // The option is asked, not the value, because 0 is a valid seed and must differ from no seed.
    if (*cli.seedOption) o.seed = cli.seed;
    // Counts occurrences, so "--size 450x800" is a given size although it equals the default.
    o.sizeGiven = cli.sizeOption->count() > 0;
    // Given as "", this sets an empty string, which means the device clock only; without the flag
    // the optional stays unset.
    if (*cli.timeUrlOption) o.timeUrl = cli.timeUrl;
    if (*cli.habitOption) o.habit = cli.habit == "offset" ? 0 : 1;
    if (*cli.editionOption) o.redVersion = cli.edition == "reward";
    // Host and scene need no test for being given, since their default texts "sim" and "menu" map
    // to the defaults in Options.
    o.simHost = cli.host == "sim";
    o.firstScene = cli.scene == "game" ? 1 : 0;
    // Empty can only mean that --lang was not given, as its check admits just "zh" and "en".
    if (o.language.empty()) o.language = SystemLanguage();
    // An explicit empty URL passes, and so does leaving the flag out; only a real URL clashes with
    // recording or replaying.
    if ((!o.record.empty() || !o.replay.empty()) && o.timeUrl && !o.timeUrl->empty()) {
        error = "--time-url: a recorded or replayed run keeps to the device clock, so it can only be \"\"";
        return std::nullopt;
    }
    // Tests whether an edition was given, not which one: "--edition plain --host none" is refused
    // too.
    if (o.redVersion && !o.simHost) {
        error = "--edition sets the simulated host's switch: it needs --host sim";
        return std::nullopt;
    }
    return o;
}

std::string ResolveDataDir(const Options& options) {
    std::string dir = options.dataDir.empty() ? engine::DataDir::Get() : options.dataDir;
    std::error_code ec;
    // The error_code overload reports a failure through `ec` instead of throwing, and the path is
    // returned either way.
    std::filesystem::create_directories(dir, ec);
    return dir;
}
