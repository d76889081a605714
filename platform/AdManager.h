#pragma once
// Every advertisement goes through the host: AdManager forwards requests to an installed ad helper, keeps
// the rewarded video's callback in flight, decides on a hot splash after a return from the background, and
// reacts to the host's ad events, sent to this object ("AdManager").
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/singletons/SceneSingleton.h"

namespace game {

class AdHelperBase {
public:
    virtual ~AdHelperBase() = default;
    virtual bool IsBannerReady() = 0;
    virtual bool IsVideoReady() = 0;
    virtual void ShowColdSplash() = 0;
    virtual void ShowHotSplash() = 0;
    virtual void ShowBanner(int gravity) = 0;
    virtual void HideBanner() = 0;
    virtual void ShowVideo(const std::string& situation) = 0;
    virtual void ShowOptimizedInter(const std::string& situation) = 0;
    virtual void ShowInterstitial(const std::string& situation) = 0;
    virtual void ShowVideoInterstitial(const std::string& situation) = 0;
    virtual void ShowNative(const std::string& situation) = 0;
    virtual void OnAdLoadStart(const std::string&) {}
    virtual void OnAdLoadSuccess(const std::string&) {}
    virtual void OnAdLoadFailed(const std::string&) {}
    virtual void OnAdShow(const std::string&) {}
    virtual void OnAdShowEnd(const std::string&) {}
    virtual void OnAdClose(const std::string&) {}
    virtual void OnAdClick(const std::string&) {}

protected:
    virtual std::string AndroidClass() const = 0;
};

class AdHelper : public AdHelperBase {
public:
    bool IsBannerReady() override;
    bool IsVideoReady() override;
    void ShowColdSplash() override { Call("showSplash"); }
    void ShowHotSplash() override { Call("showHotSplash"); }
    void ShowBanner(int gravity) override;
    void HideBanner() override { Call("hideBanner"); }
    void ShowVideo(const std::string& situation) override { Call("showVideo", situation); }
    void ShowOptimizedInter(const std::string& situation) override { Call("showOptimizedInter", situation); }
    void ShowInterstitial(const std::string& situation) override { Call("showInterstitial", situation); }
    void ShowVideoInterstitial(const std::string&) override { Call("showVideoInterstitial"); }  // no placement
    void ShowNative(const std::string& situation) override { Call("showNative", situation); }

protected:
    std::string AndroidClass() const override { return "com.tamo.plugin.mgr.AdManager"; }

private:
    void Call(const char* method);
    void Call(const char* method, const std::string& situation);
};

// The game's helper: resets the board's interstitial timer and tracks what was shown.
class CpAdHelper : public AdHelper {
public:
    void OnAdShow(const std::string& type) override;
    void OnAdShowEnd(const std::string& type) override;

protected:
    std::string AndroidClass() const override { return "com.veltro.helper.AdManager"; }
};

class AdManager : public TamoFramework::SceneSingleton<AdManager> {
public:
    static inline engine::Event<> videoStartEvent;
    static inline engine::Event<> videoCloseEvent;
    static constexpr const char* kPauseTime = "pauseTime";
    static constexpr double kHotSplashPauseSeconds = 10;
    static constexpr std::size_t kMaxMessageBytes = 256;

    std::unique_ptr<AdHelperBase> _adHelper;
    std::function<void()> _videoCallback;
    bool _isBannerShowing = false;
    bool isHotSplashValid = false;
    std::function<std::time_t()> now = [] { return std::time(nullptr); };  // the local clock (tests move it)

    void Init() override;
    void Init(std::unique_ptr<AdHelperBase> ad) { _adHelper = std::move(ad); }

    bool IsVideoReady() { return !_adHelper || _adHelper->IsVideoReady(); }
    bool IsBannerReady() { return !_adHelper || _adHelper->IsBannerReady(); }
    void ShowVideo(const std::string& situation, std::function<void()> callback);
    void ShowSplash() { Forward([](AdHelperBase& h) { h.ShowColdSplash(); }); }
    void ShowHotSplash() { Forward([](AdHelperBase& h) { h.ShowHotSplash(); }); }
    void ShowOptimizedInter(const std::string& s) { Forward([&](AdHelperBase& h) { h.ShowOptimizedInter(s); }); }
    void ShowInterstitial(const std::string& s) { Forward([&](AdHelperBase& h) { h.ShowInterstitial(s); }); }
    void ShowVideoInterstitial(const std::string& s) { Forward([&](AdHelperBase& h) { h.ShowVideoInterstitial(s); }); }
    void ShowNative(const std::string& s) { Forward([&](AdHelperBase& h) { h.ShowNative(s); }); }
    // The same after `dt` seconds of game time.
    void ShowInterstitial(float dt, const std::string& situation);
    void ShowNative(float dt, const std::string& situation);
    void ShowBanner(bool isTop);
    void HideBanner();

    // Host events, each with the ad type.
    void OnAdLoadStart(const std::string& type);
    void OnAdLoadSuccess(const std::string& type);
    void OnAdLoadFailed(const std::string& type);
    void OnAdShow(const std::string& type);
    void OnAdShowEnd(const std::string& type);
    void OnAdClose(const std::string& type);
    void OnAdClick(const std::string& type);
    // The host's banner view lies over the game: the height it covers along the bottom edge, in logical
    // pixels, is kept out of the screen's safe area.
    void OnBannerLayout(const std::string& height);

protected:
    void OnAwake() override;
    void OnApplicationPause(bool paused) override;

private:
    template <class F>
    void Forward(F f) {
        if (_adHelper) f(*_adHelper);
    }
    void VideoFinished();
};

// The full-screen blocker while an interstitial or native ad is up: it catches every touch, and block
// groups can be neither dragged nor put.
class AdMask : public TamoFramework::SceneSingleton<AdMask> {
public:
    static inline bool isMasking = false;

    void Show();
    void ShowEmpty();
    void Hide();

protected:
    void OnAwake() override;

private:
    void Create();

    engine::Ref<engine::ui::Canvas> _maskCanvas;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    float _timeScale = 1;
};

}  // namespace game
