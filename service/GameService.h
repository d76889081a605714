#pragma once
// The reference game service: the authority for balances, grants, scores and the weekly boards. Transports
// (the simulated host in-process, the HTTP server) call it from their own threads.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace service {

// status 0: done, `data` is the answer's payload with the keys the client reads. Any other status: refused
// (a cooldown, a daily limit, a bad argument), `msg` is a text fit to be shown to the player.
namespace status {
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;      // a rule said no: a cooldown, a limit, nothing on offer
inline constexpr int kBadRequest = 2;   // a missing or wrong argument, a grant without a key
inline constexpr int kUnknown = 3;      // no such player or method
inline constexpr int kUnavailable = 4;  // the storage failed; nothing was changed
inline constexpr int kSignedOut = 5;    // account service: no valid session token, or a bad login ticket
}  // namespace status

struct Answer {
    int status = 0;
    std::string msg;
    nlohmann::json data = nlohmann::json::object();
};

struct Options {
    std::string dbPath;       // the SQLite file, made on first use; its folder keeps the ticket key
    // A postgresql:// URL: the store, and the ticket key, are in that database, shared with other service
    // processes, instead of at dbPath.
    std::string database;
    std::string economyPath;  // service.json; empty or unreadable: the built-in defaults, with a log line
    std::string timeZone = "Asia/Shanghai";       // weeks and days are counted in it
    std::function<std::int64_t()> clockMillis;    // Unix ms; empty: the system clock
    std::optional<std::uint64_t> diceSeed;        // the random amounts and tokens; empty: a fresh seed
    std::function<void(const std::string&)> log;  // one line per event; empty: stderr
    // Answers the test hooks (FindTestHook) too; never in a default run.
    bool testHooks = false;
    // Where players without a picture of their own find their generated avatar ("<base><uid>.png");
    // empty: no avatar.
    std::string avatarBase;
};

struct Handler;
struct ServiceState;

class GameService {
public:
    explicit GameService(Options options);
    ~GameService();
    GameService(const GameService&) = delete;
    GameService& operator=(const GameService&) = delete;

    // The player of this device, made on first login; the player's id ("uid"). Empty when no player can be
    // made: the storage failed, or the device id is empty or longer than 256 bytes. "requestClearUser"
    // removes the player; the device's next login makes a new one.
    std::string Login(const std::string& deviceId);

    // One request by the host's method name ("requestGameInfo", "requestUploadScore", …, and the host's own
    // "getUserInfo", "getGameData" and "signIn"), its arguments by name ({"score":…,"scoreType":…}). A key
    // already answered for this player returns that first answer and changes nothing. Safe from any thread.
    Answer Handle(const std::string& uid, const std::string& method, const nlohmann::json& args,
                  const std::string& idempotencyKey);
    // Handle for the holder of a session token of `kind` (Sessions.h), checked in the request's own
    // transaction: status::kSignedOut when the token is unknown, replaced or expired.
    Answer HandleSession(const std::string& kind, const std::string& token, const std::string& method,
                         const nlohmann::json& args, const std::string& idempotencyKey);

    // What the account service shares with this one (AccountService).
    ServiceState& state() { return *state_; }

private:
    // Null for a method this service does not answer.
    const Handler* HandlerOf(const std::string& method) const;

    std::unique_ptr<ServiceState> state_;
};

}  // namespace service
