#include "rewards/RedPacketRule.h"

#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "rewards/PopupFrame.h"

namespace game {

void RegisterRedPacketRule() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    TamoFramework::ResManager::Instance()->RegisterUiTemplate("RedPacketRule", [](engine::GameObject& root) {
        RectTransform* panel = PopupFrame(root, 600, 760);
        auto* popup = root.AddComponent<RedPacketRule>();
        Label(Box("Title", panel, 0, 28, 600, 64), "提现规则", 44, engine::Color::white());
        Label(Box("txtRule", panel, 40, 110, 520, 500),
              "1. 观看红包视频累计达到档位要求的次数，并满足登录天数，即可申请提现该档位。\n"
              "2. 每个档位只能提现一次，完成后显示已提现。\n"
              "3. 提现申请提交后进入审核，审核通过后支付到账，进度可在提现记录中查看。\n"
              "4. 未完成实名认证的提现无法到账。",
              26, engine::Color::Hex(0xAAB4CF), TextAnchor::UpperLeft);
        CloseButton(panel, 640, popup);
    });
}

}  // namespace game
