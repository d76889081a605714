/*
 * Drives the HUD's texts, buttons and entries from data held elsewhere: the running game's save,
 * the player's profile and the game service's values. Inits fills the display for a game, and
 * Update rereads the refresh count about once a second. The refresh, cash and daily buttons check
 * the tutorial before they do anything more than click. RefreshItem and RefreshCash redraw from
 * the stored data, so a change has to be stored before they are called.
 */
#include "screens/GameUIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "framework/utils/Utils.h"
#include "game/GameExtension.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "platform/AdManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformManager.h"
#include "screens/MoneyText.h"
#include "rewards/RedEnvelope.h"
#include "rewards/ScoreReward.h"
#include "screens/SettingBorderUI.h"

namespace game {

using TamoFramework::Term;

namespace {
// These return references, so a write through Save() or Once() changes the shared data itself.
GameSaveData& Save() { return GameSaveDataManager::Instance()->data; }
OnceGameData& Once() { return CpDataManager::Instance()->onceGameData; }
UserGameDataManager& Profile() { return *UserGameDataManager::Instance(); }

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }
}  // namespace

void GameUIManager::Awake() { inst = this; }

void GameUIManager::Start() {
    RefreshCash();
    UpdateRedVersion();
}

void GameUIManager::OnEnable() {
    PlatformEvent::withdrawSuccessEvent.Add(
        [this](float balance) {
            // Stored before the redraw, because RefreshCash reads the balance back from this
            // field, as SgHint's redraws do.
            CpDataManager::Instance()->data.game.totalCash = balance;
            RefreshCash();
        },
        this);
}

void GameUIManager::OnDisable() { PlatformEvent::withdrawSuccessEvent.Remove(static_cast<const void*>(this)); }

void GameUIManager::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) PlatformManager::Instance()->OnBackPressed();
    // _refreshTime starts at 1, so the first update already refreshes the count. The reset to 0
    // drops any overshoot: after 1.02 s a full second is waited again.
    _refreshTime += engine::Time::deltaTime();
    if (_refreshTime >= 1) {
        _refreshTime = 0;
        RefreshItem();
    }
}

// The best score comes from the service's data, the current score and record flags from the save,
// so a continued game comes up in its own state. A record badge goes straight to its loop, without
// the "start" clip.
void GameUIManager::Inits() {
    if (topScore) topScore->SetText(std::to_string(CpDataManager::Instance()->data.game.bestScore));
    if (curScore) curScore->SetText(std::to_string(Save().curScore));
    isShowTopScoreAnim = Save().isShowTopScoreAnim;
    isShowWeeklyTopScoreAnim = Save().isShowWeeklyTopScoreAnim;
    if (engine::AnimPlayer* badge = refreshTopNew.get()) {
        badge->gameObject()->SetActive(isShowTopScoreAnim);
        if (isShowTopScoreAnim) badge->SetAnimation(0, "animation", true);
    }
    UpdateRedVersion();
    PlayStartAnim();
    RefreshItem();
    RefreshScoreEffect();
    if (ScoreReward* reward = ScoreReward::Instance()) reward->Init();
    if (RedEnvelope* online = RedEnvelope::instance.get()) online->UpdateCd();
}

void GameUIManager::PlayStartAnim() {
    if (!startAnim) return;
    startAnim->SetActive(true);
    // Not looped: the clip has to complete for the object's CloseAnimation to hide it.
    if (auto* anim = startAnim->GetComponent<engine::AnimPlayer>()) anim->SetAnimation(0, "animation", false);
}

// The sign-in entry and the online red packet need the reward edition and their own service flag
// as well; the cash panel and refresh button follow the edition alone. Calling this again applies
// flags that have changed since.
void GameUIManager::UpdateRedVersion() {
    const bool red = PlatformDataHelper::IsRedVersion();
    if (ScoreReward* reward = ScoreReward::Instance()) reward->SetSignBtnVisible(red && !Once().signFinish);
    if (RedEnvelope* online = RedEnvelope::instance.get())
        online->gameObject()->SetActive(red && Once().isShowOnlineRed);
    if (cash) SetShown(cash->gameObject(), red);
    SetRefreshButton(red);
}

void GameUIManager::SetRefreshButton(bool show) {
    if (refreshButton) SetShown(refreshButton->gameObject(), show);
}

