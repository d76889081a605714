/*
 * Plays the phone's host for the game: it records each bridge call, then answers it from host
 * data, shows an overlay or passes it to the service. CallStatic serves calls that return at once,
 * and CallObject those answered later through a callback. Overlay events pass through
 * SendAndReport, which also tells the service about watched videos. Service answers arrive on the
 * worker thread, so work that touches overlays_ goes back through config_.post, guarded by a weak
 * pointer to alive_ in case the host is gone by then.
 */
#include "host/SimHost.h"

#include <filesystem>
#include <map>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "framework/text/TextTable.h"

namespace host {

using TamoFramework::Term;

namespace {
// Each alternative keeps its own JSON type, so a number stays a number and a bool a bool.
nlohmann::json ArgJson(const bridge::Arg& a) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, a);
}

// Strings come back as they are, since dumping one would add quotes; other values become JSON
// text, such as 5 to "5" or true to "true". A missing argument gives "".
std::string Text(const bridge::Args& args, std::size_t i) {
    if (i >= args.size()) return "";
    if (auto* s = std::get_if<std::string>(&args[i])) return *s;
    return ArgJson(args[i]).dump();
}

// No conversion: an argument that is missing or holds another type, even the string "2", gives 0.
int Int(const bridge::Args& args, std::size_t i) {
    if (i < args.size())
        if (auto* v = std::get_if<int>(&args[i])) return *v;
    return 0;
}

// The service takes a request's arguments by name; the game passes them in this order.
nlohmann::json NamedArgs(const std::string& method, const bridge::Args& args) {
    static const std::map<std::string, std::vector<const char*>> kNames = {
        {"requestUploadScore", {"score", "scoreType", "gameTime", "step", "frequency"}},
        {"requestCrushRed", {"isDouble"}},
        {"requestNuserDoubleRed", {"did"}}};
    nlohmann::json named = nlohmann::json::object();
    // Pairs by position and stops at the shorter list: requestUploadScore with (120, 1) becomes
    // {"score": 120, "scoreType": 1}. Methods not in the table send an empty object, whatever was
    // passed.
    if (auto names = kNames.find(method); names != kNames.end())
        for (std::size_t i = 0; i < names->second.size() && i < args.size(); ++i)
            named[names->second[i]] = ArgJson(args[i]);
    return named;
}

// The host's own game-service methods: the game never reaches them through the host.
bool HostOnly(const std::string& method) {
    // CallObject checks this list; the host's own requests go straight to service_ and don't pass
    // it.
    return method == "getAccountTicket" || method == "reportVideo" || method == "withdraw";
}

// A request of the host's own, its outcome handed to the functions given.
struct Outcome : bridge::RequestCallback {
    // Either function may be left empty to ignore that outcome. Both run on the worker thread.
    std::function<void(const std::string& data)> success;
    std::function<void(const std::string& msg)> failure;
    void onSuccess(const std::string& data, int, const std::string&) override {
        if (success) success(data);
    }
    void onFailed(bool, int, const std::string& msg) override {
        if (failure) failure(msg);
    }
};

// The answer of the sign-in page's request: on success the game is told its host data changed; the day's
// sign-in itself reaches it in the next game configuration.
class SignInDone : public bridge::RequestCallback {
public:
    // Holds its own copies of the send function and the text, so it needs nothing from the host
    // when the answer comes. The text is the host data as it was when the request was made.
    SignInDone(Overlays::Send send, std::string hostData) : send_(std::move(send)), hostData_(std::move(hostData)) {}
    void onSuccess(const std::string&, int, const std::string&) override {
        send_("PlatformManager", "OnUpdateData", hostData_);
    }
    void onFailed(bool, int errCode, const std::string& errMsg) override {
        engine::LogF("host: the sign-in failed: {} {}", errCode, errMsg);
    }

private:
    Overlays::Send send_;
    std::string hostData_;
};

}  // namespace

