/*
 * Turns loosely typed answer values into a bool or a date-time. The two readers differ in what a
 * bad value costs: a wrong flag fails the caller's reader, while a bad time is logged and skipped.
 * Seconds does the type and range checks for the time reader.
 */
#include "net/game_service/CpAnswerFields.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "engine/core/Log.h"
#include "framework/time/TimeManager.h"

namespace game {

namespace {
// Year 1 to year 9999, the range of a date-time.
constexpr std::int64_t kFirstSecond = -62135596800, kLastSecond = 253402300799;

std::optional<std::int64_t> Seconds(const nlohmann::json& v) {
    std::int64_t s = 0;
    // nlohmann counts unsigned numbers as integers too, so they are excluded here and take the
    // branch below.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        s = v.get<std::int64_t>();
    } else if (v.is_number_unsigned()) {
        // Compared before the cast: a value past the signed range would turn negative and could
        // pass as an early date.
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(kLastSecond)) return std::nullopt;
        s = static_cast<std::int64_t>(v.get<std::uint64_t>());
    } else if (v.is_string()) {
        const std::string& t = v.get_ref<const std::string&>();
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), s);
        // from_chars stops at the first character it can't use, so "12a" and "1.5" are refused by
        // the end check.
        if (t.empty() || ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (s < kFirstSecond || s > kLastSecond) return std::nullopt;
    return s;
}
}  // namespace

void ReadFlag(base::JsonReader& r, const nlohmann::json& obj, const char* key, bool& out, const std::string& at) {
    // A missing flag is no error: `out` keeps its value and `r` stays good.
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (it->is_boolean()) {
        out = it->get<bool>();
    } else if (it->is_number()) {
        out = *it == 1;
    } else {
        r.Fail(at + key, "expected a number");
    }
}

void ReadServerTime(const nlohmann::json& obj, const char* key, TamoFramework::DateTime& out, std::string_view who) {
    auto it = obj.find(key);
    const std::optional<std::int64_t> s = it == obj.end() ? std::nullopt : Seconds(*it);
    if (!s) return engine::LogF("{}: {} is missing or not whole seconds; the previous time is kept", who, key);
    out = TamoFramework::TimeManager::GetTime(*s * 1000);
}

}  // namespace game
