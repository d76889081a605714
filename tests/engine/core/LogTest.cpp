#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"

namespace {
namespace fs = std::filesystem;

std::uintmax_t Size(const fs::path& p) {
    std::error_code ec;
    auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// A long session must not fill the disk: past its size the log moves to .1 (then .2) and the oldest goes.
TEST(LogTest, FileRotatesAtItsSizeAndKeepsTwoOlderFiles) {
    fs::path dir = fs::temp_directory_path() / ("bp-log-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path log = dir / "blockpuzzle.log";
    engine::LogSink::SetQuiet(true);
    ASSERT_TRUE(engine::LogSink::OpenFile(log.string(), 1000));
    const std::string line(99, 'x');  // 100 bytes with its newline
    for (int i = 0; i < 100; ++i) engine::Log(line);
    engine::Log("last");
    engine::LogSink::Close();
    engine::LogSink::SetQuiet(false);

    for (const char* name : {"blockpuzzle.log", "blockpuzzle.log.1", "blockpuzzle.log.2"}) {
        EXPECT_GT(Size(dir / name), 0u) << name;
        EXPECT_LE(Size(dir / name), 1000u) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "blockpuzzle.log.3"));
    std::ifstream in(log);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "last");
    fs::remove_all(dir);
}

}  // namespace
