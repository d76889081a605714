/*
 * Writes each line to stderr, the open file and the captor, under one mutex that also guards
 * opening, closing and rotation. The file's size is counted in memory, so Log can rotate before a
 * line would pass the limit.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace engine {
namespace {
std::mutex mutex;
std::FILE* file = nullptr;
std::string filePath;
std::uintmax_t fileBytes = 0;
std::uintmax_t maxFileBytes = 0;
constexpr int kOlderFiles = 2;
std::function<void(std::string_view)> captor;
bool quiet = false;

// name.1 becomes name.2 (the oldest goes), name becomes name.1, and a new name is started.
void Rotate() {
    std::fclose(file);
    std::error_code ec;
    // Counts down so that each name is free before the next file takes it. Rename errors land in
    // ec and are ignored, as older files may not exist yet.
    for (int n = kOlderFiles; n > 1; --n)
        std::filesystem::rename(filePath + "." + std::to_string(n - 1), filePath + "." + std::to_string(n), ec);
    std::filesystem::rename(filePath, filePath + ".1", ec);
    file = std::fopen(filePath.c_str(), "w");
    fileBytes = 0;
}
}  // namespace

void Log(std::string_view line) {
    std::lock_guard lock(mutex);
    if (!quiet) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // With a limit of 100 and 90 bytes written, a 10-character line needs 11 and rotates. An empty
    // file takes a line of any length.
    if (file && fileBytes > 0 && fileBytes + line.size() + 1 > maxFileBytes) Rotate();
    // Tested again because Rotate may fail to reopen the file.
    if (file) {
        fileBytes += line.size() + 1;
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
    // Runs with the mutex held, so a captor must not log.
    if (captor) captor(line);
}

namespace LogSink {
bool OpenFile(const std::string& path, std::uintmax_t maxBytes) {
    std::lock_guard lock(mutex);
    if (file) std::fclose(file);
    file = std::fopen(path.c_str(), "a");
    if (!file) std::fprintf(stderr, "log: cannot open %s\n", path.c_str());
    std::error_code ec;
    fileBytes = file ? std::filesystem::file_size(path, ec) : 0;
    // On failure file_size returns the largest value, which would force a rotation at once.
    if (ec) fileBytes = 0;
    filePath = path;
    maxFileBytes = maxBytes;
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
