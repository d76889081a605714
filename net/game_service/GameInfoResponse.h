#pragma once
// The game configuration at the start of a game: scores, balance and this run's counters and limits.
#include "engine/core/Event.h"
#include "net/game_service/CpHttpResponse.h"
#include "net/game_service/CpUserData.h"

namespace game {

class GameInfoResponse : public CpHttpResponse {
public:
    static inline engine::Event<> onGameInfoResponse;

protected:
    std::string_view Name() const override { return "GameInfoResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Announce() override { onGameInfoResponse(); }
    bool ToastsFailures() const override { return true; }

private:
    GameData _game;
    OnceGameData _once;
};

}  // namespace game