SimHost::Config SimHost::MainLoopConfig(std::string dataDir, std::optional<bool> redVersion) {
    Config c;
    c.dataDir = std::move(dataDir);
    c.redVersion = redVersion;
    c.send = [](const std::string& object, const std::string& method, const std::string& text) {
        // Captured by value, because the references end with this call while the posted work runs
        // later.
        engine::MainThread::Post([=] { engine::SendMessage(object, method, text); });
    };
    c.pause = [](bool paused) { engine::MainThread::Post([paused] { engine::BroadcastApplicationPause(paused); }); };
    c.post = [](std::function<void()> work) { engine::MainThread::Post(std::move(work)); };
    c.clock = UnixMillis;
    // Shared, since a std::function can be copied and its captures must be copyable; all copies
    // then draw from one sequence of numbers in [0, 1).
    c.random = [rng = std::make_shared<std::mt19937_64>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*rng);
    };
    return c;
}

SimHost::SimHost(Config config)
    : config_(std::move(config)),
      overlays_([this](const std::string& object, const std::string& method,
                       const std::string& text) { SendAndReport(object, method, text); },
                config_.pause),
      events_((std::filesystem::path(config_.dataDir) / "events.jsonl").string(), config_.clock),
      service_(std::move(config_.service), (std::filesystem::path(config_.dataDir) / "device-id").string(),
               // A game that asked before the host had the player's data learns it now, as from a phone's host.
               [this, alive = std::weak_ptr<int>(alive_)] {
                   // Runs on the worker after the first game data was stored. Without both
                   // functions there is no way to reach the game, so it does nothing.
                   if (!config_.post || !config_.send) return;
                   config_.post([this, alive] {
                       // The work may run after the host was destroyed; the expired pointer then
                       // keeps it from touching `this`.
                       if (alive.lock())
                           config_.send("PlatformManager", "OnUpdateData", std::get<std::string>(Platform("getData", {})));
                   });
               }) {}

SimHost::~SimHost() = default;

// A video watched to its end is reported to the service as the host sees it, so the count of watched videos
// never rests on what the game says.
void SimHost::SendAndReport(const std::string& object, const std::string& method, const std::string& text) {
    // Tick and FinishAd both send a video's end through here, once per video. Interstitials never
    // send this event.
    if (method == "OnAdShowEnd" && text == "Video") {
        auto report = std::make_shared<Outcome>();
        report->failure = [](const std::string& msg) { engine::LogF("host: a watched video was not reported: {}", msg); };
        // Queued before the game hears of the end, so the service handles the report ahead of any
        // request the game makes in reply. With no key given, each report gets a fresh one.
        service_.Request("reportVideo", nlohmann::json::object(), std::move(report));
    }
    config_.send(object, method, text);
}

// A page opened without a tier offers the service's cash tiers.
void SimHost::OfferTiers(const std::string& key) {
    auto outcome = std::make_shared<Outcome>();
    outcome->success = [this, key, alive = std::weak_ptr<int>(alive_)](const std::string& data) {
        // Parsed without exceptions: broken text gives a discarded value, which is not an object,
        // so the page is simply left without tiers.
        const auto answer = nlohmann::json::parse(data, nullptr, false);
        if (!answer.is_object() || !answer.contains("withdrawConfig") || !answer["withdrawConfig"].is_object()) return;
        std::vector<TierChoice> choices;
        // The object's keys are the tier ids: {"a": {"cash": 30}} offers "a" with 30. A tier that
        // is not an object, or has no cash field, is offered with 0.
        for (const auto& [id, tier] : answer["withdrawConfig"].items())
            choices.push_back({id, tier.is_object() ? tier.value("cash", 0) : 0});
        if (config_.post)
            config_.post([this, key, alive, choices = std::move(choices)]() mutable {
                // Overlays compares the key again, so tiers for a page closed in the meantime are
                // dropped.
                if (alive.lock()) overlays_.OfferTiers(key, std::move(choices));
            });
    };
    service_.Request("getWithdrawConfig", nlohmann::json::object(), std::move(outcome));
}

