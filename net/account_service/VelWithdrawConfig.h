#pragma once
// The withdrawal shapes of the account service: a tier (what it pays, what it asks of the player), a cash
// withdrawal and a weekly-rank reward withdrawal. Cash is counted in fen (100 = 1 yuan). Plain records: the
// account-service parsers fill them and the reward rules and screens read them.
#include <string>

#include "engine/store/Record.h"

namespace game {

struct VelWithdrawConfig {
    std::string id;  // the withdraw id: the member's own key in the answer's "withdrawConfig"
    int cash = 0;
    int loginDayLimit = 0;
    int videoNumLimit = 0;  // cumulative rewarded videos
    int levelLimit = 0;     // carried, not used by the game's rules
    BP_RECORD(VelWithdrawConfig, 1, id, cash, loginDayLimit, videoNumLimit, levelLimit)
};

struct VelWithdrawRecord {
    int orderId = 0;
    int status = 0;
    std::string type;  // not filled from the answer
    int cash = 0;
    int degree = 0;  // not filled from the answer
    std::string insertTime;
    BP_RECORD(VelWithdrawRecord, 1, orderId, status, type, cash, degree, insertTime)
};

struct VelRankWithdrawRecord {
    int orderId = 0;
    int status = 0;
    std::string rankName;
    int rankIndex = 0;
    int cash = 0;
    std::string recordDate;  // the week the rank belongs to
    std::string insertTime;
    BP_RECORD(VelRankWithdrawRecord, 1, orderId, status, rankName, rankIndex, cash, recordDate, insertTime)
};

}  // namespace game
