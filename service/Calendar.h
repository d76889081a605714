#pragma once
// Days and ISO weeks as the players' time zone counts them: daily limits reset at local midnight, boards at
// local Monday 00:00.
#include <cstdint>
#include <string>

namespace date {
class time_zone;
}

namespace service {

class Calendar {
public:
    // An unknown zone falls back to UTC; `error` then says so.
    explicit Calendar(const std::string& zoneName);

    const std::string& error() const { return error_; }
    std::string Day(std::int64_t unixMs) const;   // "2026-12-24"
    std::string Week(std::int64_t unixMs) const;  // "2026-W52"
    std::string PreviousWeek(std::int64_t unixMs) const;
    std::int64_t WeekEndMs(std::int64_t unixMs) const;  // the next local Monday 00:00, Unix ms

private:
    const date::time_zone* zone_ = nullptr;
    std::string error_;
};

}  // namespace service
