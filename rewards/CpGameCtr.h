#pragma once
// Watches the game after every move: uploads the score once it reaches the score bar's target (and shows
// the target's tip when the service confirms it), and every so many clearing moves asks the service for a
// clear packet, whose offer it shows.
#include "framework/singletons/SceneSingleton.h"

namespace game {

class CpGameCtr : public TamoFramework::SceneSingleton<CpGameCtr> {
public:
    static constexpr int kScoreTarget = 1;    // the upload's score type for a reached target
    static constexpr int kUploadFailed = -1;  // what a failed upload is heard as

    bool isUploading = false;  // a target's upload is in flight

    // After every put past the first tutorial move, once the tray has been refilled.
    void UpdateScore();
    // The reached target's tip, and the bar on to the next target; the plain edition has neither.
    void ShowReward();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Sends the score when it has reached the current target; true when it did.
    bool UploadReachedTarget();
    void OnUploadScore(int type);
    void OnCrushRedMoney(float money, float doubleMoney);
};

}  // namespace game
