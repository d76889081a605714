#pragma once
// The withdrawal tiers, which one comes next and whether the player meets a tier's requirements (login
// days and cumulative rewarded videos). The account service's withdraw configuration fills the tier list.
#include <string>
#include <vector>

#include "framework/singletons/SceneSingleton.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace game {

class RedPackManager : public TamoFramework::SceneSingleton<RedPackManager> {
public:
    static constexpr const char* kNotEnoughVideos = "NotEnoughVideos";

    std::vector<VelWithdrawConfig> configs;  // ascending

    // The first tier not yet withdrawn (withdrawRecord), or null.
    const VelWithdrawConfig* GetCurConfig() const;
    // The tier's index in the list; 0 when it is not there or null.
    int GetWithDrawId(const VelWithdrawConfig* config) const;
    // That tier's video requirement; 0 outside the list (so the tier before the first needs none).
    int GetWithdrawConfigVideoLimit(int id) const;
    // The tier's video requirement is met.
    bool GetCurRedPackStatus(const VelWithdrawConfig& config) const;
    // The tier's login-day requirement is met.
    bool CheckExtraLimit(const VelWithdrawConfig& config) const;
    // What the tier still asks for: the login days when only they are missing, else the videos.
    std::string GetLimitString(const VelWithdrawConfig& config) const;
    // Some tier not yet withdrawn has both requirements met.
    bool CheckGetCash() const;
};

}  // namespace game
