#pragma once
// The reward widgets of the game screen and the reward popups' templates.
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// The score target bar with the sign-in entry in its row, under the board; returns the row.
engine::ui::RectTransform* BuildScoreRewardRow(engine::ui::RectTransform* root);
// Turns a cash panel showing `txtCash` into the cash display: the balance, the hint and the added amount.
void AttachSgHint(engine::ui::RectTransform* cashPanel, engine::ui::Text* txtCash);

// Registers the templates of the withdraw list (with its records and rules) and the score-target tip.
void RegisterRewardTemplates();

}  // namespace game
