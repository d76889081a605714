#pragma once
// Reading the settings files without exceptions: missing keys keep their defaults, a value of the wrong
// type is an error naming its path, and a file that fails in any way yields the defaults and one line.
#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace rules::settings {

using json = nlohmann::json;

class Reader {
public:
    explicit Reader(std::string_view typeName) : type_(typeName) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void Fail(const std::string& path, std::string_view what) {
        if (error_.empty()) error_ = type_ + ": " + path + ": " + std::string(what);
    }

    // The root object of `text`, or null (with the error set).
    const json* Root(std::string_view text) {
        doc_ = json::parse(text.begin(), text.end(), nullptr, false);
        if (doc_.is_discarded()) {
            Fail("file", "is not valid JSON");
            return nullptr;
        }
        if (!doc_.is_object()) {
            Fail("file", "is not a JSON object");
            return nullptr;
        }
        return &doc_;
    }

    // Each reader leaves `out` unchanged when the key is absent.
    void Int(const json& obj, const char* key, int& out, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number_integer()) return Fail(at + key, "expected an integer");
        auto v = it->get<std::int64_t>();
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            return Fail(at + key, "integer out of range");
        if (v < INT_MIN || v > INT_MAX) return Fail(at + key, "integer out of range");
        out = static_cast<int>(v);
    }
    void String(const json& obj, const char* key, std::string& out, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) return Fail(at + key, "expected a string");
        out = it->get<std::string>();
    }
    // The array under key, or null when absent (or wrong, with the error set).
    const json* Array(const json& obj, const char* key, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_array()) {
            Fail(at + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }
    const json* Object(const json& obj, const char* key, const std::string& at) {
        auto it = obj.find(key);
        if (it == obj.end()) return nullptr;
        if (!it->is_object()) {
            Fail(at + key, "expected an object");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string type_;
    std::string error_;
    json doc_;
};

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
