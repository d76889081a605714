#pragma once
// One row of a board: the rank (a medal for the first three), the avatar, the name and the figure of the
// board's kind. MyRankInfo is the player's own row under the list.
#include <array>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "leaderboards/RankData.h"

namespace game {

class RankItem : public engine::Component {
public:
    // Downloaded avatars by uid, shared by every row for the life of the program; entries are only added.
    static std::map<std::string, engine::SpritePtr> playerAvatarDic;

    RankType type = RankType::WEEKLY;
    engine::Ref<engine::ui::Image> rankIcon;
    engine::Ref<engine::ui::Image> defaultAvatar;
    std::array<engine::SpritePtr, 3> rankSprites;
    engine::Ref<engine::ui::Image> avatar;
    engine::Ref<engine::ui::Text> rankLabel;
    engine::Ref<engine::ui::Text> playerNameLabel;
    engine::Ref<engine::ui::Text> numLabel;
    engine::Ref<engine::GameObject> weeklyIcon;
    engine::Ref<engine::GameObject> bestIcon;
    engine::Ref<engine::GameObject> redPackIcon;

    virtual void Init(RankType t, const RankUserData* data);
    // Money on the withdrawn-cash board, the score on the others; another kind throws std::out_of_range.
    float GetValue() const;
    void LoadAvatar();
    const std::optional<RankUserData>& data() const { return _data; }

protected:
    void OnEnable() override { LoadAvatar(); }

private:
    void ShowAvatar(const engine::SpritePtr& picture);

    std::optional<RankUserData> _data;
    std::uint64_t _download = 0;  // the running download's ticket; a newer one makes older answers stale
};

class MyRankInfo : public RankItem {
public:
    engine::Ref<engine::GameObject> loginBtn;
    engine::Ref<engine::GameObject> info;
    engine::Ref<engine::GameObject> loadAvatarBtn;
    engine::Ref<engine::GameObject> upDown;

    void Init(RankType t, const RankUserData* data) override { RankItem::Init(t, data); }
    void OnClickLoginBtn();

protected:
    void OnEnable() override;
    void OnDisable() override;

};

// The text of a rank: "未上榜" (in Chinese) off the board, else the number.
std::string RankText(int sort);

}  // namespace game
