#pragma once
// The platform helpers: each operation is one static call on the host's platform class.
#include <string>

#include <nlohmann/json.hpp>

#include "net/game_service/CpUserData.h"
#include "platform/bridge/HostBridge.h"

namespace game {

class PlatformHelperBase {
public:
    virtual ~PlatformHelperBase() = default;
    virtual void Login(int type) = 0;
    virtual void Logout(int type) = 0;
    virtual void DoBilling(const std::string& iapId) = 0;
    virtual std::string GetData() = 0;
    virtual void SetData(const std::string& key, const nlohmann::json& val) = 0;
    virtual void GoGameCenter() = 0;
    virtual void GoComment() = 0;
    virtual void ShowUserAgreement() = 0;
    virtual void ShowPrivacyPolicy() = 0;
    virtual void OnBackPressed() = 0;
    virtual void ShowToast(const std::string& msg) = 0;
    virtual void HideLoadingView() = 0;

protected:
    virtual std::string AndroidClass() const = 0;
};

class PlatformHelper : public PlatformHelperBase {
public:
    void Login(int type) override { Call("login", {type}); }
    void Logout(int) override { Call("logout"); }  // the host's logout takes no type
    void DoBilling(const std::string& iapId) override { Call("doBilling", {iapId}); }
    std::string GetData() override;
    void SetData(const std::string& key, const nlohmann::json& val) override;
    void GoGameCenter() override { Call("goGameCenter"); }
    void GoComment() override { Call("goComment"); }
    void ShowUserAgreement() override { Call("showUserAgreement"); }
    void ShowPrivacyPolicy() override { Call("showPrivacyPolicy"); }
    void OnBackPressed() override { Call("onBackPressed"); }
    void ShowToast(const std::string& msg) override { Call("showToast", {msg}); }
    void HideLoadingView() override { Call("hideLoadingView"); }

protected:
    std::string AndroidClass() const override { return "com.tamo.plugin.mgr.PlatformManager"; }
    void Call(const char* method, const bridge::Args& args = {});
};

// The game's helper: the player-data, withdrawal, sign-in, account-removal and developer-page calls.
class CpPlatformHelper : public PlatformHelper {
public:
    static inline CpPlatformHelper* instance = nullptr;  // the last one made
    CpPlatformHelper();
    ~CpPlatformHelper() override;

    // Refresh the cached records from the host; an empty answer leaves them as they are.
    UserInfo GetUserInfo();
    GameData GetGameData();
    void GoWithdraw(const std::string& withdrawId) { Call("goWithdraw", {withdrawId}); }
    void GoSignIn() { Call("goSignIn"); }
    void GoGM() { Call("goGM"); }
    void ClearAccount() { Call("clearAccount"); }

protected:
    std::string AndroidClass() const override { return "com.veltro.helper.PlatformHelper"; }
};

}  // namespace game