void GameUIManager::RefreshItem() {
    const int count = Profile().RefreshItemCount();
    SetShown(refreshImgAdd.get(), count == 0);
    if (rotateItem) rotateItem->SetText(std::to_string(count));
}

void GameUIManager::RefreshCash() {
    if (txtCash) txtCash->SetText(YuanText(CpDataManager::Instance()->data.game.totalCash));
}

void GameUIManager::RefreshHint() {
    if (refreshHint) {
        refreshHint->gameObject()->SetActive(true);
        refreshHint->SetAnimation(0, "animation", true);
    }
}

void GameUIManager::CloseRefreshHint() {
    if (refreshHint) refreshHint->gameObject()->SetActive(false);
}

void GameUIManager::SetShowTips(GameShowTipsType type) {
    if (type != GameShowTipsType::Over || !eliminateTrans) return;
    // A tip still waiting is cancelled first, or its old timer would hide the new tip early.
    // Hiding also clears its track, so the animation starts afresh.
    if (_tipRoutine) {
        StopRoutine(_tipRoutine);
        HideTips();
    }
    // Child 4 exists only if there are at least five children.
    if (eliminateTrans->childCount() <= kGameOverTip) return;
    engine::GameObject* tip = eliminateTrans->GetChild(kGameOverTip)->gameObject();
    tip->SetActive(true);
    if (auto* anim = tip->GetComponent<engine::AnimPlayer>()) anim->SetAnimation(0, "animation", false);
    _tipRoutine = StartRoutine(CloseTips(2));
}

void GameUIManager::HideTips() {
    for (engine::Transform* child : eliminateTrans->children()) {
        if (auto* anim = child->gameObject()->GetComponent<engine::AnimPlayer>()) anim->ClearTrack(0);
        child->gameObject()->SetActive(false);
    }
}

engine::Routine GameUIManager::CloseTips(float delay) {
    co_await engine::Seconds(delay);
    HideTips();
}

void GameUIManager::ShowSignIn() {
    if (Once().signFinish || Once().signToday || _isAutoShowSignIn) return;
    // Set when the wait starts, not when the page opens, so a second call within that second
    // doesn't queue another. It is never cleared here, which limits the automatic sign-in to one
    // per manager.
    _isAutoShowSignIn = true;
    TamoFramework::Utils::DelayInvoke(this, 1, [] {
        if (CpPlatformHelper::instance) CpPlatformHelper::instance->GoSignIn();
    });
}

// Shows the tip itself when the tutorial is unfinished, so a caller only has to stop on false.
bool GameUIManager::TutorialFinishedOrTell() const {
    if (Profile().IsFinishTutorial()) return true;
    TamoFramework::GameTips::Instance()->PopTips(Term(kFinishTutorialFirst));
    return false;
}

void GameUIManager::RefreshBlock() {
    GameExtension::PlaySound(SoundType::btn);
    if (!TutorialFinishedOrTell()) return;
    // An item in stock is spent; without one a video is offered while the save's video count is
    // below the service's limit. With a limit of 3, counts 0, 1 and 2 still get a video, and from
    // 3 on only a tip appears.
    if (Profile().RefreshItemCount() > 0) {
        CloseRefreshHint();
        // Two counters move in opposite directions: the save's goes up with each use, the
        // profile's stock goes down. The profile is saved before the board is refreshed.
        ++Save().refreshItem;
        Profile().SetRefreshItemCount(Profile().RefreshItemCount() - 1);
        Profile().Save();
        if (GameField* field = GameField::inst.get()) field->RefreshBlock(false);
        RefreshItem();
        if (refreshPar) {
            refreshPar->gameObject()->SetActive(true);
            refreshPar->Play();
        }
    } else if (Save().videoForItemCnt < Once().itemVideoLimit) {
        // Holds a Ref instead of a bare pointer and tests it, since the HUD may be gone by the
        // time the video's callback runs.
        AdManager::Instance()->ShowVideo(kRefreshVideo, [hud = engine::Ref<GameUIManager>(this)] {
            if (hud) hud->GrantVideoItems();
        });
    } else {
        TamoFramework::GameTips::Instance()->PopTips(Term(kVideoLimitReached));
    }
}

