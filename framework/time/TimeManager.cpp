/*
 * Keeps a running local time: an anchor time plus what the steady clock has counted since that
 * anchor was set. Init anchors it on the device clock, Update moves it on, and the Poll routine
 * sets new anchors from HTTP answers or from the device clock. SetNow may move the time either
 * way, while RunFrom and Update only move it forward. The rest converts headers, time stamps and
 * second counts, sharing one time zone and one source address.
 */
#include "framework/time/TimeManager.h"

#include <date/tz.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <vector>

#include "base/Trim.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "framework/time/DateText.h"

namespace TamoFramework {

namespace {
using std::chrono::milliseconds;

std::string& Url() {
    static std::string url = TimeManager::kDefaultTimeSourceUrl;
    return url;
}

// Null: UTC (no tz database available).
const date::time_zone*& Zone() {
    // The lambda runs once, on first use, and turns a failed lookup into null. The pointer is
    // returned by reference so that SetTimeZone can replace it.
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
    // Without a zone the UTC count is taken over unchanged as local time.
    return DateTime(DateTime::TimePoint(t.time_since_epoch()));
}

std::optional<DateTime> Plausible(DateTime t) {
    if (t.Year() < TimeManager::kFirstPlausibleYear || t.Year() > TimeManager::kLastPlausibleYear) return std::nullopt;
    return t;
}

// Two is a minimum width: 5 gives "05" and 123 stays "123".
std::string Two(std::int64_t v) { return fmt::format("{:02}", v); }
}  // namespace

void TimeManager::Init() { SetNow(DeviceNow()); }

void TimeManager::SetNow(DateTime t) {
    // Clearing the flag lets the next network answer set the time outright again, even backwards.
    onNetworkTime_ = false;
    now_ = t;
    anchor_ = t;
    anchorSteady_ = std::chrono::steady_clock::now();
}

void TimeManager::RunFrom(DateTime t) {
    anchor_ = t;
    anchorSteady_ = std::chrono::steady_clock::now();
    // If t lies behind, Now stands still until the anchor catches up: with Now at 12:00:05 and t
    // at 12:00:03, it holds for two seconds.
    now_ = std::max(now_, t);
}

void TimeManager::Update() {
    const auto ran = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - anchorSteady_);
    // Counted from the anchor instead of adding up frames, so rounding to milliseconds does not
    // build up.
    now_ = std::max(now_, anchor_.AddMilliseconds(ran.count()));
}

void TimeManager::OnStart() { StartRoutine(Poll()); }

// Endless loop of ask, wait for the answer, apply it, then pause. The address is read anew each
// round, so a changed setting takes effect at the next one.
engine::Routine TimeManager::Poll() {
    constexpr auto kInterval = std::chrono::seconds(1), kLongestWait = std::chrono::seconds(64);
    auto wait = kInterval;
    for (;;) {
        if (Url().empty()) {
            RunFrom(DeviceNow());
        } else {
            // Shared with the callback, which keeps the slot alive even if this routine is gone
            // when the answer arrives.
            auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
            engine::HttpRequest request;
            request.method = engine::HttpMethod::Head;
            request.url = Url();
            request.followRedirects = true;
            engine::Http::Send(std::move(request), [answer](const engine::HttpResponse& r) { *answer = r; });
            // A named awaiter with a plain pointer capture: g++ 12 destroys temporaries of a co_await
            // expression twice, which a shared_ptr captured in a temporary lambda does not survive.
            engine::Until answered([a = answer.get()] { return a->has_value(); });
            co_await answered;
            if (auto learned = FromAnswer(**answer)) {
                // The first answer corrects the device's guess, either way; from then on Now only runs on.
                if (onNetworkTime_) RunFrom(*learned);
                else SetNow(*learned);
                // Must come after SetNow, which clears the flag.
                onNetworkTime_ = true;
                wait = kInterval;
            } else {
                // A device clock behind Now is ignored; Update keeps running from the old anchor.
                if (DeviceNow() > now_) RunFrom(DeviceNow());
                // Successive failures wait 2, 4, 8 and so on up to 64 seconds; one good answer
                // brings the wait back to 1.
                wait = std::min<std::chrono::seconds>(wait * 2, kLongestWait);
            }
        }
        // Real time on the steady clock: a headless run's frames come far faster than 60 a second.
        const auto until = std::chrono::steady_clock::now() + wait;
        engine::Until waited([until] { return std::chrono::steady_clock::now() >= until; });
        co_await waited;
    }
}

std::optional<DateTime> TimeManager::FromAnswer(const engine::HttpResponse& answer) {
    // Each kind of failure is worth one line when it starts, not one a second.
    static bool unreachable = false, badHeader = false;
    // An unreachable site leaves badHeader alone, so a run of bad headers broken only by lost
    // connections is still logged once.
    if (!answer.ok()) {
        if (!unreachable) engine::LogF("time: {} cannot be reached ({}); using the device clock", Url(), answer.error);
        unreachable = true;
        return std::nullopt;
    }
    unreachable = false;
    auto header = answer.Header("Date");
    auto learned = header ? ParseDateHeader(*header) : std::nullopt;
    if (!learned && !badHeader) {
        if (!header || header->empty())
            engine::Log("DATE is null");
        else
            engine::LogF("time: the Date header '{}' is not a plausible date; using the device clock",
                         header->substr(0, 64));
    }
    // A good header rearms the log line for the next bad one.
    badHeader = !learned;
    return learned;
}

