#pragma once
// A board of the leaderboard panel: its rows in a virtual list (only the rows in view exist), the player's
// own row, and the fetch, at most once a minute of game clock unless a new weekly best asks for fresh data.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/ScrollView.h"
#include "leaderboards/RankData.h"
#include "leaderboards/RankItem.h"

namespace game {

class LeaderboardBase : public engine::Component {
public:
    static constexpr float kFetchInterval = 60;

    RankType type = RankType::WEEKLY;
    engine::Ref<engine::ui::ScrollView> scrollView;
    engine::Ref<MyRankInfo> myRankInfo;  // may be absent
    RankUserData myData;
    std::vector<RankUserData>* otherDatas = &_noRows;  // the data's own list after the first answer
    float _time = 0;  // game clock of the last fetch; 0 = never
    // Set by the layout: the rows' height and how a fresh row is made under the list's content.
    float rowHeight = 120;
    std::function<engine::GameObject*(engine::ui::RectTransform*)> makeRow;

    void OnRankDataResponse();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetUpList();

    bool _listReady = false;
    std::vector<RankUserData> _noRows;
};

// The weekly board leaves room at the top for the player's reward panel when it is shown.
class WeeklyLeaderboard : public LeaderboardBase {
public:
    static constexpr float kRewardPanelHeight = 204;
    engine::Ref<engine::GameObject> infoContent;

protected:
    void OnEnable() override;
};

// The first look at the best-score board explains it once (RankTipsBorder).
class ScoreLeaderboard : public LeaderboardBase {
protected:
    void OnEnable() override;
};

class WithdrawLeaderboard : public LeaderboardBase {};
class LastWeekLeaderboard : public LeaderboardBase {};

}  // namespace game