// Adds to the stock as it stands now, not as it was when the video began, and counts the video
// towards the limit that RefreshBlock checks.
void GameUIManager::GrantVideoItems() {
    GameExtension::PlaySound(SoundType::common_getItem);
    const int granted = Once().itemNumForVideo;
    Profile().SetRefreshItemCount(Profile().RefreshItemCount() + granted);
    ++Save().videoForItemCnt;
    RefreshItem();
    FlyRewardIcon(granted);
}

void GameUIManager::FlyRewardIcon(int count) {
    engine::GameObject* icon = TamoFramework::ResManager::Instance()->CreateEntity("refreshIcon", transform());
    if (!icon) return;
    engine::Transform* tr = icon->transform();
    tr->SetLocalPosition({0, -170, 0});
    tr->SetLocalScale({1, 1, 1});
    if (engine::Transform* label = tr->Find("count"))
        if (auto* text = label->gameObject()->GetComponent<engine::ui::Text>()) text->SetText("x" + std::to_string(count));
    // Without a refresh button the target is the icon's own position, so it only shrinks in place.
    const engine::Vec3 to = refreshButton ? refreshButton->position() : tr->position();
    auto seq = engine::Tween::Sequence();
    // The pop and settling take 0.2 + 0.4 s, the barely visible scale to 1.01 acts as a 0.8 s
    // pause, and the final 0.8 s shrinks the icon while Join runs the flight alongside: 2.2 s in
    // all.
    seq.Append(engine::Tween::Scale(tr, 1.3f, 0.2f))
        .Append(engine::Tween::Scale(tr, 1.f, 0.4f))
        .Append(engine::Tween::Scale(tr, 1.01f, 0.8f))
        .Append(engine::Tween::Scale(tr, 0.8f, 0.8f))
        .Join(engine::Tween::Move(tr, to, 0.8f))
        .AppendCallback([ref = engine::Ref<engine::GameObject>(icon)] {
            // Each grant creates its own icon, so it is destroyed here unless it has already gone.
            if (ref) engine::Destroy(ref.get());
        });
}

void GameUIManager::GetCash() {
    GameExtension::PlaySound(SoundType::btn);
    // The tutorial check comes first, so its tip appears even when there is no host helper.
    if (TutorialFinishedOrTell() && CpPlatformHelper::instance) CpPlatformHelper::instance->GoWithdraw("");
}

void GameUIManager::GoDaily() {
    GameExtension::PlaySound(SoundType::btn);
    if (TutorialFinishedOrTell() && CpPlatformHelper::instance) CpPlatformHelper::instance->GoSignIn();
}

// Open at any time, without the tutorial check of the other buttons.
void GameUIManager::OnSetting() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<SettingBorderUI>();
}

nlohmann::ordered_json GameUIManager::VisibleState() const {
    // An empty string means the text is off the screen: activeInHierarchy also fails when a parent
    // is hidden.
    auto text = [](const engine::Ref<engine::ui::Text>& t) {
        return t && t->gameObject()->activeInHierarchy() ? t->text() : std::string();
    };
    const GameData& game = CpDataManager::Instance()->data.game;
    nlohmann::ordered_json state;
    state["score"] = text(curScore);
    state["best"] = text(topScore);
    state["bestScore"] = game.bestScore;
    state["weekBest"] = game.weekBest;
    state["refreshCount"] = text(rotateItem);
    // The plus keeps its own active flag while the button is hidden, so the button is tested too.
    state["refreshAdd"] = Shown(refreshImgAdd.get()) && refreshButton && refreshButton->gameObject()->activeSelf();
    state["refreshHint"] = refreshHint && refreshHint->gameObject()->activeInHierarchy();
    state["balance"] = text(txtCash);
    state["encourage"] = text(encourageLabel);
    state["combo"] = sgComboIdle && sgComboIdle->gameObject()->activeSelf();
    state["recordBadge"] = refreshTopNew && refreshTopNew->gameObject()->activeSelf();
    state["gameOverTip"] = eliminateTrans && eliminateTrans->childCount() > kGameOverTip &&
                           eliminateTrans->GetChild(kGameOverTip)->gameObject()->activeSelf();
    state["entries"] = {{"cash", cash && cash->gameObject()->activeSelf()},
                        {"refresh", refreshButton && refreshButton->gameObject()->activeSelf()},
                        {"signIn", ScoreReward::Instance() && Shown(ScoreReward::Instance()->signBtn.get())}};
    return state;
}

}  // namespace game
