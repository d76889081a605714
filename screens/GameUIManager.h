#pragma once
// The heads-up display of the game scene: score and best score with their count-up and record
// animations, combo and clear pop-ups, encouragement, the refresh button (count, hint, video top-up), the
// game-over tip, the cash panel, the entries to the host's sign-in and withdraw pages, and the switches
// that hide the cash elements outside the reward edition. It holds no game rules: the board and the game
// flow call into it.
#include <nlohmann/json.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AnimPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Text.h"

namespace game {

class CrushCombo;
class CrushScore;

enum class GameShowTipsType { None = 1, Eliminate2 = 2, Eliminate3 = 3, EliminateMany = 4, Revival = 5, Over = 6 };

class GameUIManager : public engine::Component {
public:
    static inline engine::Ref<GameUIManager> inst;
    static constexpr const char* kFinishTutorialFirst = "FinishTutorialFirst";
    static constexpr const char* kVideoLimitReached = "VideoLimitReached";
    static constexpr const char* kRefreshVideo = "20116";
    static constexpr int kGameOverTip = 4;  // child of eliminateTrans

    // Scene references, set by the scene builder.
    engine::Ref<engine::GameObject> startAnim;
    engine::Ref<engine::AnimPlayer> refreshTopNew;
    engine::Ref<engine::AnimPlayer> refreshHint;
    engine::Ref<engine::AnimPlayer> sgComboIdle;
    engine::Ref<engine::AnimPlayer> sgComboEffect;
    engine::Ref<engine::ui::Text> topScore;
    engine::Ref<engine::ui::Text> curScore;
    engine::Ref<engine::ui::Text> encourageLabel;
    engine::Ref<engine::ui::Text> rotateItem;
    engine::Ref<engine::ParticleEffect> refreshPar;
    engine::Ref<engine::Transform> refreshButton;
    engine::Ref<engine::GameObject> refreshImgAdd;
    engine::Ref<engine::Transform> cash;
    engine::Ref<engine::Transform> topInfo;
    engine::Ref<engine::Transform> eliminateTrans;
    engine::Ref<engine::ui::Text> txtCash;

    // Clones of the record templates, made on first use and kept for the scene's life.
    engine::Ref<engine::AnimPlayer> refreshTopAnim;
    engine::Ref<engine::AnimPlayer> refreshWeeklyTopAnim;
    bool isShowTopScoreAnim = false;
    bool isShowWeeklyTopScoreAnim = false;

    void Inits();
    void SetCurScore(int score, int addScore);
    void ShowUIAfterCrush(int color);
    void ComboCrush(int color);
    void RefreshScoreEffect();
    void ShowCrushScore(int num, engine::Vec3 position, int color);
    void RefreshHint();
    void CloseRefreshHint();
    void SetShowTips(GameShowTipsType type);
    void ShowSignIn();
    void RefreshItem();
    void RefreshCash();
    void UpdateRedVersion();
    void SetRefreshButton(bool show);
    void PlayStartAnim();
    // Counts `label` up from start to target, one step every `interval`, ending on the target within
    // `maxDuration`; each step adds the share of the way that the time since the last is of maxDuration, at
    // least 1. The result screen counts its score with it too.
    static engine::Routine NumAdd(engine::Ref<engine::ui::Text> label, int start, int target, float maxDuration,
                           float interval);

    // Buttons.
    void RefreshBlock();
    void GetCash();
    void GoDaily();
    void OnSetting();

    // What the player sees: the texts and values of the HUD and which entries are shown.
    nlohmann::ordered_json VisibleState() const;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool TutorialFinishedOrTell() const;
    void GrantVideoItems();
    void FlyRewardIcon(int count);
    void PlayRecord(engine::Ref<engine::AnimPlayer>& clone, const char* templateName, bool withBadge);
    engine::Routine ShowBadge();
    engine::Routine CloseTips(float delay);
    engine::Routine FadeCrushScore(engine::Ref<CrushScore> popup);
    void HideTips();

    engine::RoutineHandle _tipRoutine;
    float _refreshTime = 1;
    bool _isAutoShowSignIn = false;
};

}  // namespace game
