#include "rewards/RedPackManager.h"

#include "game/UserGameDataManager.h"

namespace game {

const VelWithdrawConfig* RedPackManager::GetCurConfig() const {
    const auto& taken = UserGameDataManager::Instance()->data.withdrawRecord;
    for (std::size_t i = 0; i < configs.size() && i < taken.size(); ++i)
        if (taken[i] != 1) return &configs[i];
    return nullptr;
}

int RedPackManager::GetWithDrawId(const VelWithdrawConfig* config) const {
    for (std::size_t i = 0; i < configs.size(); ++i)
        if (&configs[i] == config) return static_cast<int>(i);
    return 0;
}

int RedPackManager::GetWithdrawConfigVideoLimit(int id) const {
    return id >= 0 && id < static_cast<int>(configs.size()) ? configs[static_cast<std::size_t>(id)].videoNumLimit : 0;
}

}  // namespace game
