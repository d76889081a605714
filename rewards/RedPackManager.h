#pragma once
// The withdrawal tiers and which one comes next. Nothing fills the tier list yet (the account service's
// withdraw configuration will), so it stays empty and the result screen shows no tier.
#include <vector>

#include "framework/singletons/SceneSingleton.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace game {

class RedPackManager : public TamoFramework::SceneSingleton<RedPackManager> {
public:
    std::vector<VelWithdrawConfig> configs;  // ascending

    // The first tier not yet withdrawn (withdrawRecord), or null.
    const VelWithdrawConfig* GetCurConfig() const;
    // The tier's index in the list; 0 when it is not there or null.
    int GetWithDrawId(const VelWithdrawConfig* config) const;
    // That tier's video requirement; 0 outside the list (so the tier before the first needs none).
    int GetWithdrawConfigVideoLimit(int id) const;
};

}  // namespace game
