/*
 * Turns the red packet answers into members, then into events, and for some of them into changes
 * of CpDataManager. Read touches only the response itself, Store copies what the rest of the game
 * needs, and Announce passes the amounts on. The two new-player answers replace the stored
 * balance, while the other responses hand theirs to listeners only.
 */
#include "net/game_service/RedResponses.h"

#include "engine/core/Reset.h"
#include "net/game_service/CpAnswerFields.h"
#include "net/game_service/CpDataManager.h"

namespace game {

namespace {
const engine::ResetHook hook{[] {
    CrushRedResponse::onGetRedResponse.Clear();
    CrushRedMoneyResponse::onCrushRedMoneyResponse.Clear();
    NewPlayerGetRedResponse::onNewPlayerGetRedResponse.Clear();
    NewPlayerDoubleRedResponse::onNewPlayerDoubleRedResponse.Clear();
    OnlineRedResponse::onGetRedResponse.Clear();
    StartRedResponse::onGetRedResponse.Clear();
}};

OnceGameData& Once() { return CpDataManager::Instance()->onceGameData; }
}  // namespace

void CrushRedResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "user_money", _userMoney, "");
    ReadFlag(r, data, "is_limit", _isLimit, "");
}

void CrushRedResponse::Store() { Once().isCrushRedMax = _isLimit; }

void CrushRedMoneyResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "double_money", _doubleMoney, "");
}

// An integer did of 42 becomes the text "42"; any other kind is left to r.Field.
void NewPlayerGetRedResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "user_money", _userMoney, "");
    // The id goes back to the service as it came; a number is passed on as its text.
    if (auto did = data.find("did"); did != data.end() && did->is_number_integer())
        _did = did->dump();
    else
        r.Field(data, "did", _did, "");
}

// The server sends the balance after the grant, so it replaces the stored total; adding _money as
// well would count the grant twice.
void NewPlayerGetRedResponse::Store() { CpDataManager::Instance()->data.game.totalCash = _userMoney; }

void NewPlayerDoubleRedResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "user_money", _userMoney, "");
}

void NewPlayerDoubleRedResponse::Store() { CpDataManager::Instance()->data.game.totalCash = _userMoney; }

void OnlineRedResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "reward_money", _rewardMoney, "");
    r.Field(data, "next_max_money", _nextMaxMoney, "");
    r.Int(data, "remain_num", _remainNum, "");
    // Starts from the stored end, so that Store writes the old time back if ReadServerTime leaves
    // _time alone.
    _time = Once().onlineCdEnd;
    ReadServerTime(data, "time", _time, Name());
}

// These three fields describe the next packet; the rest of the run's data is left as it is.
void OnlineRedResponse::Store() {
    OnceGameData& once = Once();
    once.onlineRedMaxMoney = _nextMaxMoney;
    once.onlineRedLeft = _remainNum;
    once.onlineCdEnd = _time;
}

void StartRedResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    r.Field(data, "money", _money, "");
    r.Field(data, "reward_money", _rewardMoney, "");
}

}  // namespace game
