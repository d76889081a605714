#pragma once
// The player's account-service record (stored) and the rank records its answers carry (memory only).
#include <string>
#include <vector>

#include "engine/store/Record.h"
#include "framework/data/DataBase.h"

namespace MainProject {

struct VelUserData : TamoFramework::DataBase {
    int playerId = 0;
    std::string openId;  // nothing fills it; sent with binding and withdrawal requests
    std::string nickname;
    std::string avatarUrl;
    int loginDay = 0;
    int continuousLoginDay = 0;
    int videoNum = 0;
    int totalCash = 0;  // fen
    int totalPay = 0;   // fen
    int maxLevel = 0;
    // The amounts (fen) of the cash withdrawals taken, as the service lists them.
    std::vector<int> withdrawRecord;
    BP_RECORD(VelUserData, 1, playerId, openId, nickname, avatarUrl, loginDay, continuousLoginDay, videoNum,
              totalCash, totalPay, maxLevel, withdrawRecord)
};

struct VelRankData {
    int playerId = 0;
    std::string nickName;
    std::string avatarUrl;
    int index = 0;
    int value = 0;
};

struct VelRankWithdrawConfig {
    int degree = 0;
    int startIndex = 0;
    int endIndex = 0;
    int cash = 0;
    std::string title;
};

struct VelRankRewardData {
    std::string rankName;
    int rankIndex = 0;
    int rankValue = 0;
    int reward = 0;  // fen
    std::string recordDate;
    std::string validDate;
    bool isValid = false;
};

}  // namespace MainProject
