// Linked into every engine-side test executable: each test starts from an empty world with a quiet log, and
// the store's default place is a scratch directory of this test run (never the player's own data). The
// place is set through the environment so that tests of the lower engine areas need not link the store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Reset.h"

namespace {
class FreshWorld : public ::testing::EmptyTestEventListener {
public:
    FreshWorld() : scratch_(std::filesystem::temp_directory_path() / ("bp-tests-" + std::to_string(::getpid()))) {
        ::setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
    }

private:
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::LogSink::SetQuiet(true);
        engine::ResetWorld();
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
