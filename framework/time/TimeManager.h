#pragma once
// The time anchored on the network: Now is taken from the Date header of a public web site (headers only,
// one kept connection), asked again one second of real time after each answer for the whole run. The first
// answer replaces the device's guess; after it Now never goes backwards, and between answers, also while a
// request hangs, it runs on from the last one on the steady clock. When the site fails, the device clock is taken if it is ahead, and the wait doubles up to a
// minute. Also
// the calendar helpers, countdown texts and server time stamps. Main thread only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"
#include "framework/time/DateTime.h"

namespace engine {
struct HttpResponse;
}

namespace TamoFramework {

class TimeManager : public SceneSingleton<TimeManager> {
public:
    static constexpr const char* kDefaultTimeSourceUrl = "https://www.example.com/";

    // The current local time as last learned.
    static DateTime Now() { return now_; }
    static void SetNow(DateTime t);  // the time service itself, and tests; the only way back in time
    static DateTime Today() { return now_.Date(); }

    // Now = the device's local time. Runs once at application start.
    void Init() override;

    static DateTime GetToday();  // the device clock's date, not Now's
    static DateTime GetMondayDate() { return GetMondayDate(now_); }
    static DateTime GetMondayDate(DateTime someDate);
    static DateTime GetSundayDate() { return GetSundayDate(now_); }
    static DateTime GetSundayDate(DateTime someDate);
    // Whole seconds from Now to the date text ("yyyy-MM-dd HH:mm:ss" or "yyyy/MM/dd HH:mm:ss"), never below 0.
    // Empty reads as Now; anything else too, with one log line.
    static int GetLeftTime(std::string_view timeEndStr);
    static std::string ConvertSecondsToHmsTimeString(std::int64_t s);  // "mm:ss" below an hour, else "hh:mm:ss"
    static std::string ConvertSecondsToHms(std::int64_t s);            // "hh:mm:ss", hours not wrapped
    // Days, hours, minutes; `param` "天|时|分" gives "02天05时30分", "" gives "02:05:30".
    static std::string ConvertSecondsToDHM(std::int64_t s, std::string_view param);
    // Local date and time of a millisecond Unix time stamp (the string form reads the number first).
    static DateTime GetTime(std::int64_t timestamp);
    static DateTime GetTime(std::string_view timestamp);
    static std::int64_t GetNowTimeStamp();  // milliseconds since the Unix epoch, device clock

    // A Date header ("Wed, 23 Dec 2026 03:04:05 GMT", or with a numeric offset such as +0800) as local time;
    // nothing for any other shape, a field out of range, a wrong weekday or a year outside kPlausibleYears.
    static std::optional<DateTime> ParseDateHeader(std::string_view header);
    static constexpr int kFirstPlausibleYear = 2020, kLastPlausibleYear = 2200;
    static DateTime DeviceNow();

    // The time source, a setting (--time-url). Empty: no requests, the device clock every second.
    static void SetTimeSourceUrl(std::string url);
    // The local time zone: the system's (empty name) or one of the tz database; false when unknown.
    static bool SetTimeZone(std::string_view name);

protected:
    void OnStart() override;
    void Update() override;

private:
    engine::Routine Poll();
    // The network time of the answer, or nothing (one log line when a failure starts).
    static std::optional<DateTime> FromAnswer(const engine::HttpResponse& answer);
    // Now from here on runs from `t`; Now itself only moves forward.
    static void RunFrom(DateTime t);

    static inline DateTime now_;
    static inline bool onNetworkTime_ = false;
    static inline DateTime anchor_;
    static inline std::chrono::steady_clock::time_point anchorSteady_;
};

}  // namespace TamoFramework
