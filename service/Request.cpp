/*
 * Draws amounts and tokens from the shared generator, one thread at a time, and reads counters as
 * of today.
 */
#include "service/Request.h"

#include <fmt/format.h>

namespace service {

std::int64_t Dice::Amount(const MoneyRange& range) {
    std::lock_guard lock(mutex_);
    return rng_.Range(static_cast<int>(range.minMilli), static_cast<int>(range.maxMilli) + 1);
}

std::string Dice::Token() {
    std::lock_guard lock(mutex_);
    return fmt::format("{:016x}", rng_.Next());
}

Counter Request::Daily(const std::string& name) const {
    Counter c = tx.ReadCounter(player.id, name);
    const std::string today = Today();
    // Only the returned copy restarts; the stored counter stays until a caller writes it.
    if (c.day != today) c = Counter{today, 0, c.atMs};
    return c;
}

}  // namespace service
