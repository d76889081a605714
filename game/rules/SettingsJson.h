#pragma once
// Loading the settings files: each type parses its text with base::JsonReader, and a file that fails in
// any way yields the defaults and one line.
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "base/JsonReader.h"

namespace rules::settings {

using json = nlohmann::json;

// Parses `text` into a fresh T; on any error `out` is the default T and the error is returned.
template <class T>
std::string ParseInto(std::string_view text, T& out) {
    T value;
    std::string error = T::Parse(text, value);
    out = error.empty() ? std::move(value) : T{};
    return error;
}

template <class T>
struct Loaded {
    T value;
    std::string error;  // empty when the file was read and parsed cleanly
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
    r.error = ParseInto(ss.str(), r.value);
    if (!r.error.empty()) r.error += " (" + path + "); using defaults";
    return r;
}

// For the engine's settings registry, which parses with get_to and catches json exceptions.
template <class T>
void FromJsonOrThrow(const json& j, T& out) {
    std::string error = ParseInto(j.dump(), out);
    if (!error.empty()) throw json::other_error::create(501, error, &j);
}

}  // namespace rules::settings
