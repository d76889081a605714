#pragma once
// The rules core draws from the engine's one seeded generator, so a seeded game replays exactly.
#include "engine/core/Random.h"
#include "game/rules/RulesTypes.h"

namespace game {

class EngineRandom final : public rules::RandomSource {
public:
    int Range(int min, int maxExclusive) override { return engine::Random::Range(min, maxExclusive); }
    static EngineRandom& Get() {
        static EngineRandom r;
        return r;
    }
};

}  // namespace game
