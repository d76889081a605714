#pragma once
// A settings asset found by its type's simple name; a fresh default one (in memory only) when none ships.
#include <memory>

#include "framework/res/ResManager.h"
#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

template <class T>
class ScriptableSingleton : public ScriptableObject {
public:
    static inline T* inst = nullptr;

    static T* Instance() {
        if (!inst) {
            static const bool registered = (detail::RegisterReset([] {
                                                inst = nullptr;
                                                Fallback().reset();
                                            }),
                                            true);
            (void)registered;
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
