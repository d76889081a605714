#pragma once
// The withdrawal rules, as text.
#include "framework/popup/PopupBase.h"

namespace game {

class RedPacketRule : public TamoFramework::PopupBase {};

// Registers the popup's template "RedPacketRule".
void RegisterRedPacketRule();

}  // namespace game
