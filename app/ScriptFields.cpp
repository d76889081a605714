#include "app/ScriptFields.h"

#include <cmath>

#include <fmt/format.h>

namespace script {

using json = nlohmann::json;

namespace {
const json& Field(const json& cmd, const char* key) {
    auto it = cmd.find(key);
    if (it == cmd.end()) throw Error{fmt::format("\"{}\" is missing", key)};
    return *it;
}
}  // namespace

int Int(const json& cmd, const char* key, int lo, int hi) {
    const json& v = Field(cmd, key);
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        throw Error{fmt::format("\"{}\" must be an integer from {} to {}", key, lo, hi)};
    return v.get<int>();
}

float Num(const json& cmd, const char* key, float lo, float hi) {
    const json& v = Field(cmd, key);
    // The range check is on the double, so a huge value cannot become an infinite float.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
        throw Error{fmt::format("\"{}\" must be a number from {} to {}", key, lo, hi)};
    return v.get<float>();
}

std::string Text(const json& cmd, const char* key) {
    const json& v = Field(cmd, key);
    if (!v.is_string()) throw Error{fmt::format("\"{}\" must be a string", key)};
    return v.get<std::string>();
}

const json& List(const json& cmd, const char* key, std::size_t min, std::size_t max) {
    const json& v = Field(cmd, key);
    if (!v.is_array() || v.size() < min || v.size() > max)
        throw Error{min == max ? fmt::format("\"{}\" must list {} entries", key, min)
                               : fmt::format("\"{}\" must list {} to {} entries", key, min, max)};
    return v;
}

}  // namespace script
