#pragma once
// The game's door to the host. With no host installed every call does nothing and answers false or empty,
// as on a desktop.
#include <optional>
#include <string>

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

}  // namespace game
