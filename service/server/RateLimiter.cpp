/*
 * Limits how fast each key may act, with token buckets that are refilled lazily inside Take, under
 * one mutex.
 */
#include "service/server/RateLimiter.h"

#include <algorithm>

namespace service {

bool RateLimiter::Take(const std::string& key, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    // At 5 per second, 400 ms adds 2 tokens, never beyond burst_.
    const auto refilled = [&](const Bucket& b) {
        return std::min(burst_, b.tokens + perSecond_ * static_cast<double>(nowMs - b.lastMs) / 1000.0);
    };
    if (buckets_.size() > pruneAt_) {
        std::erase_if(buckets_, [&](const auto& entry) { return refilled(entry.second) >= burst_; });
        // Spaces out the full sweeps: 8000 survivors give 16000.
        pruneAt_ = std::max(kPruneAbove, 2 * buckets_.size());
    }
    Bucket& bucket = buckets_.try_emplace(key, Bucket{burst_, nowMs}).first->second;
    bucket.tokens = refilled(bucket);
    bucket.lastMs = nowMs;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace service
