#include "app/ReplayOptions.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "base/SplitMix64.h"
#include "engine/render/Screen.h"

namespace {
constexpr std::uintmax_t kMaxRecording = 256 << 20;
}

replay::Settings RecordedSettings(const Options& o, bool freshData) {
    replay::Settings s;
    s.seed = o.seed.value_or(base::SplitMix64::kDefaultSeed);  // the generator's state when never seeded
    s.scene = o.firstScene;
    s.habit = o.habit;
    s.patterns = o.patterns;
    s.redVersion = o.redVersion;
    s.simHost = o.simHost;
    s.language = o.language;
    s.width = engine::Screen::width();
    s.height = engine::Screen::height();
    s.safeArea = o.safeArea;
    s.fresh = freshData;
    return s;
}

void UseRecordedSettings(const replay::Settings& s, Options& o) {
    o.seed = s.seed;
    o.firstScene = s.scene;
    o.habit = s.habit;
    o.patterns = s.patterns;
    o.redVersion = s.redVersion;
    o.simHost = s.simHost;
    o.language = s.language;
    o.windowWidth = s.width;
    o.windowHeight = s.height;
    o.sizeGiven = true;
    o.safeArea = s.safeArea;
}

std::optional<replay::Recording> ReadRecordingFile(const std::string& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream file(path, std::ios::binary);
    if (ec || !file) {
        error = fmt::format("cannot read the recording {}", path);
        return std::nullopt;
    }
    if (size > kMaxRecording) {
        error = fmt::format("the recording {} is larger than {} MB", path, kMaxRecording >> 20);
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto read = replay::Read(text);
    if (!read.recording) error = fmt::format("the recording {}: {}", path, read.error);
    return std::move(read.recording);
}
