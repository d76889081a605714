#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "framework/text/TextTable.h"

using TamoFramework::TextTable;

namespace {

// Every shipped term reads in both languages, so no screen falls back. An English text may be empty on
// purpose (the cash pill's unit after an amount the ¥ badge already names); a Chinese one never is.
TEST(TextTable, EveryShippedTermHasChineseAndEnglish) {
    auto text = engine::Assets::ReadText("text/Terms.json");
    ASSERT_TRUE(text);
    auto root = nlohmann::json::parse(*text);
    ASSERT_TRUE(root.is_object());
    EXPECT_TRUE(root.contains("SwitchOn") && root.contains("SwitchOff"));
    for (auto& [term, langs] : root.items())
        for (const char* lang : {"zh", "en"})
            EXPECT_TRUE(langs.contains(lang) && langs[lang].is_string() &&
                        (lang == std::string_view("en") || !langs[lang].get<std::string>().empty()))
                << term << " in " << lang;
}

// Places for numbers and names, colour tags and the day|hour|minute bars come in English as in Chinese, so a
// text fills and reads alike in both.
TEST(TextTable, EveryShippedTermHasTheSamePlacesAndTagsInBothLanguages) {
    auto root = nlohmann::json::parse(*engine::Assets::ReadText("text/Terms.json"));
    const auto shape = [](const std::string& text) {
        std::vector<std::string> marks;
        static const std::regex kMark(R"(\{[^}]*\}|</?color[^>]*>|\|)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kMark); it != std::sregex_iterator(); ++it)
            marks.push_back(it->str());
        return marks;
    };
    for (auto& [term, langs] : root.items())
        EXPECT_EQ(shape(langs.value("zh", "")), shape(langs.value("en", ""))) << term;
}

class OwnTable : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("bp-terms-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "text");
        std::ofstream(dir_ / "text" / "Terms.json")
            << R"({"Hello":{"zh":"你好","en":"Hello!"},"Bye":{"zh":"再见"},"OnlyEn":{"en":"only"},"Bad":{"zh":5},"Odd":3,)"
            << R"("Left":{"zh":"还剩{}个","en":"{} left"},"Slip":{"zh":"第{}名","en":"No. {1}"}})";
        previous_ = engine::Assets::root();
        engine::Assets::SetRoot(dir_.string());
        engine::ResetWorld();  // the table is read again from here
        engine::LogSink::SetCaptor([this](std::string_view line) {
            if (line.starts_with("TextTable")) logged.emplace_back(line);
        });
    }
    void TearDown() override {
        engine::LogSink::SetCaptor({});
        engine::Assets::SetRoot(previous_);
        engine::ResetWorld();
        std::filesystem::remove_all(dir_);
    }
    std::vector<std::string> logged;

private:
    std::filesystem::path dir_;
    std::string previous_;
};

TEST_F(OwnTable, MissingTextsFallBackToChineseThenToTheTermAndAreLoggedOnce) {
    struct Case {
        const char* term;
        const char* zh;
        const char* en;
    };
    const Case cases[] = {{"Hello", "你好", "Hello!"},
                          {"Bye", "再见", "再见"},      // no English: the Chinese text
                          {"OnlyEn", "OnlyEn", "only"},  // no Chinese: the term itself
                          {"Bad", "Bad", "Bad"},         // not a text: as missing
                          {"Odd", "Odd", "Odd"},
                          {"Nowhere", "Nowhere", "Nowhere"}};
    for (const char* lang : {"zh", "en", "fr"}) {
        TextTable::SetLanguage(lang);
        for (int twice = 0; twice < 2; ++twice)
            for (const Case& c : cases)
                EXPECT_EQ(TextTable::Get(c.term), std::string(lang) == "en" ? c.en : c.zh) << c.term << " in " << lang;
    }
    // Once per term that fell back: Bye (in English), OnlyEn, Bad, Odd, Nowhere.
    EXPECT_EQ(logged.size(), 5u);
}

// Arguments fill the places of the chosen language; a text whose places do not fit them shows as it is.
TEST_F(OwnTable, FormattedTermsFillTheirPlacesOrShowAsTheyAre) {
    EXPECT_EQ(TamoFramework::TermF("Left", 3), "还剩3个");
    EXPECT_EQ(TamoFramework::TermF("Slip", 3), "第3名");
    TextTable::SetLanguage("en");
    EXPECT_EQ(TamoFramework::TermF("Left", 3), "3 left");
    EXPECT_EQ(TamoFramework::TermF("Slip", 3), "No. {1}");
    EXPECT_TRUE(logged.empty());
}

}  // namespace
