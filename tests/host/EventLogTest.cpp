/*
 * Runs a log of host events against a temporary file and compares the lines written, one JSON
 * object per call. Malformed input still yields a line, with the unusable parts left empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/EventLog.h"

namespace {
using host::EventLog;

// The log is still open when this reads the file, so each line must have reached it by then.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(EventLog, WritesOneLinePerCallInTheHostFormat) {
    // The process id keeps test runs side by side from sharing a file.
    const auto path = (std::filesystem::temp_directory_path() / ("bp-events-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(path);
    std::int64_t now = 1700000000000;
    // The clock steps by one per reading, so the times also show the order of calls.
    EventLog log(path, [&] { return now++; });
    log.Track(R"(["rank_trigger"])");
    log.Track(R"(["guide",{"guide_step":0}])");
    log.UserAdd(R"({"total_game":1})");
    log.Track("not json");
    log.Track(R"(["guide",[1]])");
    log.UserAdd("[1]");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{
        R"({"time":1700000000000,"kind":"track","event":"rank_trigger","params":{}})",
        R"({"time":1700000000001,"kind":"track","event":"guide","params":{"guide_step":0}})",
        R"({"time":1700000000002,"kind":"userAdd","event":"userAdd","params":{"total_game":1}})",
        R"({"time":1700000000003,"kind":"track","event":"","params":{}})",
        R"({"time":1700000000004,"kind":"track","event":"guide","params":{}})",
        R"({"time":1700000000005,"kind":"userAdd","event":"userAdd","params":{}})"}));
    EXPECT_EQ(log.TakeRecent().size(), 6u);
    // Taking the recent entries empties them.
    EXPECT_TRUE(log.TakeRecent().empty());
    std::filesystem::remove(path);
}

}  // namespace
