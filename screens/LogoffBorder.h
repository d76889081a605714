#pragma once
// Confirms account removal. Nothing local changes until the game service confirms the removal; then the
// preferences, the saved game and the profile are wiped (the tutorial step survives) and the host signs the
// account out.
#include "framework/popup/PopupBase.h"

namespace game {

class LogoffBorder : public TamoFramework::PopupBase {
public:
    void OnClickConfirm();
    void OnClickCancel();

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;

private:
    void OnClearUserResponse();
};

// Registers the popup's template "LogoffBorder".
void RegisterLogoffBorder();

}  // namespace game
