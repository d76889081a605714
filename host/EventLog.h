#pragma once
// The host's record of what the game tracked: one JSON line per call appended to events.jsonl,
// {"time":<unix ms>,"kind":"track"|"userAdd","event":<name>,"params":{...}}.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

class EventLog {
public:
    using Clock = std::function<std::int64_t()>;  // unix milliseconds
    EventLog(std::string path, Clock clock);

    // `text` is the game's JSON array [name] or [name, {params}].
    void Track(const std::string& text);
    // `text` is the game's JSON object of user properties.
    void UserAdd(const std::string& text);
    // The lines written since the last call (the newest kMaxRecent: a window run never takes them).
    static constexpr std::size_t kMaxRecent = 1000;
    std::vector<nlohmann::ordered_json> TakeRecent();

private:
    void Write(const char* kind, std::string event, nlohmann::ordered_json params);

    std::string path_;
    Clock clock_;
    std::vector<nlohmann::ordered_json> recent_;
};

std::int64_t UnixMillis();

}  // namespace host
