#pragma once
// A test host installed for one test, with every game-service event heard as one line of text
// ("OnlineRed 0.25 5.5") in the order raised.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "framework/popup/GameTips.h"
#include "leaderboards/RankDataResponse.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/GameInfoResponse.h"
#include "net/game_service/PlayerResponses.h"
#include "net/game_service/RedResponses.h"
#include "tests/game/FakeHost.h"

namespace game_test {

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace game;
        TamoFramework::GameTips::hostToast = [](const std::string&) {};  // as start-up installs the host's
        auto hear = [this](std::string line) { heard.push_back(std::move(line)); };
        GameInfoResponse::onGameInfoResponse.Add([hear] { hear("GameInfo"); });
        UploadScoreResponse::onUploadScoreResponse.Add([hear](int t) { hear(fmt::format("UploadScore {}", t)); });
        CrushRedResponse::onGetRedResponse.Add([hear](float a, float b) { hear(fmt::format("CrushRed {} {}", a, b)); });
        CrushRedMoneyResponse::onCrushRedMoneyResponse.Add(
            [hear](float a, float b) { hear(fmt::format("CrushRedMoney {} {}", a, b)); });
        RankDataResponse::onRankDataResponse.Add([hear] { hear("RankData"); });
        NewPlayerGetRedResponse::onNewPlayerGetRedResponse.Add(
            [hear](float a, std::string did) { hear(fmt::format("NewPlayerGetRed {} '{}'", a, did)); });
        NewPlayerDoubleRedResponse::onNewPlayerDoubleRedResponse.Add(
            [hear](float a) { hear(fmt::format("NewPlayerDoubleRed {}", a)); });
        OnlineRedResponse::onGetRedResponse.Add([hear](float a, float b) { hear(fmt::format("OnlineRed {} {}", a, b)); });
        StartRedResponse::onGetRedResponse.Add([hear](float a, float b) { hear(fmt::format("StartRed {} {}", a, b)); });
        ClearUserResponse::onClearUserResponse.Add([hear] { hear("ClearUser"); });
        AlipayRtaUserResponse::onAlipayRtaUserResponse.Add([hear](bool t) { hear(fmt::format("AlipayRtaUser {}", t)); });
        AlipayRtaUserRewardResponse::onAlipayRtaUserRewardResponse.Add(
            [hear](float a) { hear(fmt::format("AlipayRtaUserReward {}", a)); });
    }

    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Loop::Frame(1.f / 60);
    }
    static game::CpHttpRequest& request() { return *game::CpHttpRequest::Instance(); }
    static game::CpDataManager& cp() { return *game::CpDataManager::Instance(); }
    // What the player data holds, as one value to compare before and after.
    static nlohmann::json Stored() {
        return {{"game", cp().data.game}, {"once", cp().onceGameData}};
    }
    std::vector<std::string> TakeHeard() { return std::exchange(heard, {}); }

    FakeHost host;
    std::vector<std::string> heard;
};

}  // namespace game_test
