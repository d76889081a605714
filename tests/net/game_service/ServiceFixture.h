#pragma once
// A test host installed for one test, with every game-service event heard as one line of text
// ("OnlineRed 0.25 5.5") in the order raised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "framework/popup/GameTips.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "tests/game/FakeHost.h"
#include "tests/net/game_service/HeardEvents.h"

namespace game_test {

class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TamoFramework::GameTips::hostToast = [](const std::string&) {};  // as start-up installs the host's
        HearEveryEvent([this](Heard h) { heard.push_back(h.Line()); });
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
