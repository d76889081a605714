#pragma once
// The game's door to the host for everything but ads and tracking: login, host data, toasts, host pages,
// the back key. The host's answers arrive as messages to this object ("PlatformManager") and are raised
// on PlatformEvent.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "framework/singletons/SceneSingleton.h"
#include "platform/PlatformHelper.h"

namespace game {

enum class LoginType { NONE = 0, WECHAT = 1, ALIPAY = 2 };

struct PlatformEvent {
    static inline engine::Event<LoginType, std::string> loginEvent;
    static inline engine::Event<> updateDataEvent;
    static inline engine::Event<> lunchFromGC;
    static inline engine::Event<float> withdrawSuccessEvent;  // the cash balance after the withdrawal
    static inline engine::Event<std::string> billingSuccessEvent;
    static inline engine::Event<std::string> billingFailEvent;
};

class PlatformManager : public TamoFramework::SceneSingleton<PlatformManager> {
public:
    static constexpr std::size_t kMaxMessageBytes = 64 * 1024;

    std::unique_ptr<PlatformHelperBase> _helper;
    std::optional<nlohmann::json> _data;  // the host data, cached on first read

    // A host is installed (the simulated host counts as the device).
    static bool IsMobile();

    void Init() override { Init(std::make_unique<PlatformHelper>()); }
    // Also paces the window to 60 frames a second and keeps the screen awake.
    void Init(std::unique_ptr<PlatformHelperBase> helper);

    void Login(LoginType type);
    void Logout(LoginType type);
    void DoBilling(const std::string& iapId);
    std::optional<nlohmann::json> GetData(const std::string& key, bool reload);
    void SetData(const std::string& key, const nlohmann::json& val);
    void ShowUserAgreement();
    void ShowPrivacyPolicy();
    void OnBackPressed();
    void GoGameCenter();
    void GoGameComment();
    void ShowToast(const std::string& msg);
    void HideLoadingView();

    // Host messages.
    void OnLogin(const std::string& msg);
    void OnUpdateData(const std::string& jsonStr);
    void OnLaunchFromGameCenter(const std::string& msg);
    void OnWithdrawSuccess(const std::string& msg);
    void OnBillingSuccess(const std::string& iapId);
    void OnBillingFailed(const std::string& iapId);

protected:
    void OnAwake() override;

private:
    template <class F>
    void Forward(F f) {
        if (_helper) f(*_helper);
    }
};

// Start-up wiring of the host helpers.
struct AppInit {
    static void InitApp();
    static void HideLoadingView();
};

}  // namespace game
