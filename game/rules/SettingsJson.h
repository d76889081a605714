#pragma once
// Loading the settings files outside the engine (the simulator, benchmarks, tests): each type reads its
// object with ReadJson; a wrong value leaves its field at the default and is one line, the rest is read.
// Defined for the three rules settings types in SettingsJson.cpp, so their users need no JSON header.
#include <string>
#include <string_view>
#include <vector>

namespace rules::settings {

// Reads `text` into `out`; returns one line per wrong value, each opening with `source`.
template <class T>
std::vector<std::string> ParseInto(std::string_view text, T& out, std::string_view source);

template <class T>
struct Loaded {
    T value;
    std::string error;  // the first wrong value, or why the file is unreadable; empty when it read cleanly
};

template <class T>
Loaded<T> LoadFile(const std::string& path, std::string_view typeName);

}  // namespace rules::settings
