#pragma once
// The answers of the cash grants and offers of the red packets. Each toasts the server's message when the
// request fails or its answer cannot be read, and then changes nothing.
#include "engine/core/Event.h"
#include "net/game_service/CpHttpResponse.h"
#include "framework/time/DateTime.h"

namespace game {

class RedResponse : public CpHttpResponse {
protected:
    bool ToastsFailures() const override { return true; }
};

// The per-clear packet: (balance after the grant, amount granted).
class CrushRedResponse : public RedResponse {
public:
    static inline engine::Event<float, float> onGetRedResponse;

protected:
    std::string_view Name() const override { return "CrushRedResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Announce() override { onGetRedResponse(_userMoney, _money); }

private:
    float _money = 0, _userMoney = 0;
    bool _isLimit = false;
};

// The per-clear packet's offer: (amount, amount when doubled).
class CrushRedMoneyResponse : public RedResponse {
public:
    static inline engine::Event<float, float> onCrushRedMoneyResponse;

protected:
    std::string_view Name() const override { return "CrushRedMoneyResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Announce() override { onCrushRedMoneyResponse(_money, _doubleMoney); }

private:
    float _money = 0, _doubleMoney = 0;
};

// The new-player packet: (amount granted, the grant's id for the doubling request).
class NewPlayerGetRedResponse : public RedResponse {
public:
    static inline engine::Event<float, std::string> onNewPlayerGetRedResponse;

protected:
    std::string_view Name() const override { return "NewPlayerGetRedResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Announce() override { onNewPlayerGetRedResponse(_money, _did); }

private:
    float _money = 0, _userMoney = 0;
    std::string _did;
};

// The new-player packet doubled: (amount granted).
class NewPlayerDoubleRedResponse : public RedResponse {
public:
    static inline engine::Event<float> onNewPlayerDoubleRedResponse;

protected:
    std::string_view Name() const override { return "NewPlayerDoubleRedResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Announce() override { onNewPlayerDoubleRedResponse(_money); }

private:
    float _money = 0, _userMoney = 0;
};

// The online packet: (amount granted, balance after the grant); also the next packet's limit and time.
class OnlineRedResponse : public RedResponse {
public:
    static inline engine::Event<float, float> onGetRedResponse;

protected:
    std::string_view Name() const override { return "OnlineRedResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Store() override;
    void Announce() override { onGetRedResponse(_rewardMoney, _money); }

private:
    float _money = 0, _rewardMoney = 0, _nextMaxMoney = 0;
    int _remainNum = 0;
    TamoFramework::DateTime _time;
};

// The opening packet: (amount granted, balance after the grant).
class StartRedResponse : public RedResponse {
public:
    static inline engine::Event<float, float> onGetRedResponse;

protected:
    std::string_view Name() const override { return "StartRedResponse"; }
    void Read(base::JsonReader& r, const nlohmann::json& data) override;
    void Announce() override { onGetRedResponse(_rewardMoney, _money); }

private:
    float _money = 0, _rewardMoney = 0;
};

}  // namespace game
