#pragma once
// The game scene with a helper that jams the board so the next put leaves no group that fits.
#include <nlohmann/json.hpp>

#include "framework/popup/PopupManager.h"
#include "tests/screens/PopupProbe.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformManager.h"
#include "tests/game/GameFixture.h"

namespace game_test {

class ScreenFixture : public GameFixture {
protected:
    // With `reliveMax` revivals allowed and past the revival's time threshold, a put (of 1 point) that
    // leaves a 3 x 3 on a checkerboard: no group fits.
    static void JamTheBoard(bool rewardEdition, int reliveMax = 1) {
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", rewardEdition}}.dump());
        CpDataManager::Instance()->onceGameData.perGameReliveMax = reliveMax;
        GameDataManager::inst->duration = 100;
        std::vector<int> cells;
        for (int id = 0; id < 64; ++id)
            if ((id / 8 + id % 8) % 2 == 1) cells.push_back(id);
        BoardOf(cells);
        Tray({1, 13});
        Put(0, 0, 0);
    }
    template <class T>
    static T* Showing() {
        return ShowingPopup<T>();
    }
    static bool TrayFits() {
        for (auto& g : field().GetCubeGroup())
            if (g && g->Status == GroupStatus::Disable) return false;
        return !field().GetCubeGroup().empty();
    }
    static constexpr int kOfferFrames = 92;   // the 1.5 s wait before an offer or a result, and a frame
    static constexpr int kCloseFrames = 30;   // a popup's closing animation
};

}  // namespace game_test
