/*
 * Turns one JSON envelope into one JSON answer. Handle sends "login" to Login, which exchanges a
 * ticket for a session token; another action is looked up by name and run through the service
 * state as the player its token belongs to. Either way the resulting Answer is flattened by
 * Envelope.
 */
#include "service/AccountService.h"

#include "service/ServiceState.h"
#include "service/Sessions.h"

namespace service {

namespace {
using json = nlohmann::json;

constexpr std::size_t kMaxText = 256;
constexpr const char* kKind = "account";

// An unsigned number is read as its decimal text, so 42 and "42" are the same uid. A missing,
// overlong or otherwise typed member reads as empty.
std::string TextMember(const json& envelope, const char* key) {
    const auto it = envelope.find(key);
    if (it != envelope.end() && it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    if (it == envelope.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxText)
        return "";
    return it->get<std::string>();
}

// A refusal's "status": the withdrawal rule's code when one was broken, else the text.
json Envelope(const Answer& a) {
    if (a.status != status::kDone) {
        const auto code = a.data.find("status");
        return {{"ec", a.status}, {"status", code != a.data.end() ? *code : json(a.msg)}};
    }
    json out{{"ec", 0}};
    for (const auto& [key, value] : a.data.items()) out[key] = value;
    return out;
}
}  // namespace

json AccountService::Handle(const json& envelope) {
    if (!envelope.is_object()) return Envelope(Refuse(status::kBadRequest, "请求有误：应为对象"));
    const std::string action = TextMember(envelope, "action");
    // Handled before the lookup because a login has no session token yet.
    if (action == "login") {
        std::string token;
        json out = Envelope(Login(envelope, token));
        if (!token.empty()) out["token"] = token;
        return out;
    }
    const Handler* handler = FindAccountAction(action);
    if (!handler) return Envelope(Refuse(status::kUnknown, "不支持的请求"));
    ServiceState& state = game_.state();
    return Envelope(state.Run(SessionCaller(kKind, TextMember(envelope, "token"), state.clock()), action, *handler,
                              envelope, TextMember(envelope, "requestid")));
}

Answer AccountService::Login(const json& envelope, std::string& token) {
    ServiceState& state = game_.state();
    const std::string uid = TextMember(envelope, "uid");
    const auto id = ParseUid(uid);
    const std::int64_t now = state.clock();
    // The ticket is checked before the account is looked up or its login counted, so a bad ticket
    // changes nothing. The same clock reading then dates the session's end.
    if (!id || !state.tickets.Valid(uid, TextMember(envelope, "ticket"), now))
        return Refuse(status::kSignedOut, "登录凭证无效或已过期");
    if (!state.CountLogin(*id)) return Refuse(status::kUnknown, "账号不存在");
    token = OpenSession(*state.store, kKind, *id, now + kSessionMs);
    if (token.empty()) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");
    return {status::kDone, "", {{"playerid", *id}}};
}

}  // namespace service
