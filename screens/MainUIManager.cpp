/*
 * Runs the menu: it shows the binding buttons that still apply, guards binding with the privacy
 * agreement, and passes clicks on to the platform, loading and popup managers. Start copies the
 * bound state from the service data, and a login event later updates that copy, which OnUpdate
 * reads to decide whether the agreement row is shown. An Alipay login also starts a chain of
 * requests: the user check, then the reward if the check says yes, then a toast with the amount.
 * The subscriptions exist only between OnEnable and OnDisable.
 */
#include "screens/MainUIManager.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "framework/loading/LoadingManager.h"
#include "framework/popup/GameTips.h"
#include "framework/popup/PopupManager.h"
#include "framework/text/TextTable.h"
#include "game/GameExtension.h"
#include "game/GameScene.h"
#include "game/UserGameDataManager.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "net/game_service/PlayerResponses.h"
#include "platform/AdManager.h"
#include "platform/PlatformDataHelper.h"
#include "platform/PlatformManager.h"
#include "screens/ExitGameBoard.h"
#include "screens/LogoffBorder.h"
#include "screens/MoneyText.h"

namespace game {

namespace {
using TamoFramework::Term;
using TamoFramework::TermF;

// A reference to the profile's own flag, so the handlers below can assign through it.
bool& Agreed() { return UserGameDataManager::Instance()->data.isAgreePrivacy; }
void Toast(const std::string& text) { TamoFramework::GameTips::Instance()->PopTips(text); }
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
}  // namespace

void MainUIManager::Awake() {
    AppInit::InitApp();
    AppInit::HideLoadingView();
}

void MainUIManager::Start() {
    const UserInfo& info = CpDataManager::Instance()->data.info;
    _isBindWx = info.bindWechat;
    _isBindAlipay = info.bindAlipay;
    const bool red = PlatformDataHelper::IsRedVersion();
    // A binding button needs both the red version and an account that is not yet bound.
    SetShown(btnWeiXinLogin, red && !_isBindWx);
    SetShown(btnAlipayLogin, red && !_isBindAlipay);
    // Sets the box to the stored choice without raising its change event, which would call back
    // into OnClickPrivacyToggle.
    if (privacyToggle) privacyToggle->SetIsOnWithoutNotify(Agreed());
    if (btnLogout) btnLogout->gameObject()->SetActive(false);
    const auto& flags = UserGameDataManager::Instance()->data.courseFlags;
    // The size is checked first because the list may hold fewer than two entries.
    if (flags.size() > 1 && flags[1] == 1) AdManager::Instance()->ShowBanner(false);
}

void MainUIManager::OnEnable() {
    UpdatableBehaviour::OnEnable();
    PlatformEvent::loginEvent.Add([this](LoginType t, const std::string& id) { OnLogin(t, id); }, this);
    // These two handlers use nothing of this object; `this` is passed only as the key under which
    // OnDisable removes them.
    AlipayRtaUserResponse::onAlipayRtaUserResponse.Add(
        [](bool isRtaUser) {
            if (isRtaUser) CpHttpRequest::Instance()->RequestAlipayRtaUserReward();
        },
        this);
    AlipayRtaUserRewardResponse::onAlipayRtaUserRewardResponse.Add(
        [](float money) { Toast(TermF("AlipayPaid", YuanText(money))); }, this);
}

void MainUIManager::OnDisable() {
    UpdatableBehaviour::OnDisable();
    PlatformEvent::loginEvent.Remove(static_cast<const void*>(this));
    AlipayRtaUserResponse::onAlipayRtaUserResponse.Remove(static_cast<const void*>(this));
    AlipayRtaUserRewardResponse::onAlipayRtaUserRewardResponse.Remove(static_cast<const void*>(this));
}

// Acts only on the frame the back key goes down. The platform is told first, then the exit popup
// opens.
void MainUIManager::Update() {
    if (!engine::Input::backKeyDown()) return;
    PlatformManager::Instance()->OnBackPressed();
    TamoFramework::PopupManager::Instance()->Show<ExitGameBoard>();
}

void MainUIManager::OnUpdate() {
    if (!privacyToggle) return;
    // Hides the whole row, links included, and not just the box. One bound account is not enough:
    // the row goes when both are bound, or outside the red version.
    if (engine::Transform* row = privacyToggle->transform()->parent())
        row->gameObject()->SetActive(PlatformDataHelper::IsRedVersion() && !(_isBindWx && _isBindAlipay));
}

void MainUIManager::Bind(LoginType type) {
    // Without the agreement nothing starts, not even the button's sound.
    if (!Agreed()) return Toast(Term("AgreeFirst"));
    GameExtension::PlaySound(SoundType::btn);
    PlatformManager::Instance()->Login(type);
}

void MainUIManager::WeiXinLogin() { Bind(LoginType::WECHAT); }
void MainUIManager::AlipayLogin() { Bind(LoginType::ALIPAY); }

// Updates only the local flag and button, so the menu reacts without fetching the user data again.
// Other login types are ignored.
void MainUIManager::OnLogin(LoginType type, const std::string& /*id*/) {
    if (type == LoginType::ALIPAY) {
        _isBindAlipay = true;
        Toast(Term("AlipayBound"));
        SetShown(btnAlipayLogin, false);
        // Starts the reward chain; the answer arrives in the handler added in OnEnable.
        CpHttpRequest::Instance()->RequestAlipayRtaUser();
    } else if (type == LoginType::WECHAT) {
        _isBindWx = true;
        Toast(Term("WechatBound"));
        SetShown(btnWeiXinLogin, false);
    }
}

void MainUIManager::GameStart() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::LoadingManager::Instance()->LoadScene(GameScene().name);
}

void MainUIManager::OnClickLogout() {
    GameExtension::PlaySound(SoundType::btn);
    TamoFramework::PopupManager::Instance()->Show<LogoffBorder>();
}

// The text beside the box acts as a second switch. It flips the stored flag and then makes the box
// match, without an event that would store the value again.
void MainUIManager::OnAgree() {
    Agreed() = !Agreed();
    if (privacyToggle) privacyToggle->SetIsOnWithoutNotify(Agreed());
}

// The box has already changed when this arrives, so only the flag is stored.
void MainUIManager::OnClickPrivacyToggle(bool isOn) { Agreed() = isOn; }
void MainUIManager::OnUserInfo() { PlatformManager::Instance()->ShowUserAgreement(); }
void MainUIManager::OnSecretInfo() { PlatformManager::Instance()->ShowPrivacyPolicy(); }

}  // namespace game
