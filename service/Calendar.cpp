/*
 * Turns Unix milliseconds into day and week keys of one time zone by converting to a local
 * calendar day first and doing the week arithmetic on local days.
 */
#include "service/Calendar.h"

#include <date/iso_week.h>
#include <date/tz.h>
#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

namespace service {

namespace {
using std::chrono::milliseconds;

date::local_days LocalDay(const date::time_zone* zone, std::int64_t unixMs) {
    const date::sys_time<milliseconds> at{milliseconds(unixMs)};
    return date::floor<date::days>(zone->to_local(at));
}

// The weekday difference wraps into 0 to 6, so a Sunday goes back six days and a Monday stays.
date::local_days MondayOf(date::local_days day) {
    return day - (date::weekday(day) - date::Monday);
}

// Uses the ISO year, which can differ from the calendar year: 2027-01-01 is a Friday in
// "2026-W53".
std::string WeekKey(date::local_days day) {
    const iso_week::year_weeknum_weekday w{day};
    return fmt::format("{}-W{:02}", static_cast<int>(w.year()), static_cast<unsigned>(w.weeknum()));
}
}  // namespace

Calendar::Calendar(const std::string& zoneName) {
    try {
        zone_ = date::locate_zone(zoneName);
    } catch (const std::exception& e) {
        error_ = "time zone \"" + zoneName + "\": " + e.what() + "; counting days in UTC";
        zone_ = date::locate_zone("UTC");
    }
}

std::string Calendar::Day(std::int64_t unixMs) const {
    return date::format("%F", LocalDay(zone_, unixMs));
}

std::string Calendar::Week(std::int64_t unixMs) const {
    return WeekKey(LocalDay(zone_, unixMs));
}

std::string Calendar::PreviousWeek(std::int64_t unixMs) const {
    return WeekKey(MondayOf(LocalDay(zone_, unixMs)) - date::days(7));
}

std::int64_t Calendar::WeekEndMs(std::int64_t unixMs) const {
    const date::local_days next = MondayOf(LocalDay(zone_, unixMs)) + date::days(7);
    // Without a choice, to_sys throws when a clock change repeats or skips this local midnight.
    const auto at = zone_->to_sys(date::local_time<milliseconds>(next), date::choose::earliest);
    return at.time_since_epoch().count();
}

}  // namespace service
