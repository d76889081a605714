/*
 * Shows the combo count with a one-shot animation and asks the board to shake, even when the
 * pop-up's own references are unset.
 */
#include "screens/CrushCombo.h"

#include "game/GameField.h"

namespace game {

void CrushCombo::Show(int combo, int /*score*/) {
    ShockScreen();
    if (txtCombo) txtCombo->SetText(std::to_string(combo));
    if (sgCombo) {
        sgCombo->gameObject()->SetActive(true);
        sgCombo->SetAnimation(0, "animation", false);
    }
}

void CrushCombo::ShockScreen() {
    if (GameField* field = GameField::inst.get()) field->ShakeBorad();
}

}  // namespace game
