#pragma once
// The account-service requests: each builds the envelope with the installed helper, adds its own members and
// sends it with a new response object. With no helper installed every request returns at once, unsent.
#include <memory>
#include <string>

#include "net/account_service/VelHttpResponse.h"
#include "net/account_service/VelRequestHelper.h"

namespace MainProject {

class VelHttpRequest {
public:
    static inline std::unique_ptr<VelRequestHelper> helper;

    // Installs the helper on a device whose package has a reachable account server; false (nothing will be
    // sent) off a device or with none configured.
    static bool InstallHelper();

    // Carries the host's player id and its short-lived account ticket.
    static void RequestLogin();
    static void RequestBindWx();
    static void RequestPlayerData();
    // Carries a fresh "requestid", the service's idempotency key.
    static void RequestWithdraw(int id);
    static void RequestWithdrawConfig();
    static void RequestWithdrawRecord();
    static void RequestUploadData(const std::string& key, const Json& value, bool isRank);
    // The first 50 rows from index 1, or only the player's own row.
    static void RequestRankData(const std::string& rankName, bool onlyMe);
    static void RequestRankWithdrawConfig();
    static void RequestMyRankReward();
    static void RequestRankWithdrawRecord();
    static void RequestCustomData(const std::string& api);
};

}  // namespace MainProject
