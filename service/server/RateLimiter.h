#pragma once
// Token buckets by key: each key may spend `burst` requests at once and earns `perSecond` back over time.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace service {

class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
    // Spends one request of `key` at `nowMs` (a steady clock); false when its bucket is empty.
    bool Take(const std::string& key, std::int64_t nowMs);

private:
    struct Bucket {
        double tokens;
        std::int64_t lastMs;
    };
    // Full buckets carry no state: they are dropped when the table doubles past this size.
    static constexpr std::size_t kPruneAbove = 10000;

    double perSecond_, burst_;
    std::size_t pruneAt_ = kPruneAbove;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace service
