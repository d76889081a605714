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
    if (!store_ || !id) return "";
    return OpenSession(*store_, kKind, *id, std::numeric_limits<std::int64_t>::max());
}

std::optional<std::string> TokenStore::Find(const std::string& token) const {
    const auto id = store_ ? SessionOf(*store_, kKind, token, 0) : std::nullopt;
    if (!id) return std::nullopt;
    return std::to_string(*id);
}

}  // namespace service
