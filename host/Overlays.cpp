/*
 * Keeps the one full-screen overlay in current_ and turns its opening, countdown and end into host
 * events and pause changes. The Show methods build an Overlay and hand it to Open, which refuses
 * while the slot is taken. Tick counts timed overlays down, and the closing methods send what the
 * end means and then go through CloseCurrent, which frees the slot and lifts the pause. Answers
 * from the service arrive later and are matched to the withdraw page by its key. The banner and
 * the toasts live beside the overlay and don't pause the game.
 */
#include "host/Overlays.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace host {

namespace {
const char* KindName(OverlayKind k) {
    switch (k) {
        case OverlayKind::Video: return "video";
        case OverlayKind::Interstitial: return "interstitial";
        case OverlayKind::Splash: return "splash";
        case OverlayKind::Page: return "page";
        case OverlayKind::Login: return "login";
        case OverlayKind::Withdraw: return "withdraw";
    }
    return "";
}
}  // namespace

bool Overlays::Open(Overlay overlay, const char* adType) {
    // Refusing comes before any change, so a refused overlay sends no event and each pause_(true)
    // below is paired with one pause_(false) in CloseCurrent.
    if (current_) {
        engine::LogF("host: {} {} refused while {} {} is up", KindName(overlay.kind), overlay.name,
                     KindName(current_->kind), current_->name);
        return false;
    }
    current_ = std::move(overlay);
    if (adType) Ad("OnAdShow", adType);  // the ad shows, then the game goes to the background
    pause_(true);
    return true;
}

// Destroys the overlay's strings and callbacks, so callers copy or move out what they still need
// first. The slot is already free when the pause callback runs.
void Overlays::CloseCurrent() {
    current_.reset();
    pause_(false);
}

bool Overlays::ShowVideo() { return Open({OverlayKind::Video, "Video", kVideoSeconds}, "Video"); }
bool Overlays::ShowAd(const std::string& adType) { return Open({OverlayKind::Interstitial, adType}, adType.c_str()); }
bool Overlays::ShowSplash() { return Open({OverlayKind::Splash, "Splash", kSplashSeconds}, "Splash"); }

bool Overlays::ShowPage(const std::string& title, std::function<void()> confirm) {
    Overlay page{OverlayKind::Page, title};
    page.confirm = std::move(confirm);
    return Open(std::move(page));
}

bool Overlays::ShowLogin(int loginType) {
    Overlay o{OverlayKind::Login, loginType == 2 ? "Alipay" : "WeChat"};
    o.loginType = loginType;
    return Open(std::move(o));
}

bool Overlays::ShowWithdraw(const std::string& tier, const std::string& key) {
    Overlay o{OverlayKind::Withdraw, tier};
    o.key = key;
    return Open(std::move(o));
}

std::optional<WithdrawRequest> Overlays::ConfirmWithdraw() {
    if (!current_ || current_->kind != OverlayKind::Withdraw || current_->name.empty() || current_->pending)
        return std::nullopt;
    // Blocks further presses until WithdrawAnswered clears it. The page's key stays as it is, so a
    // press after a failed answer asks again under the same key.
    current_->pending = true;
    current_->result.clear();
    return WithdrawRequest{current_->name, current_->key};
}

void Overlays::WithdrawAnswered(const std::string& key, const std::string& text) {
    // The page may have been closed, or another opened, while the service worked; the key keeps a
    // late answer off the wrong page.
    if (!current_ || current_->kind != OverlayKind::Withdraw || current_->key != key) return;
    current_->pending = false;
    current_->result = text;
}

void Overlays::OfferTiers(const std::string& key, std::vector<TierChoice> choices) {
    // The empty name matters: tiers that arrive after a choice was made must not bring the list
    // back.
    if (current_ && current_->kind == OverlayKind::Withdraw && current_->key == key && current_->name.empty())
        current_->choices = std::move(choices);
}

bool Overlays::ChooseTier(const std::string& id) {
    if (!current_ || current_->kind != OverlayKind::Withdraw || !current_->name.empty()) return false;
    // Just the offered ids are accepted, so until OfferTiers has run the list is empty and every
    // choice is refused.
    for (const TierChoice& c : current_->choices) {
        if (c.id != id) continue;
        current_->name = id;
        // Ends the life of `c`, so the loop must return here and not go on.
        current_->choices.clear();
        return true;
    }
    return false;
}

