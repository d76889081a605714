/*
 * These tests check how two settings types treat absent, mistyped and overridden values, one
 * parsed from a string and the other loaded from a directory plus the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "framework/settings/ConstantSetting.h"
#include "framework/settings/IdentitySetting.h"

using namespace TamoFramework;

namespace {

TEST(ConstantSetting, MissingKeyReadsEmpty) {
    auto s = ResManager::ParseSettings<ConstantSetting>(R"({"constants": {"a": "1"}})", "ConstantSetting");
    EXPECT_EQ((*s)["a"], "1");
    EXPECT_EQ((*s)["b"], "");
}

TEST(IdentitySetting, ComesFromTheDataDirectoryAndTheEnvironmentOnly) {
    auto dir = std::filesystem::temp_directory_path() / ("bp-identity-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "IdentitySetting.json") << R"({"appId": "app", "bizId": 5, "secretKey": "k1"})";
    ::setenv("BP_IDENTITY_SECRET_KEY", "k2", 1);
    // The variable must be set before this call, as its value replaces the one in the file; it is
    // removed afterwards so later tests don't inherit it.
    IdentitySetting s = IdentitySetting::Load(dir.string());
    ::unsetenv("BP_IDENTITY_SECRET_KEY");
    EXPECT_EQ(s.appId, "app");
    EXPECT_EQ(s.bizId, "");  // wrong type: ignored
    EXPECT_EQ(s.secretKey, "k2");
    EXPECT_EQ(s.checkUrl, "/idcard/authentication/check");
    // A directory that doesn't exist is no error: the fields keep their defaults.
    EXPECT_EQ(IdentitySetting::Load((dir / "none").string()).appId, "");
    std::filesystem::remove_all(dir);
}

}  // namespace