bool SimHost::ConfirmWithdraw() {
    // Also marks the page as waiting, so further presses get nothing here until `show` delivers a
    // text for the same key.
    const auto request = overlays_.ConfirmWithdraw();
    if (!request) return false;
    // Used for both outcomes. It runs on the worker, so the page is changed in posted work, and
    // only while the host lives.
    const auto show = [this, key = request->key, alive = std::weak_ptr<int>(alive_)](const std::string& text) {
        if (config_.post)
            config_.post([this, key, alive, text] {
                if (alive.lock()) overlays_.WithdrawAnswered(key, text);
            });
    };
    auto outcome = std::make_shared<Outcome>();
    outcome->success = [this, show](const std::string& data) {
        const auto answer = nlohmann::json::parse(data, nullptr, false);
        // The game is told the sum only when the answer has a numeric one; the page shows its done
        // text either way.
        if (answer.is_object() && answer.contains("money") && answer["money"].is_number())
            config_.send("PlatformManager", "OnWithdrawSuccess", fmt::format("{}", answer["money"].get<double>()));
        show(Term("HostWithdrawDone"));
    };
    // The service's message, or the transport's error text, appears on the page as it came, and
    // the confirm button works again.
    outcome->failure = show;
    // The page's own key goes along instead of a fresh one, so a repeated press on the same page
    // is recognizable as the same withdrawal.
    service_.Request("withdraw", {{"degree", request->tier}, {"type", "cash"}}, std::move(outcome), request->key);
    return true;
}

void SimHost::Record(const std::string& className, const std::string& method, const bridge::Args& args) {
    nlohmann::json argList = nlohmann::json::array();
    for (const auto& a : args) argList.push_back(ArgJson(a));
    // Drops the oldest entry when full, so the list keeps the latest kMaxCalls calls if nobody
    // takes them.
    if (calls_.size() == kMaxCalls) calls_.erase(calls_.begin());
    calls_.push_back({{"class", className}, {"method", method}, {"args", std::move(argList)}});
}

std::string SimHost::HostDataPath() const { return (std::filesystem::path(config_.dataDir) / "host.json").string(); }

std::vector<nlohmann::json> SimHost::TakeCalls() {
    std::vector<nlohmann::json> out;
    // The swap leaves calls_ empty, so each recorded call is handed out once.
    out.swap(calls_);
    return out;
}

bridge::Result SimHost::CallStatic(const std::string& className, const std::string& method, const bridge::Args& args) {
    // Recorded before the dispatch, so calls to unknown classes or methods show up too.
    Record(className, method, args);
    // Matched by ending, so the package in front doesn't matter. The dot is part of the match: a
    // bare "TrackManager" falls through to the log line below.
    if (className.ends_with(".TrackManager")) {
        if (method == "track") events_.Track(Text(args, 0));
        else if (method == "userAdd") events_.UserAdd(Text(args, 0));
        return {};
    }
    if (className.ends_with(".AdManager")) return Ads(method);
    if (className.ends_with(".PlatformHelper") || className.ends_with(".PlatformManager")) return Platform(method, args);
    engine::LogF("host: no class {}", className);
    return {};
}

