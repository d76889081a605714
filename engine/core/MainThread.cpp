#include "engine/core/MainThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {
namespace {
struct Posted {
    std::string channel;
    std::function<void()> action;
};

const std::thread::id mainThread = std::this_thread::get_id();  // static initialisation runs on it
std::mutex mutex;
std::condition_variable posted;
std::vector<Posted> queue;
MainThread::Counts drained;
std::optional<MainThread::Counts> nextCounts;
std::chrono::milliseconds nextPatience{};

bool Holds(const MainThread::Counts& want) {
    MainThread::Counts have;
    for (const Posted& p : queue) ++have[p.channel];
    for (const auto& [channel, n] : want)
        if (have[channel] < n) return false;
    return true;
}

// The first `want` actions of each channel, in posting order; the rest stay queued.
std::vector<Posted> Take(MainThread::Counts want) {
    std::vector<Posted> batch, kept;
    for (Posted& p : queue) {
        auto it = want.find(p.channel);
        if (it != want.end() && it->second > 0) {
            --it->second;
            batch.push_back(std::move(p));
        } else {
            kept.push_back(std::move(p));
        }
    }
    queue.swap(kept);
    return batch;
}
}  // namespace

void MainThread::Post(std::function<void()> action, const char* channel) {
    {
        std::lock_guard lock(mutex);
        queue.push_back({channel ? channel : std::this_thread::get_id() == mainThread ? "main" : "worker",
                         std::move(action)});
    }
    posted.notify_one();
}

void MainThread::Drain() {
    std::vector<Posted> batch;
    {
        std::unique_lock lock(mutex);
        if (nextCounts) {
            const Counts want = *nextCounts;
            posted.wait_for(lock, nextPatience, [&want] { return Holds(want); });
            batch = Take(want);
            nextCounts.reset();
        } else {
            batch.swap(queue);
        }
        drained.clear();
        for (const Posted& p : batch) ++drained[p.channel];
    }
    // Which thread's post came first is chance; the frame runs the main thread's first (nothing it posted
    // can be an answer to another's), then each other channel's by name, each in its own order.
    const auto rank = [](const Posted& p) { return std::pair(p.channel != "main", std::string_view(p.channel)); };
    std::stable_sort(batch.begin(), batch.end(), [&rank](const Posted& a, const Posted& b) { return rank(a) < rank(b); });
    for (auto& p : batch) p.action();
}

void MainThread::Clear() {
    std::lock_guard lock(mutex);
    queue.clear();
    drained.clear();
    nextCounts.reset();
}

MainThread::Counts MainThread::lastDrained() {
    std::lock_guard lock(mutex);
    return drained;
}

void MainThread::SetNextDrain(Counts counts, std::chrono::milliseconds patience) {
    std::lock_guard lock(mutex);
    nextCounts = std::move(counts);
    nextPatience = patience;
}

}  // namespace engine
