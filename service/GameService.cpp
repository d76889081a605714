#include "service/GameService.h"

#include <chrono>
#include <iostream>
#include <random>

#include "service/Handlers.h"
#include "service/SqliteStore.h"

namespace service {

namespace {
constexpr std::size_t kMaxDeviceId = 256;
constexpr std::size_t kMaxKey = 128;
// A transport retries within minutes; a week of answers per player keeps every retry answered and the
// table bounded.
constexpr std::int64_t kAnswerKeptMs = 7 * 24 * 3600 * 1000LL;

std::optional<PlayerId> ParseUid(const std::string& uid) {
    if (uid.empty() || uid.size() > 18 || uid.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(uid);
}

StoredAnswer Kept(const std::string& method, const Answer& a) {
    return {method, a.status, a.msg, a.data.dump()};
}

Answer FromKept(const StoredAnswer& kept) {
    auto data = nlohmann::json::parse(kept.data, nullptr, false);
    return {kept.status, kept.msg, data.is_object() ? data : nlohmann::json::object()};
}

std::uint64_t FreshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
}
}  // namespace

struct GameService::Impl {
    explicit Impl(Options o)
        : options(std::move(o)),
          log(options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }),
          clock(options.clockMillis ? options.clockMillis : [] {
              return std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                  .count();
          }),
          store(SqliteStore::Open(options.dbPath, log)),
          economy(ReadEconomy(options.economyPath, log)),
          calendar(options.timeZone),
          dice(FreshSeed()) {
        if (!calendar.error().empty()) log(calendar.error());
    }

    Options options;
    std::function<void(const std::string&)> log;
    std::function<std::int64_t()> clock;
    std::unique_ptr<Store> store;
    Economy economy;
    Calendar calendar;
    Dice dice;
};

GameService::GameService(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
GameService::~GameService() = default;

std::string GameService::Login(const std::string& deviceId) {
    if (!impl_->store || deviceId.empty() || deviceId.size() > kMaxDeviceId) return "";
    const auto id = impl_->store->PlayerOfDevice(deviceId, impl_->clock());
    return id ? std::to_string(*id) : "";
}

Answer GameService::Handle(const std::string& uid, const std::string& method, const nlohmann::json& args,
                           const std::string& idempotencyKey) {
    const Handler* handler = FindHandler(method);
    if (!handler) return Refuse(status::kUnknown, "不支持的请求");
    const auto id = ParseUid(uid);
    if (!id) return Refuse(status::kUnknown, "账号不存在");
    if (idempotencyKey.size() > kMaxKey) return Refuse(status::kBadRequest, "请求有误：请求编号过长");
    if (handler->keying == Keying::Required && idempotencyKey.empty())
        return Refuse(status::kBadRequest, "请求有误：缺少请求编号");
    if (!impl_->store) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");

    const bool keep = handler->keying != Keying::None && !idempotencyKey.empty();
    const std::int64_t now = impl_->clock();
    Answer answer;
    const bool done = impl_->store->Transact([&](StoreTx& tx) {
        const auto player = tx.FindPlayer(*id);
        if (!player) {
            answer = Refuse(status::kUnknown, "账号不存在");
            return;
        }
        if (keep) {
            if (const auto kept = tx.FindAnswer(*id, idempotencyKey)) {
                answer = kept->method == method
                             ? FromKept(*kept)
                             : Refuse(status::kBadRequest, "请求有误：请求编号已用于其他请求");
                return;
            }
        }
        Request request{tx, *player, args, impl_->economy, impl_->calendar, impl_->dice, impl_->log, now, impl_->options.avatarBase};
        answer = handler->run(request);
        if (keep) {
            tx.ForgetAnswers(*id, now - kAnswerKeptMs);
            tx.KeepAnswer(*id, idempotencyKey, Kept(method, answer), now);
        }
    });
    if (!done) return Refuse(status::kUnavailable, "服务暂不可用，请稍后再试");
    return answer;
}

}  // namespace service
