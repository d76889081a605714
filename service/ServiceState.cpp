/*
 * Builds the state the services share and runs each handler inside one store transaction. `Run`
 * finds the caller there, returns a kept answer if the key has one, and otherwise calls the
 * handler and keeps its answer beside its changes. The store may run that work more than once, so
 * it must set its results afresh each time. Construction goes on without a store; requests are
 * then refused as unavailable.
 */
#include "service/ServiceState.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "service/Sessions.h"

namespace service {

namespace {
// A transport retries within minutes; a week of answers per player keeps every retry answered and the
// table bounded.
constexpr std::int64_t kAnswerKeptMs = 7 * 24 * 3600 * 1000LL;
// Counted in bytes; a key of exactly 128 is still accepted.
constexpr std::size_t kMaxKey = 128;
// Old answers go on one keyed request in this many: the table stays bounded without a delete on each one.
constexpr unsigned kForgetEvery = 16;

// The method is kept too, so that `Run` can tell a retry from a key reused for another request.
StoredAnswer Kept(const std::string& method, const Answer& a) {
    return {method, a.status, a.msg, a.data.dump()};
}

// Parsing is told not to throw: unreadable text gives a discarded value, which is no object, so
// the answer keeps its status and message with empty data.
Answer FromKept(const StoredAnswer& kept) {
    auto data = nlohmann::json::parse(kept.data, nullptr, false);
    return {kept.status, kept.msg, data.is_object() ? data : nlohmann::json::object()};
}

// Chance instead of a count: each thread has its own generator, so no state is shared or locked.
bool ForgetNow() {
    thread_local std::minstd_rand rng(std::random_device{}());
    return rng() % kForgetEvery == 0;
}

// Each draw fills 32 bits: the first becomes the upper half, the second the lower.
std::uint64_t FreshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}

// Beside the SQLite file; in a database that several processes share, in the database.
AccountTickets Tickets(const Options& options, Store* store) {
    // A `dbPath` of data/game.db puts the key file at data/account-ticket.key.
    if (options.database.empty())
        return AccountTickets((std::filesystem::path(options.dbPath).parent_path() / "account-ticket.key").string());
    std::string key;
    // Drawn before the transaction, so a repeated attempt offers the same text. The key used is
    // the one `Secret` returns.
    const std::string fresh = RandomHex(32);
    if (store && !fresh.empty() && !store->Transact([&](StoreTx& tx) { key = tx.Secret("account-ticket", fresh); }))
        key.clear();
    return AccountTickets::WithKey(key);
}
}  // namespace

// Digits only, so signs and spaces are refused. Eighteen digits stay below the 64-bit limit of
// about 9.2 * 10^18, so `stoll` cannot overflow; leading zeros are accepted, and 007 gives 7.
std::optional<PlayerId> ParseUid(const std::string& uid) {
    if (uid.empty() || uid.size() > 18 || uid.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(uid);
}

Caller PlayerCaller(PlayerId id) {
    return {[id](StoreTx& tx) { return tx.FindPlayer(id); }, Refuse(status::kUnknown, "账号不存在")};
}

// The lambda owns its texts because it runs later, inside the transaction, and perhaps more than
// once.
Caller SessionCaller(std::string kind, std::string token, std::int64_t nowMs) {
    return {[kind = std::move(kind), token = std::move(token), nowMs](StoreTx& tx) {
                return SessionOf(tx, kind, token, nowMs);
            },
            Refuse(status::kSignedOut, "请先登录")};
}

// Members are initialised in the order the struct declares them, and that order matters: `options`
// comes first, `log` before the store and economy that report through it, and `store` before
// `tickets`, which may read its key there.
ServiceState::ServiceState(Options o)
    : options(std::move(o)),
      log(options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }),
      clock(options.clockMillis ? options.clockMillis : [] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
              .count();
      }),
      store(OpenStore(options.database.empty() ? options.dbPath : options.database, log)),
      economy(ReadEconomy(options.economyPath, log)),
      calendar(options.timeZone),
      dice(options.diceSeed.value_or(FreshSeed())),
      tickets(Tickets(options, store.get())) {
    if (!calendar.error().empty()) log(calendar.error());
    if (!tickets.error().empty()) log(tickets.error());
}

Answer ServiceState::Run(const Caller& caller, const std::string& method, const Handler& handler,
                         const nlohmann::json& args, const std::string& idempotencyKey) {
    if (!store) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");
    // Told only to a caller who is signed in.
    std::optional<Answer> badKey;
    if (idempotencyKey.size() > kMaxKey)
        badKey = Refuse(status::kBadRequest, "请求有误：请求编号过长");
    else if (handler.keying == Keying::Required && idempotencyKey.empty())
        badKey = Refuse(status::kBadRequest, "请求有误：缺少请求编号");
    // A key sent to a handler that takes none is ignored, though the length limit above still
    // applies.
    const bool keep = handler.keying != Keying::None && !idempotencyKey.empty();
    const std::int64_t now = clock();
    Answer answer;
    const auto run = [&](StoreTx& tx) {
        const auto player = caller.find(tx);
        if (!player || badKey) {
            answer = player ? *badKey : caller.nobody;
            return;
        }
        const PlayerId id = player->id;
        if (keep) {
            // Looked up after the caller's row is locked, so a second request with the same key
            // waits for the first and then finds its answer.
            if (const auto kept = tx.FindAnswer(id, idempotencyKey)) {
                answer = kept->method == method
                             ? FromKept(*kept)
                             : Refuse(status::kBadRequest, "请求有误：请求编号已用于其他请求");
                return;
            }
        }
        Request request{tx, *player, args, economy, calendar, dice, log, now, tickets, options.avatarBase};
        answer = handler.run(request);
        // Refusals are kept like any other answer, so a retry under the same key gets the same
        // refusal.
        if (keep) {
            if (ForgetNow()) tx.ForgetAnswers(id, now - kAnswerKeptMs);
            tx.KeepAnswer(id, idempotencyKey, Kept(method, answer), now);
        }
    };
    // Keeping an answer is a write, so a read-only handler called with a key still needs
    // `Transact`.
    const bool done = handler.readsOnly && !keep ? store->Read(run) : store->Transact(run);
    // `answer` may already be filled here, but its changes are not known to be committed, so it is
    // not returned.
    if (!done) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");
    return answer;
}

bool ServiceState::CountLogin(PlayerId id) {
    if (!store) return false;
    const std::int64_t now = clock();
    bool found = false;
    const bool done = store->Transact([&](StoreTx& tx) {
        found = tx.FindPlayer(id).has_value();
        if (found) CountLoginDay(tx, id, calendar, now);
    });
    // `found` alone is not enough: it may have been set by an attempt that was then rolled back.
    return done && found;
}

}  // namespace service
