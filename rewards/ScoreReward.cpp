/*
 * Keeps the score bar on the current target of this game. Init asks for the next valid target and
 * stores its position, UpdateScore redraws the bar from the saved score, and the visibility
 * setters end by deciding whether the whole row is needed.
 */
#include "rewards/ScoreReward.h"

#include "engine/core/Transform.h"
#include "framework/text/TextTable.h"
#include "game/GameSaveDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/PlatformDataHelper.h"

namespace game {

namespace {
std::vector<OnceGameReward>& Targets() { return CpDataManager::Instance()->onceGameData.onceGameRewards; }
}  // namespace

OnceGameReward* ScoreReward::Reward() const {
    // The list can change after Init, so the index is checked on every use: with 3 targets, index
    // 3 gives null.
    return _data && *_data < Targets().size() ? &Targets()[*_data] : nullptr;
}

void ScoreReward::OnStart() { SetScoreBarVisible(PlatformDataHelper::IsRedVersion()); }

void ScoreReward::Init() {
    const OnceGameReward* next = CpDataManager::Instance()->GetValidOnceGameReward();
    // Works because the pointer leads into this same list; the third target gives 2. An index
    // survives a reallocation that would leave a pointer dangling.
    _data = next ? std::optional(static_cast<std::size_t>(next - Targets().data())) : std::nullopt;
    if (!next) return SetScoreBarVisible(false);
    SetScoreBarVisible(PlatformDataHelper::IsRedVersion());
    if (targetScoreLabel) targetScoreLabel->SetText(std::to_string(next->score));
    UpdateScore();
}

void ScoreReward::UpdateScore() {
    const OnceGameReward* target = Reward();
    if (!target) return;
    const int score = GameSaveDataManager::Instance()->data.curScore;
    // A target of 0 would divide by zero. A score of 30 against 120 sets 0.25; the casts prevent
    // integer division, which would give 0.
    if (progress && target->score > 0)
        progress->SetValueWithoutNotify(static_cast<float>(score) / static_cast<float>(target->score));
    if (descLabel) descLabel->SetText(TamoFramework::TermF(kDescFormat, target->score));
}

void ScoreReward::SetScoreBarVisible(bool visible) {
    if (progress) progress->gameObject()->SetActive(visible);
    // Comes after the switch because UpdateRow reads the new state.
    UpdateRow();
}

void ScoreReward::SetSignBtnVisible(bool visible) {
    if (signBtn) signBtn->SetActive(visible);
    UpdateRow();
}

// The bar's own switch, not its place in the hierarchy: a hidden row must not keep a shown bar hidden.
void ScoreReward::UpdateRow() {
    if (!progress) return;
    engine::Transform* row = progress->transform()->parent();
    if (!row) return;
    // With the bar hidden and the sign-in button shown the row stays; with both hidden it goes.
    row->gameObject()->SetActive(progress->gameObject()->activeSelf() || (signBtn && signBtn->activeSelf()));
}

}  // namespace game
