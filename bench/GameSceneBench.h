#pragma once
// The game scene on the software renderer at the reference 720 x 1280, with its data in a scratch
// directory, for benchmarks that time whole frames.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/Reset.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/store/DataDir.h"
#include "game/GameScene.h"
#include "game/GameTemplates.h"
#include "game/SettingsAssets.h"
#include "game/UserGameDataManager.h"

namespace bench {

// `profile` may change the fresh player before the scene starts.
inline void StartGameScene(const std::string& dataDirName, int settleFrames,
                           const std::function<void(game::UserGameData&)>& profile = {}) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::ResetWorld();
    engine::Screen::Reset();
    engine::RenderSystem::Install(engine::MakeOffscreenRenderer(engine::Screen::width(), engine::Screen::height()));
    // A fresh player past the tutorial each run, as in a normal game (the tutorial's finger would keep the
    // scene moving).
    auto dir = std::filesystem::temp_directory_path() / dataDirName;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::DataDir::Set(dir.string());
    game::RegisterSettingsAssets();
    game::RegisterGameTemplates();
    game::UserGameData& user = game::UserGameDataManager::Instance()->data;
    user.courseFlags = {0, 1};
    user.tutorialStep = 1;
    if (profile) profile(user);
    engine::SceneManager::RunScene(game::GameScene());
    for (int i = 0; i < settleFrames; ++i) engine::Loop::Frame(1.f / 60);
}

inline void StopGameScene() {
    engine::ResetWorld();
    engine::RenderSystem::Shutdown();
}

// The median of `frames` timed frames in microseconds; `beforeFrame(i)` runs untimed before frame i.
inline double MedianFrameMicros(int frames, const std::function<void(int)>& beforeFrame = {}) {
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) {
        if (beforeFrame) beforeFrame(i);
        auto t0 = std::chrono::steady_clock::now();
        engine::Loop::Frame(1.f / 60);
        t.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(t.begin(), t.begin() + frames / 2, t.end());
    return t[static_cast<std::size_t>(frames / 2)];
}

}  // namespace bench
