#pragma once
// Every field of a script command is read here, checked against its range, so a bad command fails before
// it changes anything. The runner prints the error as one line and goes on.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace script {

struct Error {
    std::string what;
};

int Int(const nlohmann::json& cmd, const char* key, int lo, int hi);
float Num(const nlohmann::json& cmd, const char* key, float lo, float hi);
std::string Text(const nlohmann::json& cmd, const char* key);
// An array of `min` to `max` entries.
const nlohmann::json& List(const nlohmann::json& cmd, const char* key, std::size_t min, std::size_t max);

// `record` with the fields of `patch` over it; the record itself is left alone.
template <class T>
T Patched(const T& record, const nlohmann::json& patch, const char* name) {
    if (!patch.is_object()) throw Error{std::string("\"") + name + "\" must be an object"};
    nlohmann::json j = record;
    j.update(patch);
    try {
        return j.get<T>();
    } catch (const nlohmann::json::exception& ex) {
        throw Error{std::string(name) + ": " + ex.what()};
    }
}

}  // namespace script
