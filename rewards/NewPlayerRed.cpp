/*
 * Runs the new player's packet and the optional doubling that follows it. Each popup subscribes to
 * its service answer while enabled, may start a countdown that claims by itself, and sends its
 * request from Get; the answer shows the grant and closes the popup. The first popup's OnClose
 * then either returns to the game or opens the second, passing on the grant id that the doubling
 * request needs. Amounts, times and switches come from the NuserRedData held by CpDataManager.
 */
#include "rewards/NewPlayerRed.h"

#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameSaveDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/RedResponses.h"
#include "platform/AdManager.h"
#include "rewards/PacketPopup.h"

namespace game {

using TamoFramework::Term;
using TamoFramework::TermF;

namespace {
const NuserRedData& Nuser() {
    return CpDataManager::Instance()->nuserRedData();
}

// The popup's look: title, amount, countdown, take and close buttons; returns the take button.
engine::ui::RectTransform* Build(engine::GameObject& root, NewPlayerRedPopup* popup, const char* title,
                                 const char* take) {
    engine::ui::Text* titleLabel = nullptr;
    engine::ui::RectTransform* panel = packet_ui::Panel(root, 600, &titleLabel);
    titleLabel->SetText(Term(title));
    popup->moneyLabel = packet_ui::Line(panel, "moneyLabel", 150, 120, 96);
    popup->cdLabel = packet_ui::Line(panel, "cdLabel", 280, 50, 28, 0xFFFFFF);
    engine::ui::RectTransform* get =
        packet_ui::Button(panel, "btnGet", 360, 400, 110, 0xFFB300, Term(take), [popup] { popup->Get(); });
    packet_ui::Button(panel, "btnClose", 500, 200, 60, 0x8E1B1B, Term("Close"), [popup] { popup->ClickClose(); });
    // Handed back so that the double's template can put its video badge on it.
    return get;
}
}  // namespace

void NewPlayerRedPopup::StartAutoClaim(int t) {
    // Stops an earlier countdown so that two never run and claim side by side.
    StopRoutine(_countDown);
    _countDown = StartRoutine(AutoClaim(t));
}

void NewPlayerRedPopup::StopAutoClaim() {
    StopRoutine(_countDown);
    if (cdLabel) cdLabel->gameObject()->SetActive(false);
}

engine::Routine NewPlayerRedPopup::AutoClaim(int t) {
    ShowCountDown(t);
    // The loop takes t + 1 seconds: from t = 2 the label is set to 2, 2, 1, 0 and Get runs after
    // three. Get must stay last, as it can call StopAutoClaim, which stops this very routine.
    while (t >= 0) {
        co_await engine::Seconds(1);
        ShowCountDown(t);
        --t;
    }
    Get();
}

void NewPlayerRedPopup::ShowCountDown(int seconds) {
    if (cdLabel) cdLabel->SetText(TermF("AutoClaimIn", seconds));
}

// After either popup the game goes on, unless the double follows.
void NewPlayerRedPopup::OnClose() {
    PopupBase::OnClose();
    BackToTheGame();
}

void RedEnvelopeBorderForFirst::OnEnableProc() {
    // Registered under this, the key by which OnDisableProc removes it.
    NewPlayerGetRedResponse::onNewPlayerGetRedResponse.Add(
        [this](float money, std::string grantId) { OnGetRed(money, std::move(grantId)); }, this);
    GameSaveDataManager::Instance()->data.isShowStartRed = true;  // no opening packet in this game
    if (moneyLabel) moneyLabel->SetText(YuanLabel(Nuser().amount));
    if (cdLabel) cdLabel->gameObject()->SetActive(Nuser().isAutoGet);
    if (Nuser().isAutoGet) StartAutoClaim(Nuser().autoGetTime);
}

void RedEnvelopeBorderForFirst::OnDisableProc() {
    NewPlayerGetRedResponse::onNewPlayerGetRedResponse.Remove(static_cast<const void*>(this));
}

void RedEnvelopeBorderForFirst::Get() {
    // A tap and the end of the countdown can both arrive; only the first sends a request.
    if (isGetting) return;
    isGetting = true;
    StopAutoClaim();
    CpHttpRequest::Instance()->RequestNuserGetRed();
}

void RedEnvelopeBorderForFirst::OnGetRed(float money, std::string grantId) {
    // Stored before Close, because OnClose passes it on to the doubling popup.
    did = std::move(grantId);
    ShowGrant(*this, money);
    Close();
}

void RedEnvelopeBorderForFirst::OnClose() {
    if (isClose) return;
    isGetting = false;
    isClose = true;
    if (!Nuser().isPopDouble) return NewPlayerRedPopup::OnClose();
    // Goes straight to PopupBase to leave out BackToTheGame while the doubling popup is still to
    // come.
    PopupBase::OnClose();
    if (auto* popup = TamoFramework::PopupManager::Instance()->Show<RedBoarderForNewDouble>())
        popup->Init(did);
}

void RedBoarderForNewDouble::OnEnableProc() {
    NewPlayerDoubleRedResponse::onNewPlayerDoubleRedResponse.Add([this](float money) { OnDoubled(money); },
                                                                 this);
    if (Nuser().isAdForDouble) StartAutoClaim(Nuser().doubleAutoGetTime);
}

void RedBoarderForNewDouble::OnDisableProc() {
    NewPlayerDoubleRedResponse::onNewPlayerDoubleRedResponse.Remove(static_cast<const void*>(this));
}

void RedBoarderForNewDouble::Init(std::string grantId) {
    did = std::move(grantId);
    if (adTag) adTag->SetActive(Nuser().isAdForDouble);
    if (moneyLabel) moneyLabel->SetText(YuanLabel(Nuser().amount));
    if (cdLabel) cdLabel->gameObject()->SetActive(Nuser().doubleAutoGetTime > 0);
}

void RedBoarderForNewDouble::Get() {
    // Stopped before the video starts, or the countdown could call Get again while it plays.
    StopAutoClaim();
    if (!Nuser().isAdForDouble) return CpHttpRequest::Instance()->RequestNuserDoubleRed(did);
    // The callback may outlive the popup, so it holds a Ref it can test instead of a bare this.
    engine::Ref<RedBoarderForNewDouble> self = this;
    AdManager::Instance()->ShowVideo(kVideo, [self] {
        // A video finished after the popup closed grants nothing: the double it unlocked is gone.
        if (self && self->gameObject()->activeInHierarchy())
            CpHttpRequest::Instance()->RequestNuserDoubleRed(self->did);
    });
}

void RedBoarderForNewDouble::OnDoubled(float money) {
    ShowGrant(*this, money);
    Close();
}

void RegisterNewPlayerRed() {
    auto* res = TamoFramework::ResManager::Instance();
    res->RegisterUiTemplate("RedEnvelopeBorderForFirst", [](engine::GameObject& root) {
        Build(root, root.AddComponent<RedEnvelopeBorderForFirst>(), "NewPlayerPacket", "ClaimNow");
    });
    res->RegisterUiTemplate("RedBoarderForNewDouble", [](engine::GameObject& root) {
        auto* popup = root.AddComponent<RedBoarderForNewDouble>();
        // Build runs first and returns the take button that the badge is attached to; Init later
        // shows or hides the badge through adTag.
        popup->adTag = packet_ui::Badge(Build(root, popup, "DoublePacket", "ClaimDouble"), "adTag", Term("VideoTag"));
    });
}

}  // namespace game
