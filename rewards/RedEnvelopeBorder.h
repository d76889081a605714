#pragma once
// The opening packet (once per game, offered when the game configuration arrives) and the online packet
// (the HUD button): a watched video asks the service for the packet. Opening packets closed untaken too
// many times force a video.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"

namespace game {

class RedEnvelopeBorder : public TamoFramework::PopupBase {
public:
    static constexpr const char* kStartVideo = "20113";
    static constexpr const char* kOnlineVideo = "20114";
    static constexpr const char* kForcedVideo = "20118";
    static constexpr float kCloseDelay = 1;
    static constexpr const char* kStartTitle = "StartPacket";
    static constexpr const char* kOnlineTitle = "OnlinePacket";

    static inline bool isGet = false;  // the packet shown was taken

    engine::Ref<engine::GameObject> btnClose;
    engine::Ref<engine::ui::Text> txtTitle, maxMoneyLabel;
    engine::Ref<engine::GameObject> videoTag;
    int notGetStartRedCnt = 0;  // opening packets closed untaken; kept across showings
    float cashCount = 0;        // the last amount granted

    // Shows the popup for that packet; the listener (none clears the previous opener's) runs on its close.
    static RedEnvelopeBorder* Open(bool isStart, std::function<void()> closeListener = {});

    bool IsStart() const { return _isStart; }
    void Init(bool isStart);
    void GetRedEnvelope();

protected:
    void OnEnableProc() override;
    void OnDisableProc() override;
    void OnClose() override;

private:
    void OnGetRed(float reward, float money);

    bool _isStart = false;
};

// The opening packet when the game configuration arrives: offered once per game while the service has
// packets left, then the sign-in page; without one the sign-in page at once.
void OfferStartRed();

// Registers the popup's template "RedEnvelopeBorder".
void RegisterRedEnvelopeBorder();

}  // namespace game
