#pragma once
// The popup of that type if it has been made and is showing.
#include <string>

#include "engine/core/TypeName.h"
#include "framework/popup/PopupManager.h"

namespace game_test {

template <class T>
T* ShowingPopup() {
    auto& pool = TamoFramework::PopupManager::Instance()->_dialogPool;
    auto it = pool.find(std::string(engine::TypeName<T>()));
    if (it == pool.end() || !it->second || !it->second->gameObject()->activeInHierarchy()) return nullptr;
    return static_cast<T*>(it->second.get());
}

}  // namespace game_test
