/*
 * These tests drive the object pool through game time: objects are created from registered
 * templates, recycled, and then asked for again or left to idle. The fixture registers one
 * poolable template. Each test moves time by running engine frames, since both reuse and the sweep
 * depend on how long an object has lain in the pool. Handles of type Ref show whether a swept
 * object still exists.
 */
#include <gtest/gtest.h>

#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "framework/res/PoolManager.h"
#include "framework/res/ResManager.h"

using namespace TamoFramework;
using engine::GameObject;

namespace {

// The small margin keeps rounding in the summed float from adding an extra frame; 11 s at the
// default step is 22 frames.
void RunFor(float seconds, float step = 0.5f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) engine::Loop::Frame(step);
}

class Pool : public ::testing::Test {
protected:
    void SetUp() override {
        ResManager::Instance()->RegisterTemplate("Block", [](GameObject& root) {
            root.AddComponent<PoolObject>()->poolName = "blocks";
        });
    }
    PoolManager* pool() { return PoolManager::Instance(); }
};

TEST_F(Pool, ReusesOnlyAfterATenthOfASecondOfGameTime) {
    GameObject* a = pool()->CreateObject("Block", true, nullptr, "");
    EXPECT_EQ(a->transform()->parent()->gameObject()->name(), "blocks");  // group folder under PoolTemp
    pool()->Recycle(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(pool()->Contains(a->GetComponent<PoolObject>()));
    GameObject* b = pool()->CreateObject("Block", true, nullptr, "");
    EXPECT_NE(a, b);  // too soon
    engine::Loop::Frame(0.2f);
    // Only a can come back, as b was never recycled.
    EXPECT_EQ(pool()->CreateObject("Block", true, nullptr, ""), a);
}

TEST_F(Pool, AtTimeScaleZeroNothingIsReusedOrSwept) {
    GameObject* a = pool()->CreateObject("Block", true, nullptr, "");
    pool()->Recycle(a);
    // The 200 s of frames exceed the 120 s idle limit, yet add no game time, so a is neither ripe
    // for reuse nor swept.
    engine::Time::SetTimeScale(0);
    RunFor(200);
    engine::Ref<GameObject> kept = a;
    EXPECT_NE(pool()->CreateObject("Block", true, nullptr, ""), a);
    EXPECT_TRUE(kept);
}

TEST_F(Pool, SweepDestroysIdleObjects) {
    GameObject* idle = pool()->CreateObject("Block", true, nullptr, "");
    GameObject* quick = pool()->CreateObject("Block", true, nullptr, "");
    quick->GetComponent<PoolObject>()->autoDestroy = true;
    // This object's own 5 s limit takes the place of the 120 s that the other one idles under.
    quick->GetComponent<PoolObject>()->destroyInterval = 5;
    engine::Ref<GameObject> idleRef = idle, quickRef = quick;
    pool()->Recycle(idle);
    pool()->Recycle(quick);
    RunFor(11);  // first sweep at 10 s: quick has idled > 5 s
    EXPECT_FALSE(quickRef);
    EXPECT_TRUE(idleRef);
    RunFor(110);  // sweep at 120 s: idle 120 s is not yet more than 120 s
    EXPECT_TRUE(idleRef);
    RunFor(10);  // sweep at 130 s
    EXPECT_FALSE(idleRef);
}

TEST_F(Pool, UnknownNameGetsAnEmptyTemplateThatIsReused) {
    GameObject* a = pool()->CreateObject("Nobody", false, nullptr, "fx");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->GetComponent<PoolObject>(), nullptr);
    // The group argument ends up as the pool name of an object whose template set none.
    EXPECT_EQ(a->GetComponent<PoolObject>()->poolName, "fx");
    GameObject* b = pool()->CreateObject("Nobody", true, nullptr, "");
    EXPECT_EQ(b->name(), "Nobody");
    EXPECT_NE(a, b);
}

TEST_F(Pool, StopTimerRecyclesAndIsCancelledByDeactivation) {
    ResManager::Instance()->RegisterTemplate("Fx", [](GameObject& root) {
        auto* po = root.AddComponent<PoolObject>();
        po->autoRecycle = true;
        po->duration = 1;
    });
    GameObject* fx = pool()->CreateObject("Fx", true, nullptr, "");
    RunFor(1.5f);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_TRUE(pool()->Contains(fx->GetComponent<PoolObject>()));

    // This frame carries the object past the tenth of a second it must rest before reuse.
    engine::Loop::Frame(0.5f);
    GameObject* again = pool()->CreateObject("Fx", true, nullptr, "");
    ASSERT_EQ(again, fx);
    RunFor(0.5f);
    again->SetActive(false);
    again->SetActive(true);  // restarts the timer
    // One second has passed since creation but only half since reactivation; a timer still running
    // from before would have reached its 1 s duration.
    RunFor(0.5f);
    EXPECT_TRUE(again->activeSelf());
}

}  // namespace
