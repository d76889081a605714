/*
 * Runs the HUD effects frame by frame on simulated time and checks what a player would see and
 * hear. The counting label is sampled through Steps, and the envelope and packets are found by
 * object name among the HUD's children. The fixture's sounds list is shared between the passes of
 * a test, so it is emptied before each effect.
 */
#include "tests/screens/HudFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "screens/UIPublicManager.h"

namespace game_test {
namespace {

using RedPackEffectTest = HudFixture;

// Every distinct text the label takes, frame by frame, while the count runs.
std::vector<std::string> Steps(float target) {
    // The 60 frames simulate one second, longer than the 0.6 s count, so the last text is the
    // final amount. The first sample is taken before a frame has run, so the routine must set its
    // first text as soon as it starts.
    auto* label = GameUIManager::inst->txtCash.get();
    label->SetText("");
    UIPublicManager::inst->StartRoutine(UIPublicManager::FloatAdd(label, 0, target, 0.6f));
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        if (seen.empty() || seen.back() != label->text()) seen.push_back(label->text());
        engine::Loop::Frame(1.f / 60);
    }
    return seen;
}

TEST_F(RedPackEffectTest, TheAmountCountsInAboutSixTenthsOfASecondOrInThousandths) {
    const std::vector<std::string> big = Steps(0.3f);
    // 0.3 in 12 steps is 0.025 a step, so the sixth text is 6 * 0.025 = 0.15. For 0.005 a twelfth
    // would be less than a thousandth, so the step is 0.001 and five texts are enough.
    ASSERT_EQ(big.size(), 12u);
    EXPECT_EQ(big.front(), "0.025");
    EXPECT_EQ(big[5], "0.15");
    EXPECT_EQ(big.back(), "0.3");
    EXPECT_EQ(Steps(0.005f), (std::vector<std::string>{"0.001", "0.002", "0.003", "0.004", "0.005"}));
}

TEST_F(RedPackEffectTest, TheRewardEditionOpensTheEnvelopeAndSevenPacketsFlyToTheCash) {
    for (bool reward : {false, true}) {
        Edition(reward);
        sounds.clear();
        UIPublicManager::inst->ShowRedPackEffect(hud().transform(), 300, "imgRedPacket");
        engine::Transform* envelope = hud().transform()->Find("RedEnvelope");
        EXPECT_EQ(envelope != nullptr, reward);
        int most = 0;
        for (int i = 0; i < 120; ++i) {
            Frame();
            int flying = 0;
            for (engine::Transform* t : hud().transform()->children()) flying += t->gameObject()->name() == "RedPack";
            // The peak is kept, not the last count, because the packets are gone again before the
            // 120 frames end.
            most = std::max(most, flying);
        }
        EXPECT_EQ(most, reward ? UIPublicManager::kFlyingPacks : 0);
        const std::vector<std::string> played = reward ? std::vector<std::string>{"getRed", "redFly"} : std::vector<std::string>{};
        EXPECT_EQ(sounds, played);
        EXPECT_EQ(hud().transform()->Find("RedEnvelope"), nullptr);
    }
}

}  // namespace
}  // namespace game_test
