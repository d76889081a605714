#pragma once
// The drag habit popup: offset (the group rises further while dragged up from the tray) or regular.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

class HabitChoose : public TamoFramework::PopupBase {
public:
    engine::Ref<engine::ui::Image> imgOffsetAct;
    engine::Ref<engine::ui::Image> imgRegularAct;
    engine::Ref<engine::ui::Button> btnOffset;
    engine::Ref<engine::ui::Button> btnRegular;
    engine::Ref<engine::ui::Text> txtOffset;
    engine::Ref<engine::ui::Text> txtRegular;
    engine::Ref<engine::ui::Button> btnClose;

    void Offset();
    void Regular();
    void ShowOffset(bool flag);
    void ShowRegular(bool flag);

protected:
    void AwakeProc() override;
    void OnEnableProc() override;

private:
    engine::Routine MarkCurrent();
    void Choose(int habit);
};

// Registers the popup's template "HabitChoose".
void RegisterHabitChoose();

}  // namespace game
