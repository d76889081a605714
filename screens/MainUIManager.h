#pragma once
// The menu scene's controller: the agreement check box, binding WeChat and Alipay through the host's login
// page, the start button, the agreement links and the back key. Waking it initialises the app.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "framework/singletons/UpdateManager.h"

namespace game {

enum class LoginType;

class MainUIManager : public TamoFramework::UpdatableBehaviour {
public:
    engine::Ref<engine::GameObject> btnWeiXinLogin, btnAlipayLogin;
    engine::Ref<engine::ui::Button> btnLogout;
    engine::Ref<engine::ui::Toggle> privacyToggle;

    void WeiXinLogin();
    void AlipayLogin();
    void OnClickLogout();
    void GameStart();
    void OnAgree();
    void OnClickPrivacyToggle(bool isOn);
    void OnUserInfo();
    void OnSecretInfo();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnUpdate() override;

private:
    void Bind(LoginType type);
    void OnLogin(LoginType type, const std::string& id);
    bool _isBindWx = false;
    bool _isBindAlipay = false;
};

}  // namespace game
