#pragma once
// A plain object made with its parameterless constructor on first use.
#include <memory>

#include "engine/core/Reset.h"

namespace TamoFramework {

template <class T>
class Singleton {
public:
    static inline std::unique_ptr<T> inst;

    static T* Instance() {
        if (!inst) {
            static const engine::ResetHook hook{[] { inst.reset(); }};
            inst = std::make_unique<T>();
        }
        return inst.get();
    }
};

}  // namespace TamoFramework
