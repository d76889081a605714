#pragma once
// Players playing at once through the service's HTTP API: grants under their idempotency keys, uploaded
// games, boards and balances read. Every grant is sent again, on the next instance, until it is answered,
// so each one the client was told about is known with its amount.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "service/loadtest/Instances.h"

namespace loadtest {

enum class Op { Grant, Upload, Board, Balance };
inline constexpr int kOps = 4;
const char* OpName(Op op);

struct Grant {
    std::string key;
    bool answered = false;
    std::int64_t milli = 0;  // what the answer said was paid
};

struct Player {
    std::string device, uid, token;
    int home = 0;  // the instance its client plays on
    std::vector<Grant> grants;
};

struct Tally {
    std::array<std::vector<double>, kOps> ms;  // answered requests' latencies
    std::array<long, kOps> failures{};         // tries with no answer: refused connections, 5xx, unavailable
    void Add(const Tally& other);
};

// One POST to an instance: the answer's body when HTTP said 200, else nothing. `stay`: on this thread's
// kept-alive connection to the port.
std::optional<nlohmann::json> Post(int port, const std::string& path, const nlohmann::json& body,
                                   const std::string& token = "", const std::string& key = "", bool stay = false);
// The same on the kept-alive connection, for an answer whose top-level "status" is all the caller reads.
std::optional<int> PostForStatus(int port, const std::string& path, const nlohmann::json& body,
                                 const std::string& token, const std::string& key);

class Traffic {
public:
    // Each of `clients` threads plays every clients-th player on an instance of its own (its home).
    Traffic(const Instances& instances, int players, int clients, std::uint64_t seed);

    // Logs every player in on the instance after its home one, so its token has to hold on another
    // process; false when one could not.
    bool LogIn();
    // The clients' threads for `seconds`.
    Tally Run(double seconds);
    // Grants still unanswered (their instance was killed), sent until answered; false if one stays so.
    bool Settle();

    const std::vector<Player>& players() const { return players_; }

private:
    // Sends the grant until an answer comes, moving along the instances; false when none came in `seconds`.
    bool Pay(Player& p, Grant& g, Tally* tally, double seconds);
    void Play(int client, double seconds, Tally& tally);

    const Instances& instances_;
    int clients_;
    std::uint64_t seed_;
    std::vector<Player> players_;
};

}  // namespace loadtest
