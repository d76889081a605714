/*
 * Reads single fields out of a script command and throws script::Error, naming the field, when one
 * is missing, of the wrong type or out of range. Each reader goes through Field, so a missing key
 * gives the same message everywhere.
 */
#include "app/ScriptFields.h"

#include <fmt/format.h>

#include "base/JsonReader.h"

namespace script {

using json = nlohmann::json;

namespace {
// The reference points into `cmd`, which must outlive it; the same holds for what List returns.
const json& Field(const json& cmd, const char* key) {
    auto it = cmd.find(key);
    if (it == cmd.end()) throw Error{fmt::format("\"{}\" is missing", key)};
    return *it;
}
}  // namespace

int Int(const json& cmd, const char* key, int lo, int hi) {
    base::JsonReader rd("script");
    int v = 0;
    rd.Integer(Field(cmd, key), v, key, lo, hi);
    if (!rd.ok()) throw Error{fmt::format("\"{}\" must be an integer from {} to {}", key, lo, hi)};
    return v;
}

float Num(const json& cmd, const char* key, float lo, float hi) {
    base::JsonReader rd("script");
    // The range check is on the double, so a huge value cannot become an infinite float.
    double v = lo - 1.0;
    // `v` starts below the range, so a value that could not be read fails the check that follows.
    rd.Value(Field(cmd, key), v, key);
    // Written as a negated "inside" test so that NaN, for which both comparisons are false, is
    // refused.
    if (!(v >= lo && v <= hi)) throw Error{fmt::format("\"{}\" must be a number from {} to {}", key, lo, hi)};
    return static_cast<float>(v);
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
