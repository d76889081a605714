#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex mutex;
std::FILE* file = nullptr;
std::function<void(std::string_view)> captor;
bool quiet = false;
}  // namespace

void Log(std::string_view line) {
    std::lock_guard lock(mutex);
    if (!quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
    if (captor) captor(line);
}

namespace LogSink {
bool OpenFile(const std::string& path) {
    std::lock_guard lock(mutex);
    if (file) std::fclose(file);
    file = std::fopen(path.c_str(), "a");
    if (!file) std::fprintf(stderr, "log: cannot open %s\n", path.c_str());
    return file != nullptr;
}
void Close() {
    std::lock_guard lock(mutex);
    if (file) std::fclose(file);
    file = nullptr;
}
void SetCaptor(std::function<void(std::string_view)> c) {
    std::lock_guard lock(mutex);
    captor = std::move(c);
}
void SetQuiet(bool q) { quiet = q; }
}  // namespace LogSink

}  // namespace engine
