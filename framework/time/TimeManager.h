#pragma once
// The time anchored on the network: Now is taken from the Date header of a public web site, asked again one
// second (real time) after each answer for the whole run, and from the device clock when that fails. Also
// the calendar helpers, countdown texts and server time stamps. Main thread only.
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
    static void SetNow(DateTime t) { now_ = t; }  // the time service itself, and tests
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

    // A Date header ("Wed, 23 Dec 2026 03:04:05 GMT", or with a numeric offset such as +0800) as local time.
    static std::optional<DateTime> ParseDateHeader(std::string_view header);
    static DateTime DeviceNow();

    // The time source, a setting (--time-url). Empty: no requests, the device clock every second.
    static void SetTimeSourceUrl(std::string url);
    // The local time zone: the system's (empty name) or one of the tz database; false when unknown.
    static bool SetTimeZone(std::string_view name);

protected:
    void OnStart() override;

private:
    engine::Routine Poll();
    static DateTime FromAnswer(const engine::HttpResponse& answer);

    static inline DateTime now_;
};

}  // namespace TamoFramework
