#pragma once
// A local store of red packets with their limits, kept with its defaults. No screen or flow reads it.
#include <vector>

#include "engine/store/Record.h"
#include "framework/data/DataBase.h"
#include "framework/data/DataSingleton.h"

namespace game {

struct RedPack {
    int id = 0;  // 1-based position in the list
    float balance = 0;
    int adCountLimit = 0;
    int loginDayLimit = 0;
    int scoreLimit = 0;
    bool isTake = false;
    BP_RECORD(RedPack, 1, id, balance, adCountLimit, loginDayLimit, scoreLimit, isTake)
};

struct RedPackData : TamoFramework::DataBase {
    std::vector<RedPack> redPacks;
    int adCount = 0;
    BP_RECORD(RedPackData, 1, redPacks, adCount)
};

class RedPackDataManager : public TamoFramework::DataSingleton<RedPackDataManager, RedPackData> {
public:
    RedPackData Default() override { return {}; }

    void AddItem(float balance);
    void AddAdCount(int count) { data.adCount += count; }
    void SetIsOver(const RedPack& pack);
    const std::vector<RedPack>& GetData() const { return data.redPacks; }
    // The packs not yet taken whose limit lies strictly below the value, in list order (empty: none).
    std::vector<RedPack> CheckLoginDayLimit(int day) const;
    std::vector<RedPack> CheckAdCountLimit(int adc) const;
    // No pack is ever limited by score.
    std::vector<RedPack> CheckScoreLimit(int) const { return {}; }

protected:
    void OnAwake() override;
};

}  // namespace game
