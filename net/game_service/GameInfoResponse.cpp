/*
 * Parses the answer that opens a game into two private copies, _game and _once, and leaves the
 * shared data alone until Store. Read rebuilds both copies from defaults, first carrying over
 * stored values that other code owns. Store then overwrites the matching structs in CpDataManager
 * whole, so a field that Read neither fills nor carries over would fall back to its default.
 * Announce raises the event without arguments, so listeners take the new values from
 * CpDataManager.
 */
#include "net/game_service/GameInfoResponse.h"

#include <algorithm>

#include "engine/core/Reset.h"
#include "net/game_service/CpAnswerFields.h"
#include "net/game_service/CpDataManager.h"

namespace game {

namespace {
const engine::ResetHook hook{[] { GameInfoResponse::onGameInfoResponse.Clear(); }};
}  // namespace

void GameInfoResponse::Read(base::JsonReader& r, const nlohmann::json& data) {
    const CpDataManager& cp = *CpDataManager::Instance();
    // Every value of the answer replaces the stored one (a missing key reads 0); what the answer does not
    // carry stays.
    _game = GameData{};
    // This answer has no key for it, and Store replaces the whole struct, so without this copy the
    // stored value would be lost.
    _game.nuserRedData = cp.data.game.nuserRedData;
    _once = OnceGameData{};
    // Kept for an answer without zxhb_data, where the time is not read at all.
    _once.onlineCdEnd = cp.onceGameData.onlineCdEnd;
    // Set by CrushRedResponse::Store, not by this answer.
    _once.isCrushRedMax = cp.onceGameData.isCrushRedMax;
    r.Int(data, "history_highest_score", _game.bestScore, "");
    r.Int(data, "highest_score", _game.weekBest, "");
    r.Field(data, "money", _game.totalCash, "");
    r.Field(data, "tx_money", _game.totalPay, "");
    ReadFlag(r, data, "is_show_xchb", _once.isCrushRed, "");
    r.Int(data, "xchb_num", _once.crushTimesForRed, "");
    if (const nlohmann::json* start = r.Object(data, "kjhb_data", "")) {
        r.Int(*start, "remain_num", _once.startRedLeft, "kjhb_data.");
        r.Field(*start, "max_money", _once.startRedMaxMoney, "kjhb_data.");
    }
    if (const nlohmann::json* online = r.Object(data, "zxhb_data", "")) {
        r.Int(*online, "remain_num", _once.onlineRedLeft, "zxhb_data.");
        r.Field(*online, "max_money", _once.onlineRedMaxMoney, "zxhb_data.");
        ReadServerTime(*online, "time", _once.onlineCdEnd, Name());
    }
    ReadFlag(r, data, "sign_today", _once.signToday, "");
    ReadFlag(r, data, "sign_finish", _once.signFinish, "");
    r.Int(data, "game_param_mrcsdjsl", _once.refreshItemCnt, "");
    r.Int(data, "game_param_mrkksphqdjcs", _once.itemVideoLimit, "");
    r.Int(data, "game_param_mkycspkhddsgdjjl", _once.itemNumForVideo, "");
    r.Int(data, "game_param_ncwdjfbtcycgg", _once.notGetDoubleCrushRedForAd, "");
    r.Int(data, "game_param_lxncwlqkjhbtycgg", _once.notGetStartRedForAd, "");
    r.Int(data, "game_param_mjkfhcs", _once.perGameReliveMax, "");
    r.Int(data, "game_param_gbszymsftccp", _once.closeSettingPopInter, "");
    ReadFlag(r, data, "game_param_sfzszxhb", _once.isShowOnlineRed, "");
    r.Objects(data, "jishutixian_config", "", [&](const nlohmann::json& e, const std::string& at) {
        OnceGameReward& reward = _once.onceGameRewards.emplace_back();
        r.Int(e, "sort", reward.index, at);
        r.Int(e, "score", reward.score, at);
        r.Field(e, "max_tixi_money", reward.moneyMax, at);
        ReadFlag(r, e, "is_reach", reward.isReach, at);
        r.Field(e, "withdraw_id", reward.withdrawId, at);
    });
    // Rewards with equal sort values keep the order of the answer: 3, 1, 1 becomes 1, 1, 3 with
    // the two ones unswapped.
    std::stable_sort(_once.onceGameRewards.begin(), _once.onceGameRewards.end(),
                     [](const OnceGameReward& a, const OnceGameReward& b) { return a.index < b.index; });
}

void GameInfoResponse::Store() {
    CpDataManager& cp = *CpDataManager::Instance();
    cp.data.game = _game;
    // _once is moved from here and must not be read until the next Read resets it.
    cp.onceGameData = std::move(_once);
}

}  // namespace game
