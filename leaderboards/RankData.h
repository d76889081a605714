#pragma once
// The leaderboards as the game service last sent them: four boards, the weekly reward bands, the player's
// unclaimed reward from last week and the page switches. In memory only.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/EnumNames.h"
#include "framework/time/DateTime.h"

namespace game {

enum class RankType { WEEKLY = 0, BEST_SCORE = 1, WITH_DRAW = 2, LAST_WEEK = 3 };
enum class RankStatus { NONE = 0, UP = 1, DOWN = 2 };

struct RankUserData {
    std::string uid;
    std::string uname;
    std::string pic;
    int score = 0;
    float money = 0;
    int sort = 0;  // 1 = first; 0 = not ranked
};

// The ranks startIndex to endIndex, both included.
struct RankRewardConfig {
    int degree = 0;
    int startIndex = 0;
    int endIndex = 0;
    float money = 0;
};

struct LastWeekReward {
    int sort = 0;
    float money = 0;
    TamoFramework::DateTime endTime;  // until when it can be claimed

    bool IsValid() const;
};

struct RankData {
    std::vector<RankUserData> weekRankList;
    std::vector<RankUserData> scoreRankList;
    std::vector<RankUserData> moneyRankList;
    std::vector<RankUserData> lastWeekRankList;
    std::vector<RankRewardConfig> weekRewardConfig;
    std::optional<LastWeekReward> lastWeekReward;
    int scoreMin = 0;
    int weekBest = 0;
    TamoFramework::DateTime endTime;
    std::string rule;
    bool isShowWeekRank = false;
    bool isShowScoreRank = false;
    bool isShowMoneyRank = false;
    bool isShowRule = false;
    bool isShowReward = false;
    bool isShowRewardConfig = false;
    bool isShowLastWeekRank = false;
};

}  // namespace game

template <>
struct base::EnumTable<game::RankType> {
    static constexpr std::pair<game::RankType, std::string_view> entries[] = {{game::RankType::WEEKLY, "WEEKLY"},
                                                                              {game::RankType::BEST_SCORE, "BEST_SCORE"},
                                                                              {game::RankType::WITH_DRAW, "WITH_DRAW"},
                                                                              {game::RankType::LAST_WEEK, "LAST_WEEK"}};
};

template <>
struct base::EnumTable<game::RankStatus> {
    static constexpr std::pair<game::RankStatus, std::string_view> entries[] = {
        {game::RankStatus::NONE, "NONE"}, {game::RankStatus::UP, "UP"}, {game::RankStatus::DOWN, "DOWN"}};
};
