/*
 * Restarts a single tween sequence for each message, so a new toast replaces the one still
 * playing.
 */
#include "framework/popup/TipText.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace TamoFramework {

void TipText::Show(const std::string& text) {
    if (tipText) tipText->SetText(text);
    if (group) group->alpha = 0;
    gameObject()->SetActive(true);
    // The rise is relative, so an interrupted toast must first return to its starting height;
    // otherwise each restart would begin higher than the last.
    _sequence.Rewind();
    _sequence.Kill();
    if (!group) return;
    auto* g = group.get();
    _sequence = engine::Tween::Sequence();
    _sequence.Append(engine::Tween::Fade(g, 1, 0.5f))
        .Join(engine::Tween::Move(transform(), {0, 50, 0}, 0.5f).SetRelative())
        .AppendInterval(1)
        .Append(engine::Tween::Fade(g, 0, 1))
        .SetUpdate(true)
        .SetAutoKill(false)
        .OnComplete([this] {
            _sequence.Rewind();
            gameObject()->SetActive(false);
        });
}

}  // namespace TamoFramework
