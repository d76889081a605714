/*
 * Carries ad requests from the game to the host and the host's ad events back. A request goes
 * through AdManager to the installed helper, which calls a static method on its Android class.
 * Events return by name to the On... methods, which update the splash flag, the mask and the video
 * events before passing the type on to the helper. AdMask covers the game during an ad and
 * publishes that state in isMasking. The pause time goes through Prefs as text, so LocalText and
 * ParseLocal must agree on one format.
 */
#include "platform/AdManager.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Reset.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiKit.h"
#include "framework/text/TextTable.h"
#include "game/GameDataManager.h"
#include "game/GameField.h"
#include "platform/AndroidHelper.h"
#include "platform/PlatformManager.h"
#include "platform/TrackManager.h"

namespace game {

namespace {
constexpr const char* kTimeFormat = "%Y-%m-%d %H:%M:%S";

std::string LocalText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    std::ostringstream out;
    out << std::put_time(&tm, kTimeFormat);
    return out.str();
}

// Returns nothing for text that does not match the format, including an empty one.
std::optional<std::time_t> ParseLocal(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, kTimeFormat);
    if (in.fail()) return std::nullopt;
    // Lets mktime work out whether summer time applies; the zero left by tm{} would mean standard
    // time and shift a summer time stamp by an hour.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

bool IsAny(const std::string& type, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (type == n) return true;
    return false;
}
}  // namespace

// AndroidClass() is virtual, so CpAdHelper sends these same calls to its own class.
bool AdHelper::IsBannerReady() { return AndroidHelper::CallAndroidStaticBool(AndroidClass(), "isBannerReady"); }
bool AdHelper::IsVideoReady() { return AndroidHelper::CallAndroidStaticBool(AndroidClass(), "isVideoReady"); }
void AdHelper::ShowBanner(int gravity) { AndroidHelper::CallAndroidStatic(AndroidClass(), "showBanner", {gravity}); }
void AdHelper::Call(const char* method) { AndroidHelper::CallAndroidStatic(AndroidClass(), method); }
void AdHelper::Call(const char* method, const std::string& situation) {
    AndroidHelper::CallAndroidStatic(AndroidClass(), method, {situation});
}

// The board's timer is reset only during play with a live field, but the show is counted in any
// case.
void CpAdHelper::OnAdShow(const std::string& type) {
    if (IsAny(type, {"Native", "Interstitial", "VideoInterstitial"})) {
        if (GameDataManager::gameProcess() == GameProcess::Gameing)
            if (GameField* field = GameField::inst.get()) field->ResetAD();
        GameTrackHelper::InterstitialTimes(1);
    } else if (type == "Splash") {
        GameTrackHelper::SplashTimes(1);
    }
}

void CpAdHelper::OnAdShowEnd(const std::string& type) {
    if (type == "Video") GameTrackHelper::RewardVideoTimes(1);
}

void AdManager::Init() { _adHelper = std::make_unique<AdHelper>(); }

void AdManager::OnAwake() {
    // Being static, the hook is registered once, however many scene instances awake.
    static const engine::ResetHook hook{[] {
        videoStartEvent.Clear();
        videoCloseEvent.Clear();
    }};
    // The names must match the host's messages exactly; each handler gets the ad type as its only
    // text.
    ReceiveHostMessages(*this, "AdManager", kMaxMessageBytes,
                        {{"OnAdLoadStart", &AdManager::OnAdLoadStart}, {"OnAdLoadSuccess", &AdManager::OnAdLoadSuccess},
                         {"OnAdLoadFailed", &AdManager::OnAdLoadFailed}, {"OnAdShow", &AdManager::OnAdShow},
                         {"OnAdShowEnd", &AdManager::OnAdShowEnd}, {"OnAdClose", &AdManager::OnAdClose},
                         {"OnAdClick", &AdManager::OnAdClick}, {"OnBannerLayout", &AdManager::OnBannerLayout}});
}

// Only one callback is held, so a second request replaces the first one's.
void AdManager::ShowVideo(const std::string& situation, std::function<void()> callback) {
    _videoCallback = std::move(callback);
    if (!PlatformManager::IsMobile()) return VideoFinished();  // off a device the reward comes at once
    Forward([&](AdHelperBase& h) { h.ShowVideo(situation); });
}

// The callback runs before the close event, so listeners find the reward already handled.
void AdManager::VideoFinished() {
    if (_videoCallback) _videoCallback();
    videoCloseEvent();
}

void AdManager::ShowInterstitial(float dt, const std::string& situation) {
    // The text is captured by value because the caller's string may be gone when the delay ends.
    Invoke([this, situation] { ShowInterstitial(situation); }, dt);
}

void AdManager::ShowNative(float dt, const std::string& situation) {
    Invoke([this, situation] { ShowNative(situation); }, dt);
}

// Repeated calls are dropped until HideBanner clears the flag.
void AdManager::ShowBanner(bool /*isTop*/) {
    if (_isBannerShowing) return;
    _isBannerShowing = true;
    Forward([](AdHelperBase& h) { h.ShowBanner(0); });  // every caller asks for the bottom
}

