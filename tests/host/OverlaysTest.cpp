/*
 * Drives the host's simulated ads, pages, login, toasts and banner by hand, with Tick standing in
 * for passing time. Opening a full-screen overlay pauses the game and ending it resumes the game.
 * The messages sent to the game and the pauses land in one list, so the tests can check their
 * order against each other. Toasts and the banner run beside this and pause nothing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/Overlays.h"

namespace {
using host::Overlays;
using AdEnd = host::Overlays::AdEnd;

// Records the host's messages to "AdManager"/"PlatformManager" and the pauses, in one sequence.
struct Recorder {
    // Declared before overlays, so it exists by the time the callbacks can write to it.
    std::vector<std::string> seen;
    // Both callbacks hold this recorder's address, so a recorder must stay where it was built.
    Overlays overlays{[this](const std::string& o, const std::string& m, const std::string& t) {
                          seen.push_back(o + "." + m + "(" + t + ")");
                      },
                      [this](bool paused) { seen.push_back(paused ? "pause" : "resume"); }};
};

TEST(Overlays, AVideoWatchedToItsEndRewardsBeforeItCloses) {
    Recorder r;
    ASSERT_TRUE(r.overlays.ShowVideo());
    // 14.9 seconds is just short of the end and sends nothing new. The next 0.2 makes 15.1, which
    // passes it.
    r.overlays.Tick(14.9f);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"AdManager.OnAdShow(Video)", "pause"}));
    r.overlays.Tick(0.2f);
    EXPECT_EQ(r.seen.back(), "AdManager.OnAdShowEnd(Video)");
    // Reaching the end does not take the video down: it stays up, marked as watched, until it is
    // closed.
    EXPECT_TRUE(r.overlays.current()->watched);
    ASSERT_TRUE(r.overlays.FinishAd(AdEnd::Close));  // the close button after the end
    EXPECT_EQ(r.seen, (std::vector<std::string>{"AdManager.OnAdShow(Video)", "pause", "AdManager.OnAdShowEnd(Video)",
                                                "AdManager.OnAdClose(Video)", "resume"}));
    EXPECT_FALSE(r.overlays.current());
}

TEST(Overlays, EndingAVideoEarly) {
    struct Case {
        AdEnd how;
        std::vector<std::string> after;
    };
    // Closing early sends no OnAdShowEnd, a failure sends OnAdLoadFailed in place of OnAdClose,
    // and Watch sends the end and the close in one go. The game resumes last in each case.
    for (const Case& c : {Case{AdEnd::Close, {"AdManager.OnAdClose(Video)", "resume"}},
                          Case{AdEnd::Fail, {"AdManager.OnAdLoadFailed(Video)", "resume"}},
                          Case{AdEnd::Watch, {"AdManager.OnAdShowEnd(Video)", "AdManager.OnAdClose(Video)", "resume"}}}) {
        Recorder r;
        r.overlays.ShowVideo();
        r.overlays.Tick(5);
        // Drops the show and pause messages, so the lists hold only what the ending sends.
        r.seen.clear();
        EXPECT_TRUE(r.overlays.FinishAd(c.how));
        EXPECT_EQ(r.seen, c.after);
    }
}

TEST(Overlays, OneFullScreenOverlayAtATime) {
    Recorder r;
    ASSERT_TRUE(r.overlays.ShowAd("Interstitial"));
    EXPECT_FALSE(r.overlays.ShowVideo());
    EXPECT_FALSE(r.overlays.ShowPage("签到"));
    // An ad is up, not a page, so there is no page to close.
    EXPECT_FALSE(r.overlays.ClosePage());
    EXPECT_TRUE(r.overlays.FinishAd(AdEnd::Watch));
    // The refused calls left no trace: one pause, one resume. An interstitial also has no
    // OnAdShowEnd, even when ended with Watch.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"AdManager.OnAdShow(Interstitial)", "pause",
                                                "AdManager.OnAdClose(Interstitial)", "resume"}));
    EXPECT_FALSE(r.overlays.FinishAd(AdEnd::Close));
}

TEST(Overlays, SplashClosesByItselfAndLoginAnswersOnlyWhenConfirmed) {
    Recorder r;
    r.overlays.ShowSplash();
    // A tick of exactly the splash time is enough to close it.
    r.overlays.Tick(Overlays::kSplashSeconds);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"AdManager.OnAdShow(Splash)", "pause", "AdManager.OnAdClose(Splash)",
                                                "resume"}));
    r.seen.clear();
    r.overlays.ShowLogin(2);
    // The result says that a login was up to answer, not that the player agreed. A refusal only
    // resumes the game.
    EXPECT_TRUE(r.overlays.AnswerLogin(false));
    r.overlays.ShowLogin(1);
    EXPECT_TRUE(r.overlays.AnswerLogin(true));
    // The one OnLogin comes from the second login and carries its type 1. It is sent after the
    // resume.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"pause", "resume", "pause", "resume",
                                                R"(PlatformManager.OnLogin({"id":"sim-user-1","type":1}))"}));
}

// The back key closes what is up as its own way out does: no reward, no login, no confirm; a splash
// stays up until its time is over.
TEST(Overlays, TheBackKeyLeavesEachOverlayWithoutItsAnswer) {
    struct Case {
        const char* name;
        std::function<void(Overlays&)> open;
        // An empty list means that the overlay stays up, which the check on current() below relies
        // on.
        std::vector<std::string> after;
    };
    // Set only by the page's confirm callback, and checked once all rows have run.
    bool confirmed = false;
    const Case cases[] = {
        {"video", [](Overlays& o) { o.ShowVideo(); }, {"AdManager.OnAdClose(Video)", "resume"}},
        {"interstitial", [](Overlays& o) { o.ShowAd("Interstitial"); }, {"AdManager.OnAdClose(Interstitial)", "resume"}},
        {"page", [&confirmed](Overlays& o) { o.ShowPage("签到", [&confirmed] { confirmed = true; }); }, {"resume"}},
        {"withdraw", [](Overlays& o) { o.ShowWithdraw("1", "k"); }, {"resume"}},
        {"login", [](Overlays& o) { o.ShowLogin(1); }, {"resume"}},
        {"splash", [](Overlays& o) { o.ShowSplash(); }, {}},
    };
    for (const Case& c : cases) {
        Recorder r;
        c.open(r.overlays);
        r.overlays.Tick(2);  // a video before its end, a splash before its own
        r.seen.clear();
        // True for the splash as well: the key is used up even though nothing closes.
        EXPECT_TRUE(r.overlays.Back()) << c.name;
        EXPECT_EQ(r.seen, c.after) << c.name;
        EXPECT_EQ(r.overlays.current().has_value(), c.after.empty()) << c.name;
    }
    EXPECT_FALSE(confirmed);
    // With nothing up the key is not taken, so the caller can use it for something else.
    EXPECT_FALSE(Overlays({}, {}).Back());
}

TEST(Overlays, ToastsExpireAndTheBannerIsNotFullScreen) {
    Recorder r;
    r.overlays.ShowToast("a");
    r.overlays.SetBanner(true);
    // The overlay is null while both a toast and the banner are showing.
    EXPECT_EQ(r.overlays.Describe(), nlohmann::json::parse(R"({"overlay":null,"banner":true,"toasts":["a"]})"));
    r.overlays.Tick(Overlays::kToastSeconds);
    EXPECT_TRUE(r.overlays.toasts().empty());
    EXPECT_TRUE(r.seen.empty());
}

TEST(Overlays, TheBannerTellsTheGameTheHeightItCoversOncePerChange) {
    Recorder r;
    r.overlays.ReportBanner(1080, 2400);
    EXPECT_TRUE(r.seen.empty());  // nothing covered, nothing to say
    r.overlays.SetBanner(true);
    r.overlays.ReportBanner(1080, 2400);
    r.overlays.ReportBanner(1080, 2400);
    // Both heights fit 180 times the smaller of width/1080 and height/1920: 1080 x 2400 gives 180
    // x 1, and 1280 x 720 gives 180 x 0.375 = 67.5.
    r.overlays.ReportBanner(1280, 720);  // a resized window: the strip scales with the screen
    r.overlays.SetBanner(false);
    r.overlays.ReportBanner(1280, 720);
    // Five reports make three messages: the first has nothing to tell and the third repeats the
    // second. Hiding the banner is a change too, sent as 0.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"AdManager.OnBannerLayout(180)", "AdManager.OnBannerLayout(67.5)",
                                                "AdManager.OnBannerLayout(0)"}));
}

}  // namespace
