#pragma once
// The game scene with a test host that answers the game service from its table, the reward edition on,
// and the popups' shown texts, the toasts and the host's videos at hand.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/popup/GameTips.h"
#include "platform/AdManager.h"
#include "platform/PlatformHelper.h"
#include "screens/GameUIManager.h"
#include "tests/game/FakeHost.h"
#include "tests/screens/ScreenFixture.h"

namespace game_test {

class PacketFixture : public ScreenFixture {
protected:
    void SetUp() override {
        // The host is there from the start, as on a phone: the game configuration is the host's to answer.
        host.emplace();
        ScreenFixture::SetUp();
        TamoFramework::GameTips::hostToast = [](const std::string&) {};
        PlatformManager::Instance()->Init(std::make_unique<CpPlatformHelper>());
        AdManager::Instance()->Init();
        Edition(true);
        // Forced videos only where a test asks for them (the service's 0 forces one on every close).
        once().notGetStartRedForAd = once().notGetDoubleCrushRedForAd = 100;
        TamoFramework::GameTips::TakeShown();
    }
    static void Edition(bool reward) {
        PlatformManager::Instance()->OnUpdateData(nlohmann::json{{"kIsRedVersion", reward}}.dump());
    }
    static game::OnceGameData& once() { return CpDataManager::Instance()->onceGameData; }
    static float balance() { return CpDataManager::Instance()->data.game.totalCash; }
    static std::string hudBalance() { return GameUIManager::inst->txtCash->text(); }

    // The host's answers to a video that was watched to the end, or closed before it.
    static void WatchVideo() { Ad({"OnAdShow", "OnAdShowEnd", "OnAdClose"}); }
    static void CloseVideoEarly() { Ad({"OnAdShow", "OnAdClose"}); }
    static void Ad(std::initializer_list<const char*> methods) {
        for (const char* m : methods) ASSERT_TRUE(engine::SendMessage("AdManager", m, "Video"));
        Frame();
    }
    std::vector<std::string> Videos() const { return host->Texts("showVideo"); }
    std::size_t Sent(const std::string& method) const { return host->Of(method).size(); }

    // The texts of the active labels under the popup, in hierarchy order.
    static std::vector<std::string> Texts(const engine::Component* popup) {
        std::vector<std::string> out;
        Collect(*popup->transform(), out);
        return out;
    }
    // Frames until the popup has gone (its closing animation), or a limit.
    template <class T>
    static void UntilClosed() {
        for (int n = 0; Showing<T>() && n < kCloseFrames * 4; ++n) Frame();
    }

    std::optional<FakeHost> host;

private:
    static void Collect(const engine::Transform& t, std::vector<std::string>& out) {
        if (!t.gameObject()->activeInHierarchy()) return;
        if (auto* text = t.gameObject()->GetComponent<engine::ui::Text>()) out.push_back(text->text());
        for (const engine::Transform* child : t.children()) Collect(*child, out);
    }
};

}  // namespace game_test
