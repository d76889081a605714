/*
 * Turns a recording into JSON lines and back. HeaderLine, FrameLine and EndLine write one line
 * each, newline included; Read walks the whole text, takes the header through ReadSettings and
 * every further line through ReadFrame, which hands input events to ReadEvent. Nothing read is
 * believed before it is checked: lists, counts and numbers have limits, and a helper that finds
 * something wrong returns false or nothing, which Read turns into one error naming the line.
 * Writer and reader share the event names, so a change to the format has to be made on both sides.
 */
#include "app/ReplayFile.h"

#include <array>

#include <fmt/format.h>

#include "app/Automation.h"
#include "base/JsonReader.h"
#include "engine/input/KeyNames.h"

namespace replay {

using json = nlohmann::json;
using Type = engine::Input::EventType;

namespace {

// Read never parses a line longer than this (1048576 bytes); it counts as one that holds no
// object.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr int kMaxFrame = 1 << 30;
constexpr std::size_t kMaxDrain = 1 << 16;
// Applies separately to the channels in "drain" and to the sources in "outside", in each frame.
constexpr std::size_t kMaxSources = 8;

// Used in both directions, by EventName when writing and EventType when reading. Renaming an entry
// makes existing recordings unreadable.
constexpr std::pair<Type, std::string_view> kEventNames[] = {
    {Type::PointerDown, "down"}, {Type::PointerMove, "move"}, {Type::PointerUp, "up"},
    {Type::KeyDown, "kdown"},    {Type::KeyUp, "kup"}};

std::string_view EventName(Type type) {
    for (auto [t, name] : kEventNames)
        if (t == type) return name;
    // An event type missing from the table would be written with an empty name, which EventType
    // does not find again, so a new recorded type needs an entry.
    return {};
}

std::optional<Type> EventType(const json& name) {
    for (auto [t, n] : kEventNames)
        if (name == n) return t;
    return std::nullopt;
}

// Keys carry a name and pointer events a position. A release without a position becomes just
// ["up"], the one short form ReadEvent accepts.
json EventJson(const engine::Input::QueuedEvent& e) {
    json out = json::array({EventName(e.type)});
    if (e.type == Type::KeyDown || e.type == Type::KeyUp)
        out.push_back(base::EnumName(e.key));
    else if (e.hasPosition)
        out.insert(out.end(), {e.pos.x, e.pos.y});
    return out;
}

// The entry count must match exactly: two for a key, three for a pointer event, or one for a
// release without a position. An extra entry is refused, not ignored.
std::optional<engine::Input::QueuedEvent> ReadEvent(const json& j) {
    if (!j.is_array() || j.empty()) return std::nullopt;
    const auto type = EventType(j[0]);
    if (!type) return std::nullopt;
    engine::Input::QueuedEvent e{*type, {}};
    if (*type == Type::KeyDown || *type == Type::KeyUp) {
        if (j.size() != 2 || !j[1].is_string()) return std::nullopt;
        const auto key = base::ParseEnum<engine::KeyCode>(j[1].get_ref<const std::string&>());
        if (!key) return std::nullopt;
        e.key = *key;
        return e;
    }
    // A release with three entries does not stop here; it goes on to the position code below like
    // a press or a move.
    if (*type == Type::PointerUp && j.size() == 1) {
        e.hasPosition = false;
        return e;
    }
    base::JsonReader rd("replay");
    if (j.size() != 3) return std::nullopt;
    rd.Value(j[1], e.pos.x, "x");
    rd.Value(j[2], e.pos.y, "y");
    return rd.ok() ? std::optional(e) : std::nullopt;
}

json PairJson(const std::optional<std::pair<int, int>>& p) {
    return p ? json::array({p->first, p->second}) : json(nullptr);
}

bool ReadSettings(const json& root, Settings& s) {
    base::JsonReader rd("replay");
    const json* set = rd.Object(root, "settings", "");
    if (!set) return false;
    // The seed stands beside "settings" in the header, not inside it, and a recording without one
    // is refused. The full unsigned 64-bit range is accepted.
    const auto seed = root.find("seed");
    if (seed == root.end()) return false;
    rd.Integer(*seed, s.seed, "seed", std::uint64_t{0}, UINT64_MAX);
    // Only the two build indexes of the menu and the game, 0 and 1, are accepted.
    rd.Int(*set, "scene", s.scene, "settings.", 0, 1);
    if (const auto it = set->find("habit"); it != set->end() && !it->is_null()) {
        // Gives the optional a value first, so that there is an integer for the reader to write
        // into. An absent or null field leaves it empty, meaning no habit was given.
        s.habit = 0;
        rd.Integer(*it, *s.habit, "settings.habit", 0, 1);
    }
    rd.Field(*set, "patterns", s.patterns, "settings.");
    if (const auto it = set->find("redVersion"); it != set->end() && !it->is_null()) {
        s.redVersion = false;
        rd.Value(*it, *s.redVersion, "settings.redVersion");
    }
    rd.Field(*set, "simHost", s.simHost, "settings.");
    rd.Field(*set, "language", s.language, "settings.");
    if (s.language != "zh" && s.language != "en") rd.Fail("settings.language", "is zh or en");
    // The file keeps the size as one list, [width, height], while Settings has two fields. Both
    // sides must lie from 64 to 16384, ends included.
    std::array<int, 2> size{s.width, s.height};
    rd.Field(*set, "size", size, "settings.");
    s.width = size[0], s.height = size[1];
    if (s.width < 64 || s.height < 64 || s.width > 16384 || s.height > 16384) rd.Fail("settings.size", "out of range");
    if (const auto it = set->find("safeArea"); it != set->end() && !it->is_null()) {
        // Starting at -1 makes insets that were never filled in fail the range check below, which
        // allows 0 to 640.
        std::array<int, 2> insets{-1, -1};
        rd.Value(*it, insets, "settings.safeArea");
        if (insets[0] < 0 || insets[1] < 0 || insets[0] > 640 || insets[1] > 640)
            rd.Fail("settings.safeArea", "out of range");
        s.safeArea = std::pair{insets[0], insets[1]};
    }
    rd.Field(*set, "fresh", s.fresh, "settings.");
    return rd.ok();
}

// One frame line into `frame`; false when it is damaged.
bool ReadFrame(const json& root, Frame& frame) {
    base::JsonReader rd("replay");
    // Valid frame numbers start at 0, so a value still at -1 after the read means that no number
    // was found.
    frame.f = -1;
    rd.Int(root, "f", frame.f, "", 0, kMaxFrame);
    if (const json* drain = rd.Object(root, "drain", "")) {
        if (drain->size() > kMaxSources) return false;
        for (const auto& [channel, n] : drain->items()) rd.Integer(n, frame.drain[channel], "drain." + channel, std::size_t{0}, kMaxDrain);
    }
    if (!rd.ok() || frame.f < 0) return false;
    if (const json* in = rd.Array(root, "in", ""))
        for (const json& e : *in) {
            const auto event = ReadEvent(e);
            if (!event) return false;
            frame.in.push_back(*event);
        }
    if (const json* commands = rd.Array(root, "do", ""))
        for (const json& c : *commands) {
            // Only commands that IsDirectCommand accepts may stand in a recording. One other entry
            // makes the whole frame damaged, so Replayer is never handed it.
            if (!c.is_object() || !c.contains("do") || !c["do"].is_string() || !IsDirectCommand(c["do"].get<std::string>()))
                return false;
            frame.commands.push_back(c);
        }
    if (const json* outside = rd.Object(root, "outside", "")) {
        if (outside->size() > kMaxSources) return false;
        for (const auto& [source, answers] : outside->items()) {
            if (!answers.is_array() || answers.size() > base::kMaxJsonList) return false;
            frame.outside[source] = answers.get<std::vector<json>>();
        }
    }
    return rd.ok();
}

}  // namespace

std::string HeaderLine(const Settings& s) {
    // The ordered variant keeps keys in the order they are added, so "replay" opens the line; the
    // plain json type would sort them.
    nlohmann::ordered_json j;
    j["replay"] = kVersion;
    j["seed"] = s.seed;
    // A braced list whose entries are all pairs starting with a string becomes a JSON object. The
    // inner size list starts with a number and so stays an array.
    j["settings"] = {{"scene", s.scene},
                     {"habit", s.habit ? json(*s.habit) : json(nullptr)},
                     {"patterns", s.patterns},
                     {"redVersion", s.redVersion ? json(*s.redVersion) : json(nullptr)},
                     {"simHost", s.simHost},
                     {"language", s.language},
                     {"size", {s.width, s.height}},
                     {"safeArea", PairJson(s.safeArea)},
                     {"fresh", s.fresh}};
    return j.dump() + "\n";
}

// Empty parts are left out: a frame 7 that only has a drain gives "f" and "drain" and nothing
// else. ReadFrame accepts such lines because it treats the missing parts as empty.
std::string FrameLine(const Frame& frame) {
    nlohmann::ordered_json j;
    j["f"] = frame.f;
    if (!frame.drain.empty()) j["drain"] = frame.drain;
    if (!frame.in.empty()) {
        json in = json::array();
        for (const auto& e : frame.in) in.push_back(EventJson(e));
        j["in"] = std::move(in);
    }
    if (!frame.commands.empty()) j["do"] = frame.commands;
    if (!frame.outside.empty()) j["outside"] = frame.outside;
    // Bytes that are not valid UTF-8 are replaced instead of making dump() throw, so odd text in a
    // command or an answer cannot stop the recording.
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string EndLine(int f) {
    nlohmann::ordered_json j;
    j["f"] = f;
    j["end"] = true;
    return j.dump() + "\n";
}

// The line views point into `text`, while the returned recording holds its own copies, so the
// caller may drop the text afterwards.
ReadResult Read(std::string_view text) {
    std::size_t at = 0;
    int number = 0;
    // Hands out one line without its newline and moves `at` past it. With "ab\nc" the first call
    // gives "ab" and sets `at` to 3, the second gives "c" and sets it to 4, the third returns
    // false.
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        const std::size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        ++number;
        return true;
    };
    auto fail = [&](std::string_view what) { return ReadResult{std::nullopt, fmt::format("line {}: {}", number, what)}; };

    std::string_view line;
    if (!nextLine(line)) return {std::nullopt, "empty: not a recording"};
    // Parsing with exceptions off yields a discarded value for bad JSON. That is not an object, so
    // one test covers broken, overlong and wrongly typed lines.
    const json header = line.size() > kMaxLine ? json() : json::parse(line, nullptr, false);
    if (!header.is_object() || !header.contains("replay")) return fail("not a recording");
    const json& version = header["replay"];
    if (!version.is_number_integer() || version.get<std::int64_t>() < 1) return fail("not a recording version");
    if (version.get<std::int64_t>() > kVersion)
        return fail(fmt::format("recorded by a newer version (file version {}, this game reads up to {})",
                                version.dump(), kVersion));
    Recording rec;
    if (!ReadSettings(header, rec.settings)) return fail("the settings are damaged");
    while (nextLine(line)) {
        // Blank lines are skipped but still counted, so the number in an error matches the one a
        // text editor shows.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        // True only for a final line with no newline after it. FrameLine and EndLine always add
        // one, so its absence marks a write that may not have finished.
        const bool last = at >= text.size() && text.back() != '\n';
        const json j = line.size() > kMaxLine ? json() : json::parse(line, nullptr, false);
        // A kill mid-write leaves the last line unfinished: what came before it still plays.
        if (!j.is_object() && last) break;
        if (!j.is_object()) return fail("damaged");
        if (rec.end) return fail("a frame after the end");
        Frame frame;
        if (j.contains("end")) {
            // The end may carry the same number as the last frame, since the game can quit on a
            // frame that had input; only a smaller number is refused.
            if (!ReadFrame(j, frame) || j["end"] != true || (!rec.frames.empty() && frame.f < rec.frames.back().f))
                return fail("a damaged end");
            rec.end = frame.f;
            continue;
        }
        if (!ReadFrame(j, frame)) {
            // An unfinished last line may still parse as an object. If it does not hold up as a
            // frame, it is dropped like any other cut-off line.
            if (last) break;
            return fail("a damaged frame");
        }
        // Equal numbers are refused too. Replayer waits for the next line's number to come up
        // exactly, so a line numbered too low would never play and would hold back all those after
        // it.
        if (!rec.frames.empty() && frame.f <= rec.frames.back().f) return fail("frames out of order");
        rec.frames.push_back(std::move(frame));
    }
    return {std::move(rec), ""};
}

}  // namespace replay
