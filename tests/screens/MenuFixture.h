/*
 * Builds a fresh world for each menu test and takes it down again. SetUp points the data directory
 * at an empty folder, registers settings and templates, then runs the menu scene for one frame.
 * Tests step time with Frame and read the recorded sounds and host calls.
 */
#pragma once
// The menu scene with the test host installed (so the device paths run), the game scene behind it, and a
// store of its own in a temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/store/DataDir.h"
#include "framework/popup/PopupManager.h"
#include "tests/screens/PopupProbe.h"
#include "game/GameScene.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"
#include "game/UserGameDataManager.h"
#include "platform/PlatformManager.h"
#include "screens/MenuScene.h"
#include "tests/game/FakeHost.h"

namespace game_test {

using namespace game;

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test processes running side by side out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("bp-menu-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Set before the scene runs, so that what it stores lands in the temporary folder.
        engine::DataDir::Set(dir_.string());
        RegisterSettingsAssets();
        RegisterGameTemplates();
        engine::Audio::played.Add([this](const std::string& clip) { sounds.push_back(clip); }, this);
        // The order gives the build indices: menu 0, game 1.
        engine::SceneManager::SetBuildList({MenuScene(), GameScene()});
        engine::SceneManager::RunScene(MenuScene());
        Frame();
    }
    void TearDown() override {
        // The listener captures this fixture, so it must be gone before the fixture is destroyed.
        engine::Audio::played.Remove(static_cast<const void*>(this));
        // The world is reset while its data directory still exists.
        engine::ResetWorld();
        engine::DataDir::Set({});
        std::filesystem::remove_all(dir_);
    }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
    }
    static UserGameData& user() { return UserGameDataManager::Instance()->data; }
    static void Edition(bool reward) {
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", reward}}.dump());
    }
    template <class T>
    static T* Showing() {
        return ShowingPopup<T>();
    }
    static bool Shown(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        // A missing object counts as not shown, and so does one under a hidden parent.
        return go && go->activeInHierarchy();
    }
    static constexpr int kCloseFrames = 30;

    FakeHost host;
    std::vector<std::string> sounds;

private:
    std::filesystem::path dir_;
};

}  // namespace game_test
