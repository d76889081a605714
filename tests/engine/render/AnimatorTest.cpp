/*
 * Tests how Animator moves a popup between its Open and Close states, changing scale and alpha
 * together. The fixture leaves the object inactive, so each test starts the opening itself with
 * SetActive(true). Frames then steps 1/60 s at a time, which makes 15 frames one full transition
 * of 0.25 s.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::SetTimeScale(0);  // popups still animate while the game is stopped
        // Deactivated before the components are added, so nothing opens until a test activates it,
        // when the durations are already set.
        go->SetActive(false);
        go->transform()->SetLocalScale({2, 2, 1});
        graphic = go->AddComponent<SpriteRenderer>();
        animator = go->AddComponent<Animator>();
        animator->openDuration = 0.25f;
        animator->closeDuration = 0.25f;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Loop::Frame(1.f / 60);
    }
    AnimatorStateInfo State() const { return animator->GetCurrentAnimatorStateInfo(0); }

    GameObject* go = GameObject::Create("popup");
    SpriteRenderer* graphic = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, OpensOnActivationScalingInWithAFade) {
    go->SetActive(true);
    EXPECT_TRUE(animator->GetBool("IsOpen"));
    EXPECT_TRUE(State().IsName("Open"));
    EXPECT_EQ(State().normalizedTime, 0.f);
    // Opening starts at 0.8 of the object's own scale: 0.8 * 2 = 1.6.
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.6f);
    EXPECT_EQ(graphic->alpha(), 0.f);
    // Seven frames are about 0.117 s, or 0.47 of the way; the ten after them bring it to 0.283 s,
    // past the end.
    Frames(7);
    EXPECT_GT(State().normalizedTime, 0.3f);
    EXPECT_LT(State().normalizedTime, 1.f);
    EXPECT_GT(graphic->alpha(), 0.3f);
    Frames(10);
    EXPECT_GE(State().normalizedTime, 1.f);
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(graphic->alpha(), 1.f);
}

TEST_F(AnimatorTest, ClearingIsOpenPlaysCloseAndSettingItAgainReturnsToOpen) {
    go->SetActive(true);
    Frames(20);
    animator->SetBool("IsOpen", false);
    // The state is read after a frame, which lets the animator act on the changed bool.
    Frames(1);
    EXPECT_TRUE(State().IsName("Close"));
    Frames(6);
    const float midScale = go->transform()->localScale().x;
    EXPECT_LT(midScale, 2.f);
    EXPECT_LT(graphic->alpha(), 1.f);
    animator->SetBool("IsOpen", true);
    Frames(1);
    EXPECT_TRUE(State().IsName("Open"));
    // The tolerance covers the one frame that has already moved the scale; restarting from 1.6
    // would miss midScale unless the close had got that far.
    EXPECT_NEAR(go->transform()->localScale().x, midScale, 0.1f) << "no jump when the close is cut short";
    Frames(20);
    EXPECT_GE(State().normalizedTime, 1.f);
    EXPECT_EQ(graphic->alpha(), 1.f);

    animator->SetBool("IsOpen", false);
    Frames(20);
    EXPECT_TRUE(State().IsName("Close"));
    EXPECT_GE(State().normalizedTime, 1.f);
    EXPECT_EQ(graphic->alpha(), 0.f);
    // IsOpen was last set to false, so the checks below show that activation sets it to true again
    // and rewinds the state.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(State().IsName("Open")) << "every showing starts in Open";
    EXPECT_TRUE(animator->GetBool("IsOpen"));
    EXPECT_EQ(State().normalizedTime, 0.f);
}

TEST_F(AnimatorTest, WithoutAControllerThereAreNoStates) {
    animator->SetController(false);
    go->SetActive(true);
    EXPECT_FALSE(animator->HasState(0, "Open"));
    EXPECT_TRUE(State().name.empty());
    // With a controller, activation would have put the scale at 1.6 at once.
    EXPECT_EQ(go->transform()->localScale(), Vec3(2, 2, 1));
    animator->SetController(true);
    EXPECT_TRUE(animator->HasState(0, "Open"));
    EXPECT_TRUE(animator->HasState(0, "Close"));
    // A layer or state that does not exist is answered with false.
    EXPECT_FALSE(animator->HasState(1, "Open"));
    EXPECT_FALSE(animator->HasState(0, "Idle"));
}

}  // namespace
