/*
 * Puts load on the instances and keeps the clients' own record of what they were paid. LogIn has
 * to come first, as it fills in the tokens the other requests carry. Run then starts a thread per
 * client, each with its own players and its own Tally, and merges the tallies after the joins;
 * Settle resends the grants that Run left unanswered. Requests go out through Send: Post parses
 * the whole answer, PostForStatus only scans it for the status.
 */
#include "service/loadtest/Traffic.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <thread>

namespace loadtest {

namespace {
using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kStatusDone = 0;
constexpr int kStatusUnavailable = 4;
// Out of 100: grants, uploads, board reads, balance reads.
constexpr std::array<int, kOps> kWeights = {30, 20, 25, 25};

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

// kNames and kWeights are indexed by the value of Op and keep its order; a new Op needs an entry
// in both and a larger kOps.
const char* OpName(Op op) {
    static constexpr const char* kNames[kOps] = {"grant", "upload", "board", "balance"};
    return kNames[static_cast<int>(op)];
}

void Tally::Add(const Tally& other) {
    for (int i = 0; i < kOps; ++i) {
        ms[i].insert(ms[i].end(), other.ms[i].begin(), other.ms[i].end());
        failures[i] += other.failures[i];
    }
}

namespace {
// The top-level "status" of an answer, read without building it: a board answer is large, and the players'
// own parsing should not be what limits the load they put on the service.
class StatusOnly final : public nlohmann::json_sax<json> {
public:
    std::optional<int> status;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t n) override { return Value(n); }
    bool number_unsigned(number_unsigned_t n) override { return Value(static_cast<number_integer_t>(n)); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        // depth_ is 1 directly inside the outermost object, so in {"data":{"status":4},"status":0}
        // the inner status is passed over and the result is 0.
        statusNext_ = depth_ == 1 && name == "status";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Whatever value follows a key uses up statusNext_, but only an integer is stored; a status
    // that is a string or a float leaves the result empty.
    bool Value(std::optional<number_integer_t> n = std::nullopt) {
        if (statusNext_ && n) status = static_cast<int>(*n);
        statusNext_ = false;
        return true;
    }
    // The opening bracket itself counts as the key's value. Without this call the 7 in
    // {"status":[7]} would be taken for the status.
    bool Open() {
        Value();
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }
    int depth_ = 0;
    bool statusNext_ = false;
};

std::optional<httplib::Result> Send(int port, const std::string& path, const json& body, const std::string& token,
                                    const std::string& key, bool stay) {
    // A server thread serves one connection for as long as it stays open, so only a client's own instance
    // keeps one; the one-off requests elsewhere close theirs.
    thread_local std::map<int, std::unique_ptr<httplib::Client>> open;
    std::unique_ptr<httplib::Client> once;
    // The map belongs to the thread, so it needs no lock. A kept client stays usable after its
    // instance was killed and restarted, as httplib connects anew when the old connection is gone.
    // A client held in once closes its connection on return.
    auto& client = stay ? open[port] : once;
    if (!client) {
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(2, 0);
        client->set_read_timeout(10, 0);
        client->set_keep_alive(stay);
        // Keeps small writes from being held back by the kernel, which would add to the measured
        // latencies.
        client->set_tcp_nodelay(true);
    }
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    auto res = client->Post(path.c_str(), headers, body.dump(), "application/json");
    if (!res || res->status != 200) return std::nullopt;
    return res;
}
}  // namespace

std::optional<json> Post(int port, const std::string& path, const json& body, const std::string& token,
                         const std::string& key, bool stay) {
    const auto res = Send(port, path, body, token, key, stay);
    if (!res) return std::nullopt;
    // Parsing without exceptions turns malformed JSON into a discarded value, which fails the
    // object test below; callers can therefore look up keys in whatever they get.
    auto answer = json::parse((*res)->body, nullptr, false);
    if (!answer.is_object()) return std::nullopt;
    return answer;
}

std::optional<int> PostForStatus(int port, const std::string& path, const json& body, const std::string& token,
                                 const std::string& key) {
    const auto res = Send(port, path, body, token, key, true);
    if (!res) return std::nullopt;
    StatusOnly sax;
    if (!json::sax_parse((*res)->body, &sax)) return std::nullopt;
    return sax.status;
}

// The home follows from the client, i % clients, so all players of one client share an instance:
// with 4 clients and 3 instances, player 7 belongs to client 3 and has home 0. The seed in the
// device name gives runs with different seeds different players. The instances are held by
// reference and must outlive this object.
Traffic::Traffic(const Instances& instances, int players, int clients, std::uint64_t seed)
    : instances_(instances), clients_(clients), seed_(seed) {
    for (int i = 0; i < players; ++i)
        players_.push_back(
            {"load-" + std::to_string(seed) + "-" + std::to_string(i), "", "", i % clients % instances.count(), {}});
}

bool Traffic::LogIn() {
    for (Player& p : players_) {
        const int at = (p.home + 1) % instances_.count();
        const auto answer = Post(instances_.port(at), "/api/login", {{"deviceId", p.device}});
        if (!answer || answer->value("status", -1) != kStatusDone) return false;
        p.uid = (*answer)["data"]["uid"];
        p.token = (*answer)["data"]["token"];
    }
    return true;
}

// Each try carries the same key, so a grant that was paid but whose answer got lost can be asked
// for again. The first try goes to the home instance, the later ones to those after it in turn.
// The time limit is checked between tries only, so the last try may overrun it.
bool Traffic::Pay(Player& p, Grant& g, Tally* tally, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (int attempt = 0; Clock::now() < until; ++attempt) {
        const int at = (p.home + attempt) % instances_.count();
        const auto start = Clock::now();
        const auto answer =
            Post(instances_.port(at), "/api/requestStartRed", json::object(), p.token, g.key, at == p.home);
        const int status = answer ? answer->value("status", -1) : -1;
        // A refusal is an answer too: it ends the tries and leaves milli at 0, so the checks
        // expect no ledger entry for it. Only silence or the unavailable status is tried again.
        if (answer && status != kStatusUnavailable) {
            g.answered = true;
            if (status == kStatusDone) g.milli = std::llround((*answer)["data"]["reward_money"].get<double>() * 1000);
            // The latency is that of the try that was answered; earlier tries and the pauses
            // between them are not in it.
            if (tally) tally->ms[static_cast<int>(Op::Grant)].push_back(MsSince(start));
            return true;
        }
        if (tally) ++tally->failures[static_cast<int>(Op::Grant)];
        // The pause grows by 5 ms a try, from 5 ms after the first to 100 ms from the twentieth
        // on.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5 * (attempt + 1), 100)));
    }
    return false;
}

void Traffic::Play(int client, double seconds, Tally& tally) {
    // Each client draws from a generator of its own, so its sequence of operations does not depend
    // on how the threads interleave.
    std::mt19937_64 rng(seed_ * 7919 + client);
    std::discrete_distribution<int> pick(kWeights.begin(), kWeights.end());
    std::vector<Player*> mine;
    // With 4 clients, client 1 takes players 1, 5, 9 and so on. No player falls to two clients,
    // which is why the threads can change players without a lock.
    for (std::size_t i = client; i < players_.size(); i += clients_) mine.push_back(&players_[i]);
    // Happens when there are fewer players than clients; the turn below is taken modulo this size,
    // which must not be zero.
    if (mine.empty()) return;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    for (std::size_t turn = 0; Clock::now() < until; ++turn) {
        Player& p = *mine[turn % mine.size()];
        const Op op = static_cast<Op>(pick(rng));
        if (op == Op::Grant) {
            // Recorded before it is sent, so that a grant whose answer never comes is still there
            // for Settle. Its index makes the key unique for the player.
            p.grants.push_back({p.device + "-g" + std::to_string(p.grants.size()), false, 0});
            Pay(p, p.grants.back(), &tally, 20);
            continue;
        }
        json body = json::object();
        std::string path = "/api/getGameData", key;
        if (op == Op::Upload) {
            path = "/api/requestUploadScore";
            body = {{"score", 50 + static_cast<int>(rng() % 150)}, {"scoreType", 2}, {"gameTime", 60}, {"step", 10},
                    {"frequency", 3}};
            // The turn makes the key unique among the player's uploads, and the "-u" keeps it
            // apart from the grant keys. An upload is sent once; a failed one is counted and not
            // repeated.
            key = p.device + "-u" + std::to_string(turn);
        } else if (op == Op::Board) {
            path = "/api/requestRankData";
        }
        const auto start = Clock::now();
        const auto status = PostForStatus(instances_.port(p.home), path, body, p.token, key);
        if (status && *status != kStatusUnavailable)
            tally.ms[static_cast<int>(op)].push_back(MsSince(start));
        else
            ++tally.failures[static_cast<int>(op)];
    }
}

// The tallies are all created before the first thread starts, so the references handed out stay
// valid, and each thread writes to its own alone. They are read only after every join.
Tally Traffic::Run(double seconds) {
    std::vector<Tally> tallies(clients_);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients_; ++c) threads.emplace_back([&, c] { Play(c, seconds, tallies[c]); });
    for (auto& t : threads) t.join();
    Tally all;
    for (const Tally& t : tallies) all.Add(t);
    return all;
}

bool Traffic::Settle() {
    bool settled = true;
    // Pay stands left of the && so that it still runs for the remaining grants after one has
    // failed. It gets no tally, which keeps these late tries out of the figures of Run.
    for (Player& p : players_)
        for (Grant& g : p.grants)
            if (!g.answered) settled = Pay(p, g, nullptr, 30) && settled;
    return settled;
}

}  // namespace loadtest
