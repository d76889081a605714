/*
 * Builds the shared widgets of the leaderboard screens in code. Each helper takes a rect or a root
 * object, adds images, labels and controls to it and returns the part its caller has to wire up.
 * BuildRow stores the widgets it makes in a RankItem, whose Init later fills the texts and
 * switches the icons, and MakeRankRow wraps that as a row factory for the lists. A rect needs its
 * size before a panel image is added, since the image is made for that size.
 */
#include "leaderboards/RankLayout.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/PopupDim.h"
#include "framework/text/TextTable.h"
#include "leaderboards/RankItem.h"

namespace game::rank_layout {

using namespace engine::ui;
using namespace engine::ui::kit;
using engine::Color;

Button* TextButton(RectTransform* rt, const std::string& text, unsigned color, int size) {
    // Half the height as the corner radius rounds the ends fully: a button 60 high gets 30.
    Image* bg = PanelImage(rt, rt->size().y / 2, color);
    Label(Fill("Label", rt), text, size, Color::white());
    auto* button = rt->gameObject()->AddComponent<Button>();
    button->SetTargetGraphic(bg);
    return button;
}

Toggle* Tab(RectTransform* rt, const std::string& text, std::function<void(Toggle*)> pressed) {
    PanelImage(rt, 24, kRow);
    Image* on = PanelImage(Fill("On", rt), 24, kBlue);
    // The blue layer covers the whole tab, so it must let clicks through to the toggle beneath.
    on->raycastTarget = false;
    Label(Fill("Label", rt), text, 30, Color::white());
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(on);
    // The new value is dropped and the handler gets the toggle instead, so it runs for a change to
    // off as well as to on. The bare pointer holds because the listener belongs to that same
    // toggle.
    toggle->onValueChanged.Add([toggle, pressed = std::move(pressed)](bool) { pressed(toggle); });
    return toggle;
}

std::array<engine::SpritePtr, 3> Medals(int size) {
    // A radius of half the side turns the square into a disc: size 64 gives 32. The float division
    // keeps the half of an odd size.
    const float r = size / 2.f;
    return {PanelSprite(size, size, r, kGold), PanelSprite(size, size, r, 0xC0C7D6), PanelSprite(size, size, r, 0xCD7F32)};
}

RectTransform* PopupPanel(engine::GameObject& root, float w, float h, const std::string& title) {
    root.AddComponent<CanvasGroup>();
    root.AddComponent<engine::Animator>();
    // The dim is added before the panel so that it lies behind it.
    TamoFramework::AddPopupDim(root.transform(), 0.7f);
    RectTransform* panel = Centered("Panel", root.transform(), 0, 0, w, h);
    PanelImage(panel, 28, kPanel);
    Label(Box("Title", panel, 0, 20, w, 60), title, 44, Color::Hex(kGold));
    return panel;
}

void BuildRow(RankItem& row, RectTransform* rt) {
    // Neither the row's panel nor its pictures take touches, so a drag that starts on a row
    // reaches the list behind it.
    PanelImage(rt, 18, kRow)->raycastTarget = false;
    row.rankSprites = Medals(64);
    RectTransform* iconRt = Box("rankIcon", rt, 18, 23, 64, 64);
    row.rankIcon = iconRt->gameObject()->AddComponent<Image>();
    row.rankIcon->raycastTarget = false;
    // The label shares its centre with the medal: 18 + 32 and 100 / 2 are both 50 across, and 23 +
    // 32 and 110 / 2 are both 55 down. RankItem::Init shows one of the two.
    row.rankLabel = Label(Box("rankLabel", rt, 0, 0, 100, kRowHeight), "", 30, Color::white());

    RectTransform* avatarRt = Box("Avatar", rt, 110, 15, 80, 80);
    RectTransform* defaultRt = Fill("defaultAvatar", avatarRt);
    row.defaultAvatar = PanelImage(defaultRt, 40, 0x5B6478);
    row.defaultAvatar->raycastTarget = false;
    Label(Fill("Mark", defaultRt), "?", 40, Color::Hex(kGrey));
    row.avatar = Fill("avatar", avatarRt)->gameObject()->AddComponent<Image>();
    row.avatar->raycastTarget = false;
    // Until a picture is found, the question mark of the default avatar is what shows.
    row.avatar->gameObject()->SetActive(false);

    row.playerNameLabel = Label(Box("playerNameLabel", rt, 210, 0, 250, kRowHeight), "", 30, Color::white(),
                                TextAnchor::MiddleLeft);
    // The member pointer lets one loop build the three badges and store each in its own field of
    // the row. They share one place, because Init leaves on only the badge of the board's kind.
    struct Kind {
        const char* name;
        const char* term;
        unsigned color;
        engine::Ref<engine::GameObject> RankItem::*field;
    };
    for (const Kind& k : {Kind{"weeklyIcon", "RankIconWeekly", kBlue, &RankItem::weeklyIcon},
                          Kind{"bestIcon", "RankIconBest", 0x8B5CF6, &RankItem::bestIcon},
                          Kind{"redPackIcon", "RankIconCash", kRed, &RankItem::redPackIcon}}) {
        RectTransform* icon = Box(k.name, rt, 466, 35, 40, 40);
        PanelImage(icon, 20, k.color)->raycastTarget = false;
        Label(Fill("Mark", icon), TamoFramework::Term(k.term), 24, Color::white());
        row.*k.field = icon->gameObject();
    }
    // The columns must fit in the row's 640: the name ends at 460, the badge takes 466 to 506, and
    // the figure 510 to 626.
    row.numLabel = Label(Box("numLabel", rt, 510, 0, 116, kRowHeight), "", 30, Color::Hex(kGold), TextAnchor::MiddleRight);
}

engine::GameObject* MakeRankRow(RectTransform* content) {
    // Sized before it is drawn in: the row's rounded panel is baked at this size.
    RectTransform* rt = Box("RankItem", content, 0, 0, 640, kRowHeight);
    BuildRow(*rt->gameObject()->AddComponent<RankItem>(), rt);
    return rt->gameObject();
}

ScrollView* List(RectTransform* rt) {
    rt->gameObject()->AddComponent<RectMask>();
    rt->gameObject()->AddComponent<Image>()->SetColor(Color::clear());  // takes the drags
    auto* scroll = rt->gameObject()->AddComponent<ScrollView>();
    scroll->horizontal = false;
    // The cast holds because the object is created with a RectTransform as its transform. Rows are
    // put under this Content, which the mask on `rt` clips.
    scroll->SetContent(static_cast<RectTransform*>(engine::GameObject::CreateWith<RectTransform>("Content", rt)->transform()));
    return scroll;
}

}  // namespace game::rank_layout
