/*
 * Keeps a list of open requests and a short history of results: Sent adds to the first, Finished
 * moves on to the second, and Describe reports both.
 */
#include "net/game_service/CpRequestLog.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Reset.h"

namespace game {

namespace {
struct State {
    std::vector<std::string> inFlight;
    std::deque<nlohmann::json> last;
};
State& Log() {
    static State state;
    static const engine::ResetHook hook{[] { state = {}; }};
    return state;
}
}  // namespace

void CpRequestLog::Sent(const std::string& method) { Log().inFlight.push_back(method); }

void CpRequestLog::Finished(const std::string& method, const char* result, int status) {
    State& s = Log();
    // Only the first match goes: with the same method sent twice, one answer leaves one entry
    // open.
    if (auto it = std::find(s.inFlight.begin(), s.inFlight.end(), method); it != s.inFlight.end()) s.inFlight.erase(it);
    s.last.push_back({{"method", method}, {"result", result}, {"status", status}});
    // The 17th result pushes out the oldest.
    if (s.last.size() > kMaxResults) s.last.pop_front();
}

nlohmann::json CpRequestLog::Describe() {
    return {{"inFlight", Log().inFlight}, {"last", nlohmann::json(Log().last)}};
}

}  // namespace game
