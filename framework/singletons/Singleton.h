#pragma once
// A plain object made with its parameterless constructor on first use.
#include <memory>

#include "framework/singletons/SceneSingleton.h"

namespace TamoFramework {

template <class T>
class Singleton {
public:
    static inline std::unique_ptr<T> inst;

    static T* Instance() {
        if (!inst) {
            static const bool registered = (detail::RegisterReset([] { inst.reset(); }), true);
            (void)registered;
            inst = std::make_unique<T>();
        }
        return inst.get();
    }
};

}  // namespace TamoFramework
