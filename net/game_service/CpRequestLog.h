#pragma once
// What the game-service channel has sent and heard, for the automation dump: the requests still waiting for
// their answer and the latest results. Main loop only.
#include <string>

#include <nlohmann/json.hpp>

namespace game {

class CpRequestLog {
public:
    static constexpr std::size_t kMaxResults = 16;

    static void Sent(const std::string& method);
    // `result`: "ok", "failed" or "unreadable"; `status` the answer's status or the failure's code.
    static void Finished(const std::string& method, const char* result, int status);
    // {"inFlight":[method…], "last":[{"method","result","status"}…]}, oldest first.
    static nlohmann::json Describe();
};

}  // namespace game
