/*
 * Issues bearer tokens as store sessions and passes requests carrying them on to GameService under
 * the same session kind.
 */
#include "service/server/TokenStore.h"

#include <limits>

#include "service/ServiceState.h"
#include "service/Sessions.h"

namespace service {

namespace {
constexpr const char* kKind = "bearer";
}  // namespace

std::string TokenStore::Issue(const std::string& uid) {
    const auto id = ParseUid(uid);
    Store* store = service_.state().store.get();
    // No open store and a uid that does not parse look the same to the caller: an empty token.
    if (!store || !id) return "";
    return OpenSession(*store, kKind, *id, std::numeric_limits<std::int64_t>::max());
}

Answer TokenStore::Handle(const std::string& token, const std::string& method, const nlohmann::json& args,
                          const std::string& idempotencyKey) {
    return service_.HandleSession(kKind, token, method, args, idempotencyKey);
}

}  // namespace service
