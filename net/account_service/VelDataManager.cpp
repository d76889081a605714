/*
 * Holds the account-service state and passes it on to the game. OnEnable subscribes to the
 * response and platform events; their handlers parse answers with VelDataHelper, keep the good
 * ones, and copy some lists to RedPackManager and WithdrawRecords. Changes to the player data or
 * the tier list end in FeedGame, which rebuilds the profile's counters. The nickname and avatar
 * follow the host platform, and differences are uploaded to the service.
 */
#include "net/account_service/VelDataManager.h"

#include <utility>

#include "base/JsonReader.h"
#include "game/UserGameDataManager.h"
#include "net/account_service/VelDataHelper.h"
#include "net/account_service/VelHttpRequest.h"
#include "net/account_service/VelHttpResponseEvent.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformManager.h"
#include "rewards/RedPackManager.h"
#include "rewards/WithdrawRecords.h"

namespace MainProject {

namespace {
// Replaces the list only when parsing succeeded; a rejected answer leaves the previous one in use.
template <class T>
void Keep(std::optional<T> parsed, T& into) {
    if (parsed) into = std::move(*parsed);
}
}  // namespace

void VelDataManager::Init() {
    // Set before the request goes out, so that the login handler finds it however soon the answer
    // comes.
    initAfterLogin_ = true;
    VelHttpRequest::RequestLogin();
}

bool VelDataManager::ApplyPlayerData(const Json& playerData) {
    const nlohmann::json d(playerData);
    base::JsonReader r("playerData", engine::kMaxRecordInteger);
    // Everything is read into a copy and two local strings, so an error in the last member still
    // leaves data unchanged.
    VelUserData next = data;
    std::string nickname, avatarUrl;
    r.Field(d, "maxlevel", next.maxLevel, "");
    r.Field(d, "loginday", next.loginDay, "");
    r.Field(d, "totalcash", next.totalCash, "");
    r.Field(d, "continuousloginday", next.continuousLoginDay, "");
    r.Field(d, "videonum", next.videoNum, "");
    r.Field(d, "nickname", nickname, "");
    r.Field(d, "avatarurl", avatarUrl, "");
    if (const auto* record = r.Object(d, "withdrawalrecord", ""))
        r.Field(*record, "cash", next.withdrawRecord, "withdrawalrecord.");
    if (!r.ok()) {
        VelHttpResponse::Reject("GetPlayerDataResponse", r, playerData);
        return false;
    }
    data = std::move(next);
    // Must follow the move above: SetNickname and SetAvatarUrl write into data, which the move
    // would overwrite, and the guest name needs the current player id. An answer without these
    // members does not touch the names.
    if (d.contains("nickname")) SetNickname(nickname);
    if (d.contains("avatarurl")) SetAvatarUrl(avatarUrl);
    FeedGame();
    return true;
}

// The host's name wins. With host "B", a stored "B" is kept as is, while a stored "A" or an empty
// one is replaced by "B" and uploaded. With no host name the player becomes a guest, such as
// "游客42", and nothing is uploaded.
void VelDataManager::SetNickname(const std::string& uname) {
    const std::string host = game::PlatformDataHelper::GetNickname();
    if (!uname.empty() && uname == host) {
        data.nickname = uname;
    } else if (host.empty()) {
        data.nickname = "游客" + std::to_string(data.playerId);
    } else {
        VelHttpRequest::RequestUploadData("nickname", host, false);
        data.nickname = host;
    }
}

void VelDataManager::SetAvatarUrl(const std::string& url) {
    const std::string host = game::PlatformDataHelper::GetAvatarUrl();
    // Without a host avatar the current one stays, unlike the nickname, which falls back to a
    // guest name.
    if (host.empty()) return;
    if (url != host) VelHttpRequest::RequestUploadData("avatarurl", host, false);
    data.avatarUrl = host;
}

void VelDataManager::SetPlayerId(int playerId) {
    data.playerId = playerId;
    FeedGame();
}

void VelDataManager::OnEnable() {
    using E = VelHttpResponseEvent;
    E::onLoginSuccess.Add(
        [this](int) {
            // The exchange reads and clears the flag in one step, so a later login that did not
            // come from Init does not repeat these four requests.
            if (!std::exchange(initAfterLogin_, false)) return;
            VelHttpRequest::RequestCustomData("getLate");
            VelHttpRequest::RequestCustomData("getAdId");
            VelHttpRequest::RequestWithdrawRecord();
            VelHttpRequest::RequestRankWithdrawRecord();
        },
        this);
    E::onWithdrawConfig.Add([this](const Json& obj) { OnWithdrawConfig(obj); }, this);
    E::onWithdrawRecord.Add(
        [this](const Json& arr) {
            Keep(VelDataHelper::MakeWithdrawRecords(arr), withdrawRecords);
            // The record screen has its own copy, so it must be refreshed whenever this list
            // changes; after a rejected answer this copies the old list again.
            game::WithdrawRecords::withdrawRecords = withdrawRecords;
        },
        this);
    E::onGetRankData.Add([this](const std::string& name, const Json& obj) { OnGetRankData(name, obj); },
                         this);
    E::onRankWithdrawConfig.Add(
        [this](const Json& obj) { Keep(VelDataHelper::MakeRankWithdrawConfigs(obj), rankWithdrawConfigs); },
        this);
    E::onRankWithdrawRecord.Add(
        [this](const Json& arr) {
            Keep(VelDataHelper::MakeRankWithdrawRecords(arr), rankWithdrawRecords);
            game::WithdrawRecords::rankWithdrawRecords = rankWithdrawRecords;
        },
        this);
    E::onGetRankRewardData.Add(
        [this](const Json& arr) { Keep(VelDataHelper::MakeRankRewardDatas(arr), myRewards); }, this);
    E::onGetCustomData.Add([](const Json& obj) { VelDataHelper::HandleCustomData(obj); }, this);
    game::PlatformEvent::updateDataEvent.Add([this] { OnHostDataUpdated(); }, this);
    // A withdrawal on the host's page changes the balance, the tiers taken and the records.
    game::PlatformEvent::withdrawSuccessEvent.Add(
        [](float) {
            VelHttpRequest::RequestPlayerData();
            VelHttpRequest::RequestWithdrawRecord();
        },
        this);
}

void VelDataManager::OnDisable() {
    using E = VelHttpResponseEvent;
    // Handlers were added with this as their key, and the same key removes them. An event added in
    // OnEnable needs its Remove here, as the handlers capture this object.
    const void* key = this;
    E::onLoginSuccess.Remove(key);
    E::onWithdrawConfig.Remove(key);
    E::onWithdrawRecord.Remove(key);
    E::onGetRankData.Remove(key);
    E::onRankWithdrawConfig.Remove(key);
    E::onRankWithdrawRecord.Remove(key);
    E::onGetRankRewardData.Remove(key);
    E::onGetCustomData.Remove(key);
    game::PlatformEvent::updateDataEvent.Remove(key);
    game::PlatformEvent::withdrawSuccessEvent.Remove(key);
}

void VelDataManager::OnWithdrawConfig(const Json& obj) {
    auto tiers = VelDataHelper::MakeWithdrawConfigs(obj);
    if (!tiers) return;
    withdrawConfigs = std::move(*tiers);
    game::RedPackManager::Instance()->configs = withdrawConfigs;
    // The taken marks are matched against the tiers, so new tiers require a recount. This also
    // covers the player data arriving before the configuration, when there was nothing to match.
    FeedGame();
}

void VelDataManager::OnGetRankData(const std::string& rankName, const Json& obj) {
    if (auto mine = VelDataHelper::MakeMyRankData(obj))
        myRankDatas[rankName] = *mine;
    else
        myRankDatas.erase(rankName);
    Keep(VelDataHelper::MakeRankDatas(obj), rankDatas[rankName]);
}

void VelDataManager::OnHostDataUpdated() {
    // Comparing first avoids an upload when the host reports an update that did not change the
    // name.
    if (const std::string host = game::PlatformDataHelper::GetNickname(); data.nickname != host) {
        data.nickname = host;
        VelHttpRequest::RequestUploadData("nickname", host, false);
    }
    if (const std::string host = game::PlatformDataHelper::GetAvatarUrl(); data.avatarUrl != host) {
        data.avatarUrl = host;
        VelHttpRequest::RequestUploadData("avatarurl", host, false);
    }
}

void VelDataManager::FeedGame() {
    game::UserGameData& user = game::UserGameDataManager::Instance()->data;
    user.playerId = data.playerId;
    user.videoNum = data.videoNum;
    user.loginDay = data.loginDay;
    // The marks are rebuilt from nothing each time, so running this twice does not mark extra
    // tiers.
    user.withdrawRecord.fill(0);
    for (int cash : data.withdrawRecord)
        for (std::size_t i = 0; i < user.withdrawRecord.size() && i < withdrawConfigs.size(); ++i)
            if (!user.withdrawRecord[i] && withdrawConfigs[i].cash == cash) {
                // Marks the first free tier of that amount and stops. With tiers 30, 30, 50, one
                // withdrawal of 30 gives {1, 0, 0} and a second one gives {1, 1, 0}; an amount
                // that matches no free tier marks nothing.
                user.withdrawRecord[i] = 1;
                break;
            }
    // Sent last, so that listeners find the counters and marks already up to date.
    TamoFramework::DataBase::DataChangedEvent(&user);
}

}  // namespace MainProject
