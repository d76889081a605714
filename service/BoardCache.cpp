/*
 * Holds one leaderboard reading in memory and gives it back while the change count, both weeks,
 * the limit and its age still fit.
 */
#include "service/BoardCache.h"

namespace service {

std::optional<RankBoards> BoardCache::Find(std::int64_t changes, const std::string& week,
                                           const std::string& lastWeek, int limit) {
    std::lock_guard lock(mutex_);
    // changes_ is empty until the first Keep, and an empty optional differs from every count.
    if (changes_ != changes || week_ != week || lastWeek_ != lastWeek || limit_ != limit ||
        Clock::now() - readAt_ > kKeptFor)
        return std::nullopt;
    return boards_;
}

void BoardCache::Keep(std::int64_t changes, const std::string& week, const std::string& lastWeek, int limit,
                      const RankBoards& boards) {
    std::lock_guard lock(mutex_);
    changes_ = changes;
    week_ = week;
    lastWeek_ = lastWeek;
    limit_ = limit;
    readAt_ = Clock::now();
    boards_ = boards;
}

}  // namespace service
