#pragma once
// Asks before the app quits (the back key).
#include "framework/popup/PopupBase.h"

namespace game {

class ExitGameBoard : public TamoFramework::PopupBase {
public:
    void OnClickConfirm();
    void OnClickCancel();
};

// Registers the popup's template "ExitGameBoard".
void RegisterExitGameBoard();

}  // namespace game
