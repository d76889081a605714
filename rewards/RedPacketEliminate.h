#pragma once
// The clear packet: the service's two amounts, taken as they are or doubled after a video. Taking it
// single too many times in a row forces a video when it closes.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

class RedPacketEliminate : public TamoFramework::PopupBase {
public:
    static constexpr const char* kDoubleVideo = "20115";
    static constexpr const char* kForcedVideo = "20119";

    engine::Ref<engine::ui::Text> moneyMaxLabel, moneyLabel;
    engine::Ref<engine::GameObject> videoTag;
    int notGetDoubleCrushRedCnt = 0;  // single takes since the last forced video; kept across showings
    bool isGetting = false;
    bool isDouble = false;

    void Init(float money, float doubleMoney);
    void OnGetBtnClick();
    void OnDoubleGetBtnClick();

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;
    void OnClose() override;

private:
    void OnGetRed(float userMoney, float reward);
};

// Registers the popup's template "RedPacketEliminate".
void RegisterRedPacketEliminate();

}  // namespace game
