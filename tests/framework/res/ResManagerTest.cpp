/*
 * These tests load settings, text assets and entity templates by name from a temporary asset root
 * that each test fills itself. The fixture redirects the asset root and captures log lines, so a
 * test can check both what was loaded and what was reported. A broken settings file yields
 * defaults and a log line, while an absent one yields null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/JsonReader.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "framework/res/PoolObject.h"
#include "framework/res/ResManager.h"

using namespace TamoFramework;

namespace {

struct TuneSettings : ScriptableObject {
    int speed = 3;
    std::string label = "x";
};
// A field that is absent keeps the initializer from the struct, which is how defaults survive a
// partial file.
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, TuneSettings& s, const std::string& at) {
    rd.Field(root, "speed", s.speed, at);
    rd.Field(root, "label", s.label, at);
}

class Res : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("bp-res-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "settings");
        std::filesystem::create_directories(dir_ / "text");
        previous_ = engine::Assets::root();
        engine::Assets::SetRoot(dir_.string());
        engine::LogSink::SetCaptor([this](std::string_view l) { log_.emplace_back(l); });
    }
    void TearDown() override {
        // The captor holds a pointer to this fixture, so it must go before the fixture does.
        engine::LogSink::SetCaptor({});
        engine::Assets::SetRoot(previous_);
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

    std::filesystem::path dir_;
    std::string previous_;
    std::vector<std::string> log_;
};

TEST_F(Res, SettingsParseOnceWithDefaultsForMissingFields) {
    Write("settings/TuneSettings.json", R"({"speed": 9, "unknown": true})");
    auto* s = ResManager::Instance()->Load<TuneSettings>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->speed, 9);
    EXPECT_EQ(s->label, "x");
    EXPECT_EQ(s->name, "TuneSettings");
    EXPECT_EQ(ResManager::Instance()->Load<TuneSettings>(), s);
    EXPECT_EQ(ResManager::Instance()->LoadAll<TuneSettings>().size(), 1u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(Res, ABrokenSettingsFileGivesDefaultsAndOneLine) {
    for (const char* text : {"{not json", R"({"speed": "fast"})", ""}) {
        // Loaded settings are kept and handed out again, so the world is reset to have each text
        // parsed anew. The log is cleared afterwards, leaving only lines from this load to count.
        engine::ResetWorld();
        log_.clear();
        Write("settings/TuneSettings.json", text);
        auto* s = ResManager::Instance()->Load<TuneSettings>();
        ASSERT_NE(s, nullptr) << text;
        EXPECT_EQ(s->speed, 3) << text;
        ASSERT_EQ(log_.size(), 1u) << text;
        EXPECT_NE(log_[0].find("settings/TuneSettings.json"), std::string::npos) << log_[0];
    }
}

TEST_F(Res, MissingAssetsAreNone) {
    EXPECT_EQ(ResManager::Instance()->Load<TuneSettings>(), nullptr);
    EXPECT_EQ(ResManager::Instance()->Load<TextAsset>("RankDataResponse"), nullptr);
    EXPECT_EQ(ResManager::Instance()->CreateEntity("Nope", nullptr), nullptr);
}

TEST_F(Res, TextAssetsAndTemplatesByName) {
    Write("text/RankDataResponse.json", "{\"rank\":[]}");
    auto* text = ResManager::Instance()->Load<TextAsset>("RankDataResponse");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "{\"rank\":[]}");

    ResManager::Instance()->RegisterTemplate("Plain", [](engine::GameObject&) {});
    ResManager::Instance()->RegisterTemplate("Pooled", [](engine::GameObject& r) { r.AddComponent<PoolObject>(); });
    // Only templates carrying the component count: "Plain" is registered too but has none.
    EXPECT_EQ(ResManager::Instance()->LoadAll<PoolObject>().size(), 1u);
    auto* made = ResManager::Instance()->CreateEntity<PoolObject>("Pooled");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->gameObject()->activeInHierarchy());
    EXPECT_EQ(made->gameObject()->name(), "Pooled");
}

TEST_F(Res, CheckAllSettingsNamesUnknownAndBrokenFiles) {
    Write("settings/TuneSettings.json", R"({"speed": "fast"})");
    Write("settings/Stray.json", "{}");
    // Registration makes the type known to the check; the stray file matches no registered type
    // and is reported for that.
    ResManager::Instance()->RegisterSettingsType<TuneSettings>();
    auto problems = ResManager::Instance()->CheckAllSettings();
    ASSERT_EQ(problems.size(), 2u);
    // The order of the problems is part of the expectation: Stray comes before TuneSettings.
    EXPECT_NE(problems[0].find("Stray.json"), std::string::npos);
    EXPECT_NE(problems[1].find("TuneSettings.json"), std::string::npos);
}

}  // namespace
