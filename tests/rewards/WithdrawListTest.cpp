// The withdraw list on three tiers: 2 videos (a bar with no 30 % step), then 10 more with 3 login days, then
// 10 more. Rows show the progress from the previous tier's requirement and send a player who meets both
// requirements to the host's withdraw page.
#include <gtest/gtest.h>

#include "framework/popup/GameTips.h"
#include "platform/PlatformHelper.h"
#include "rewards/RedPackManager.h"
#include "rewards/RedPacketBorderUI.h"
#include "screens/PassBorderUI.h"
#include "tests/game/FakeHost.h"
#include "tests/screens/ScreenFixture.h"

namespace game_test {
namespace {

class WithdrawList : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
        RedPackManager::Instance()->configs = {{"a", 150, 0, 2, 0}, {"b", 500, 3, 12, 0}, {"c", 2000, 0, 22, 0}};
        list = TamoFramework::PopupManager::Instance()->Show<RedPacketBorderUI>();
        Frame();
        TamoFramework::GameTips::hostToast = [](const std::string&) {};  // the toasts are read back
    }
    static UserGameData& user() { return UserGameDataManager::Instance()->data; }
    RedPacketItem& Row(int i) { return *list->packetItems[static_cast<std::size_t>(i)]; }
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
    // "percent slider button" for a row: button get, gray or taken.
    std::string Look(int i) {
        RedPacketItem& r = Row(i);
        const char* button = Shown(r.btnGet) ? "get" : Shown(r.btnGray) ? "gray" : Shown(r.imgIsGet) ? "taken" : "none";
        return r.txtPercent->text() + " " + std::to_string(std::lround(r.adSlider->value() * 100)) + " " + button;
    }

    FakeHost host;
    RedPacketBorderUI* list = nullptr;
};

TEST_F(WithdrawList, EachRowShowsItsCashAndTheProgressFromThePreviousTier) {
    ASSERT_EQ(list->packetItems.size(), 3u);
    EXPECT_EQ(Row(0).txtCount->text(), "1.5");
    EXPECT_EQ(Row(1).txtCount->text(), "5");
    EXPECT_EQ(Row(2).txtCount->text(), "20");
    const struct {
        int videos;
        std::array<int, 3> taken;
        const char* rows[3];
    } cases[] = {
        {0, {0, 0, 0}, {"0% 0 gray", "0% 0 gray", "0% 0 gray"}},
        {1, {0, 0, 0}, {"50% 50 gray", "0% 0 gray", "0% 0 gray"}},        // no 30 % step: linear
        {5, {0, 0, 0}, {"100% 100 get", "50% 50 gray", "0% 0 gray"}},     // 3 of 10 is the 30 % step
        {9, {0, 0, 0}, {"100% 100 get", "79% 79 gray", "0% 0 gray"}},
        {12, {1, 0, 0}, {"100% 100 taken", "100% 100 get", "0% 0 gray"}},
        {13, {1, 1, 0}, {"100% 100 taken", "100% 100 taken", "17% 17 gray"}},
    };
    for (const auto& c : cases) {
        user().videoNum = c.videos;
        for (std::size_t i = 0; i < 3; ++i) user().withdrawRecord[i] = c.taken[i];
        Frame(61);  // the rows redraw once a second
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Look(i), c.rows[i]) << c.videos << " videos, row " << i;
    }
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Shown(Row(i).btnGet) || Shown(Row(i).btnGray)) << "a taken tier has no button";
}

TEST_F(WithdrawList, OnlyAPlayerMeetingBothRequirementsGoesToTheWithdrawPage) {
    user().videoNum = 12;
    user().loginDay = 2;
    Frame(61);
    Row(2).GetCash();
    Row(1).GetCash();
    EXPECT_EQ(TamoFramework::GameTips::TakeShown(), (std::vector<std::string>{"观看红包视频次数不够", "登录天数不足3天"}));
    EXPECT_TRUE(host.Of("goWithdraw").empty());

    user().loginDay = 3;
    Row(1).GetCash();
    Row(1).GetCash();  // held for a second: one visit
    ASSERT_EQ(host.Of("goWithdraw").size(), 1u);
    EXPECT_EQ(host.Texts("goWithdraw"), std::vector<std::string>{"b"});
    EXPECT_TRUE(TamoFramework::GameTips::TakeShown().empty());
    Frame(61);
    Row(0).GetCash();
    EXPECT_EQ(host.Of("goWithdraw").size(), 2u);
}

TEST_F(WithdrawList, TheResultScreensGetCashButtonOpensIt) {
    list->Close();
    Frame(kCloseFrames);
    ASSERT_EQ(Showing<RedPacketBorderUI>(), nullptr);
    TamoFramework::PopupManager::Instance()->Show<PassBorderUI>()->AddRedPackCash();
    Frame();
    EXPECT_NE(Showing<RedPacketBorderUI>(), nullptr);
}

}  // namespace
}  // namespace game_test
