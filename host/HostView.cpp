/*
 * Draws the host's overlay state as a tree of UI objects and turns presses into calls on the
 * overlays or the host. Each Update advances the overlays, compares a dump of their state with the
 * last one drawn and rebuilds the whole tree when they differ. Buttons never touch the tree
 * themselves; a later Update shows what they changed. Create must set host_ before the first
 * Update or key press, as both go through it.
 */
#include "host/HostView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiKit.h"
#include "framework/text/TextTable.h"
#include "framework/ui/FocusNavigator.h"
#include "host/SimHost.h"

namespace host {

using TamoFramework::Term;
using TamoFramework::TermF;

using namespace engine::ui;
using namespace engine::ui::kit;

HostView* HostView::Create(SimHost& host) {
    // Above the game's toasts and ad mask, as the host's own windows are.
    auto* go = OverlayCanvas("SimHost", nullptr, 32767)->gameObject();
    engine::DontDestroyOnLoad(go);
    auto* view = go->AddComponent<HostView>();
    // OnEnable does not use host_, so it makes no difference whether it runs before this line;
    // keep it that way.
    view->host_ = &host;
    return view;
}

// The handler is registered under this view as its owner, which is how OnDisable finds it. The
// lambda holds the view's pointer, so it must not stay registered after the view is gone.
void HostView::OnEnable() {
    TamoFramework::FocusNavigator::AddKeyHandler(
        this, [this](engine::KeyCode key) { return OnKey(key); }, TamoFramework::FocusNavigator::Layer::OverAll);
}

void HostView::OnDisable() { TamoFramework::FocusNavigator::RemoveKeyHandler(this); }

bool HostView::OnKey(engine::KeyCode key) {
    using engine::KeyCode;
    Overlays& o = host_->overlays();
    // Only a current overlay catches keys; a banner or a toast alone leaves them all to others.
    if (!o.current()) return false;
    switch (key) {
        case KeyCode::Escape: return o.Back();
        case KeyCode::Tab:
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Return:
        case KeyCode::Space: return false;  // the navigator's, on the overlay's own buttons
        default: return true;
    }
}

void HostView::Update() {
    Overlays& o = host_->overlays();
    // Ticks before the state is described, so a change made by the clock is drawn in the same
    // frame.
    o.Tick(engine::Time::unscaledDeltaTime());
    o.ReportBanner(engine::Screen::width(), engine::Screen::height());
    nlohmann::json state = o.Describe();
    // Rounded up as the countdown label is: 4.9 and 4.1 both give 5, so the dump stays the same
    // until the clock reaches 4.
    if (o.current()) state["overlay"]["remaining"] = std::ceil(o.current()->remaining);  // redraw once a second
    std::string shown = state.dump();
    if (shown == shown_) return;
    shown_ = std::move(shown);
    Rebuild();
}

void HostView::Button(RectTransform* parent, const std::string& name, const std::string& label, float x, float y,
                      std::function<void()> onClick) {
    RectTransform* rt = Centered(name, parent, x, y, 240, 88);
    PanelImage(rt, 44, 0x3B82F6);
    // The label takes no rays, so a press on the text lands on the button behind it.
    Label(Fill("Label", rt), label, 34, engine::Color::white())->raycastTarget = false;
    rt->gameObject()->AddComponent<engine::ui::Button>()->onClick.Add(std::move(onClick));
}

// Nothing is patched in place: the old tree is dropped and the banner, toasts and current overlay
// are made anew. Anything that must survive a change belongs in Overlays, not in these objects.
void HostView::Rebuild() {
    if (root_) engine::Destroy(root_->gameObject());
    root_ = Fill("HostOverlay", transform());
    const Overlays& o = host_->overlays();
    if (o.banner()) {
        // Along the bottom edge of any screen, as a phone's banner is, not at the reference's bottom.
        RectTransform* banner = Box("HostBanner", root_.get(), 0, 0, 720, Overlays::kBannerHeight);
        banner->SetAnchors({0.5f, 0}, {0.5f, 0});
        banner->SetPivot({0.5f, 0});
        banner->SetAnchoredPosition({0, 0});
        PanelImage(banner, 0, 0xF5F5F5);
        Label(Fill("Label", banner), Term("HostBanner"), 30, engine::Color::Hex(0x555555));
    }
    float toastY = -380;
    for (const std::string& text : o.toasts()) {
        RectTransform* toast = Centered("HostToast", root_.get(), 0, toastY, 600, 80);
        // A toast never takes a press: the game under it goes on being played.
        PanelImage(toast, 40, 0x000000, 0.75f)->raycastTarget = false;
        Label(Fill("Label", toast), text, 30, engine::Color::white())->raycastTarget = false;
        // Rows are 90 apart for boxes 80 high, so toasts sit at -380, -290, -200 with a gap of 10.
        toastY += 90;
    }
    // The banner and toasts can be up without an overlay; the panel below would then block the
    // game.
    if (!o.current()) return;
    const Overlay& cur = *o.current();
    // The handlers capture this reference and not cur, because a press can end the overlay cur
    // refers to. The host outlives the view, so the reference stays valid.
    Overlays& overlays = host_->overlays();
    auto closeAd = [&overlays] { overlays.FinishAd(Overlays::AdEnd::Close); };
    RectTransform* panel = Fill("HostPanel", root_.get());
    panel->gameObject()->AddComponent<Image>()->SetColor(engine::Color(0.08f, 0.08f, 0.1f, 0.96f));  // takes every press
    auto title = [&](const std::string& text) { Label(Centered("Title", panel, 0, 200, 680, 100), text, 44, engine::Color::white()); };
    switch (cur.kind) {
        case OverlayKind::Video:
            title(Term("HostVideo"));
            Label(Centered("Countdown", panel, 0, 40, 680, 120),
                  cur.watched ? Term("HostRewardEarned") : TermF("HostRewardIn", static_cast<int>(std::ceil(cur.remaining))),
                  40, engine::Color::Hex(0xFFD54F));
            // Close is offered before the reward is earned too; only the countdown text depends on
            // watched.
            Button(panel, "HostClose", Term("Close"), 0, -200, closeAd);
            break;
        case OverlayKind::Interstitial:
            title(TermF("HostInterstitial", cur.name));
            Button(panel, "HostClose", Term("Close"), 0, -200, closeAd);
            break;
        // The splash gets no button, so a press lands on the panel and does nothing.
        case OverlayKind::Splash:
            title(Term("HostSplash"));
            break;
        case OverlayKind::Page:
            title(cur.name);
            if (cur.confirm)
                Button(panel, "HostConfirm", TermF("HostConfirmPage", cur.name), 0, -100,
                       [&overlays] { overlays.ConfirmPage(); });
            Button(panel, "HostClose", Term("HostBack"), 0, cur.confirm ? -220 : -200, [&overlays] { overlays.ClosePage(); });
            break;
        case OverlayKind::Withdraw: {
            title(Term("Withdraw"));
            Label(Centered("Tier", panel, 0, 80, 680, 80),
                  cur.name.empty() ? Term("HostChooseTier") : TermF("HostTier", cur.name), 36, engine::Color::white());
            Label(Centered("Result", panel, 0, -20, 680, 80), cur.pending ? Term("HostWithdrawing") : cur.result, 34,
                  engine::Color::Hex(0xFFD54F));
            SimHost* host = host_;
            // The confirm button appears only once a tier is chosen. It calls the host, unlike the
            // other buttons, which call the overlays.
            if (!cur.name.empty())
                Button(panel, "HostConfirm", Term("HostConfirmWithdraw"), 0, -140, [host] { host->ConfirmWithdraw(); });
            float y = 0;
            for (const TierChoice& c : cur.choices) {
                // The amount is in hundredths: 30 shows as 0.3 and 500 as 5. The handler copies
                // the id, since c is a reference into the overlay's list and would not outlive
                // this loop.
                Button(panel, "HostTier" + c.id, TermF("HostTierYuan", fmt::format("{:g}", c.cashFen / 100.0)), 0, y,
                       [&overlays, id = c.id] { overlays.ChooseTier(id); });
                y -= 100;
            }
            // Back sits below the last tier but never above -260: two tiers leave y at -200 and
            // give -260, four leave it at -400 and give -420.
            Button(panel, "HostClose", Term("HostBack"), 0, std::min(y - 20, -260.f), [&overlays] { overlays.ClosePage(); });
            break;
        }
        case OverlayKind::Login:
            // Any type other than 2 is shown as the WeChat login.
            title(Term(cur.loginType == 2 ? "HostAlipayLogin" : "HostWechatLogin"));
            Button(panel, "HostConfirm", Term("HostConfirmLogin"), 0, -100, [&overlays] { overlays.AnswerLogin(true); });
            Button(panel, "HostCancel", Term("Cancel"), 0, -220, [&overlays] { overlays.AnswerLogin(false); });
            break;
    }
}

}  // namespace host
