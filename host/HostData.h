#pragma once
// The simulated host's data, from host.json in the data directory: the keys the game reads through getData
// plus the host's own knobs. A file that is missing reads as {}; one that is too big, not JSON or of the
// wrong types reads as {} with one log line.
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace host {

struct HostData {
    nlohmann::json data = nlohmann::json::object();  // what getData answers
    double videoFailRate = 0;                         // "videoFailRate": share of videos that fail to load
};

inline constexpr std::size_t kMaxHostDataBytes = 64 * 1024;

HostData ParseHostData(const std::string& text);
// `edition` ("reward" or "plain") overrides "kIsRedVersion" when given.
HostData ReadHostData(const std::string& path, const std::optional<bool>& redVersion);

}  // namespace host
