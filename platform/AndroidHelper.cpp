/*
 * Holds the one host pointer and passes calls on to it. Callers cannot tell from a void call
 * whether a host was there; HasHost answers that.
 */
#include "platform/AndroidHelper.h"

#include "engine/core/Reset.h"

namespace game {

namespace {
// Returns a reference so that Install can assign through it. The pointer and its reset hook are
// made on first use, which avoids any dependence on static initialisation order.
bridge::HostBridge*& Host() {
    static bridge::HostBridge* host = nullptr;
    static const engine::ResetHook hook{[] { host = nullptr; }};
    return host;
}
}  // namespace

// The pointer is borrowed and never deleted here.
void AndroidHelper::Install(bridge::HostBridge* host) { Host() = host; }
bool AndroidHelper::HasHost() { return Host() != nullptr; }

void AndroidHelper::CallAndroidStatic(const std::string& className, const std::string& method, const bridge::Args& args) {
    if (Host()) Host()->CallStatic(className, method, args);
}

bool AndroidHelper::CallAndroidStaticBool(const std::string& className, const std::string& method, const bridge::Args& args) {
    if (!Host()) return false;
    const bridge::Result r = Host()->CallStatic(className, method, args);
    // A result of another type counts as false.
    const bool* b = std::get_if<bool>(&r);
    return b && *b;
}

std::optional<std::string> AndroidHelper::CallAndroidStaticString(const std::string& className, const std::string& method,
                                                                  const bridge::Args& args) {
    if (!Host()) return std::nullopt;
    bridge::Result r = Host()->CallStatic(className, method, args);
    if (auto* s = std::get_if<std::string>(&r)) return std::move(*s);
    return std::nullopt;
}

// With no host the callback is released without being called.
void AndroidHelper::CallAndroidObject(const std::string& className, const std::string& method, const bridge::Args& args,
                                      std::shared_ptr<bridge::RequestCallback> callback) {
    if (Host()) Host()->CallObject(className, method, args, std::move(callback));
}

}  // namespace game
