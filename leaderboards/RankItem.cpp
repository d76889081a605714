/*
 * Fills a board row from one user's record and finds the avatar for it. Init copies the record,
 * chooses medal or number and the figure for the board's kind, and loads the avatar at once only
 * if the row is active in the hierarchy; otherwise OnEnable does so later. LoadAvatar takes the
 * picture from the map shared by the rows or downloads it, and ShowAvatar swaps it with the
 * default one.
 */
#include "leaderboards/RankItem.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/net/Http.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "leaderboards/AvatarPicture.h"
#include "platform/PlatformManager.h"
#include "screens/MoneyText.h"

namespace game {

namespace {
// Both forms of Show skip an unset reference, so a layout may leave out parts of the row.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
template <class C>
void Show(const engine::Ref<C>& c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
}  // namespace

std::map<std::string, engine::SpritePtr> RankItem::playerAvatarDic;
namespace {
const engine::ResetHook avatarsHook{[] { RankItem::playerAvatarDic.clear(); }};
}  // namespace

std::string RankText(int sort) { return sort <= 0 ? TamoFramework::Term("RowUnranked") : std::to_string(sort); }

void RankItem::Init(RankType t, const RankUserData* data) {
    // With no record the row keeps what it showed before.
    if (!data) return;
    type = t;
    // A copy, because GetValue, OnEnable and the download's answer read the record after this call
    // has returned.
    _data = *data;
    const int sort = data->sort;
    // Sort 1 takes rankSprites[0] and sort 3 takes rankSprites[2]. Sort 0 or below fails the test
    // and goes to the label as the unranked text, so the index stays within 0 to 2.
    const bool medal = sort >= 1 && sort <= 3;
    Show(rankIcon, medal);
    Show(rankLabel, !medal);
    if (medal && rankIcon) {
        rankIcon->SetSprite(rankSprites[sort - 1]);
        rankIcon->SetNativeSize();
    }
    if (!medal && rankLabel) rankLabel->SetText(RankText(sort));
    Show(weeklyIcon, t == RankType::WEEKLY || t == RankType::LAST_WEEK);
    Show(bestIcon, t == RankType::BEST_SCORE);
    Show(redPackIcon, t == RankType::WITH_DRAW);
    if (playerNameLabel) playerNameLabel->SetText(data->uname);
    if (numLabel)
        numLabel->SetText(t == RankType::WITH_DRAW ? YuanAmount(data->money) : std::to_string(data->score));
    if (gameObject()->activeInHierarchy()) LoadAvatar();
}

float RankItem::GetValue() const {
    // A row that has had no Init yet is valued as a default record.
    const RankUserData row = _data.value_or(RankUserData{});
    switch (type) {
        case RankType::WITH_DRAW: return row.money;
        case RankType::WEEKLY:
        case RankType::BEST_SCORE:
        case RankType::LAST_WEEK: return static_cast<float>(row.score);
    }
    throw std::out_of_range("type");
}

void RankItem::ShowAvatar(const engine::SpritePtr& picture) {
    Show(defaultAvatar, !picture);
    Show(avatar, picture != nullptr);
    if (picture && avatar) avatar->SetSprite(picture);
}

// The picture stays as it is while a download runs; a failed one is logged and changes nothing.
void RankItem::LoadAvatar() {
    if (!_data || _data->pic.empty()) return ShowAvatar(nullptr);
    if (auto it = playerAvatarDic.find(_data->uid); it != playerAvatarDic.end()) return ShowAvatar(it->second);
    const std::uint64_t ticket = ++_download;
    // The answer may come after the row is gone, so the callback holds a Ref and tests it before
    // use.
    engine::Ref<RankItem> self = this;
    engine::Http::Get(_data->pic, [self, ticket](const engine::HttpResponse& r) {
        RankItem* row = self.get();
        if (!row || ticket != row->_download || !row->_data) return;
        // A failed transfer keeps its own error, and a status such as 404 becomes "HTTP 404". The
        // body is decoded only when the error is empty.
        std::string error = r.ok() ? (r.status == 200 ? "" : "HTTP " + std::to_string(r.status)) : r.error;
        engine::SpritePtr picture = error.empty() ? DecodeAvatar(row->_data->uid, r.body) : nullptr;
        if (!picture && error.empty()) error = "not a picture";
        if (!error.empty()) return engine::LogF("RankItem: avatar of {}: {}", row->_data->uid, error);
        // If the uid already has a picture, emplace keeps the stored one.
        playerAvatarDic.emplace(row->_data->uid, picture);
        row->ShowAvatar(picture);
    });
}

void MyRankInfo::OnEnable() {
    // The base call loads the avatar; without it the player's picture would wait for the next
    // Init.
    RankItem::OnEnable();
    PlatformEvent::loginEvent.Add([](LoginType, std::string) {}, this);
}

void MyRankInfo::OnDisable() { PlatformEvent::loginEvent.Remove(this); }

void MyRankInfo::OnClickLoginBtn() {
    GameExtension::PlaySound(SoundType::btn);
    PlatformManager::Instance()->Login(LoginType::WECHAT);
}

}  // namespace game
