/*
 * Carries settings between the command-line options and a recording, and loads a recording from
 * disk. One list of shared flags, EachKeptFlag, is walked in both directions, so saving and
 * restoring cannot cover different fields. Seed, screen size and the fresh-data mark are handled
 * outside that list because each comes from a different place.
 */
#include "app/ReplayOptions.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "base/SplitMix64.h"
#include "engine/render/Screen.h"

namespace {
// 268435456 bytes; shifted right by 20 bits it gives the 256 MB shown in the error.
constexpr std::uintmax_t kMaxRecording = 256 << 20;
}

namespace {
// The flags a recording keeps as they are, walked either way: sync(flag's value, recorded value).
template <class Sync>
void EachKeptFlag(Options& o, replay::Settings& s, Sync sync) {
    sync(o.firstScene, s.scene);
    sync(o.habit, s.habit);
    sync(o.patterns, s.patterns);
    sync(o.redVersion, s.redVersion);
    sync(o.simHost, s.simHost);
    sync(o.language, s.language);
    sync(o.safeArea, s.safeArea);
}
}  // namespace

replay::Settings RecordedSettings(const Options& options, bool freshData) {
    // EachKeptFlag takes both sides by non-const reference, so the constant one is copied first.
    Options o = options;
    replay::Settings s;
    EachKeptFlag(o, s, [](auto& flag, auto& kept) { kept = flag; });
    s.seed = o.seed.value_or(base::SplitMix64::kDefaultSeed);  // the generator's state when never seeded
    s.width = engine::Screen::width();
    s.height = engine::Screen::height();
    s.fresh = freshData;
    return s;
}

void UseRecordedSettings(const replay::Settings& settings, Options& o) {
    replay::Settings s = settings;
    EachKeptFlag(o, s, [](auto& flag, auto& kept) { flag = kept; });
    o.seed = s.seed;
    o.windowWidth = s.width;
    o.windowHeight = s.height;
    // Makes a headless run set its screen to the recorded size as well; main does that only for a
    // size that counts as given.
    o.sizeGiven = true;
}

std::optional<replay::Recording> ReadRecordingFile(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) {
        error = fmt::format("cannot read the recording {}", path);
        return std::nullopt;
    }
    // Checked before the contents are loaded, because the whole file is held in memory for
    // parsing.
    if (size > kMaxRecording) {
        error = fmt::format("the recording {} is larger than {} MB", path, kMaxRecording >> 20);
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto read = replay::Read(text);
    if (!read.recording) error = fmt::format("the recording {}: {}", path, read.error);
    return std::move(read.recording);
}
