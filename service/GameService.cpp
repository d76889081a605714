/*
 * Answers logins and requests by finding the handler of a method name and letting ServiceState run
 * it for a caller. Handle names the player by uid, HandleSession by a session token. Both look up
 * the method first, so an unknown one is refused whoever asks.
 */
#include "service/GameService.h"

#include "service/ServiceState.h"

namespace service {

namespace {
constexpr std::size_t kMaxDeviceId = 256;
}  // namespace

GameService::GameService(Options options) : state_(std::make_unique<ServiceState>(std::move(options))) {}
GameService::~GameService() = default;

std::string GameService::Login(const std::string& deviceId) {
    if (!state_->store || deviceId.empty() || deviceId.size() > kMaxDeviceId) return "";
    const auto id = state_->store->PlayerOfDevice(deviceId, state_->clock());
    // A false CountLogin gives no uid, even though the device's player was found.
    if (!id || !state_->CountLogin(*id)) return "";
    return std::to_string(*id);
}

const Handler* GameService::HandlerOf(const std::string& method) const {
    const Handler* handler = FindHandler(method);
    // Groups as (handler || !testHooks): with hooks off an unknown name stays null, and a regular
    // method wins over a hook of the same name.
    return handler || !state_->options.testHooks ? handler : FindTestHook(method);
}

Answer GameService::Handle(const std::string& uid, const std::string& method, const nlohmann::json& args,
                           const std::string& idempotencyKey) {
    const Handler* handler = HandlerOf(method);
    if (!handler) return Refuse(status::kUnknown, "不支持的请求");
    const auto id = ParseUid(uid);
    if (!id) return Refuse(status::kUnknown, "账号不存在");
    return state_->Run(PlayerCaller(*id), method, *handler, args, idempotencyKey);
}

Answer GameService::HandleSession(const std::string& kind, const std::string& token, const std::string& method,
                                  const nlohmann::json& args, const std::string& idempotencyKey) {
    const Handler* handler = HandlerOf(method);
    if (!handler) return Refuse(status::kUnknown, "不支持的请求");
    return state_->Run(SessionCaller(kind, token, state_->clock()), method, *handler, args, idempotencyKey);
}

}  // namespace service
