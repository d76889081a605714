#include "engine/core/MainThread.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex mutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThread::Post(std::function<void()> action) {
    std::lock_guard lock(mutex);
    queue.push_back(std::move(action));
}

void MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex);
        batch.swap(queue);
    }
    for (auto& a : batch) a();
}

void MainThread::Clear() {
    std::lock_guard lock(mutex);
    queue.clear();
}

}  // namespace engine
