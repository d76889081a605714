/*
 * Fills and plays the pop-up of one clear: Show writes the points, then picks praise and sound by
 * the game field's crush count. When a praise animation completes, all of them are hidden again.
 */
#include "screens/CrushScore.h"

#include <array>

#include "game/GameExtension.h"
#include "game/GameField.h"

namespace game {

void CrushScore::Start() {
    for (auto& praise : commentSG)
        if (praise) praise->Complete.Add([this](const engine::TrackEntry&) { CloseAnimation(); }, this);
}

void CrushScore::Show(int tscore, int color) {
    if (score) {
        score->SetText("+" + std::to_string(tscore));
        // A colour value outside the table leaves the gradient as it was.
        if (color >= 0 && color < static_cast<int>(crushScoreColor.size())) {
            const auto& [top, bottom] = crushScoreColor[static_cast<std::size_t>(color)];
            score->SetGradient(top, bottom);
        }
    }
    // Without a game field the count is 0, so only the points show.
    const int lines = GameField::inst ? GameField::inst->_blockCrushes.crushCount : 0;
    if (lines < 2) return;
    const auto index = static_cast<std::size_t>(lines - 2);
    if (index < commentSG.size() && commentSG[index]) {
        commentSG[index]->gameObject()->SetActive(true);
        commentSG[index]->SetAnimation(0, "animation", false);
    }
    constexpr std::array kPraiseSounds{SoundType::lotsEliminate1, SoundType::lotsEliminate2,
                                       SoundType::lotsEliminate3, SoundType::lotsEliminate4};
    // Six lines give index 4: the sound is clamped to lotsEliminate4, while an animation plays
    // only if commentSG has a fifth entry.
    GameExtension::PlaySound(kPraiseSounds[std::min<std::size_t>(index, kPraiseSounds.size() - 1)]);
}

void CrushScore::CloseAnimation() {
    for (auto& praise : commentSG)
        if (praise) praise->gameObject()->SetActive(false);
}

}  // namespace game
