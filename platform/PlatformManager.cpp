/*
 * Passes game requests to the installed helper and turns the host's messages back into
 * PlatformEvent signals. Requests go out through Forward, which drops them while no helper is set,
 * and answers arrive in the On... methods; without a host, Login and DoBilling raise their event
 * themselves before returning, so listeners must already be subscribed. Host data lives in _data,
 * filled by the first GetData and replaced whole by a reload or an OnUpdateData message. AppInit
 * installs the game's helpers first and then starts the services.
 */
#include "platform/PlatformManager.h"

#include <charconv>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/store/Prefs.h"
#include "framework/popup/GameTips.h"
#include "leaderboards/RankManager.h"
#include "net/account_service/VelDataManager.h"
#include "net/account_service/VelHttpRequest.h"
#include "net/game_service/CpDataManager.h"
#include "net/game_service/CpHttpRequest.h"
#include "platform/AdManager.h"
#include "platform/AndroidHelper.h"
#include "platform/TrackManager.h"

namespace game {

namespace {
// Stands in for the device identifier off a device: made once, kept in the preferences.
std::string DeviceId() {
    constexpr const char* kKey = "deviceUniqueIdentifier";
    std::string id = engine::Prefs::GetString(kKey);
    // An empty preference means no identifier has been made yet. The number is padded to 16 hex
    // digits, so 255 would be kept as 00000000000000ff.
    if (id.empty()) {
        std::mt19937_64 rng(std::random_device{}());
        id = fmt::format("{:016x}", rng());
        engine::Prefs::SetString(kKey, id);
    }
    return id;
}

nlohmann::json ParseObject(const std::string& text) {
    // The false argument turns parse exceptions off, and malformed text gives a discarded value,
    // which is no object either. Callers therefore test only for null, be it bad JSON or another
    // kind such as [1].
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    return j.is_object() ? j : nlohmann::json();
}
}  // namespace

bool PlatformManager::IsMobile() { return AndroidHelper::HasHost(); }

void PlatformManager::OnAwake() {
    static const engine::ResetHook hook{[] {
        PlatformEvent::loginEvent.Clear();
        PlatformEvent::updateDataEvent.Clear();
        PlatformEvent::lunchFromGC.Clear();
        PlatformEvent::withdrawSuccessEvent.Clear();
        PlatformEvent::billingSuccessEvent.Clear();
        PlatformEvent::billingFailEvent.Clear();
    }};
    ReceiveHostMessages(*this, "PlatformManager", kMaxMessageBytes,
                        {{"OnLogin", &PlatformManager::OnLogin},
                         {"OnUpdateData", &PlatformManager::OnUpdateData},
                         {"OnLaunchFromGameCenter", &PlatformManager::OnLaunchFromGameCenter},
                         {"OnWithdrawSuccess", &PlatformManager::OnWithdrawSuccess},
                         {"OnBillingSuccess", &PlatformManager::OnBillingSuccess},
                         {"OnBillingFailed", &PlatformManager::OnBillingFailed}});
}

void PlatformManager::Login(LoginType type) {
    // The identifier is plain text rather than a JSON object, so OnLogin raises it with
    // LoginType::NONE whatever type was asked for.
    if (!IsMobile()) return OnLogin(DeviceId());
    Forward([type](PlatformHelperBase& h) { h.Login(static_cast<int>(type)); });
}

void PlatformManager::Logout(LoginType type) {
    Forward([type](PlatformHelperBase& h) { h.Logout(static_cast<int>(type)); });
}

void PlatformManager::DoBilling(const std::string& iapId) {
    if (!IsMobile()) return PlatformEvent::billingSuccessEvent(iapId);
    Forward([&](PlatformHelperBase& h) { h.DoBilling(iapId); });
}

std::optional<nlohmann::json> PlatformManager::GetData(const std::string& key, bool reload) {
    // The helper must be installed before the first read: without one, or when the text is no
    // object, an empty object is cached and later reads without reload find no keys instead of
    // asking again.
    if (!_data || reload) {
        std::string text = _helper ? _helper->GetData() : "";
        // An empty answer is taken as {} so that it is not logged as malformed.
        nlohmann::json parsed = ParseObject(text.empty() ? "{}" : text);
        if (parsed.is_null()) engine::LogF("PlatformManager: host data is not a JSON object: {}", text.substr(0, 200));
        _data = parsed.is_null() ? nlohmann::json::object() : std::move(parsed);
    }
    auto it = _data->find(key);
    if (it == _data->end()) return std::nullopt;
    return *it;
}

void PlatformManager::SetData(const std::string& key, const nlohmann::json& val) {
    // The cache is not touched here: GetData keeps its old value until a reload or an OnUpdateData
    // message replaces _data.
    Forward([&](PlatformHelperBase& h) { h.SetData(key, val); });
}

void PlatformManager::ShowUserAgreement() { Forward([](PlatformHelperBase& h) { h.ShowUserAgreement(); }); }
void PlatformManager::ShowPrivacyPolicy() { Forward([](PlatformHelperBase& h) { h.ShowPrivacyPolicy(); }); }
void PlatformManager::OnBackPressed() { Forward([](PlatformHelperBase& h) { h.OnBackPressed(); }); }
void PlatformManager::GoGameCenter() { Forward([](PlatformHelperBase& h) { h.GoGameCenter(); }); }
void PlatformManager::ShowToast(const std::string& msg) { Forward([&](PlatformHelperBase& h) { h.ShowToast(msg); }); }
void PlatformManager::HideLoadingView() { Forward([](PlatformHelperBase& h) { h.HideLoadingView(); }); }

void PlatformManager::GoGameComment() {
    AdManager::Instance()->isHotSplashValid = false;  // coming back from the rating page is no return from the background
    Forward([](PlatformHelperBase& h) { h.GoComment(); });
}

void PlatformManager::OnLogin(const std::string& msg) {
    const nlohmann::json j = ParseObject(msg);
    // Text that is no object is taken whole as the id. In an object a missing or wrongly typed
    // field falls back, so {"type":1} gives WECHAT with an empty id.
    if (j.is_null()) return PlatformEvent::loginEvent(LoginType::NONE, msg);
    const auto type = j.contains("type") && j["type"].is_number_integer() ? j["type"].get<int>() : 0;
    const auto id = j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "";
    PlatformEvent::loginEvent(static_cast<LoginType>(type), id);
}

void PlatformManager::OnUpdateData(const std::string& jsonStr) {
    nlohmann::json j = ParseObject(jsonStr);
    if (j.is_null()) return engine::Log("PlatformManager: host data update is not a JSON object; ignored");
    // Replaced whole, not merged, and before the event, so listeners that call GetData see the new
    // values.
    _data = std::move(j);
    PlatformEvent::updateDataEvent();
}

void PlatformManager::OnLaunchFromGameCenter(const std::string&) { PlatformEvent::lunchFromGC(); }

void PlatformManager::OnWithdrawSuccess(const std::string& msg) {
    float balance = 0;
    const auto [end, ec] = std::from_chars(msg.data(), msg.data() + msg.size(), balance);
    // The whole text must be a number: "12.5" passes, while "12.5 yuan" stops early at the space
    // and an empty text sets ec.
    if (ec != std::errc{} || end != msg.data() + msg.size())
        return engine::LogF("PlatformManager: withdraw balance is not a number: {}", msg.substr(0, 200));
    PlatformEvent::withdrawSuccessEvent(balance);
}

void PlatformManager::OnBillingSuccess(const std::string& iapId) { PlatformEvent::billingSuccessEvent(iapId); }
void PlatformManager::OnBillingFailed(const std::string& iapId) { PlatformEvent::billingFailEvent(iapId); }

void PlatformManager::Init(std::unique_ptr<PlatformHelperBase> helper) {
    _helper = std::move(helper);
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetScreenNeverSleeps(true);
}

void AppInit::InitApp() {
    // The helpers go in first, since platform requests and, on a host, tracked events are dropped
    // without them.
    PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
    AdManager::Instance()->_adHelper = std::make_unique<CpAdHelper>();
    TrackManager::Instance()->_trackHelper = std::make_unique<CpTrackHelper>();
    CpHttpRequest::Instance()->Init();
    CpDataManager::Instance()->GetPlayerData();
    RankManager::Instance();  // its own-rank refresh runs from now on
    if (MainProject::VelHttpRequest::InstallHelper()) MainProject::VelDataManager::Instance()->Init();
    TamoFramework::GameTips::hostToast = [](const std::string& text) { PlatformManager::Instance()->ShowToast(text); };
}

void AppInit::HideLoadingView() {
    // Does nothing until a CpPlatformHelper exists.
    if (CpPlatformHelper::instance) CpPlatformHelper::instance->HideLoadingView();
}

}  // namespace game
