#include "host/Overlays.h"

#include <algorithm>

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
    }
    return "";
}
}  // namespace

bool Overlays::Open(Overlay overlay, const char* adType) {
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

void Overlays::Tick(double seconds) {
    for (auto& t : toasts_) t.remaining -= seconds;
    std::erase_if(toasts_, [](const Toast& t) { return t.remaining <= 0; });
    if (!current_ || current_->remaining <= 0) return;
    current_->remaining = std::max(0.0, current_->remaining - seconds);
    if (current_->remaining > 0) return;
    if (current_->kind == OverlayKind::Video) {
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
        if (how == AdEnd::Watch && current_->kind == OverlayKind::Video && !current_->watched) Ad("OnAdShowEnd", type);
        Ad("OnAdClose", type);
    }
    CloseCurrent();
    return true;
}

bool Overlays::ClosePage() {
    if (!current_ || current_->kind != OverlayKind::Page) return false;
    CloseCurrent();
    return true;
}

bool Overlays::ConfirmPage() {
    if (!current_ || current_->kind != OverlayKind::Page || !current_->confirm) return false;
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

std::vector<std::string> Overlays::toasts() const {
    std::vector<std::string> out;
    for (const auto& t : toasts_) out.push_back(t.text);
    return out;
}

nlohmann::json Overlays::Describe() const {
    nlohmann::json overlay = nullptr;
    if (current_) overlay = {{"kind", KindName(current_->kind)}, {"name", current_->name}, {"remaining", current_->remaining}};
    return {{"overlay", overlay}, {"banner", banner_}, {"toasts", toasts()}};
}

}  // namespace host
