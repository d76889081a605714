#include "engine/core/MainThread.h"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex mutex;
std::condition_variable posted;
std::vector<std::function<void()>> queue;
std::size_t drained = 0;
std::optional<std::size_t> nextCount;
std::chrono::milliseconds nextPatience{};
}  // namespace

void MainThread::Post(std::function<void()> action) {
    {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(action));
    }
    posted.notify_one();
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::unique_lock lock(mutex);
        if (nextCount) {
            const std::size_t want = *nextCount;
            posted.wait_for(lock, nextPatience, [want] { return queue.size() >= want; });
            const auto take = static_cast<std::ptrdiff_t>(std::min(want, queue.size()));
            batch.assign(std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.begin() + take));
            queue.erase(queue.begin(), queue.begin() + take);
            nextCount.reset();
        } else {
            batch.swap(queue);
        }
    }
    drained = batch.size();
    for (auto& a : batch) a();
}

void MainThread::Clear() {
    std::lock_guard lock(mutex);
    queue.clear();
    nextCount.reset();
}

std::size_t MainThread::lastDrained() { return drained; }

void MainThread::SetNextDrain(std::optional<std::size_t> count, std::chrono::milliseconds patience) {
    std::lock_guard lock(mutex);
    nextCount = count;
    nextPatience = patience;
}

}  // namespace engine
