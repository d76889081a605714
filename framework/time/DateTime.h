#pragma once
// A local (wall-clock) date and time with millisecond resolution. Default value: the minimum date,
// 0001-01-01 00:00:00. Stored in records as "yyyy-MM-dd HH:mm:ss" text.
#include <date/date.h>
#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {
class JsonReader;
}

namespace TamoFramework {

class DateTime {
public:
    using Duration = std::chrono::milliseconds;
    using TimePoint = date::local_time<Duration>;

    DateTime() = default;
    explicit DateTime(TimePoint point) : point_(point) {}
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime MinValue() { return DateTime(); }

    TimePoint point() const { return point_; }
    // Midnight of the same day.
    DateTime Date() const;
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Sunday = 0 ... Saturday = 6.
    int DayOfWeek() const;

    DateTime AddDays(int days) const { return DateTime(point_ + date::days(days)); }
    DateTime AddSeconds(std::int64_t seconds) const { return DateTime(point_ + std::chrono::seconds(seconds)); }
    DateTime AddMilliseconds(std::int64_t ms) const { return DateTime(point_ + Duration(ms)); }
    Duration operator-(const DateTime& o) const { return point_ - o.point_; }

    auto operator<=>(const DateTime&) const = default;
    bool operator==(const DateTime&) const = default;

    // "yyyy-MM-dd HH:mm:ss" (milliseconds dropped).
    std::string ToString() const;
    // Reads "yyyy-MM-dd HH:mm:ss" or "yyyy/MM/dd HH:mm:ss", the whole text; nothing otherwise.
    static std::optional<DateTime> Parse(std::string_view text);

private:
    TimePoint point_{date::local_days{date::year{1} / 1 / 1}};
};

void to_json(nlohmann::json& j, const DateTime& t);
// A stored date: anything but a readable date text is an error and leaves `t` as it was.
void ReadJson(base::JsonReader& rd, const nlohmann::json& j, DateTime& t, const std::string& path);

}  // namespace TamoFramework
