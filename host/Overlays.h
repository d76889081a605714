#pragma once
// What the simulated host shows above the game: one full-screen overlay at a time (a rewarded video, an
// interstitial, a splash, a host page, a login page or the withdraw page), the banner strip and toasts. Each overlay sends the
// host events a phone would, and the game is paused while a full-screen overlay is up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

enum class OverlayKind { Video, Interstitial, Splash, Page, Login, Withdraw };

struct TierChoice {
    std::string id;
    int cashFen = 0;
};

struct Overlay {
    OverlayKind kind;
    std::string name;       // the ad type, the page title or the login type's name
    double remaining = 0;   // video countdown, splash time left (double: 900 frames must add up to 15 s)
    bool watched = false;   // a video that ran to its end
    int loginType = 0;
    std::function<void()> confirm = nullptr;  // a page's confirm button; none: the page only has a way back
    // The withdraw page: `name` is its tier (empty: none chosen yet, `choices` offers them), `key` the
    // idempotency key of this opening, `result` the answer's text once it came.
    std::vector<TierChoice> choices{};
    std::string key{};
    bool pending = false;
    std::string result{};
};

struct WithdrawRequest {
    std::string tier;
    std::string key;
};

class Overlays {
public:
    using Send = std::function<void(const std::string& object, const std::string& method, const std::string& text)>;
    using Pause = std::function<void(bool paused)>;
    static constexpr double kVideoSeconds = 15;
    static constexpr double kSplashSeconds = 3;
    static constexpr double kToastSeconds = 2;

    Overlays(Send send, Pause pause) : send_(std::move(send)), pause_(std::move(pause)) {}

    // False (and nothing shown) while another full-screen overlay is up.
    bool ShowVideo();
    bool ShowAd(const std::string& adType);  // interstitials and native ads
    bool ShowSplash();
    bool ShowPage(const std::string& title, std::function<void()> confirm = {});
    bool ShowLogin(int loginType);
    bool ShowWithdraw(const std::string& tier, const std::string& key);
    void ShowToast(const std::string& text) { toasts_.push_back({text, kToastSeconds}); }
    void SetBanner(bool shown) { banner_ = shown; }
    // The banner's strip along the bottom edge, in pixels of the 720 x 1280 reference, scaled with the
    // screen as the host's own canvas is.
    static constexpr float kBannerHeight = 120;
    // After the host's layout pass: tells the game ("AdManager" "OnBannerLayout") the height the banner
    // covers whenever it changed, so the game keeps its controls out from under it.
    void ReportBanner(int width, int height);

    void Tick(double seconds);

    enum class AdEnd { Watch, Close, Fail };
    // Ends the video or interstitial that is up: watched to the end, closed now, or failed. False when none.
    bool FinishAd(AdEnd how);
    bool ClosePage();  // a host page or the withdraw page
    // Closes the page, then runs its confirm action. False when no page with one is up.
    bool ConfirmPage();
    // The withdrawal the withdraw page's confirm asks for; nothing without a page and a tier, or while an
    // answer is awaited. Every press of one opening carries its key, so the service pays it once.
    std::optional<WithdrawRequest> ConfirmWithdraw();
    // The answer's text on the page of `key`, if that page is still up.
    void WithdrawAnswered(const std::string& key, const std::string& text);
    // The tiers the page of `key` offers while none is chosen; choosing one makes it the page's tier.
    void OfferTiers(const std::string& key, std::vector<TierChoice> choices);
    bool ChooseTier(const std::string& id);
    bool AnswerLogin(bool confirm);
    // The phone's back key on the overlay that is up: an ad closes (a video before its end grants nothing),
    // a page goes back, a login is cancelled, a splash runs on. False when none is up.
    bool Back();

    const std::optional<Overlay>& current() const { return current_; }
    bool banner() const { return banner_; }
    std::vector<std::string> toasts() const;
    // {"kind", "name", "remaining"} of the overlay (the withdraw page adds "choices", "pending" and "result"), or null; plus the banner
    // and toasts.
    nlohmann::json Describe() const;

private:
    // The banner's height in logical pixels of a width x height screen; 0 while none is up.
    float BannerHeight(int width, int height) const;
    bool Open(Overlay overlay, const char* adType = nullptr);
    void CloseCurrent();
    void Ad(const char* method, const std::string& type) { send_("AdManager", method, type); }

    struct Toast {
        std::string text;
        double remaining;
    };
    Send send_;
    Pause pause_;
    std::optional<Overlay> current_;
    bool banner_ = false;
    float reportedBanner_ = 0;
    std::vector<Toast> toasts_;
};

}  // namespace host
