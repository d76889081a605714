// Recordings name the keys: every key has one name of its own, which reads back as that key.
#include <gtest/gtest.h>

#include <set>

#include "engine/input/KeyNames.h"

namespace {

TEST(KeyNames, EveryKeyHasItsOwnNameThatReadsBack) {
    std::set<std::string_view> names;
    for (int k = static_cast<int>(engine::KeyCode::None) + 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        const auto key = static_cast<engine::KeyCode>(k);
        const std::string_view name = base::EnumName(key);
        ASSERT_FALSE(name.empty()) << "key " << k << " has no name";
        EXPECT_TRUE(names.insert(name).second) << name << " names two keys";
        EXPECT_EQ(base::ParseEnum<engine::KeyCode>(name), key) << name;
    }
}

}  // namespace
