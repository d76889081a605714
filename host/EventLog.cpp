/*
 * Checks the JSON text of each tracked event, appends it as one line to a file and keeps a copy in
 * memory until TakeRecent. Track and UserAdd both end in Write, and malformed text still gives a
 * line, with empty params.
 */
#include "host/EventLog.h"

#include <chrono>
#include <fstream>

#include "engine/core/Log.h"

namespace host {

using ojson = nlohmann::ordered_json;

std::int64_t UnixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

EventLog::EventLog(std::string path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {}

void EventLog::Track(const std::string& text) {
    // With exceptions off, bad JSON gives a discarded value, which fails the array test below.
    const ojson doc = ojson::parse(text, nullptr, false);
    const bool named = doc.is_array() && !doc.empty() && doc.size() <= 2 && doc[0].is_string();
    const bool paramsOk = named && (doc.size() == 1 || doc[1].is_object());
    if (!paramsOk) {
        engine::LogF("host: track text is not [name] or [name, {{params}}]: {}", text);
        // The name survives when only the params are wrong: ["a", 5] is written as event a with
        // {}.
        return Write("track", named ? doc[0].get<std::string>() : "", ojson::object());
    }
    Write("track", doc[0].get<std::string>(), doc.size() == 2 ? doc[1] : ojson::object());
}

void EventLog::UserAdd(const std::string& text) {
    ojson doc = ojson::parse(text, nullptr, false);
    if (!doc.is_object()) {
        engine::LogF("host: userAdd text is not a JSON object: {}", text);
        doc = ojson::object();
    }
    Write("userAdd", "userAdd", std::move(doc));
}

std::vector<ojson> EventLog::TakeRecent() {
    std::vector<ojson> out;
    out.swap(recent_);
    return out;
}

void EventLog::Write(const char* kind, std::string event, ojson params) {
    ojson line{{"time", clock_()}, {"kind", kind}, {"event", std::move(event)}, {"params", std::move(params)}};
    std::ofstream out(path_, std::ios::app);
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    out << line.dump(-1, ' ', false, ojson::error_handler_t::replace) << '\n';
    if (!out) engine::LogF("host: cannot append to {}", path_);
    if (recent_.size() == kMaxRecent) recent_.erase(recent_.begin());
    recent_.push_back(std::move(line));
}

}  // namespace host
