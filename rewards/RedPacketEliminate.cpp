/*
 * Pays out the clear packet in two steps: a press sends a request, and the money is booked when
 * the service's reply comes back through onGetRedResponse. The popup listens for that reply while
 * it is enabled. The reply updates the count of single takes, stores the new balance, shows the
 * grant and closes the popup. Closing then hands the count to the forced-video check, so the count
 * has to be settled before Close.
 */
#include "rewards/RedPacketEliminate.h"

#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/RedResponses.h"
#include "platform/AdManager.h"
#include "rewards/PacketPopup.h"

namespace game {

using TamoFramework::Term;
using TamoFramework::TermF;

namespace {
const OnceGameData& Once() {
    return CpDataManager::Instance()->onceGameData;
}
}  // namespace

// An amount of 0 for the single take hides its text. Each label may be missing, in which case it
// is skipped.
void RedPacketEliminate::Init(float money, float doubleMoney) {
    if (moneyMaxLabel) moneyMaxLabel->SetText(YuanLabel(doubleMoney));
    if (moneyLabel) {
        moneyLabel->SetText(TermF("TakeOnly", YuanLabel(money)));
        moneyLabel->gameObject()->SetActive(money != 0);
    }
}

void RedPacketEliminate::OnEnableProc() {
    // The last argument ties the handler to this popup, and OnDisableProc removes it by the same
    // pointer. The two must stay paired, since the handler holds a bare `this`.
    CrushRedResponse::onGetRedResponse.Add(
        [this](float userMoney, float reward) { OnGetRed(userMoney, reward); }, this);
    // Left over from an earlier doubled take, this flag would make the next single reply reset the
    // count to 0.
    isDouble = false;
    // Announces the video one take ahead: with a limit of 3 and 2 single takes so far, 3 == 2 + 1
    // shows the tag.
    if (videoTag) videoTag->SetActive(Once().notGetDoubleCrushRedForAd == notGetDoubleCrushRedCnt + 1);
}

void RedPacketEliminate::OnDisableProc() {
    CrushRedResponse::onGetRedResponse.Remove(static_cast<const void*>(this));
}

void RedPacketEliminate::OnGetBtnClick() {
    if (isGetting) return;
    GameExtension::PlaySound(SoundType::btn);
    CpHttpRequest::Instance()->RequestCrushRed(false);
    // Holds both buttons until OnClose clears it, so one showing does not send a second request.
    isGetting = true;
}

void RedPacketEliminate::OnDoubleGetBtnClick() {
    if (isGetting) return;
    GameExtension::PlaySound(SoundType::btn);
    engine::Ref<RedPacketEliminate> self = this;
    AdManager::Instance()->ShowVideo(kDoubleVideo, [self] {
        // A video finished after the popup closed grants nothing: the packet it doubled is gone.
        if (!self || !self->gameObject()->activeInHierarchy()) return;
        CpHttpRequest::Instance()->RequestCrushRed(true);
        self->isGetting = true;
        self->isDouble = true;
    });
}

void RedPacketEliminate::OnGetRed(float userMoney, float reward) {
    // After two single takes, a third makes 3 and a doubled one makes 0. This runs before Close
    // because OnClose reads the result.
    notGetDoubleCrushRedCnt = isDouble ? 0 : notGetDoubleCrushRedCnt + 1;
    // The reply carries the whole balance, so it replaces the total instead of being added to it.
    CpDataManager::Instance()->data.game.totalCash = userMoney;
    ShowGrant(*this, reward);
    Close();
}

void RedPacketEliminate::OnClose() {
    PopupBase::OnClose();
    isGetting = false;
    ForceVideoWhenDue(notGetDoubleCrushRedCnt, Once().notGetDoubleCrushRedForAd, kForcedVideo);
}

void RegisterRedPacketEliminate() {
    using namespace engine::ui;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate(
        "RedPacketEliminate", [](engine::GameObject& root) {
            Text* title = nullptr;
            RectTransform* panel = packet_ui::Panel(root, 640, &title);
            title->SetText(Term("ClearPacket"));
            auto* popup = root.AddComponent<RedPacketEliminate>();
            popup->moneyMaxLabel = packet_ui::Line(panel, "moneyMaxLabel", 150, 120, 96);
            packet_ui::Button(panel, "btnDouble", 320, 400, 110, 0xFFB300, Term("WatchToDouble"),
                              [popup] { popup->OnDoubleGetBtnClick(); });
            // The caption starts empty because Init writes the amount into it.
            RectTransform* single = packet_ui::Button(panel, "btnGet", 470, 320, 70, 0x8E1B1B, "",
                                                      [popup] { popup->OnGetBtnClick(); });
            popup->moneyLabel = single->gameObject()->GetComponentInChildren<Text>(true);
            // The single take will be followed by a video.
            popup->videoTag = packet_ui::Badge(single, "videoTag", Term("VideoTag"));
        });
}

}  // namespace game
