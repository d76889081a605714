#pragma once
// One withdrawal tier in the withdraw list: its cash, the progress of the player's videos towards its
// requirement, and a get-cash button that sends the player to the host's withdraw page once both
// requirements are met (or names what is missing). Redrawn once per second while shown.
#include <optional>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/singletons/UpdateManager.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace game {

class RedPacketItem : public TamoFramework::UpdatableBehaviour {
public:
    static constexpr const char* kTemplate = "RedPacketItem";

    engine::Ref<engine::GameObject> btnGet, btnGray;
    engine::Ref<engine::ui::Slider> adSlider;
    engine::Ref<engine::ui::Text> txtPercent, txtCount;
    engine::Ref<engine::GameObject> imgIsGet, imgIsGetSlider;

    // Shows tier `id` of the tier list.
    void Inits(int id);
    void RefreshButton();
    void RefreshStatus();
    void GetCash();

    int id() const { return _id; }

protected:
    void OnUpdate() override;
    void OnEnable() override;

private:
    int _id = -1;
    bool _isCanTake = false;
    bool _isInit = false;
    std::optional<VelWithdrawConfig> _withdrawConfig;
};

// Registers the row's template.
void RegisterRedPacketItem();

}  // namespace game
