#pragma once
// The result of a game: the score counted up, the best and weekly best with their record marks, how the
// score ranks, the progress towards the current withdrawal tier, and the restart that begins the next game.
// Every opening recomputes all of it from the saved game and the player data.
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/render/AnimPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace game {

class PassBorderUI : public TamoFramework::PopupBase {
public:
    static constexpr const char* kInterName = "UI_GameOver";

    engine::Ref<engine::ui::Text> txtScore;
    engine::Ref<engine::ui::Text> txtTopScore, txtWeekTopScore;
    engine::Ref<engine::AnimPlayer> newRecordAnim, newRecordAnim2;
    engine::Ref<engine::ParticleEffect> curScorePar;
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::GameObject> rankTips;  // children: record, top score, percentage
    engine::Ref<engine::GameObject> btnRank;
    engine::Ref<engine::ui::Slider> redEnvelope;
    engine::Ref<engine::ui::Text> redSliderPercent;
    engine::Ref<engine::ui::Image> redSliderFull;
    engine::Ref<engine::GameObject> btnRedEnvelope, btnRedEnvelopeGray;
    engine::Ref<engine::ui::Text> txtRedPackCash;

    void Restart();
    // Opens the withdraw list.
    void AddRedPackCash();

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;

private:
    void ShowScoreAnim();
    engine::Routine FadeScoreClone();
    void SetRankTips();
    void RefreshRedPackStatus();
    void ResetRedPackStatus();

    std::optional<VelWithdrawConfig> _withdrawConfig;
    int _id = 0;
    engine::Ref<engine::GameObject> _scoreAnim;
    engine::RoutineHandle _showScoreAnim;
};

// Registers the popup's template "PassBorderUI".
void RegisterPassBorderUI();

}  // namespace game
