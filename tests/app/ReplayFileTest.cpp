// The recording's file: what is written reads back the same, a damaged or newer file is one line, and a
// file cut short by a kill plays what it holds.
#include <gtest/gtest.h>

#include "app/ReplayFile.h"

namespace {

using json = nlohmann::json;
using engine::Input;
using engine::KeyCode;

// The seed is the top of the unsigned 64-bit range, so a reader that went through a signed integer
// or a double would not give it back.
replay::Settings SomeSettings() {
    replay::Settings s;
    s.seed = 18446744073709551615ull;  // the largest --seed
    s.scene = 1;
    s.habit = 1;
    s.patterns = true;
    s.redVersion = false;
    s.language = "en";
    s.width = 450;
    s.height = 800;
    s.safeArea = std::pair{88, 68};
    s.fresh = false;
    return s;
}

// Covers pointer and key events, script commands and outside values in one frame. The two
// PointerUp events differ on purpose: the first has no position, the second has one, and
// hasPosition must keep them apart.
replay::Frame SomeFrame() {
    replay::Frame f;
    // Other cases lean on this number: an end at 40 lies after it, an end at 3 lies before it, and
    // a second frame 12 is out of order.
    f.f = 12;
    f.drain = {{"main", 1}, {"http", 3}};
    // 119.99996948242188 would turn into 120 if positions were written with only a few decimals.
    f.in = {{Input::EventType::PointerDown, {119.99996948242188f, 1050.5f}},
            {Input::EventType::PointerMove, {0.1f, 1279.9f}},
            {Input::EventType::PointerUp, {}, KeyCode::None, false},
            {Input::EventType::PointerUp, {3, 4}},
            {Input::EventType::KeyDown, {}, KeyCode::Alpha1},
            {Input::EventType::KeyUp, {}, KeyCode::Escape}};
    f.commands = {json{{"do", "host"}, {"ad", "watch"}}, json{{"do", "pause"}}};
    // Each outside entry is a name with a list of values. The samples hold a string whose quotes
    // need escaping, a boolean, and an integer too large for 32 bits.
    f.outside = {{"host", {"{\"uid\":\"1\"}", true}}, {"clock.game", {1798078936590}}};
    return f;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const replay::Settings s = SomeSettings();
    const replay::Frame f = SomeFrame();
    const auto read = replay::Read(replay::HeaderLine(s) + replay::FrameLine(f) + replay::EndLine(40));
    // Stops here when nothing was read, because the next line dereferences the optional; the
    // reader's own error is printed.
    ASSERT_TRUE(read.recording) << read.error;
    const replay::Recording& r = *read.recording;
    EXPECT_EQ(r.settings.seed, s.seed);
    EXPECT_EQ(r.settings.scene, 1);
    EXPECT_EQ(r.settings.habit, 1);
    EXPECT_TRUE(r.settings.patterns);
    EXPECT_EQ(r.settings.redVersion, false);
    EXPECT_EQ(r.settings.language, "en");
    EXPECT_EQ(std::pair(r.settings.width, r.settings.height), std::pair(450, 800));
    EXPECT_EQ(r.settings.safeArea, s.safeArea);
    EXPECT_FALSE(r.settings.fresh);
    EXPECT_EQ(r.end, 40);
    ASSERT_EQ(r.frames.size(), 1u);
    const replay::Frame& g = r.frames[0];
    EXPECT_EQ(g.f, 12);
    EXPECT_EQ(g.drain, f.drain);
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(g.in.size(), f.in.size());
    for (std::size_t i = 0; i < f.in.size(); ++i) {
        EXPECT_EQ(g.in[i].type, f.in[i].type) << i;
        EXPECT_EQ(g.in[i].pos, f.in[i].pos) << i << ": positions come back to the bit";
        EXPECT_EQ(g.in[i].key, f.in[i].key) << i;
        EXPECT_EQ(g.in[i].hasPosition, f.in[i].hasPosition) << i;
    }
    EXPECT_EQ(g.commands, f.commands);
    EXPECT_EQ(g.outside, f.outside);
}

TEST(ReplayFile, ADamagedOrNewerFileIsOneLineSayingWhy) {
    const std::string header = replay::HeaderLine(SomeSettings());
    const std::string frame = replay::FrameLine(SomeFrame());
    const struct {
        std::string text, error;
    } cases[] = {
        {"", "empty: not a recording"},
        {"{\"f\":1}\n", "line 1: not a recording"},
        {R"({"replay":2,"seed":1,"settings":{}})" "\n",
         "line 1: recorded by a newer version (file version 2, this game reads up to 1)"},
        {R"({"replay":1,"settings":{}})" "\n", "line 1: the settings are damaged"},
        {R"({"replay":1,"seed":1,"settings":{"size":[10,10]}})" "\n", "line 1: the settings are damaged"},
        {header + "not json\n" + frame, "line 2: damaged"},
        {header + frame + frame, "line 3: frames out of order"},
        {header + R"({"f":2,"in":[["tap",1,2]]})" "\n" + frame, "line 2: a damaged frame"},
        {header + R"({"f":2,"in":[["kdown","Meta"]]})" "\n" + frame, "line 2: a damaged frame"},
        {header + R"({"f":2,"in":[["down",1e400,2]]})" "\n" + frame, "line 2: damaged"},
        {header + R"({"f":2,"do":[{"do":"dump"}]})" "\n" + frame, "line 2: a damaged frame"},
        {header + R"({"f":-2})" "\n" + frame, "line 2: a damaged frame"},
        {header + replay::EndLine(20) + frame, "line 3: a frame after the end"},
        {header + frame + replay::EndLine(3), "line 3: a damaged end"},
    };
    // A refused text yields no recording at all, even when good frames stand around the bad line,
    // and the error has to match word for word.
    for (const auto& c : cases) {
        const auto read = replay::Read(c.text);
        EXPECT_FALSE(read.recording) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

TEST(ReplayFile, AFileCutShortPlaysTheFramesItHolds) {
    const std::string header = replay::HeaderLine(SomeSettings());
    const std::string frame = replay::FrameLine(SomeFrame());
    replay::Frame later = SomeFrame();
    // 30 comes after 12, so frame order gives no reason to refuse the second frame; only the cut
    // does.
    later.f = 30;
    const std::string last = replay::FrameLine(later);
    // The first text stops halfway through its second frame with no newline, the second stops
    // after a whole frame. Neither has an end line, and both must give the single frame 12.
    for (const std::string& text : {header + frame + last.substr(0, last.size() / 2), header + frame}) {
        const auto read = replay::Read(text);
        ASSERT_TRUE(read.recording) << read.error;
        // The end stays unset when the file has no end line, which tells a cut recording from a
        // finished one.
        EXPECT_FALSE(read.recording->end);
        ASSERT_EQ(read.recording->frames.size(), 1u);
        EXPECT_EQ(read.recording->frames[0].f, 12);
    }
}

}  // namespace
