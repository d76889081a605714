/*
 * Runs the HUD's online packet button and builds its widgets. On each update it asks
 * UserGameDataManager whether a packet can be taken and how many seconds are left, and sets hint,
 * glow, tint and countdown from the answers. A click asks the same manager again and ends in a
 * toast or in the RedEnvelopeBorder popup, which calls back through the static instance once a
 * packet is granted.
 */
#include "rewards/RedEnvelope.h"

#include <string>

#include "engine/core/Reset.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiKit.h"
#include "framework/popup/GameTips.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/UserGameDataManager.h"
#include "rewards/RedEnvelopeBorder.h"

namespace game {

using TamoFramework::Term;

void RedEnvelope::Awake() {
    // Being a function static, the hook is created once, at the first Awake, however many buttons
    // follow; a reset then drops the stale instance.
    static const engine::ResetHook hook{[] { instance.reset(); }};
    instance = this;
}

void RedEnvelope::OnUpdate() {
    const bool valid = UserGameDataManager::Instance()->OnlineValid();
    if (sgHint) sgHint->SetActive(valid);
    if (effIdle) effIdle->SetActive(valid);
    if (btnRedEnvelope) btnRedEnvelope->SetColor(valid ? engine::Color::white() : gray);
    UpdateCd();
}

void RedEnvelope::UpdateCd() {
    const int left = UserGameDataManager::Instance()->OnlineLeftTime();
    if (!countDown) return;
    // At 0 seconds the label is hidden, so the "0" written next is not seen.
    countDown->gameObject()->SetActive(left > 0);
    countDown->SetText(std::to_string(left));
}

void RedEnvelope::GetRedEnvelope() {
    GameExtension::PlaySound(SoundType::btn);
    const UserGameDataManager* user = UserGameDataManager::Instance();
    // The used-up allowance is tested first, so a player who has taken the last packet is not told
    // to wait for a cooldown.
    if (user->OnlineMax())
        TamoFramework::GameTips::Instance()->PopTips(Term(kAllTaken));
    else if (user->OnlineValid())
        RedEnvelopeBorder::Open(false);
    else
        TamoFramework::GameTips::Instance()->PopTips(Term(kCoolingDown));
}

void BuildOnlineRedButton(engine::Transform* hud) {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    RectTransform* rt = Box("btnOnlineRed", hud, 606, 116, 90, 96);
    // The hint glow behind the packet, shown while one can be taken.
    RectTransform* glow = Centered("effIdle", rt, 0, 0, 110, 116);
    // The glow is larger than the button, 110 x 116 against 90 x 96, and must not catch clicks
    // beyond its edge.
    PanelImage(glow, 30, 0xFFE082, 0.45f)->raycastTarget = false;
    Image* image = PanelImage(Fill("btnRedEnvelope", rt), 18, 0xE53935);
    Label(Box("Label", rt, 0, 10, 90, 50), Term("PacketIcon"), 30, engine::Color::Hex(0xFFE082));
    RectTransform* hint = Box("sgHint", rt, 62, -14, 36, 36);
    PanelImage(hint, 18, 0xFFD54F);
    Label(Fill("Label", hint), "!", 26, engine::Color::Hex(0xC62828));
    Text* countDown = Label(Box("countDown", rt, 0, 56, 90, 36), "", 26, engine::Color::white());

    // The widget fields are filled after the component exists, which is why Awake leaves them
    // alone and the update code checks them for null.
    auto* button = rt->gameObject()->AddComponent<RedEnvelope>();
    button->effIdle = glow->gameObject();
    button->btnRedEnvelope = image;
    button->sgHint = hint->gameObject();
    button->countDown = countDown;
    rt->gameObject()->AddComponent<Button>()->onClick.Add([button] { button->GetRedEnvelope(); });
}

}  // namespace game
