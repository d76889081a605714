/*
 * Chooses the storage engine from a location string, masks passwords in URLs, and gives the device
 * lookup a transaction of its own.
 */
#include "service/Store.h"

#include <regex>

#include "service/PgStore.h"
#include "service/SqliteStore.h"

namespace service {

std::optional<PlayerId> Store::PlayerOfDevice(const std::string& deviceId, std::int64_t nowMs) {
    std::optional<PlayerId> id;
    // A rerun of the work just assigns id again, and a failed transaction discards it.
    if (!Transact([&](StoreTx& tx) { id = tx.PlayerOfDevice(deviceId, nowMs); })) return std::nullopt;
    return id;
}

std::unique_ptr<Store> OpenStore(const std::string& location, const Store::Log& log) {
    if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
        return PgStore::Open(location, log);
    return SqliteStore::Open(location, log);
}

std::string Redacted(const std::string& url) {
    // The password of the user part ("//user:secret@"), and any password parameter.
    static const std::regex userPassword(R"((//[^/?#@:]*:)[^/?#@]*@)");
    static const std::regex parameter(R"(((?:^|[?&\s])password=)[^&\s]*)", std::regex::icase);
    // For example, //u:pw@h/d?password=pw becomes //u:***@h/d?password=***, with $1 putting back
    // the text before each password.
    return std::regex_replace(std::regex_replace(url, userPassword, "$1***@"), parameter, "$1***");
}

}  // namespace service
