#pragma once
// The account service's two withdrawal record lists, as its client last received them: ordinary cash
// withdrawals and weekly-rank reward withdrawals. The record list reads them when it opens.
#include <vector>

#include "net/account_service/VelWithdrawConfig.h"

namespace game {

struct WithdrawRecords {
    static inline std::vector<VelWithdrawRecord> withdrawRecords;
    static inline std::vector<VelRankWithdrawRecord> rankWithdrawRecords;
};

}  // namespace game
