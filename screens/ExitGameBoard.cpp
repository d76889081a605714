#include "screens/ExitGameBoard.h"

#include "engine/core/Loop.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "game/GameExtension.h"

namespace game {

void ExitGameBoard::OnClickConfirm() {
    GameExtension::PlaySound(SoundType::btn);
    engine::Loop::Quit();
}

void ExitGameBoard::OnClickCancel() {
    GameExtension::PlaySound(SoundType::btn);
    Close();
}

void RegisterExitGameBoard() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("ExitGameBoard", [](engine::GameObject& root) {
        root.AddComponent<CanvasGroup>();
        root.AddComponent<engine::Animator>();
        Fill("Dim", root.transform())->gameObject()->AddComponent<Image>()->SetColor(engine::Color(0, 0, 0, 0.6f));
        RectTransform* panel = Centered("Panel", root.transform(), 0, 0, 560, 360);
        PanelImage(panel, 28, 0x1F2B4D);
        Label(Box("Title", panel, 0, 40, 560, 60), "退出游戏", 44, engine::Color::white());
        Label(Box("Hint", panel, 0, 110, 560, 50), "确定要退出游戏吗？", 26, engine::Color::Hex(0xAAB4CF));
        auto* popup = root.AddComponent<ExitGameBoard>();
        struct Choice {
            const char* name;
            const char* text;
            float x;
            unsigned color;
        };
        for (const Choice& c : {Choice{"btnCancel", "继续游戏", 40, 0x22C55E}, Choice{"btnConfirm", "退出", 300, 0x5B6478}}) {
            RectTransform* rt = Box(c.name, panel, c.x, 230, 220, 90);
            PanelImage(rt, 45, c.color);
            Label(Fill("Label", rt), c.text, 34, engine::Color::white());
            auto* btn = rt->gameObject()->AddComponent<Button>();
            if (c.x < 100)
                btn->onClick.Add([popup] { popup->OnClickCancel(); });
            else
                btn->onClick.Add([popup] { popup->OnClickConfirm(); });
        }
    });
}

}  // namespace game
