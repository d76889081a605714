#pragma once
// The red-packet tuning: the online packet's cooldown, the refresh-video interval, amount ranges.
#include "engine/core/Random.h"
#include "engine/store/Record.h"
#include "framework/singletons/ScriptableSingleton.h"

namespace game {

struct RedEnvelopeConfig {
    int redPacCoolDown = 300;  // seconds
    int minA = 10, maxA = 50;
    float percentA = 80;
    int minB = 50, maxB = 100;
    float percentB = 15;
    int minC = 100, maxC = 300;
    float percentC = 5;  // percent
    int dailyMax = 10;
    int startRedPackGameTime = 30;
    int refreshLimitDefault = 2;
    int refreshLimitMax = 5;
    int refreshLimitInterval = 120;  // seconds
    BP_RECORD(RedEnvelopeConfig, 1, redPacCoolDown, minA, maxA, percentA, minB, maxB, percentB, minC, maxC, percentC,
              dailyMax, startRedPackGameTime, refreshLimitDefault, refreshLimitMax, refreshLimitInterval)
};

struct RedEnvelopeConfigService : TamoFramework::ScriptableSingleton<RedEnvelopeConfigService> {
    RedEnvelopeConfig config;

    // From range C with a chance of percentC %, else from range A; upper bounds exclusive.
    int GetRedValue() const {
        const int r = engine::Random::Range(0, 10000);
        if (static_cast<float>(r) / 100 < config.percentC) return engine::Random::Range(config.minC, config.maxC);
        return engine::Random::Range(config.minA, config.maxA);
    }
};

inline void ReadJson(base::JsonReader& rd, const nlohmann::json& root, RedEnvelopeConfigService& s,
                     const std::string& at) {
    rd.Field(root, "config", s.config, at);
}

}  // namespace game
