#pragma once
// The leaderboard answer. Its reading runs on the main loop a frame after the host's call and raises
// onRankDataResponse when done; a failure keeps the boards that were there.
#include "engine/core/Event.h"
#include "leaderboards/RankData.h"
#include "net/game_service/CpHttpResponse.h"

namespace game {

class RankDataResponse : public CpHttpResponse {
public:
    static inline engine::Event<> onRankDataResponse;

    // Reads a leaderboard answer into CpDataManager's rankData and raises onRankDataResponse; a text that
    // cannot be read (or JSON null) changes nothing and raises nothing.
    static bool Parse(const std::string& jsonStr);

protected:
    std::string_view Name() const override { return "RankDataResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Succeed(const std::string& data, int status, const std::string& msg) override;

private:
    RankData _read;
};

}  // namespace game