void AdManager::HideBanner() {
    _isBannerShowing = false;
    Forward([](AdHelperBase& h) { h.HideBanner(); });
}

void AdManager::OnAdLoadStart(const std::string& type) { Forward([&](AdHelperBase& h) { h.OnAdLoadStart(type); }); }
void AdManager::OnAdLoadSuccess(const std::string& type) { Forward([&](AdHelperBase& h) { h.OnAdLoadSuccess(type); }); }

void AdManager::OnAdLoadFailed(const std::string& type) {
    if (type == "Video") AdMask::Instance()->Hide();
    Forward([&](AdHelperBase& h) { h.OnAdLoadFailed(type); });
}

void AdManager::OnAdShow(const std::string& type) {
    // The next return to the game then shows no hot splash on top of the ad just seen; that return
    // sets the flag again.
    if (IsAny(type, {"Video", "Interstitial", "VideoInterstitial"})) isHotSplashValid = false;
    if (type == "Video") videoStartEvent();
    if (IsAny(type, {"Native", "Interstitial"})) AdMask::Instance()->ShowEmpty();
    Forward([&](AdHelperBase& h) { h.OnAdShow(type); });
}

void AdManager::OnAdShowEnd(const std::string& type) {
    if (type == "Video") {
        // Cleared again because a resume while the video was up would have set it.
        isHotSplashValid = false;
        VideoFinished();
    }
    Forward([&](AdHelperBase& h) { h.OnAdShowEnd(type); });
}

void AdManager::OnAdClose(const std::string& type) {
    // The reward callback is tied to OnAdShowEnd, so a video closed without that message only
    // raises the event.
    if (type == "Video") videoCloseEvent();
    if (IsAny(type, {"Native", "Interstitial"})) AdMask::Instance()->Hide();
    Forward([&](AdHelperBase& h) { h.OnAdClose(type); });
}

void AdManager::OnAdClick(const std::string& type) {
    isHotSplashValid = false;
    if (IsAny(type, {"Native", "Interstitial"})) AdMask::Instance()->Hide();
    Forward([&](AdHelperBase& h) { h.OnAdClick(type); });
}

void AdManager::OnBannerLayout(const std::string& height) {
    char* end = nullptr;
    const float px = std::strtof(height.c_str(), &end);
    // The whole text must be a number: "120" passes, while "120px" stops at the p and is ignored.
    // Empty text needs its own test, since strtof leaves end at the terminator there too.
    if (height.empty() || *end != '\0' || !std::isfinite(px) || px < 0)
        return engine::LogF("AdManager: banner height '{}' ignored", height);
    engine::Screen::SetCoveredBottom(std::min(px, static_cast<float>(engine::Screen::height())));
}

// With a pause at 12:00:00, a return at 12:00:10 shows the splash and one at 12:00:09 does not.
// The flag starts false and is set only after the test, so the first return never shows one.
void AdManager::OnApplicationPause(bool paused) {
    if (paused) {
        engine::Prefs::SetString(kPauseTime, LocalText(now()));
        return;
    }
    const std::time_t resumed = now();
    // A missing or unreadable time counts as no pause at all, which gives 0 seconds and no splash.
    const std::time_t pausedAt = ParseLocal(engine::Prefs::GetString(kPauseTime)).value_or(resumed);
    if (isHotSplashValid && std::difftime(resumed, pausedAt) >= kHotSplashPauseSeconds) ShowHotSplash();
    isHotSplashValid = true;
}

void AdMask::OnAwake() {
    static const engine::ResetHook hook{[] { isMasking = false; }};
}

void AdMask::Create() {
    using namespace engine::ui;
    Canvas* canvas = kit::OverlayCanvas("Canvas", transform(), 32765);
    RectTransform* mask = kit::Fill("Mask", canvas->transform());
    auto* image = mask->gameObject()->AddComponent<Image>();
    image->SetColor(engine::Color(0, 0, 0, 0.78f));  // catches every touch
    // The tip is a child of the mask, so this one alpha fades the shade and the text together.
    _canvasGroup = mask->gameObject()->AddComponent<CanvasGroup>();
    kit::Label(kit::Fill("Tip", mask), TamoFramework::Term("AdLoading"), 45, engine::Color::white());
    _maskCanvas = canvas;
}

void AdMask::Show() {
    if (!_maskCanvas) Create();
    _canvasGroup->alpha = 1;
    _maskCanvas->gameObject()->SetActive(true);
    // The scale must be saved before it is set to 0: a running game at 1 stores 1, stops, and gets
    // 1 back in Hide.
    _timeScale = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
    isMasking = true;
}

void AdMask::ShowEmpty() {
    if (!_maskCanvas) Create();
    _canvasGroup->alpha = 0;  // invisible, still catching touches
    _maskCanvas->gameObject()->SetActive(true);
    isMasking = true;
}

// May be called before the mask was ever built, hence the canvas test.
void AdMask::Hide() {
    isMasking = false;
    engine::Time::SetTimeScale(_timeScale);
    if (_maskCanvas) _maskCanvas->gameObject()->SetActive(false);
}

}  // namespace game
