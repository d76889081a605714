/*
 * Turns calendar fields and text into one count of milliseconds on the local clock and back. The
 * getters split that count anew on each call, so nothing but the count is stored. Parse checks
 * every field through the date_text cursor before FromParts builds the value, and the JSON
 * functions go through ToString and Parse.
 */
#include "framework/time/DateTime.h"

#include "base/JsonReader.h"
#include "framework/time/DateText.h"

namespace TamoFramework {

namespace {
struct Parts {
    date::year_month_day ymd;
    date::hh_mm_ss<DateTime::Duration> hms;
};
Parts Split(DateTime::TimePoint p) {
    // Floor, not truncation: times before 1970 have a negative count, and rounding toward zero
    // would pick the next day and leave a negative time of day.
    auto day = date::floor<date::days>(p);
    return {date::year_month_day{day}, date::hh_mm_ss<DateTime::Duration>{p - day}};
}
}  // namespace

// Checks no ranges; callers pass fields that form a real date, with month and day counted from 1.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    auto d = date::local_days{date::year{year} / static_cast<unsigned>(month) / static_cast<unsigned>(day)};
    return DateTime(d + std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second));
}

DateTime DateTime::Date() const { return DateTime(date::floor<date::days>(point_)); }
int DateTime::Year() const { return static_cast<int>(Split(point_).ymd.year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Split(point_).ymd.month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Split(point_).ymd.day())); }
int DateTime::Hour() const { return static_cast<int>(Split(point_).hms.hours().count()); }
int DateTime::Minute() const { return static_cast<int>(Split(point_).hms.minutes().count()); }
int DateTime::Second() const { return static_cast<int>(Split(point_).hms.seconds().count()); }
int DateTime::DayOfWeek() const {
    return static_cast<int>(date::weekday{date::floor<date::days>(point_)}.c_encoding());
}

std::string DateTime::ToString() const {
    // Floored to seconds first, because %S would print the milliseconds as a decimal fraction.
    return date::format("%Y-%m-%d %H:%M:%S", date::floor<std::chrono::seconds>(point_));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    date_text::Cursor c{text};
    auto year = c.Number(4, 4, 1, 9999);
    // The separator found here must come again after the month, so "2026-12/23" is refused.
    const char* sep = c.Take("-") ? "-" : c.Take("/") ? "/" : nullptr;
    if (!year || !sep) return std::nullopt;
    auto month = c.Number(1, 2, 1, 12);
    if (!month || !c.Take(sep)) return std::nullopt;
    // Needs the month already checked, since it indexes the month table; 2028-02-29 passes and
    // 2026-02-29 does not.
    auto day = c.Number(1, 2, 1, date_text::DaysInMonth(*year, *month));
    if (!day || !c.Take(" ")) return std::nullopt;
    auto hour = c.Number(1, 2, 0, 23);
    auto minute = hour && c.Take(":") ? c.Number(1, 2, 0, 59) : std::nullopt;
    auto second = minute && c.Take(":") ? c.Number(1, 2, 0, 59) : std::nullopt;
    if (!second || !c.Done()) return std::nullopt;
    return FromParts(*year, *month, *day, *hour, *minute, *second);
}

void to_json(nlohmann::json& j, const DateTime& t) { j = t.ToString(); }

void ReadJson(base::JsonReader& rd, const nlohmann::json& j, DateTime& t, const std::string& path) {
    if (!j.is_string()) return rd.Fail(path, "expected a date text");
    auto parsed = DateTime::Parse(j.get_ref<const std::string&>());
    if (!parsed) return rd.Fail(path, "not a date (yyyy-MM-dd HH:mm:ss)");
    t = *parsed;
}

}  // namespace TamoFramework
