// Linked into every test executable: each test starts from an empty world, with a quiet log, and the
// store points at a scratch directory of this test run (never the player's own data).
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/DataDir.h"

namespace {
class FreshWorld : public ::testing::EmptyTestEventListener {
public:
    FreshWorld() : scratch_(std::filesystem::temp_directory_path() / ("bp-tests-" + std::to_string(::getpid()))) {}

private:
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::LogSink::SetQuiet(true);
        engine::World::Reset();
        std::filesystem::create_directories(scratch_);
        engine::DataDir::Set(scratch_.string());
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
    std::filesystem::path scratch_;
};
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return true;
}();
}  // namespace
