#pragma once
// The answers of the score upload, the account removal and the RTA checks.
#include "engine/core/Event.h"
#include "net/game_service/CpHttpResponse.h"

namespace game {

// (the answer's game type; -1 after a failure, one frame later).
class UploadScoreResponse : public CpHttpResponse {
public:
    static inline engine::Event<int> onUploadScoreResponse;

protected:
    std::string_view Name() const override { return "UploadScoreResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override { r.Int(data, "game_type", _gameType, ""); }
    void Announce() override { onUploadScoreResponse(_gameType); }
    void OnFailure() override;

private:
    int _gameType = 0;
};

// Raised on any success: the answer's text is not read.
class ClearUserResponse : public CpHttpResponse {
public:
    static inline engine::Event<> onClearUserResponse;

protected:
    std::string_view Name() const override { return "ClearUserResponse"; }
    void Succeed(const std::string& data, int status, const std::string& msg) override;
};

// (the player is an RTA target).
class AlipayRtaUserResponse : public CpHttpResponse {
public:
    static inline engine::Event<bool> onAlipayRtaUserResponse;

protected:
    std::string_view Name() const override { return "AlipayRtaUserResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Announce() override { onAlipayRtaUserResponse(_isRtaTarget); }

private:
    bool _isRtaTarget = false;
};

// (the reward amount).
class AlipayRtaUserRewardResponse : public CpHttpResponse {
public:
    static inline engine::Event<float> onAlipayRtaUserRewardResponse;

protected:
    std::string_view Name() const override { return "AlipayRtaUserRewardResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override { r.Field(data, "money", _money, ""); }
    void Announce() override { onAlipayRtaUserRewardResponse(_money); }

private:
    float _money = 0;
};

}  // namespace game
