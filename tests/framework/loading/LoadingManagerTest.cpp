#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "framework/loading/LoadingManager.h"

using namespace TamoFramework;

namespace {

TEST(LoadingManager, ShowsEveryPercentOverAtLeastAHundredFramesThenEnds) {
    engine::SceneManager::SetBuildList({{"Menu", [] {}}, {"Game", [] { engine::GameObject::Create("board"); }}});
    std::vector<int> shown;
    int ends = 0, starts = 0, framesToActivate = -1;
    LoadingManager::LoadStartEvent.Add([&] { ++starts; });
    LoadingManager::LoadProcessEvent.Add([&](float p) { shown.push_back(static_cast<int>(std::lround(p * 100))); });
    LoadingManager::LoadEndEvent.Add([&] { ++ends; });

    LoadingManager::Instance();
    engine::Loop::Frame(1.f / 60);  // the manager's first frame subscribes to scene loads
    LoadingManager::Instance()->LoadScene("Game");
    LoadingManager::Instance()->LoadScene("");  // ignored
    for (int f = 1; f <= 130 && framesToActivate < 0; ++f) {
        engine::Loop::Frame(1.f / 60);
        if (engine::GameObject::Find("board")) framesToActivate = f;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GE(framesToActivate, 100);
    // Each value at most one step above the last, from 0 up to exactly 100 once.
    ASSERT_FALSE(shown.empty());
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i] - shown[i - 1], 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 100), 1);
    for (int p = 1; p <= 100; ++p) EXPECT_NE(std::find(shown.begin(), shown.end(), p), shown.end()) << p;
}

// A second load during the first: the later one wins and ends once; the first stops, so from the second
// request on there is one progress report a frame, never falling, reaching 100 once.
TEST(LoadingManager, ASecondLoadDuringTheFirstWinsAndTheFirstStops) {
    engine::SceneManager::SetBuildList({{"Menu", [] { engine::GameObject::Create("menu"); }},
                                        {"Game", [] { engine::GameObject::Create("board"); }}});
    int ends = 0;
    std::vector<int> shown;
    LoadingManager::LoadEndEvent.Add([&] { ++ends; });
    LoadingManager::LoadProcessEvent.Add([&](float p) { shown.push_back(static_cast<int>(std::lround(p * 100))); });
    LoadingManager::Instance();
    engine::Loop::Frame(1.f / 60);
    LoadingManager::Instance()->LoadScene("Game");
    for (int f = 0; f < 20; ++f) engine::Loop::Frame(1.f / 60);
    shown.clear();
    LoadingManager::Instance()->LoadScene("Menu");
    int frames = 0;
    for (; frames < 200 && !engine::GameObject::Find("menu"); ++frames) engine::Loop::Frame(1.f / 60);
    for (int f = 0; f < 30; ++f) engine::Loop::Frame(1.f / 60);

    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(engine::GameObject::Find("board"), nullptr);
    EXPECT_EQ(ends, 1);
    EXPECT_LE(shown.size(), static_cast<std::size_t>(frames) + 1);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_GE(shown[i], shown[i - 1]) << "at report " << i;
        EXPECT_LE(shown[i] - shown[i - 1], 1) << "at report " << i;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 100), 1);
}

}  // namespace
