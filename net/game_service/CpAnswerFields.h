#pragma once
// Readers of the game service's answer values that the typed reader has no form for: flags sent as numbers
// (true only for 1) and server times in Unix seconds.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/JsonReader.h"
#include "framework/time/DateTime.h"

namespace game {

// A flag: the number 1 (or true) is true, any other number (or false) false; another type fails `r`.
void ReadFlag(base::JsonReader& r, const nlohmann::json& obj, const char* key, bool& out, const std::string& at);

// A time in Unix seconds, as an integer or a decimal text, turned into local time. A missing or unreadable
// value keeps `out` as it was, with one log line naming `who` and the key: the previous time stays the
// better guess, and the answer's other values are still taken.
void ReadServerTime(const nlohmann::json& obj, const char* key, TamoFramework::DateTime& out, std::string_view who);

}  // namespace game
