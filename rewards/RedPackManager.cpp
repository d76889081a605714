/*
 * Answers which withdrawal tier is next and whether the player qualifies, by comparing the tier
 * list with the saved user data. The questions about one tier take its config, and CheckGetCash
 * combines them over the whole list. Nothing is cached, so answers follow the data at once.
 */
#include "rewards/RedPackManager.h"

#include "framework/text/TextTable.h"
#include "game/UserGameDataManager.h"

namespace game {

using TamoFramework::Term;
using TamoFramework::TermF;

namespace {
const UserGameData& User() { return UserGameDataManager::Instance()->data; }
}  // namespace

const VelWithdrawConfig* RedPackManager::GetCurConfig() const {
    const auto& taken = User().withdrawRecord;
    // Stops at the shorter of the two lists: a tier without an entry in the record is not
    // returned.
    for (std::size_t i = 0; i < configs.size() && i < taken.size(); ++i)
        if (taken[i] != 1) return &configs[i];
    return nullptr;
}

int RedPackManager::GetWithDrawId(const VelWithdrawConfig* config) const {
    // Compares addresses, not contents, so the pointer must lead into configs itself; a copy of a
    // tier yields 0.
    for (std::size_t i = 0; i < configs.size(); ++i)
        if (&configs[i] == config) return static_cast<int>(i);
    return 0;
}

int RedPackManager::GetWithdrawConfigVideoLimit(int id) const {
    return id >= 0 && id < static_cast<int>(configs.size()) ? configs[static_cast<std::size_t>(id)].videoNumLimit : 0;
}

// Video counts are cumulative over the tiers: the previous tier's requirement only shifts the progress
// shown, never whether the requirement is met.
bool RedPackManager::GetCurRedPackStatus(const VelWithdrawConfig& config) const {
    return User().videoNum >= config.videoNumLimit;
}

bool RedPackManager::CheckExtraLimit(const VelWithdrawConfig& config) const {
    return User().loginDay >= config.loginDayLimit;
}

std::string RedPackManager::GetLimitString(const VelWithdrawConfig& config) const {
    if (GetCurRedPackStatus(config) && !CheckExtraLimit(config))
        return TermF("LoginDaysShort", config.loginDayLimit);
    return Term(kNotEnoughVideos);
}

bool RedPackManager::CheckGetCash() const {
    const auto* user = UserGameDataManager::Instance();
    for (std::size_t i = 0; i < configs.size(); ++i) {
        // Goes past an unmet tier instead of stopping at it, so a later tier that qualifies is
        // enough.
        if (user->GetWithdrawRecord(static_cast<int>(i))) continue;
        if (CheckExtraLimit(configs[i]) && GetCurRedPackStatus(configs[i])) return true;
    }
    return false;
}

}  // namespace game
