/*
 * Runs the exchange with the game service on one thread, so that other threads only queue work or
 * copy the last snapshots. Run makes the transport, logs in, fetches the snapshots and then takes
 * jobs from queue_ one at a time. Perform handles a job: login if needed, the call, the callback,
 * then a new fetch of the snapshots. mutex_ guards the queue, the stop flag and the snapshot
 * strings, and is not held during an exchange.
 */
#include "host/ServiceWorker.h"

#include <fstream>
#include <random>

#include "engine/core/Log.h"

namespace host {

namespace {
// 128 random bits in the 8-4-4-4-12 form of a UUID.
constexpr std::size_t kIdLength = 36;
std::string RandomId() {
    // One generator per thread, as Request makes keys on its caller's thread while DeviceId runs
    // on the worker. Two 32-bit draws fill the 64-bit seed.
    static thread_local std::mt19937_64 rng{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
    // Padding to 16 digits each gives 32 in all, which the fixed offsets below rely on; with four
    // hyphens that is kIdLength, 36.
    const std::string hex = fmt::format("{:016x}{:016x}", rng(), rng());
    return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4), hex.substr(16, 4),
                       hex.substr(20));
}

// The id read back when it looks like one we wrote, else a new one kept for next time.
std::string DeviceId(const std::string& path) {
    std::string id;
    // A missing or empty file leaves id empty, which fails the length check and leads to a new
    // one.
    std::ifstream(path) >> id;
    if (id.size() == kIdLength) return id;
    id = RandomId();
    // A failed write is only logged: this id still serves now, but the next read finds none and
    // makes another.
    if (!(std::ofstream(path) << id << '\n')) engine::LogF("host: cannot keep the device id in {}", path);
    return id;
}

// The first argument of onFailed separates the two failures: true when no usable answer came,
// false when the service answered with a status other than 0.
void Deliver(const ServiceReply& reply, bridge::RequestCallback& callback) {
    if (const auto* error = std::get_if<TransportError>(&reply)) return callback.onFailed(true, error->code, error->text);
    const auto& answer = std::get<service::Answer>(reply);
    if (answer.status == 0) return callback.onSuccess(answer.data.dump(), 0, answer.msg);
    callback.onFailed(false, answer.status, answer.msg);
}
}  // namespace

ServiceWorker::ServiceWorker(TransportMaker makeTransport, std::string deviceIdPath, std::function<void()> arrived)
    : makeTransport_(std::move(makeTransport)),
      arrived_(std::move(arrived)),
      deviceIdPath_(std::move(deviceIdPath)),
      thread_([this] { Run(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Under the same lock as stopping_: either the transport is already set and is cancelled
        // here, or Run sees the flag before setting it and leaves.
        if (transport_) transport_->Cancel();
    }
    wake_.notify_one();
    thread_.join();
}

void ServiceWorker::Request(std::string method, nlohmann::json args, std::shared_ptr<bridge::RequestCallback> callback,
                            std::string key) {
    if (key.empty()) key = RandomId();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back([this, method = std::move(method), args = std::move(args), callback = std::move(callback),
                          key = std::move(key)] { Perform(method, args, key, *callback); });
    }
    wake_.notify_one();
}

std::string ServiceWorker::UserInfo() const {
    std::lock_guard lock(mutex_);
    return userInfo_;
}

std::string ServiceWorker::GameData() const {
    std::lock_guard lock(mutex_);
    return gameData_;
}

std::string ServiceWorker::AccountTicket() const {
    std::lock_guard lock(mutex_);
    return accountTicket_;
}

void ServiceWorker::Run() {
    if (makeTransport_) {
        // Made without the lock, since it may take long and Request and the snapshot getters need
        // the mutex.
        auto transport = makeTransport_();
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        transport_ = std::move(transport);
    }
    // EnsureLogin returns an error or nothing, so this refreshes after a success. Calling Refresh
    // regardless would try a failed login twice in a row.
    if (!EnsureLogin()) Refresh();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs unlocked, so other threads can queue meanwhile and a callback may itself call
        // Request.
        job();
    }
}

std::optional<TransportError> ServiceWorker::EnsureLogin() {
    // Covers both a missing maker and a maker that returned null.
    if (!transport_) return TransportError{503, "service not available"};
    if (loggedIn_) return std::nullopt;
    auto error = transport_->Login(DeviceId(deviceIdPath_));
    if (error) engine::LogF("host: login to the game service failed: {} {}", error->code, error->text);
    loggedIn_ = !error;
    return error;
}

void ServiceWorker::Perform(const std::string& method, const nlohmann::json& args, const std::string& key,
                            bridge::RequestCallback& callback) {
    if (const auto error = EnsureLogin()) return callback.onFailed(true, error->code, error->text);
    const ServiceReply reply = transport_->Call(method, args, key);
    // The removed player's session is over; the device's next login makes a new player.
    const auto* answer = std::get_if<service::Answer>(&reply);
    // The Refresh below then logs in again, which moves the snapshots on to the new player.
    if (method == "requestClearUser" && answer && answer->status == 0) loggedIn_ = false;
    // Answered before the refresh, so the game doesn't wait for three more calls; a snapshot read
    // inside the callback is still the earlier one.
    Deliver(reply, callback);
    Refresh();
}

void ServiceWorker::Refresh() {
    if (EnsureLogin()) return;
    const auto payload = [this](const char* method) -> std::optional<std::string> {
        const ServiceReply reply = transport_->Call(method, nlohmann::json::object(), "");
        const auto* answer = std::get_if<service::Answer>(&reply);
        if (!answer || answer->status != 0) return std::nullopt;
        return answer->data.dump();
    };
    auto user = payload("getUserInfo");
    auto game = payload("getGameData");
    auto ticket = payload("getAccountTicket");
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // Must be read before gameData_ is assigned. Dumped JSON is never empty, so this is true
        // once at most, and a failed fetch leaves the older text in place.
        first = gameData_.empty() && game;
        if (user) userInfo_ = std::move(*user);
        if (game) gameData_ = std::move(*game);
        if (ticket) accountTicket_ = nlohmann::json::parse(*ticket).value("ticket", "");
    }
    // Called after the lock is released, because a callback that reads a snapshot would otherwise
    // block on the mutex.
    if (first && arrived_) arrived_();
}

}  // namespace host
