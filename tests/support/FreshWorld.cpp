// Linked into every test executable: each test starts from an empty world, with a quiet log.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
class FreshWorld : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::LogSink::SetQuiet(true);
        engine::World::Reset();
    }
};
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return true;
}();
}  // namespace