bridge::Result SimHost::Platform(const std::string& method, const bridge::Args& args) {
    if (method == "getData") {
        // Three layers, later ones winning: the host file, then what the game stored with setData,
        // then the account ticket. The ticket is left out until the worker has fetched one.
        nlohmann::json data = ReadHostData(HostDataPath(), config_.redVersion).data;
        for (const auto& [k, v] : setData_.items()) data[k] = v;
        if (std::string ticket = service_.AccountTicket(); !ticket.empty()) data["kAccountTicket"] = ticket;
        return data.dump();
    }
    if (method == "setData") {
        // A call without a value stores null, which then hides the file's value for that name in
        // getData.
        setData_[Text(args, 0)] = args.size() > 1 ? ArgJson(args[1]) : nlohmann::json();
        return {};
    }
    // The host pages, each a full-screen overlay with a way back.
    static const std::map<std::string, std::string> kPages = {
        {"showUserAgreement", "HostUserAgreement"}, {"showPrivacyPolicy", "HostPrivacyPolicy"}, {"goGM", "TestPage"},
        {"goComment", "HostRateApp"},         {"goGameCenter", "HostGameCenter"}};
    // Apart from the table because this page has a confirm action; the table's pages can only be
    // closed.
    if (method == "goSignIn") {
        overlays_.ShowPage(Term("HostSignIn"), [this] { SignIn(); });
    } else if (auto page = kPages.find(method); page != kPages.end()) {
        // A first argument is added to the title after a space, so two openings of one page can be
        // told apart.
        overlays_.ShowPage(Term(page->second) + (args.empty() ? "" : " " + Text(args, 0)));
    } else if (method == "goWithdraw") {
        // The counter separates pages opened in the same millisecond, as in withdraw-1000-1 and
        // withdraw-1000-2; the clock separates runs, as the counter is kept in memory only.
        const std::string key = fmt::format("withdraw-{}-{}", config_.clock(), ++withdrawPages_);
        // Tiers are requested only if the page really opened and came without one; a refused page
        // would have nowhere to show them.
        if (overlays_.ShowWithdraw(Text(args, 0), key) && Text(args, 0).empty()) OfferTiers(key);
    } else if (method == "login") {
        overlays_.ShowLogin(Int(args, 0));
    } else if (method == "showToast") {
        overlays_.ShowToast(Text(args, 0));
    } else if (method == "doBilling") {
        config_.send("PlatformManager", "OnBillingFailed", Text(args, 0));  // nothing is for sale
    } else if (method == "getUserInfo") {
        // The last snapshot, without waiting for the service. It is empty before the first fetch,
        // after which the constructor's callback sends OnUpdateData.
        return service_.UserInfo();
    } else if (method == "getGameData") {
        return service_.GameData();
    }
    return {};
}

void SimHost::SignIn() {
    // getData returns dumped JSON, so the result holds a string and std::get does not throw.
    const std::string hostData = std::get<std::string>(Platform("getData", {}));
    service_.Request("signIn", nlohmann::json::object(), std::make_shared<SignInDone>(config_.send, hostData));
}

bridge::Result SimHost::Ads(const std::string& method) {
    // Readiness never fails here; a load failure shows up as an event after the show call.
    if (method == "isBannerReady" || method == "isVideoReady") return true;
    if (method == "showBanner") overlays_.SetBanner(true);
    else if (method == "hideBanner") overlays_.SetBanner(false);
    else if (method == "showSplash" || method == "showHotSplash") overlays_.ShowSplash();
    else if (method == "showVideo") ShowVideo();
    else if (method == "showOptimizedInter" || method == "showInterstitial") ShowAd("Interstitial");
    else if (method == "showVideoInterstitial") ShowAd("VideoInterstitial");
    else if (method == "showNative") ShowAd("Native");
    return {};
}

void SimHost::ShowVideo() {
    config_.send("AdManager", "OnAdLoadStart", "Video");
    // The draw is below 1 and may be 0, so a rate of 0 never fails and a rate of 1 always does.
    const bool fails = config_.random() < ReadHostData(HostDataPath(), config_.redVersion).videoFailRate;
    // An overlay already up counts as a failed load. Testing it here keeps the game from being
    // told of a success for a video that Open would then refuse.
    if (fails || overlays_.current()) return config_.send("AdManager", "OnAdLoadFailed", "Video");
    config_.send("AdManager", "OnAdLoadSuccess", "Video");
    overlays_.ShowVideo();
}

void SimHost::ShowAd(const std::string& type) {
    // No load events on success: the game gets OnAdShow from the overlay, or this failure when
    // another one is up.
    if (!overlays_.ShowAd(type)) config_.send("AdManager", "OnAdLoadFailed", type);
}

void SimHost::CallObject(const std::string& className, const std::string& method, const bridge::Args& args,
                         std::shared_ptr<bridge::RequestCallback> callback) {
    Record(className, method, args);
    // Without a callback nobody could receive the answer, so the call is recorded but not sent.
    if (!callback) return;
    // Answered at once on the caller's thread, with false first, as a refusal and not as a
    // connection failure.
    if (HostOnly(method)) return callback->onFailed(false, 3, "不支持的请求");
    service_.Request(method, NamedArgs(method, args), std::move(callback));
}

}  // namespace host
