// The score side of the HUD: count-ups, encouragement, record animations, the combo and clear pop-ups.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/GameField.h"
#include "game/GameSaveDataManager.h"
#include "game/SettingsAssets.h"
#include "net/game_service/CpDataManager.h"
#include "screens/CrushCombo.h"
#include "screens/CrushScore.h"
#include "screens/GameUIManager.h"
#include "screens/UIPublicManager.h"

namespace game {

namespace {
// Returns a reference, so pushing an id or setting a flag below changes the manager's own data; a
// copy would lose the change when the call ends.
GameSaveData& Save() { return GameSaveDataManager::Instance()->data; }
// Shared by the record animation and the badge, so the badge appears where the record animation
// was placed.
constexpr engine::Vec3 kRecordPosition{0, 50, 0};
constexpr float kCountUpSeconds = 0.6f;
constexpr float kCountUpStep = 0.05f;

// The settings hold each line in Chinese; the text table has it, by id, in the player's language.
std::string EncourageText(const rules::EncourageData& e) {
    // The id makes the key: id 3 looks up "Encourage3". With no entry in the table, the line from
    // the settings is used instead, and either one goes through EncourageDisplayText.
    const std::string* text = TamoFramework::TextTable::Find(fmt::format("Encourage{}", e.id));
    return rules::EncourageDisplayText(text ? *text : e.encourageText);
}
}  // namespace

// Counts a label up from start to target as a routine. The label is taken by value because the
// routine outlives the call that started it, and it is tested again after each wait. A target at
// or below start is written at once, so nothing counts down.
engine::Routine GameUIManager::NumAdd(engine::Ref<engine::ui::Text> label, int start, int target,
                                      float maxDuration, float interval) {
    const float startTime = engine::Time::time();
    float lastStep = startTime;
    float value = static_cast<float>(start);
    while (label) {
        const float now = engine::Time::time();
        // Whichever comes first ends the count: the time limit or reaching the target. The exact
        // target is written then, so rounding in the steps cannot leave a wrong final number.
        if (now - startTime >= maxDuration || value >= static_cast<float>(target)) {
            label->SetText(std::to_string(target));
            co_return;
        }
        // Each step covers the share of the range that matches the time since the last one. From
        // 100 to 160 over 0.6 s, a 0.05 s step adds 0.05 / 0.6 * 60 = 5. The first pass has no
        // elapsed time, so the minimum below applies and it shows 101.
        float add = (now - lastStep) / maxDuration * static_cast<float>(target - start);
        if (std::abs(add) <= 1) add = add >= 0 ? 1.f : -1.f;  // at least one a step
        value += add;
        lastStep = now;
        label->SetText(std::to_string(static_cast<int>(value)));
        co_await engine::Seconds(interval);
    }
}

// Takes the new total and the points just added, so the count starts from score - addScore. It
// then offers an encouragement line and at most one record celebration, the all-time record taking
// precedence over the weekly one.
void GameUIManager::SetCurScore(int score, int addScore) {
    if (engine::Transform* tr = curScore ? curScore->transform() : nullptr) {
        // A pulse still running from the previous score is stopped first, so that two do not fight
        // over the scale. SetTarget below ties the whole sequence to tr, which lets the next call
        // find it here.
        engine::Tween::KillTarget(tr);
        auto pulse = engine::Tween::Sequence();
        pulse.Append(engine::Tween::Scale(tr, 1.5f, 0.1f).SetEase(engine::Ease::Linear))
            .Append(engine::Tween::Scale(tr, 1.f, 0.1f).SetEase(engine::Ease::Linear))
            .SetUpdate(true)
            .SetTarget(tr);
    }
    StartRoutine(NumAdd(curScore, score - addScore, score, kCountUpSeconds, kCountUpStep));

    const rules::EncourageData* encourage = GameSettings::Instance()->GetEncourage(score);
    std::vector<int>& shown = Save().encourageShows;
    // Each encouragement id is shown once for as long as it stays in the saved list. The id is
    // recorded before the label is checked, so it counts as shown even when there is no label.
    if (encourage && std::find(shown.begin(), shown.end(), encourage->id) == shown.end()) {
        shown.push_back(encourage->id);
        if (encourageLabel) {
            encourageLabel->SetText(EncourageText(*encourage));
            encourageLabel->gameObject()->SetActive(true);
            if (auto* anim = encourageLabel->gameObject()->GetComponent<engine::AnimPlayer>())
                anim->SetAnimation(0, "animation", false);
        }
    }

    const GameData& best = CpDataManager::Instance()->data.game;
    if (best.bestScore < score) {
        StartRoutine(NumAdd(topScore, score - addScore, score, kCountUpSeconds, kCountUpStep));
        // The top score keeps counting on later scores above the best, but the celebration below
        // runs only while this flag is unset.
        if (isShowTopScoreAnim) return;
        if (best.bestScore != 0) {
            GameExtension::PlaySound(SoundType::refreshTopScore);
            PlayRecord(refreshTopAnim, "RefreshTopAnim", true);
        } else {
            StartRoutine(ShowBadge());  // a first record: only the badge
        }
        // An all-time record also marks the weekly one as celebrated, so the weekly animation does
        // not follow it. Both flags are set on the HUD and in the save data and have to stay in
        // step.
        isShowTopScoreAnim = isShowWeeklyTopScoreAnim = true;
        Save().isShowTopScoreAnim = Save().isShowWeeklyTopScoreAnim = true;
        return;
    }
    // Reached only when the score does not beat the all-time best. A weekly best of 0 means there
    // is nothing to beat, so no celebration plays.
    if (best.weekBest > 0 && best.weekBest < score && !isShowWeeklyTopScoreAnim) {
        GameExtension::PlaySound(SoundType::refreshTopScore);
        PlayRecord(refreshWeeklyTopAnim, "RefreshWeeklyTopAnim", false);
        isShowWeeklyTopScoreAnim = Save().isShowWeeklyTopScoreAnim = true;
    }
}

// Creates the animation on first use and keeps it in the caller's reference, so later calls replay
// the same object. If creation fails, the reference stays empty and the next call tries again.
void GameUIManager::PlayRecord(engine::Ref<engine::AnimPlayer>& clone, const char* templateName, bool withBadge) {
    if (!clone) {
        clone = TamoFramework::ResManager::Instance()->CreateEntity<engine::AnimPlayer>(templateName, transform());
        if (!clone) return;
        clone->transform()->SetLocalPosition(kRecordPosition);
        clone->transform()->SetLocalScale({1, 1, 1});
        // Subscribed only on creation; adding it on each play would start one more badge routine
        // per replay. The badge thus follows the end of the record animation.
        if (withBadge) clone->Complete.Add([this](const engine::TrackEntry&) { StartRoutine(ShowBadge()); }, this);
    }
    clone->gameObject()->SetActive(true);
    clone->SetAnimation(0, "animation", false);
}

// Plays the badge's start animation in the middle of the HUD, waits 0.8 s, then moves it beside
// the top score and loops its idle animation there.
engine::Routine GameUIManager::ShowBadge() {
    engine::AnimPlayer* badge = refreshTopNew.get();
    if (!badge || !topScore) co_return;
    engine::Transform* tr = badge->transform();
    tr->SetParent(transform(), false);
    tr->SetLocalPosition(kRecordPosition);
    badge->gameObject()->SetActive(true);
    badge->SetAnimation(0, "start", false);
    co_await engine::Seconds(0.8f);
    // Both references are checked again because either object may have gone during the wait.
    if (!refreshTopNew || !topScore) co_return;
    engine::Transform* home = topScore->transform()->parent();
    // The callback holds its own references instead of the HUD pointer and checks them, since it
    // runs 0.4 s later. The badge joins the top score's parent only after the move, so it travels
    // as a child of the HUD.
    engine::Tween::Move(tr, home->position() + engine::Vec3{-0.7f, -0.2f, 0}, 0.4f)
        .OnComplete([badge = refreshTopNew, home = engine::Ref<engine::Transform>(home)] {
            if (!badge || !home) return;
            badge->transform()->SetParent(home.get(), true);
            badge->SetAnimation(0, "animation", true);
        });
}

void GameUIManager::ShowUIAfterCrush(int color) {
    ComboCrush(color);
    RefreshScoreEffect();
}

// Shows the result of the latest put. Without a running combo the score appears at once; with one,
// the combo pop-up plays first and the score follows.
void GameUIManager::ComboCrush(int color) {
    GameField* field = GameField::inst.get();
    if (!field) return;
    const BlockCrush& crush = field->_blockCrushes;
    if (crush.crushCount <= 0) return;
    // Places the pop-up one unit above the put and keeps it from the side edges: an x of 2.5
    // becomes 1.8.
    const engine::Vec3 at{std::clamp(field->putPos.x, -1.8f, 1.8f), field->putPos.y + 1, field->putPos.z};
    const int score = crush.score;
    const int combo = Save().continueCrush;
    if (combo <= 0) {
        UIPublicManager::ShowScore(score, color, at);
        return;
    }
    auto* popup = TamoFramework::ResManager::Instance()->CreateEntity<CrushCombo>("CrushCombo", transform());
    if (!popup) return;
    popup->transform()->SetLocalScale({1, 1, 1});
    popup->transform()->SetPosition(at);
    popup->Show(combo, score);
    engine::Transform* label = popup->transform()->Find("combo");
    // The label and the number sit under "combo" and move together; without that child the whole
    // pop-up is moved instead.
    if (!label) label = popup->transform();
    const engine::Vec3 home = label->position();
    auto seq = engine::Tween::Sequence();
    seq.Append(engine::Tween::Move(label, home + engine::Vec3{1, 0, 0}, 0.15f))
        .Join(engine::Tween::Scale(label, 1.5f, 0.15f))
        .Append(engine::Tween::Move(label, home, 0.15f))
        .Join(engine::Tween::Scale(label, 1.f, 0.15f))
        .AppendInterval(1.1f)
        .AppendCallback([score, color, at, go = engine::Ref<engine::GameObject>(popup->gameObject())] {
            // Runs after 0.15 + 0.15 + 1.1 = 1.4 s. Score, colour and position were copied at the
            // start, because the field may hold another put's result by then.
            UIPublicManager::ShowScore(score, color, at);
            if (go) engine::Destroy(go.get());
        });
}

// Loops the idle effect while a combo runs and hides it when the combo is over. The one-shot burst
// needs more: the latest put must also have cleared something.
void GameUIManager::RefreshScoreEffect() {
    if (!sgComboIdle) return;
    if (Save().continueCrush <= 0) {
        sgComboIdle->gameObject()->SetActive(false);
        return;
    }
    sgComboIdle->gameObject()->SetActive(true);
    sgComboIdle->SetAnimation(0, "idle", true);
    const GameField* field = GameField::inst.get();
    if (sgComboEffect && field && field->_blockCrushes.crushCount > 0) {
        sgComboEffect->gameObject()->SetActive(true);
        sgComboEffect->Advance(0.01f);
        sgComboEffect->SetAnimation(0, "combo", false);
    }
}

// Pops the score up to 1.5 times its size and back, holds it, and hands it to FadeCrushScore after
// about 1 s (2 * 0.133 + 0.75).
void GameUIManager::ShowCrushScore(int num, engine::Vec3 position, int color) {
    auto* popup = TamoFramework::ResManager::Instance()->CreateEntity<CrushScore>("CrushScore", transform());
    if (!popup) return;
    engine::Transform* tr = popup->transform();
    tr->SetLocalPosition({0, 0, 0});
    tr->SetLocalScale({1, 1, 1});
    tr->SetPosition(position);
    popup->Show(num, color);
    auto seq = engine::Tween::Sequence();
    seq.Append(engine::Tween::Scale(tr, 1.5f, 0.133f))
        .Append(engine::Tween::Scale(tr, 1.f, 0.133f))
        .AppendInterval(0.75f)
        .AppendCallback([hud = engine::Ref<GameUIManager>(this), ref = engine::Ref<CrushScore>(popup)] {
            if (hud && ref) hud->StartRoutine(hud->FadeCrushScore(ref));
        });
}

// Lowers the alpha by 0.1 every 0.05 s, so an opaque label takes about nine steps, or 0.45 s,
// before the pop-up is destroyed. A pop-up without a score label skips the fade and is destroyed
// at once.
engine::Routine GameUIManager::FadeCrushScore(engine::Ref<CrushScore> popup) {
    while (popup && popup->score) {
        engine::Color c = popup->score->color();
        if (c.a <= 0.1f) break;
        popup->score->SetColor(c.WithAlpha(c.a - 0.1f));
        co_await engine::Seconds(0.05f);
    }
    if (popup) engine::Destroy(popup->gameObject());
}

}  // namespace game
