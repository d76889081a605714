/*
 * Carries one popup through two kinds of packet, the opening one and the online one, told apart by
 * _isStart. Open shows it, sets the close listener and calls Init; the take button plays a video,
 * whose end sends the matching request. The answer arrives through the response events, where
 * OnGetRed stores the new balance, shows the grant and closes. OnClose then reads isGet to start
 * the online cooldown or to count an untaken opening packet, so isGet has to be settled before the
 * popup closes.
 */
#include "rewards/RedEnvelopeBorder.h"

#include "engine/core/Reset.h"
#include "framework/popup/PopupManager.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "framework/time/TimeManager.h"
#include "game/GameExtension.h"
#include "game/GameSaveDataManager.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/RedResponses.h"
#include "platform/AdManager.h"
#include "platform/TrackManager.h"
#include "rewards/PacketPopup.h"
#include "rewards/RedEnvelope.h"
#include "rewards/RedEnvelopeConfigService.h"

namespace game {

using TamoFramework::Term;

namespace {
// isGet is static and outlives the popup object, so a reset has to clear it separately.
const engine::ResetHook hook{[] { RedEnvelopeBorder::isGet = false; }};

const OnceGameData& Once() {
    return CpDataManager::Instance()->onceGameData;
}
}  // namespace

RedEnvelopeBorder* RedEnvelopeBorder::Open(bool isStart, std::function<void()> closeListener) {
    auto* popup = TamoFramework::PopupManager::Instance()->Show<RedEnvelopeBorder>();
    if (!popup) return nullptr;
    // Set even when empty, since the popup may be a reused one that still holds the last opener's
    // listener.
    popup->SetCloseListener(std::move(closeListener));
    popup->Init(isStart);
    return popup;
}

void OfferStartRed() {
    GameSaveData& save = GameSaveDataManager::Instance()->data;
    if (save.isShowStartRed || Once().startRedLeft <= 0) return ShowSignIn();
    // Marked when offered, not when taken: closing the popup untaken does not bring the offer
    // back. The sign-in page follows as the close listener.
    save.isShowStartRed = true;
    RedEnvelopeBorder::Open(true, ShowSignIn);
}

void RedEnvelopeBorder::Init(bool isStart) {
    isGet = false;
    _isStart = isStart;
    if (txtTitle) txtTitle->SetText(Term(isStart ? kStartTitle : kOnlineTitle));
    // Warns that giving up this time brings the forced video. With a limit of 3 the tag shows once
    // 2 packets have been closed untaken, because this close would be the third.
    if (videoTag) videoTag->SetActive(isStart && Once().notGetStartRedForAd == notGetStartRedCnt + 1);
    const float max = isStart ? Once().startRedMaxMoney : Once().onlineRedMaxMoney;
    if (maxMoneyLabel) {
        // A maximum below 1 yuan is not advertised: 0.5 hides the label, 1 shows it.
        maxMoneyLabel->gameObject()->SetActive(max >= 1);
        maxMoneyLabel->SetText(YuanLabel(max));
    }
}

// Listens to both responses with the same handler, which relies on _isStart to know the kind. The
// popup's address is the key under which OnDisableProc removes them again.
void RedEnvelopeBorder::OnEnableProc() {
    auto onGet = [this](float reward, float money) { OnGetRed(reward, money); };
    StartRedResponse::onGetRedResponse.Add(onGet, this);
    OnlineRedResponse::onGetRedResponse.Add(onGet, this);
    if (btnClose) {
        btnClose->SetActive(false);
        // The close button stays away for the first second of a showing, and the video tag with
        // it, being its child.
        Invoke([this] { btnClose->SetActive(true); }, kCloseDelay);
    }
}

void RedEnvelopeBorder::OnDisableProc() {
    StartRedResponse::onGetRedResponse.Remove(static_cast<const void*>(this));
    OnlineRedResponse::onGetRedResponse.Remove(static_cast<const void*>(this));
}

void RedEnvelopeBorder::GetRedEnvelope() {
    // The popup may be gone when the video ends, so the callback holds a Ref it can test. The kind
    // is copied now, so the request matches the video that was watched.
    engine::Ref<RedEnvelopeBorder> self = this;
    const bool isStart = _isStart;
    AdManager::Instance()->ShowVideo(isStart ? kStartVideo : kOnlineVideo, [self, isStart] {
        // A video finished after the popup closed grants nothing: the offer it unlocked is gone.
        if (!self || !self->gameObject()->activeInHierarchy()) return;
        if (isStart)
            CpHttpRequest::Instance()->RequestStartRed();
        else
            CpHttpRequest::Instance()->RequestOnlineRed();
    });
}

// The balance is stored before ShowGrant, which makes the HUD redraw from it, and Close comes last
// because OnClose depends on isGet and the counter set here.
void RedEnvelopeBorder::OnGetRed(float reward, float money) {
    isGet = true;
    cashCount = reward;
    CpDataManager::Instance()->data.game.totalCash = money;
    if (_isStart) {
        notGetStartRedCnt = 0;
    } else {
        UserGameDataManager* user = UserGameDataManager::Instance();
        user->SetOnlineRedPackCount(user->OnlineRedPackCount() + 1);
        if (RedEnvelope* button = RedEnvelope::instance.get()) button->UpdateCd();
    }
    ShowGrant(*this, reward);
    GameTrackHelper::GetRedPacket(reward, "game");
    Close();
}

void RedEnvelopeBorder::OnClose() {
    PopupBase::OnClose();
    if (!_isStart) {
        if (isGet)
            UserGameDataManager::Instance()->data.onlineRedPackTimeEnd =
                TamoFramework::TimeManager::Now().AddSeconds(
                    RedEnvelopeConfigService::Instance()->config.redPacCoolDown);
        return;
    }
    // Counts this closing before the check, so with a limit of 3 the third untaken packet plays
    // the video and the count restarts at 0. After a grant the counter is already 0.
    if (!isGet) ++notGetStartRedCnt;
    ForceVideoWhenDue(notGetStartRedCnt, Once().notGetStartRedForAd, kForcedVideo);
}

void RegisterRedEnvelopeBorder() {
    using namespace engine::ui;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate(
        "RedEnvelopeBorder", [](engine::GameObject& root) {
            // Added before the buttons, whose click handlers capture the popup.
            auto* popup = root.AddComponent<RedEnvelopeBorder>();
            Text* title = nullptr;
            RectTransform* panel = packet_ui::Panel(root, 600, &title);
            popup->txtTitle = title;
            popup->maxMoneyLabel = packet_ui::Line(panel, "maxMoneyLabel", 190, 120, 96);
            packet_ui::Button(panel, "btnGet", 360, 400, 110, 0xFFB300, Term("WatchToClaim"),
                              [popup] { popup->GetRedEnvelope(); });
            RectTransform* close = packet_ui::Button(panel, "btnClose", 500, 200, 60, 0x8E1B1B, Term("GiveUp"),
                                                     [popup] { popup->ClickClose(); });
            popup->btnClose = close->gameObject();
            // Giving this one up will be followed by a video.
            popup->videoTag = packet_ui::Badge(close, "videoTag", Term("VideoTag"));
        });
}

}  // namespace game
