/*
 * Checks how the host's JSON settings are parsed: keys for the game stay in data, while the host's
 * own knobs go to separate fields.
 */
#include <gtest/gtest.h>

#include "host/HostData.h"

namespace {
using host::ParseHostData;

TEST(HostData, ReadsTheKeysAndTheHostKnobs) {
    const auto d = ParseHostData(R"({"kChannel":"store","kIsRedVersion":false,"videoFailRate":0.25})");
    EXPECT_EQ(d.data, nlohmann::json::parse(R"({"kChannel":"store","kIsRedVersion":false})"));
    EXPECT_DOUBLE_EQ(d.videoFailRate, 0.25);
}

TEST(HostData, BadDataReadsAsDefaults) {
    // The nickname alone fills the byte limit, so the JSON around it takes the text over.
    const std::string huge = R"({"kNickname":")" + std::string(host::kMaxHostDataBytes, 'a') + R"("})";
    for (const std::string& text : {std::string("not json"), std::string("[1,2]"), std::string(R"({"kPid":7})"),
                                    std::string(R"({"kIsRedVersion":1})"), std::string(R"({"videoFailRate":"x"})"),
                                    std::string(R"({"videoFailRate":2})"), huge}) {
        // One bad value discards the whole text, even a numeric rate of 2.
        const auto d = ParseHostData(text);
        EXPECT_EQ(d.data, nlohmann::json::object()) << text.substr(0, 40);
        EXPECT_EQ(d.videoFailRate, 0) << text.substr(0, 40);
    }
}

TEST(HostData, TheEditionOverridesTheFile) {
    const auto missing = host::ReadHostData("/nonexistent/host.json", false);
    EXPECT_EQ(missing.data, nlohmann::json::parse(R"({"kIsRedVersion":false})"));
    // Without an edition nothing is added, so a missing file reads as an empty object.
    EXPECT_EQ(host::ReadHostData("/nonexistent/host.json", std::nullopt).data, nlohmann::json::object());
}

}  // namespace
