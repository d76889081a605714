#pragma once
// What the account-service answers announce. Raised on the main loop by the response classes.
#include <string>

#include "engine/core/Event.h"
#include "net/account_service/VelHttpResponse.h"

namespace MainProject {

struct VelHttpResponseEvent {
    static inline engine::Event<int> onLoginSuccess;
    static inline engine::Event<const Json&> onGetPlayerData;
    static inline engine::Event<> onWithdrawSuccess;
    static inline engine::Event<const Json&> onWithdrawConfig;
    static inline engine::Event<const Json&> onWithdrawRecord;
    static inline engine::Event<const std::string&, const Json&> onGetRankData;
    static inline engine::Event<const Json&> onRankWithdrawConfig;
    static inline engine::Event<const Json&> onRankWithdrawRecord;
    static inline engine::Event<const Json&> onGetRankRewardData;
    static inline engine::Event<> onRankWithdrawSuccess;  // no answer raises it
    static inline engine::Event<const Json&> onGetCustomData;
};

}  // namespace MainProject
