/*
 * These tests pin down when each kind of singleton comes into being, which instance wins, and what
 * is returned once it is destroyed. They also cover the manager that calls registered behaviours
 * once per second of game time, and a value that resets with the date. Components are created on
 * engine objects and frames are run by hand, so the order of hooks and the frame numbers of
 * updates can be compared exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "framework/singletons/EntitySingleton.h"
#include "framework/singletons/ScriptableSingleton.h"
#include "framework/singletons/Singleton.h"
#include "framework/singletons/TimeValue.h"
#include "framework/singletons/UpdateManager.h"

using namespace TamoFramework;
using engine::GameObject;

namespace {

// Shared by the tests of AdManager, so a test that compares it clears it first.
std::vector<std::string> hooks;

class AdManager : public SceneSingleton<AdManager> {
protected:
    void OnAwake() override { hooks.push_back("OnAwake"); }
    void OnCreate() override { hooks.push_back("OnCreate"); }
    void OnStart() override { hooks.push_back("OnStart"); }
};

TEST(SceneSingleton, MadeOnceOnAnObjectNamedAfterTheTypeAndKeptAcrossScenes) {
    hooks.clear();
    AdManager* a = AdManager::Instance();
    AdManager* b = AdManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->gameObject()->name(), "AdManager");
    EXPECT_EQ(engine::FindObjectsOfType<AdManager>().size(), 1u);
    engine::Loop::Frame(0.1f);
    // The first two hooks belong to creation through Instance; OnStart needs the frame run above.
    EXPECT_EQ(hooks, (std::vector<std::string>{"OnAwake", "OnCreate", "OnStart"}));

    engine::SceneManager::SetBuildList({{"next", [] {}}});
    engine::SceneManager::LoadScene(0);
    engine::Loop::Frame(0.1f);
    EXPECT_EQ(AdManager::Instance(), a);
}

TEST(SceneSingleton, APlacedManagerIsFoundNotDuplicatedAndGetsNoOnCreate) {
    hooks.clear();
    auto* placed = GameObject::Create("Placed")->AddComponent<AdManager>();
    EXPECT_EQ(AdManager::Instance(), placed);
    EXPECT_EQ(engine::FindObjectsOfType<AdManager>().size(), 1u);
    // OnCreate is reserved for an instance that Instance made itself. OnStart is absent because no
    // frame has run yet.
    EXPECT_EQ(hooks, std::vector<std::string>{"OnAwake"});
}

TEST(SceneSingleton, ADestroyedInstanceIsNotReplaced) {
    engine::Destroy(AdManager::Instance()->gameObject());
    engine::Loop::Frame(0.1f);
    // Null rather than a new object, so callers that run after destruction must be ready for it.
    EXPECT_EQ(AdManager::Instance(), nullptr);
}

class LevelCtrl : public SimpleSceneSingleton<LevelCtrl> {};

// Asking first gives null, since this kind doesn't create an object on demand. Each component that
// wakes then takes over the slot, so the second one is returned.
TEST(SimpleSceneSingleton, TheLastWokenWinsAndNothingIsMade) {
    EXPECT_EQ(LevelCtrl::Instance(), nullptr);
    GameObject::Create("one")->AddComponent<LevelCtrl>();
    auto* two = GameObject::Create("two")->AddComponent<LevelCtrl>();
    EXPECT_EQ(LevelCtrl::Instance(), two);
}

class Spawner : public EntitySingleton<Spawner> {
public:
    // Zero unless the template's builder ran, so the 7 below proves the instance came from the
    // template.
    int fromTemplate = 0;
};

TEST(EntitySingleton, ClonesTheRegisteredTemplateOnce) {
    ResManager::Instance()->RegisterTemplate("Spawner", [](GameObject& root) {
        root.AddComponent<Spawner>()->fromTemplate = 7;
    });
    Spawner* s = Spawner::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fromTemplate, 7);
    EXPECT_EQ(s->gameObject()->name(), "Spawner");
    engine::Destroy(s->gameObject());
    engine::Loop::Frame(0.1f);
    EXPECT_EQ(Spawner::Instance(), nullptr);  // the creation is attempted once only
}

struct Counter {
    int n = 0;
};

TEST(Singleton, PlainObjectMadeOnFirstUse) {
    Singleton<Counter>::Instance()->n = 3;
    EXPECT_EQ(Singleton<Counter>::Instance()->n, 3);
}

// No asset is written for this type, so Instance has to fall back to a default-constructed object
// instead of null.
struct NoSuchSettings : ScriptableSingleton<NoSuchSettings> {
    int value = 5;
};
void ReadJson(base::JsonReader& rd, const nlohmann::json& root, NoSuchSettings& s, const std::string& at) {
    rd.Field(root, "value", s.value, at);
}

TEST(ScriptableSingleton, MissingAssetGivesAFreshDefault) {
    ASSERT_NE(NoSuchSettings::Instance(), nullptr);
    EXPECT_EQ(NoSuchSettings::Instance()->value, 5);
}

class Ticker : public UpdatableBehaviour {
public:
    std::vector<int> frames;

protected:
    // Recording the frame number shows both when an update came and whether it came twice in one
    // frame.
    void OnUpdate() override { frames.push_back(engine::Time::frameCount()); }
};

TEST(UpdateManager, TicksOnTheFirstFrameThenEverySecondOfGameTime) {
    auto* t = GameObject::Create("t")->AddComponent<Ticker>();
    EXPECT_EQ(t->frames, std::vector<int>{0});  // at once on activation
    for (int i = 0; i < 10; ++i) engine::Loop::Frame(0.25f);
    // Four frames of 0.25 s make one second, so after the tick on frame 1 come frames 5 and 9; the
    // next would be 13, beyond the ten frames run.
    EXPECT_EQ(t->frames, (std::vector<int>{0, 1, 5, 9}));
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) engine::Loop::Frame(0.25f);
    // With time stopped, ten more frames add no tick.
    EXPECT_EQ(t->frames.size(), 4u);
}

TEST(UpdateManager, ReactivationUpdatesAtOnceAndRegistersOnce) {
    auto* t = GameObject::Create("t")->AddComponent<Ticker>();
    engine::Loop::Frame(0.25f);  // first tick
    t->frames.clear();
    t->gameObject()->SetActive(false);
    t->gameObject()->SetActive(true);
    EXPECT_EQ(t->frames, std::vector<int>{engine::Time::frameCount()});  // at once, not at the next tick
    for (int i = 0; i < 4; ++i) engine::Loop::Frame(0.25f);
    // A registration left over from before the deactivation would call twice on frame 5, giving 1,
    // 5, 5.
    EXPECT_EQ(t->frames, (std::vector<int>{1, 5}));  // one registration: one call per tick
}

}  // namespace

namespace {

// Daily compares the given day with the stored key; on a mismatch it stores the new day and resets
// the value. It returns a reference, so the assignment of 4 below writes into the counter itself.
TEST(TimeValue, ReadsZeroOnANewDayAndKeepsTheValueOnTheSameDay) {
    TamoFramework::TimeValue<int> counter;
    auto monday = TamoFramework::DateTime::FromParts(2026, 12, 21);
    EXPECT_EQ(counter.Daily(monday), 0);
    EXPECT_EQ(counter.key, monday);
    counter.Daily(monday) = 4;
    EXPECT_EQ(counter.Daily(monday), 4);
    auto tuesday = monday.AddDays(1);
    EXPECT_EQ(counter.Daily(tuesday), 0);
    EXPECT_EQ(counter.key, tuesday);

    base::JsonReader rd("counter");
    TamoFramework::TimeValue<int> back, empty;
    rd.Value(nlohmann::json(counter), back, "");
    // An object without fields is accepted without an error and leaves the key at the minimum
    // date, which no real day matches.
    rd.Value(nlohmann::json::object(), empty, "");
    EXPECT_TRUE(rd.ok()) << rd.error();
    EXPECT_EQ(back.key, tuesday);
    EXPECT_EQ(empty.key, TamoFramework::DateTime::MinValue());
}

}  // namespace