void Overlays::Tick(double seconds) {
    for (auto& t : toasts_) t.remaining -= seconds;
    std::erase_if(toasts_, [](const Toast& t) { return t.remaining <= 0; });
    // Pages, logins, the withdraw page and interstitials start with remaining at 0 and stop here;
    // so does a video that has already ended.
    if (!current_ || current_->remaining <= 0) return;
    // Clamped at 0, so the end is handled once: with ticks of 4 s a video goes 15, 11, 7, 3, 0,
    // and the next tick returns above.
    current_->remaining = std::max(0.0, current_->remaining - seconds);
    if (current_->remaining > 0) return;
    if (current_->kind == OverlayKind::Video) {
        // The video stays up, and the game paused, until FinishAd closes it; this flag keeps
        // FinishAd from sending OnAdShowEnd a second time.
        current_->watched = true;
        Ad("OnAdShowEnd", "Video");
    } else if (current_->kind == OverlayKind::Splash) {
        Ad("OnAdClose", "Splash");
        CloseCurrent();
    }
}

bool Overlays::FinishAd(AdEnd how) {
    if (!current_ || (current_->kind != OverlayKind::Video && current_->kind != OverlayKind::Interstitial)) return false;
    const std::string type = current_->name;
    if (how == AdEnd::Fail) {
        Ad("OnAdLoadFailed", type);
    } else {
        // Watch on a video still counting down sends the end event and then the close. Close
        // before the end sends OnAdClose alone, which is how the game can tell the two apart.
        if (how == AdEnd::Watch && current_->kind == OverlayKind::Video && !current_->watched) Ad("OnAdShowEnd", type);
        Ad("OnAdClose", type);
    }
    CloseCurrent();
    return true;
}

bool Overlays::ClosePage() {
    if (!current_ || (current_->kind != OverlayKind::Page && current_->kind != OverlayKind::Withdraw)) return false;
    CloseCurrent();
    return true;
}

bool Overlays::ConfirmPage() {
    if (!current_ || current_->kind != OverlayKind::Page || !current_->confirm) return false;
    // Moved out first because CloseCurrent destroys the overlay that holds it. Running it after
    // the close lets the action open an overlay of its own.
    const auto confirm = std::move(current_->confirm);
    CloseCurrent();
    confirm();
    return true;
}

bool Overlays::AnswerLogin(bool confirm) {
    if (!current_ || current_->kind != OverlayKind::Login) return false;
    const int type = current_->loginType;
    CloseCurrent();
    if (confirm) send_("PlatformManager", "OnLogin", nlohmann::json{{"type", type}, {"id", "sim-user-1"}}.dump());
    return true;
}

bool Overlays::Back() {
    if (!current_) return false;
    switch (current_->kind) {
        case OverlayKind::Video:
        case OverlayKind::Interstitial: return FinishAd(AdEnd::Close);
        case OverlayKind::Page:
        case OverlayKind::Withdraw: return ClosePage();
        case OverlayKind::Login: return AnswerLogin(false);
        // The key counts as used although nothing closes; Tick ends the splash when its time is
        // up.
        case OverlayKind::Splash: return true;
    }
    return true;
}

std::vector<std::string> Overlays::toasts() const {
    std::vector<std::string> out;
    for (const auto& t : toasts_) out.push_back(t.text);
    return out;
}

float Overlays::BannerHeight(int width, int height) const {
    if (!banner_) return 0;
    // The smaller ratio wins: 1080 x 1920 gives 1.5 and a height of 180, while 1080 x 1280 gives 1
    // and 120.
    return kBannerHeight * std::min(static_cast<float>(width) / 720.f, static_cast<float>(height) / 1280.f);
}

void Overlays::ReportBanner(int width, int height) {
    const float now = BannerHeight(width, height);
    // An exact comparison is enough, since the same size gives the same float. The stored height
    // starts at 0, so nothing is sent before a banner first shows, and hiding it sends one "0".
    if (now == reportedBanner_) return;
    reportedBanner_ = now;
    send_("AdManager", "OnBannerLayout", fmt::format("{:g}", now));
}

nlohmann::json Overlays::Describe() const {
    nlohmann::json overlay = nullptr;
    if (current_) overlay = {{"kind", KindName(current_->kind)}, {"name", current_->name}, {"remaining", current_->remaining}};
    if (current_ && current_->kind == OverlayKind::Withdraw) {
        nlohmann::json choices = nlohmann::json::array();
        for (const TierChoice& c : current_->choices) choices.push_back(c.id);
        overlay["choices"] = choices;
        overlay["pending"] = current_->pending;
        overlay["result"] = current_->result;
    }
    return {{"overlay", overlay}, {"banner", banner_}, {"toasts", toasts()}};
}

}  // namespace host
