#pragma once
// The game's door to the host. With no host installed every call does nothing and answers false or empty,
// as on a desktop.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

#include "platform/bridge/HostBridge.h"

namespace game {

class AndroidHelper {
public:
    // The host lives for the run; nullptr uninstalls it.
    static void Install(bridge::HostBridge* host);
    static bool HasHost();

    static void CallAndroidStatic(const std::string& className, const std::string& method, const bridge::Args& args = {});
    static bool CallAndroidStaticBool(const std::string& className, const std::string& method, const bridge::Args& args = {});
    static std::optional<std::string> CallAndroidStaticString(const std::string& className, const std::string& method,
                                                              const bridge::Args& args = {});
    static void CallAndroidObject(const std::string& className, const std::string& method, const bridge::Args& args,
                                  std::shared_ptr<bridge::RequestCallback> callback);
};

// Host -> game messages to `receiver` (a component on the scene object the host names): each method by
// name; a text over `maxBytes` is dropped with one line naming `who` and the method.
template <class T>
void ReceiveHostMessages(T& receiver, std::string_view who, std::size_t maxBytes,
                         std::initializer_list<std::pair<const char*, void (T::*)(const std::string&)>> methods) {
    for (const auto& m : methods)
        receiver.OnMessage(m.first, [&receiver, who, maxBytes, name = m.first, method = m.second](const std::string& text) {
            if (text.size() > maxBytes) return engine::LogF("{}: {} over {} bytes dropped", who, name, maxBytes);
            (receiver.*method)(text);
        });
}

}  // namespace game
