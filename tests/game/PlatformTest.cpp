/*
 * Drives the bridge between the game and its host in both directions. Calls going out are answered
 * from the fake host's table and recorded there, while messages coming in are sent by name to the
 * "PlatformManager" object and surface as events that listeners collect. Host data ends up in
 * caches that later reads share, so several tests check what a partial or malformed answer leaves
 * behind. One test runs without the fake host and covers the answers given off a device.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformManager.h"
#include "tests/game/FakeHost.h"

namespace game_test {
using namespace game;

class Platform : public ::testing::Test {
protected:
    // The host member is built with the fixture, before SetUp runs, so it already exists when Init
    // is called. The listener keeps logins in order of arrival.
    void SetUp() override {
        PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
        PlatformEvent::loginEvent.Add([this](LoginType t, std::string id) { logins.emplace_back(t, id); });
    }
    FakeHost host;
    std::vector<std::pair<LoginType, std::string>> logins;
};

TEST_F(Platform, InitPacesTheWindowTo60AndKeepsTheScreenAwake) {
    // The fixture's Init has already run, so both settings are first moved away from the expected
    // values; otherwise the checks would pass without the second Init doing anything.
    engine::Application::SetTargetFrameRate(30);
    engine::Application::SetScreenNeverSleeps(false);
    PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_TRUE(engine::Application::screenNeverSleeps());
}

TEST_F(Platform, CachedKeysReadTheHostOnceAndProfileKeysEveryTime) {
    host.answers["getData"] = std::string(R"({"kPid":"42","kNickname":"小明"})");
    EXPECT_EQ(PlatformDataHelper::GetPid(), "42");
    EXPECT_EQ(PlatformDataHelper::GetPid(), "42");
    EXPECT_EQ(host.Of("getData").size(), 1u);
    host.answers["getData"] = std::string(R"({"kPid":"43","kNickname":"小红"})");
    EXPECT_EQ(PlatformDataHelper::GetNickname(), "小红");
    EXPECT_EQ(PlatformDataHelper::GetNickname(), "小红");
    // One read for the two pid calls together and one for each nickname call: 1 + 2 = 3.
    EXPECT_EQ(host.Of("getData").size(), 3u);
    EXPECT_EQ(PlatformDataHelper::GetPid(), "43");  // the nickname's re-read refreshed the cache
    EXPECT_EQ(host.calls.at(0).className, "com.veltro.helper.PlatformHelper");
}

TEST_F(Platform, MissingOrBadHostDataReadsTheDefaults) {
    // Four ways to fail: an empty answer, text that is not JSON, JSON that is not an object, and
    // an object whose values have the wrong types and which lacks the pid and nickname.
    for (const std::string& answer : {std::string(""), std::string("not json"), std::string("[1]"),
                                      std::string(R"({"kChannel":5,"kIsRedVersion":"no","kAvatarUrl":null})")}) {
        host.answers["getData"] = answer;
        // Asks the host again for this round's answer, since a cached key could otherwise still
        // hold what an earlier round left.
        PlatformManager::Instance()->GetData("kPid", true);
        EXPECT_EQ(PlatformDataHelper::GetChannel(), "default") << answer;
        EXPECT_EQ(PlatformDataHelper::GetPid(), "000") << answer;
        // The default is the reward edition, so the string "no" does not switch it off.
        EXPECT_TRUE(PlatformDataHelper::IsRedVersion()) << answer;
        EXPECT_EQ(PlatformDataHelper::GetNickname(), "游客") << answer;
        EXPECT_EQ(PlatformDataHelper::GetAvatarUrl(), PlatformDataHelper::kDefaultAvatarUrl) << answer;
    }
}

TEST_F(Platform, AnUpdateThatDoesNotParseKeepsTheCacheAndRaisesNothing) {
    int updates = 0;
    PlatformEvent::updateDataEvent.Add([&] { ++updates; });
    ASSERT_TRUE(engine::SendMessage("PlatformManager", "OnUpdateData", R"({"kChannel":"store"})"));
    // SendMessage still returns true because the message was delivered; it is the content that is
    // rejected, so the update count stays at 1.
    EXPECT_TRUE(engine::SendMessage("PlatformManager", "OnUpdateData", "{broken"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(PlatformDataHelper::GetChannel(), "store");
    // The pushed update filled the cache, so reading the channel needed no call to the host.
    EXPECT_TRUE(host.Of("getData").empty());
}

TEST_F(Platform, LoginMessages) {
    engine::SendMessage("PlatformManager", "OnLogin", R"({"type":2,"id":"u-9"})");
    // Text that is not a JSON object is taken whole as the id, with type NONE.
    engine::SendMessage("PlatformManager", "OnLogin", "plain-id");
    // One byte over the limit: the message is dropped, not cut short, so two logins are recorded.
    engine::SendMessage("PlatformManager", "OnLogin", std::string(PlatformManager::kMaxMessageBytes + 1, 'x'));
    EXPECT_EQ(logins, (std::vector<std::pair<LoginType, std::string>>{{LoginType::ALIPAY, "u-9"}, {LoginType::NONE, "plain-id"}}));
    PlatformManager::Instance()->Login(LoginType::WECHAT);
    EXPECT_EQ(std::get<int>(host.Of("login").at(0).args.at(0)), 1);
    EXPECT_EQ(logins.size(), 2u);  // on a device the host answers later
}

// No frame runs between the calls and the checks, so the events must be raised inside Login and
// DoBilling themselves. The login type comes back as NONE whichever one was asked for.
TEST(PlatformOffDevice, LoginAndBillingAnswerAtOnce) {
    std::vector<std::string> ids, bought;
    PlatformEvent::loginEvent.Add([&](LoginType t, std::string id) {
        EXPECT_EQ(t, LoginType::NONE);
        ids.push_back(id);
    });
    PlatformEvent::billingSuccessEvent.Add([&](std::string id) { bought.push_back(id); });
    PlatformManager::Instance()->Login(LoginType::WECHAT);
    PlatformManager::Instance()->Login(LoginType::ALIPAY);
    PlatformManager::Instance()->DoBilling("gem1");
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_FALSE(ids[0].empty());
    EXPECT_EQ(ids[0], ids[1]);  // the same device each time
    EXPECT_EQ(bought, std::vector<std::string>{"gem1"});
}

TEST_F(Platform, WithdrawBalanceMustBeADecimal) {
    std::vector<float> balances;
    PlatformEvent::withdrawSuccessEvent.Add([&](float b) { balances.push_back(b); });
    // "3 yuan" is refused as a whole and not read as 3; the two refused texts raise no event,
    // leaving 12.5 and 7.
    for (const char* text : {"12.5", "", "3 yuan", "7"}) engine::SendMessage("PlatformManager", "OnWithdrawSuccess", text);
    EXPECT_EQ(balances, (std::vector<float>{12.5f, 7.f}));
}

TEST_F(Platform, GameDataFromTheHostReplacesTheCachedFieldsItCarries) {
    GameData& cached = CpDataManager::Instance()->data.game;
    cached.bestScore = 900;
    cached.totalCash = 3;
    cached.nuserRedData.amount = 1;
    EXPECT_EQ(CpPlatformHelper::instance->GetGameData().totalCash, 3);  // no answer: unchanged
    // The answer omits bestScore, which keeps its cached 900. The nuserRed object is replaced as a
    // unit, so the amount it omits drops from 1 to 0.
    host.answers["getGameData"] = std::string(
        R"({"totalCash":8.5,"nuserRed":{"isNuserRed":1,"isAutoGet":0,"autoGetTime":5,"isAdForDouble":1}})");
    const GameData d = CpPlatformHelper::instance->GetGameData();
    EXPECT_EQ(d.bestScore, 900);
    EXPECT_FLOAT_EQ(d.totalCash, 8.5f);
    EXPECT_TRUE(d.nuserRedData.isNuserRed);
    EXPECT_FALSE(d.nuserRedData.isAutoGet);
    EXPECT_EQ(d.nuserRedData.autoGetTime, 5);
    EXPECT_EQ(d.nuserRedData.amount, 0);  // left out: cleared
    EXPECT_TRUE(d.nuserRedData.isAdForDouble);
    EXPECT_FLOAT_EQ(cached.totalCash, 8.5f);
    host.answers["getGameData"] = std::string(R"({"totalCash":"lots"})");
    EXPECT_FLOAT_EQ(CpPlatformHelper::instance->GetGameData().totalCash, 8.5f);  // a wrong type keeps the cache
}

TEST_F(Platform, UserInfoFromTheHost) {
    // bindAlipay is left out and reads as false. The answer is also stored in CpDataManager, not
    // just returned.
    host.answers["getUserInfo"] = std::string(R"({"uid":"7","uname":"阿明","bindWechat":true})");
    const UserInfo u = CpPlatformHelper::instance->GetUserInfo();
    EXPECT_EQ(u.uid, "7");
    EXPECT_EQ(u.uname, "阿明");
    EXPECT_TRUE(u.bindWechat);
    EXPECT_FALSE(u.bindAlipay);
    EXPECT_EQ(CpDataManager::Instance()->data.info.uid, "7");
}

}  // namespace game_test
