#pragma once
// The leaderboard's last reading on a database that several processes share, kept under the database's count
// of board changes at the time of reading. Every transaction that changes a board counts once after its
// commit (before its caller is answered), so a reading whose count still stands is what the database would
// give now. A reading is kept a few seconds at most, which bounds a stale one after a process died between
// its commit and its count.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "service/Store.h"

namespace service {

class BoardCache {
public:
    // The reading of these boards kept under `changes`, if one is.
    std::optional<RankBoards> Find(std::int64_t changes, const std::string& week, const std::string& lastWeek,
                                   int limit);
    // `boards` as read after the count stood at `changes`.
    void Keep(std::int64_t changes, const std::string& week, const std::string& lastWeek, int limit,
              const RankBoards& boards);

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kKeptFor{5};

    std::mutex mutex_;
    std::optional<std::int64_t> changes_;
    std::string week_, lastWeek_;
    int limit_ = 0;
    Clock::time_point readAt_;
    RankBoards boards_;
};

}  // namespace service
