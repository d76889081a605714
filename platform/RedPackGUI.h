#pragma once
// Hides the objects of the cash-reward interface when the host reports the plain edition.
#include <vector>

#include "engine/core/Component.h"

namespace game {

class RedPackGUI : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> guis;

protected:
    void Awake() override;
};

}  // namespace game
