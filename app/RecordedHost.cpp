#include "app/RecordedHost.h"

#include <chrono>
#include <thread>

#include "app/OutsideAnswers.h"
#include "engine/core/Log.h"

namespace replay {

using json = nlohmann::json;

namespace {
constexpr char kTicket[] = "kAccountTicket";
constexpr auto kTicketPatience = std::chrono::seconds(10);
}  // namespace

bridge::Result RecordedHost::CallStatic(const std::string& className, const std::string& method,
                                        const bridge::Args& args) {
    const bridge::Result live = host_.CallStatic(className, method, args);
    if (std::holds_alternative<std::monostate>(live)) return live;
    const json given = Outside("host", std::holds_alternative<bool>(live) ? json(std::get<bool>(live))
                                                                          : json(std::get<std::string>(live)));
    // A recorded answer of the other kind means the replay went another way: the live one stands.
    if (std::holds_alternative<bool>(live)) return given.is_boolean() ? bridge::Result(given.get<bool>()) : live;
    if (!given.is_string()) return live;
    return replaying() ? WithLiveTicket(given.get<std::string>()) : given.get<std::string>();
}

// A ticket is signed with the key of its data directory, so a replay's game gets its own host's ticket
// where the recorded one had one, waiting for the host to fetch it if need be.
std::string RecordedHost::WithLiveTicket(const std::string& recorded) const {
    json data = json::parse(recorded, nullptr, false);
    if (!data.is_object() || !data.contains(kTicket)) return recorded;
    const auto until = std::chrono::steady_clock::now() + kTicketPatience;
    std::string ticket = liveTicket_();
    for (; ticket.empty() && std::chrono::steady_clock::now() < until; ticket = liveTicket_())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (ticket.empty()) {
        engine::Log("replay: the host has no account ticket where the recording had one");
        data.erase(kTicket);
    } else {
        data[kTicket] = ticket;
    }
    return data.dump();
}

}  // namespace replay
