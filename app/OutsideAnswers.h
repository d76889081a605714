#pragma once
// Answers the game's course depends on that come from outside its frames: the in-process services' clocks
// (read on their own threads) and the simulated host's answers to static calls (some are snapshots its
// worker thread keeps fresh). A recording keeps each source's answers in the order they were given; a
// replay gives those back in that order instead of the live ones.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace replay {

using Answers = std::map<std::string, std::vector<nlohmann::json>>;  // by source

// The answer of `source`: `live`, kept when recording; the next recorded one when replaying (`live` once
// they run out, with one log line). Thread-safe.
nlohmann::json Outside(const std::string& source, nlohmann::json live);
// Replaying from here on, with the recorded answers of every source.
void ReplayAnswers(Answers recorded);
bool replaying();
// The answers kept since the last call (recording; nothing while replaying).
Answers TakeAnswers();

}  // namespace replay