// Reads field by field; a failed step leaves an empty optional that makes the later steps fail
// too, so one check covers several fields.
std::optional<DateTime> TimeManager::ParseDateHeader(std::string_view header) {
    static constexpr std::array<std::string_view, 7> kDays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<std::string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string_view t = base::Trim(header);
    if (auto local = DateTime::Parse(t)) return Plausible(*local);  // a plain date text is local time already
    date_text::Cursor c{t};
    auto weekday = c.Name(kDays);
    // Only a rough limit of 31, as month and year come later in the text; the real month length is
    // checked once they are known.
    auto day = weekday && c.Take(", ") ? c.Number(1, 2, 1, 31) : std::nullopt;
    auto month = day && c.Take(" ") ? c.Name(kMonths) : std::nullopt;
    auto year = month && c.Take(" ") ? c.Number(4, 4, 1, 9999) : std::nullopt;
    // Name gives an index from 0, hence the + 1 for the calendar month.
    if (!year || *day > date_text::DaysInMonth(*year, *month + 1) || !c.Take(" ")) return std::nullopt;
    auto hour = c.Number(2, 2, 0, 23);
    auto minute = hour && c.Take(":") ? c.Number(2, 2, 0, 59) : std::nullopt;
    auto second = minute && c.Take(":") ? c.Number(2, 2, 0, 59) : std::nullopt;
    if (!second || !c.Take(" ")) return std::nullopt;
    // GMT, or a numeric offset (+0800, -05:00) where GMT would stand, with a stray GMT before it.
    int offsetMinutes = 0;
    const bool gmt = c.Take("GMT");
    if (!c.Done()) {
        const int sign = c.Take("+") ? 1 : c.Take("-") ? -1 : 0;
        auto hh = sign ? c.Number(2, 2, 0, 14) : std::nullopt;
        // The colon is optional, so +0800 and +08:00 read the same.
        c.Take(":");
        auto mm = hh ? c.Number(2, 2, 0, 59) : std::nullopt;
        if (!mm) return std::nullopt;
        // The sign covers hours and minutes alike: -05:30 gives -330.
        offsetMinutes = sign * (*hh * 60 + *mm);
    } else if (!gmt) {
        return std::nullopt;
    }
    if (!c.Done()) return std::nullopt;
    const date::sys_days days{date::year{*year} / (*month + 1) / *day};
    // Compared with the date as written, before the offset can move it to another day.
    if (static_cast<int>(date::weekday{days}.c_encoding()) != *weekday) return std::nullopt;
    // Subtracting the offset gives UTC: 03:04 at +0800 is minute 4 - 480, which is 19:04 the day
    // before.
    const auto instant = days + std::chrono::hours(*hour) + std::chrono::minutes(*minute - offsetMinutes) +
                         std::chrono::seconds(*second);
    return Plausible(ToLocal(instant));
}

DateTime TimeManager::DeviceNow() {
    return ToLocal(date::floor<milliseconds>(std::chrono::system_clock::now()));
}

DateTime TimeManager::GetToday() { return DeviceNow().Date(); }

// Weeks run Monday to Sunday, so a Sunday goes back six days and a Wednesday (3) two. The time of
// day is kept.
DateTime TimeManager::GetMondayDate(DateTime someDate) {
    int day = someDate.DayOfWeek();
    return someDate.AddDays(-(day == 0 ? 6 : day - 1));
}

// Counterpart of GetMondayDate: a Sunday stays, a Wednesday moves on by 7 - 3 = 4 days.
DateTime TimeManager::GetSundayDate(DateTime someDate) {
    int day = someDate.DayOfWeek();
    return someDate.AddDays(day == 0 ? 0 : 7 - day);
}

int TimeManager::GetLeftTime(std::string_view timeEndStr) {
    // Starting from Now makes empty or unreadable text come out as 0 seconds left.
    DateTime end = now_;
    if (!timeEndStr.empty()) {
        if (auto parsed = DateTime::Parse(timeEndStr))
            end = *parsed;
        else
            engine::LogF("time: '{}' is not a date (yyyy-MM-dd HH:mm:ss); reading it as now", timeEndStr);
    }
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(end - now_).count();
    // Past dates become 0, and spans too long for an int stop at its maximum instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(seconds, 0, INT32_MAX));
}

std::string TimeManager::ConvertSecondsToHmsTimeString(std::int64_t s) {
    // 125 gives "02:05", while 3725 goes on to the long form and gives "01:02:05".
    if (s < 3600) return Two(s % 3600 / 60) + ":" + Two(s % 60);
    return ConvertSecondsToHms(s);
}

std::string TimeManager::ConvertSecondsToHms(std::int64_t s) {
    return Two(s / 3600) + ":" + Two(s % 3600 / 60) + ":" + Two(s % 60);
}

// Seconds left over are dropped: 93784 is 1 day, 2 hours and 3 minutes, so "/" gives "01/02/03".
std::string TimeManager::ConvertSecondsToDHM(std::int64_t s, std::string_view param) {
    std::int64_t days = s / 86400, hours = s % 86400 / 3600, minutes = s % 3600 / 60;
    std::vector<std::string_view> pieces;
    // Splits at each bar and keeps empty pieces, so a closing bar adds an empty last one.
    for (std::size_t start = 0;;) {
        auto bar = param.find('|', start);
        pieces.push_back(param.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // Three pieces are suffixes, one behind each number, and further pieces are ignored. With
    // fewer, the whole param stands between the numbers.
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
    // The whole text must be a number; trailing characters, a leading space or a value beyond 64
    // bits all read as 0, the Unix epoch in local time.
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
        // A failed lookup throws before the assignment, so the former zone stays in use.
        Zone() = name.empty() ? date::current_zone() : date::locate_zone(name);
        return true;
    } catch (const std::exception& e) {
        engine::LogF("time: unknown time zone '{}' ({})", name, e.what());
        return false;
    }
}

}  // namespace TamoFramework
