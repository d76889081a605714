#pragma once
// The new-player packet at the end of the tutorial, and its double when the service asks for one. Both
// can claim themselves at the end of a countdown; the service's answers set the balance.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

// What both popups show and how they claim by themselves.
class NewPlayerRedPopup : public TamoFramework::PopupBase {
public:
    engine::Ref<engine::ui::Text> cdLabel, moneyLabel;
    std::string did;  // the grant's id, for the double

    // The take button, and the end of the countdown.
    virtual void Get() = 0;

protected:
    // Shows t, then once a second the current t counting down; claims right after "0" (t + 1 s after the
    // start, the first number staying for 2 s), at once for a t below 0.
    void StartAutoClaim(int t);
    // Stops the countdown and hides its label.
    void StopAutoClaim();
    void OnClose() override;

private:
    engine::Routine AutoClaim(int t);
    void ShowCountDown(int seconds);

    engine::RoutineHandle _countDown;
};

class RedEnvelopeBorderForFirst : public NewPlayerRedPopup {
public:
    bool isGetting = false;
    bool isClose = false;

    void Get() override;

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;
    void OnClose() override;

private:
    void OnGetRed(float money, std::string grantId);
};

class RedBoarderForNewDouble : public NewPlayerRedPopup {
public:
    static constexpr const char* kVideo = "20112";

    engine::Ref<engine::GameObject> adTag;

    void Init(std::string grantId);
    void Get() override;

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;

private:
    void OnDoubled(float money);
};

// Registers the templates "RedEnvelopeBorderForFirst" and "RedBoarderForNewDouble".
void RegisterNewPlayerRed();

}  // namespace game
