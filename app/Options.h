#pragma once
// Command-line flags of blockpuzzle.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/render/Renderer.h"

struct Options {
    bool headless = false;
    bool demo = false;  // the widget test bed instead of the game
    std::optional<std::uint64_t> seed;
    std::string dataDir;  // empty: $XDG_DATA_HOME/blockpuzzle
    int frames = -1;      // -1: until quit
    std::optional<std::string> timeUrl;  // network time source; empty text: device clock only
    std::string screenshot;  // PNG of the last frame, written at exit
    std::string font;        // font file instead of the fontconfig match
    int windowWidth = 450, windowHeight = 800;
    bool sizeGiven = false;  // headless runs keep the 720 x 1280 reference screen unless --size is given
    std::optional<std::pair<int, int>> safeArea;  // --safe-area: top and bottom insets, reference pixels
    engine::WindowBackend renderer = engine::WindowBackend::Auto;
    std::string script;          // automation script ("-": standard input); needs --headless
    std::string dumpFile;        // --dump-file: a dump line appended on each SIGUSR1
    std::optional<int> habit;    // drag habit: 0 offset, 1 regular (until the settings offer it)
    bool fps = false;  // frame-rate read-out
    std::string language;  // "zh" or "en"; parsing fills in the system's when --lang is not given
    int firstScene = 0;    // --scene: the build index the start-up loads
    bool patterns = false;  // --patterns: turns the profile's colour patterns on
    std::optional<bool> redVersion;  // --edition: overrides the host data's "kIsRedVersion"
    bool simHost = true;             // --host sim; none installs no host
    std::string serviceUrl;          // --service: the simulated host's game service; empty: in-process
    std::string record;              // --record: the recording written as the game is played
    std::string replay;              // --replay: the recording played back (its settings replace the flags')
    bool help = false;
};

// Parses argv; on a bad flag returns nothing and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();
// The data directory the options name, created when missing.
std::string ResolveDataDir(const Options& options);
