#include "framework/time/TimeManager.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <sstream>
#include <vector>

#include "base/Trim.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"

namespace TamoFramework {

namespace {
using std::chrono::milliseconds;

std::string& Url() {
    static std::string url = TimeManager::kDefaultTimeSourceUrl;
    return url;
}

// Null: UTC (no tz database available).
const date::time_zone*& Zone() {
    static const date::time_zone* zone = [] () -> const date::time_zone* {
        try {
            return date::current_zone();
        } catch (const std::exception& e) {
            engine::LogF("time: no local time zone ({}); using UTC", e.what());
            return nullptr;
        }
    }();
    return zone;
}

DateTime ToLocal(date::sys_time<milliseconds> t) {
    if (const date::time_zone* z = Zone()) return DateTime(z->to_local(t));
    return DateTime(DateTime::TimePoint(t.time_since_epoch()));
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Reads all of `text` with the format as a UTC instant.
std::optional<date::sys_seconds> ParseExact(const std::string& text, const char* format) {
    std::istringstream in(text);
    date::sys_seconds t;
    in >> date::parse(format, t);
    if (!in || in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    return t;
}

std::string Two(std::int64_t v) { return fmt::format("{:02}", v); }
}  // namespace

void TimeManager::Init() { now_ = DeviceNow(); }

void TimeManager::OnStart() { StartRoutine(Poll()); }

engine::Routine TimeManager::Poll() {
    for (;;) {
        if (Url().empty()) {
            now_ = DeviceNow();
        } else {
            auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
            engine::HttpRequest request;
            request.url = Url();
            request.followRedirects = true;
            engine::Http::Send(std::move(request), [answer](const engine::HttpResponse& r) { *answer = r; });
            // A named awaiter with a plain pointer capture: g++ 12 destroys temporaries of a co_await
            // expression twice, which a shared_ptr captured in a temporary lambda does not survive.
            engine::Until answered([a = answer.get()] { return a->has_value(); });
            co_await answered;
            now_ = FromAnswer(**answer);
        }
        co_await engine::RealSeconds(1.f);
    }
}

DateTime TimeManager::FromAnswer(const engine::HttpResponse& answer) {
    // The site being unreachable is worth one line when it starts, not one a second.
    static bool failing = false;
    if (!answer.ok()) {
        if (!failing) engine::LogF("time: {} cannot be reached ({}); using the device clock", Url(), answer.error);
        failing = true;
        return DeviceNow();
    }
    failing = false;
    auto header = answer.Header("Date");
    if (!header || header->empty()) {
        engine::Log("DATE is null");
        return DeviceNow();
    }
    DateTime device = DeviceNow();
    return ParseDateHeader(*header).value_or(device);
}

std::optional<DateTime> TimeManager::ParseDateHeader(std::string_view header) {
    const std::string t(base::Trim(header));
    std::string upper = t;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    std::optional<date::sys_seconds> instant;
    if (Contains(upper, "GMT") && !Contains(t, "+0")) {
        instant = ParseExact(t, "%a, %d %b %Y %H:%M:%S GMT");
    } else {
        if (Contains(t, "+") || Contains(t, "-")) {
            // A numeric offset stands where GMT would; a stray "GMT" beside it is dropped.
            std::string noGmt;
            for (std::size_t i = 0; i < t.size(); ++i) {
                if (t.compare(i, 3, "GMT") == 0) {
                    i += 2;
                    continue;
                }
                noGmt += t[i];
            }
            noGmt = std::string(base::Trim(noGmt));
            instant = ParseExact(noGmt, "%a, %d %b %Y %H:%M:%S %z");
            if (!instant) instant = ParseExact(noGmt, "%a, %d %b %Y %H:%M:%S %Ez");
        }
        if (!instant) return DateTime::Parse(t);  // a plain date text is local time already
    }
    if (!instant) return std::nullopt;
    return ToLocal(*instant);
}

DateTime TimeManager::DeviceNow() {
    return ToLocal(date::floor<milliseconds>(std::chrono::system_clock::now()));
}

DateTime TimeManager::GetToday() { return DeviceNow().Date(); }

DateTime TimeManager::GetMondayDate(DateTime someDate) {
    int day = someDate.DayOfWeek();
    return someDate.AddDays(-(day == 0 ? 6 : day - 1));
}

DateTime TimeManager::GetSundayDate(DateTime someDate) {
    int day = someDate.DayOfWeek();
    return someDate.AddDays(day == 0 ? 0 : 7 - day);
}

int TimeManager::GetLeftTime(std::string_view timeEndStr) {
    DateTime end = now_;
    if (!timeEndStr.empty()) {
        if (auto parsed = DateTime::Parse(timeEndStr))
            end = *parsed;
        else
            engine::LogF("time: '{}' is not a date (yyyy-MM-dd HH:mm:ss); reading it as now", timeEndStr);
    }
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - now_).count();
    return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
}

std::string TimeManager::ConvertSecondsToHmsTimeString(std::int64_t s) {
    if (s < 3600) return Two(s % 3600 / 60) + ":" + Two(s % 60);
    return ConvertSecondsToHms(s);
}

std::string TimeManager::ConvertSecondsToHms(std::int64_t s) {
    return Two(s / 3600) + ":" + Two(s % 3600 / 60) + ":" + Two(s % 60);
}

std::string TimeManager::ConvertSecondsToDHM(std::int64_t s, std::string_view param) {
    std::int64_t days = s / 86400, hours = s % 86400 / 3600, minutes = s % 3600 / 60;
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        auto bar = param.find('|', start);
        pieces.push_back(param.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    if (pieces.size() >= 3)
        return fmt::format("{}{}{}{}{}{}", Two(days), pieces[0], Two(hours), pieces[1], Two(minutes), pieces[2]);
    if (param.empty()) return Two(days) + ":" + Two(hours) + ":" + Two(minutes);
    return fmt::format("{}{}{}{}{}", Two(days), param, Two(hours), param, Two(minutes));
}

DateTime TimeManager::GetTime(std::int64_t timestamp) {
    // Each instant with its own offset, so stamps on either side of a daylight-saving change stay right.
    return ToLocal(date::sys_time<milliseconds>(milliseconds(timestamp)));
}

DateTime TimeManager::GetTime(std::string_view timestamp) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), value);
    if (ec != std::errc() || end != timestamp.data() + timestamp.size()) {
        engine::LogF("time: '{}' is not a time stamp; reading it as 0", timestamp);
        value = 0;
    }
    return GetTime(value);
}

std::int64_t TimeManager::GetNowTimeStamp() {
    return date::floor<milliseconds>(std::chrono::system_clock::now()).time_since_epoch().count();
}

void TimeManager::SetTimeSourceUrl(std::string url) { Url() = std::move(url); }

bool TimeManager::SetTimeZone(std::string_view name) {
    try {
        Zone() = name.empty() ? date::current_zone() : date::locate_zone(name);
        return true;
    } catch (const std::exception& e) {
        engine::LogF("time: unknown time zone '{}' ({})", name, e.what());
        return false;
    }
}

}  // namespace TamoFramework
