#pragma once
// The bar towards this game's next score target from the game service, sharing its row with the sign-in
// entry. Init moves to the first target not yet reached; with none left the bar hides for the game.
#include <optional>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/singletons/SceneSingleton.h"
#include "net/game_service/CpUserData.h"

namespace game {

class ScoreReward : public TamoFramework::SimpleSceneSingleton<ScoreReward> {
public:
    static constexpr const char* kDescFormat = "ScoreRewardDesc";

    engine::Ref<engine::ui::Slider> progress;
    engine::Ref<engine::ui::Text> targetScoreLabel, descLabel;
    engine::Ref<engine::GameObject> signBtn;

    bool HasReward() const { return Reward() != nullptr; }
    // The current target, in the game configuration's list (where reaching it is marked), or null.
    OnceGameReward* Reward() const;

    void Init();
    void UpdateScore();
    void SetScoreBarVisible(bool visible);
    void SetSignBtnVisible(bool visible);

protected:
    void OnStart() override;

private:
    void UpdateRow();

    // An index, not a pointer: a new game configuration replaces the list.
    std::optional<std::size_t> _data;
};

}  // namespace game
