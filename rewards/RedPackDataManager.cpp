/*
 * Fills and queries the saved list of red packets. An empty list is seeded with three equal packs,
 * and the two limit checks share OpenBelow, which copies out the matching packs, so changing a
 * result leaves the store as it was.
 */
#include "rewards/RedPackDataManager.h"

namespace game {

namespace {
template <class Limit>
std::vector<RedPack> OpenBelow(const std::vector<RedPack>& packs, int value, Limit limit) {
    std::vector<RedPack> out;
    for (const RedPack& p : packs)
        if (!p.isTake && limit(p) < value) out.push_back(p);
    return out;
}
}  // namespace

void RedPackDataManager::OnAwake() {
    if (!data.redPacks.empty()) return;
    for (int i = 0; i < 3; ++i) AddItem(1);
}

void RedPackDataManager::AddItem(float balance) {
    // Ids run from 1 in list order, so the pack with id 3 sits at index 2; SetIsOver depends on
    // this.
    const int id = static_cast<int>(data.redPacks.size()) + 1;
    data.redPacks.push_back({.id = id, .balance = balance, .adCountLimit = 3, .loginDayLimit = 0, .scoreLimit = 10});
}

void RedPackDataManager::SetIsOver(const RedPack& pack) {
    const auto at = static_cast<std::size_t>(pack.id - 1);
    // An id below 1 or past the end is ignored.
    if (pack.id >= 1 && at < data.redPacks.size()) data.redPacks[at].isTake = true;
}

std::vector<RedPack> RedPackDataManager::CheckLoginDayLimit(int day) const {
    return OpenBelow(data.redPacks, day, [](const RedPack& p) { return p.loginDayLimit; });
}

std::vector<RedPack> RedPackDataManager::CheckAdCountLimit(int adc) const {
    return OpenBelow(data.redPacks, adc, [](const RedPack& p) { return p.adCountLimit; });
}

}  // namespace game
