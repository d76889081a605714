#pragma once
// The withdraw list: one row per withdrawal tier with its progress, and the entries to the withdrawal
// records and the rules. The rows are made the first time it opens.
#include <string>
#include <vector>

#include "engine/render/AnimPlayer.h"
#include "engine/ui/RectTransform.h"
#include "framework/popup/PopupBase.h"
#include "rewards/RedPacketItem.h"

namespace game {

class RedPacketBorderUI : public TamoFramework::PopupBase {
public:
    static constexpr const char* kInterName = "UI_Withdraw";
    static constexpr float kRowHeight = 166;

    std::string packetItem = RedPacketItem::kTemplate;
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::AnimPlayer> getCashAnim;
    bool isGetting = false;
    std::vector<engine::Ref<RedPacketItem>> packetItems;

    void OnRedPacketRecord();
    void OnRuleBtnClick();
    void PlayGetCashAnim();
    // Held for a second after a press: a second press in that time does not open the withdraw page again.
    void CheckGet();

protected:
    void StartProc() override;
    void OnEnableProc() override;
    void OnDisableProc() override;
    void OnPopAnimEnd() override;
};

// Registers the templates of the withdraw list, its row, the records and the rules.
void RegisterRedPacketBorderUI();

}  // namespace game
