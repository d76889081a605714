/*
 * Gathers the leaderboard part of a state dump from CpDataManager and RankManager, with the boards
 * keyed by their enum names in a fixed order.
 */
#include "leaderboards/BoardsState.h"

#include "leaderboards/RankManager.h"
#include "net/game_service/CpDataManager.h"

namespace game {

nlohmann::ordered_json BoardsState() {
    CpDataManager* cp = CpDataManager::Instance();
    nlohmann::ordered_json state;
    for (RankType type : {RankType::WEEKLY, RankType::BEST_SCORE, RankType::WITH_DRAW, RankType::LAST_WEEK})
        state[std::string(base::EnumName(type))] = {{"rows", cp->GetRank(type).size()}, {"mine", cp->GetMyRank(type).sort}};
    // Read, never made: a dump changes nothing.
    const RankManager* ranks = RankManager::inst.get();
    // With no RankManager made yet the status reads NONE, the same as no change.
    state["status"] = base::EnumName(ranks ? ranks->GetMyRankStatus() : RankStatus::NONE);
    return state;
}

}  // namespace game
