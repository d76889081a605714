#pragma once
// What the simulated host shows above the game: one full-screen overlay at a time (a rewarded video, an
// interstitial, a splash, a host page or a login page), the banner strip and toasts. Each overlay sends the
// host events a phone would, and the game is paused while a full-screen overlay is up.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

enum class OverlayKind { Video, Interstitial, Splash, Page, Login };

struct Overlay {
    OverlayKind kind;
    std::string name;       // the ad type, the page title or the login type's name
    double remaining = 0;   // video countdown, splash time left (double: 900 frames must add up to 15 s)
    bool watched = false;   // a video that ran to its end
    int loginType = 0;
    std::function<void()> confirm = nullptr;  // a page's confirm button; none: the page only has a way back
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
    void ShowToast(const std::string& text) { toasts_.push_back({text, kToastSeconds}); }
    void SetBanner(bool shown) { banner_ = shown; }

    void Tick(double seconds);

    enum class AdEnd { Watch, Close, Fail };
    // Ends the video or interstitial that is up: watched to the end, closed now, or failed. False when none.
    bool FinishAd(AdEnd how);
    bool ClosePage();
    // Closes the page, then runs its confirm action. False when no page with one is up.
    bool ConfirmPage();
    bool AnswerLogin(bool confirm);

    const std::optional<Overlay>& current() const { return current_; }
    bool banner() const { return banner_; }
    std::vector<std::string> toasts() const;
    // {"kind", "name", "remaining"} of the overlay, or null; plus the banner and toasts.
    nlohmann::json Describe() const;

private:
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
    std::vector<Toast> toasts_;
};

}  // namespace host
