/*
 * Creates the menu scene in code: a camera, a canvas, the titles, the buttons and the agreement
 * row. BuildMenu adds the MainUIManager to an inactive object, stores the widgets it controls in
 * its fields, connects the clicks to its methods and only then activates it. A new widget that the
 * manager uses must be assigned before that last step. MenuScene only pairs the scene's name with
 * this builder.
 */
#include "screens/MenuScene.h"

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiKit.h"
#include "framework/adaptation/AdaptationCamera2D.h"
#include "framework/text/TextTable.h"
#include "screens/MainUIManager.h"
#include "screens/PopupLayout.h"

namespace game {

namespace {
using namespace engine::ui;
using namespace engine::ui::kit;
using engine::Color;
using TamoFramework::Term;

constexpr unsigned kBackground = 0x16213E;
constexpr unsigned kHint = 0xAAB4CF;
constexpr unsigned kLink = 0x60A5FA;

// The corner radius is half the height, so the rect must already have its size: a button 120 high
// gets 60.
Button* MakeButton(RectTransform* rt, const char* term, unsigned color, int fontSize) {
    return TextButton(rt, Term(term), color, fontSize, rt->sizeDelta().y / 2);
}

// A button with no panel, just coloured text. It is returned so the caller can add the click
// handler.
Button* Link(const char* name, RectTransform* row, float x, float w, const char* term) {
    RectTransform* rt = Box(name, row, x, 0, w, 56);
    Label(Fill("label", rt), Term(term), 24, Color::Hex(kLink));
    return rt->gameObject()->AddComponent<Button>();
}

// The row's centre is at 640 - 1088 = -448. The Alipay button's is at -336, so with half heights
// of 28 and 48 a gap of 112 - 76 = 36 remains between them.
void BuildAgreementRow(MainUIManager& menu, RectTransform* root) {
    // Under the buttons on the centre, so a tall screen does not bring it up onto them.
    RectTransform* row = Centered("privacyRow", root, 0, 640 - 1088, 580, 56);
    RectTransform* box = Box("privacyToggle", row, 0, 8, 40, 40);
    PanelImage(box, 8, 0x2A3A66);
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    // The mark is 24 wide at offset 8, which centres it in the 40 wide box.
    Image* mark = PanelImage(Box("Checkmark", box, 8, 8, 24, 24), 5, 0x22C55E);
    mark->raycastTarget = false;
    toggle->SetGraphic(mark);
    // The lambda refers to the manager object itself, not to this function's parameter, so it
    // stays valid after the function returns, for as long as the manager exists.
    toggle->onValueChanged.Add([&menu](bool on) { menu.OnClickPrivacyToggle(on); });
    menu.privacyToggle = toggle;

    // The text and the two links fill the 580 wide row without overlap: 48 + 180 = 228, 228 + 176
    // = 404, 404 + 176 = 580. Widening one means shifting those after it.
    RectTransform* agree = Box("btnAgree", row, 48, 0, 180, 56);
    Label(Fill("label", agree), Term("AgreeRead"), 24, Color::Hex(kHint), TextAnchor::MiddleLeft);
    agree->gameObject()->AddComponent<Button>()->onClick.Add([&menu] { menu.OnAgree(); });
    Link("btnUserInfo", row, 228, 176, "UserAgreementLink")->onClick.Add([&menu] { menu.OnUserInfo(); });
    Link("btnSecretInfo", row, 404, 176, "PrivacyPolicyLink")->onClick.Add([&menu] { menu.OnSecretInfo(); });
}

void BuildMenu() {
    auto* camGo = engine::GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetMain(true);
    cam->SetBackgroundColor(Color::Hex(kBackground));
    camGo->AddComponent<TamoFramework::AdaptationCamera2D>();  // the menu keeps clear of a notch and a banner

    Canvas* canvas = CameraCanvas("MenuCanvas", cam);
    RectTransform* root = ReferenceColumn("Menu", canvas->transform());
    // Wired while inactive so that it first runs with every reference set.
    auto* managerGo = engine::GameObject::Create("MainUIManager", root);
    managerGo->SetActive(false);
    auto* menu = managerGo->AddComponent<MainUIManager>();

    Label(Box("Title", root, 0, 260, 720, 120), Term("GameTitle"), 80, Color::white());
    Label(Box("Subtitle", root, 0, 380, 720, 50), Term("GameSubtitle"), 28, Color::Hex(kHint));
    MakeButton(Centered("btnStart", root, 0, -60, 420, 120), "StartGame", 0x22C55E, 48)->onClick.Add([menu] {
        menu->GameStart();
    });
    // The rect is kept in a variable because the manager hides the whole object once the account
    // is bound, not just its Button.
    RectTransform* wx = Centered("btnWeiXinLogin", root, 0, -220, 420, 96);
    MakeButton(wx, "BindWechat", 0x16A34A, 34)->onClick.Add([menu] { menu->WeiXinLogin(); });
    menu->btnWeiXinLogin = wx->gameObject();
    RectTransform* ali = Centered("btnAlipayLogin", root, 0, -336, 420, 96);
    MakeButton(ali, "BindAlipay", 0x1677FF, 34)->onClick.Add([menu] { menu->AlipayLogin(); });
    menu->btnAlipayLogin = ali->gameObject();
    // Ends at 560 + 136 = 696, which leaves a margin of 24 in the 720 wide column.
    Button* logout = MakeButton(Box("btnLogout", root, 560, 40, 136, 56), "Logoff", 0x5B6478, 24);
    logout->onClick.Add([menu] { menu->OnClickLogout(); });
    menu->btnLogout = logout;
    BuildAgreementRow(*menu, root);
    managerGo->SetActive(true);
}
}  // namespace

// Nothing is built here; the objects appear when BuildMenu is called through the returned value.
engine::SceneBuilder MenuScene() { return {"Menu", BuildMenu}; }

}  // namespace game
