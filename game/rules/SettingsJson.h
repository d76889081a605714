#pragma once
// Loading the settings files outside the engine (the simulator, benchmarks, tests): each type reads its
// object with ReadJson; a wrong value leaves its field at the default and is one line, the rest is read.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonReader.h"

namespace rules::settings {

// Reads `text` into `out`; returns one line per wrong value, each opening with `source`.
template <class T>
std::vector<std::string> ParseInto(std::string_view text, T& out, std::string_view source) {
    base::JsonReader rd(source);
    if (const auto* root = rd.Root(text)) ReadJson(rd, *root, out, "");
    return rd.errors();
}

template <class T>
struct Loaded {
    T value;
    std::string error;  // the first wrong value, or why the file is unreadable; empty when it read cleanly
};

template <class T>
Loaded<T> LoadFile(const std::string& path, std::string_view typeName) {
    Loaded<T> r;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        r.error = std::string(typeName) + ": cannot read " + path + "; using defaults";
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (auto errors = ParseInto(ss.str(), r.value, path); !errors.empty()) r.error = errors.front();
    return r;
}

}  // namespace rules::settings
