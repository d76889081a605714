#pragma once
// A settings asset found by its type's simple name; a fresh default one (in memory only) when none ships.
#include <memory>

#include "engine/core/Reset.h"
#include "framework/res/ResManager.h"

namespace TamoFramework {

template <class T>
class ScriptableSingleton : public ScriptableObject {
public:
    static inline T* inst = nullptr;

    static T* Instance() {
        if (!inst) {
            static const engine::ResetHook hook{[] {
                inst = nullptr;
                Fallback().reset();
            }};
            inst = ResManager::Instance()->Load<T>();
            if (!inst) {
                Fallback() = std::make_unique<T>();
                inst = Fallback().get();
            }
        }
        return inst;
    }

private:
    static std::unique_ptr<T>& Fallback() {
        static std::unique_ptr<T> fallback;
        return fallback;
    }
};

}  // namespace TamoFramework
