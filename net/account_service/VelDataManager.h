#pragma once
// The player's account-service data: the stored record, and the lists the answers carry (rebuilt from each
// answer, never stored). Its player data feeds the game profile's counters that nothing else writes, its
// withdraw configuration is the reward rules' tier list and its record lists are the record screen's.
#include <map>
#include <string>
#include <vector>

#include "framework/data/DataSingleton.h"
#include "net/account_service/VelHttpResponse.h"
#include "net/account_service/VelUserData.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace MainProject {

class VelDataManager : public TamoFramework::DataSingleton<VelDataManager, VelUserData> {
public:
    std::vector<game::VelWithdrawConfig> withdrawConfigs;
    std::vector<game::VelWithdrawRecord> withdrawRecords;
    std::map<std::string, VelRankData> myRankDatas;  // a board without the player's row has no entry
    std::map<std::string, std::vector<VelRankData>> rankDatas;
    std::map<std::string, std::vector<VelRankWithdrawConfig>> rankWithdrawConfigs;
    std::vector<game::VelRankWithdrawRecord> rankWithdrawRecords;
    std::vector<VelRankRewardData> myRewards;
    std::string lastFailure;  // the last withdrawal's failure text; empty until one fails

    VelUserData Default() override { return {}; }
    // Logs in, which chains the player data and the configurations; the two custom-data items and the two
    // withdrawal record lists follow the login, as the service answers only a logged-in session.
    void Init();
    // The members of a player-data answer's "data"; false, with nothing changed, when one is of the wrong
    // type.
    bool ApplyPlayerData(const Json& playerData);
    void SetNickname(const std::string& uname);
    void SetAvatarUrl(const std::string& url);
    void SetPlayerId(int playerId);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnWithdrawConfig(const Json& obj);
    void OnGetRankData(const std::string& rankName, const Json& obj);
    void OnHostDataUpdated();
    // Copies the counters the game reads into its profile: player id, videos, login days, and the tiers taken
    // (tier i is taken once a withdrawal of its amount is on record; each withdrawal marks one tier).
    void FeedGame();

    bool initAfterLogin_ = false;
};

}  // namespace MainProject
