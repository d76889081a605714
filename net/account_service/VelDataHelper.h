#pragma once
// Turns account-service answers into records. Each parser reads with base::JsonReader: a wrong value
// makes the whole answer nothing (logged by its size and hash), so a bad answer never half-replaces a list.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/account_service/VelHttpResponse.h"
#include "net/account_service/VelUserData.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace MainProject {

class VelDataHelper {
public:
    // One tier per member, in member order; `id` is the member's key.
    static std::optional<std::vector<game::VelWithdrawConfig>> MakeWithdrawConfigs(const Json& obj);
    static std::optional<std::vector<game::VelWithdrawRecord>> MakeWithdrawRecords(const Json& arr);
    // A null "nickname" reads as "游客" and the player id read before it.
    static std::optional<VelRankData> MakeRankData(const Json& obj);
    static std::optional<VelRankData> MakeMyRankData(const Json& obj);              // the member "mine"
    static std::optional<std::vector<VelRankData>> MakeRankDatas(const Json& obj);  // the rows of "data"
    static std::optional<std::map<std::string, std::vector<VelRankWithdrawConfig>>> MakeRankWithdrawConfigs(
        const Json& obj);
    static std::optional<std::vector<game::VelRankWithdrawRecord>> MakeRankWithdrawRecords(const Json& arr);
    static std::optional<std::vector<VelRankRewardData>> MakeRankRewardDatas(const Json& arr);
    // "late", "realname" and "adid" go to the host data.
    static void HandleCustomData(const Json& obj);
};

}  // namespace MainProject
