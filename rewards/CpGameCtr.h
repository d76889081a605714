#pragma once
// Watches the game after every move: every so many clearing moves it asks the service for a clear packet,
// and shows the packet the service offers.
#include "framework/singletons/SceneSingleton.h"

namespace game {

class CpGameCtr : public TamoFramework::SceneSingleton<CpGameCtr> {
public:
    // After every put past the first tutorial move, once the tray has been refilled.
    void UpdateScore();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnCrushRedMoney(float money, float doubleMoney);
};

}  // namespace game
