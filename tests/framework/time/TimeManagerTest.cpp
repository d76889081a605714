/*
 * These tests cover date parsing, time texts, week arithmetic and the network clock. The clock
 * tests start a local HTTP server, point the time source at it and run frames until the Date
 * header of an answer shows up in Now. The fixture fixes the time zone, so expected local times
 * hold on any machine, and collects log lines to tell the failure cases apart. Clock tests set the
 * source before Init, because Init starts the checks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/time/TimeManager.h"
#include "tests/engine/net/LocalServer.h"

using namespace TamoFramework;
using testing_support::PumpUntil;

namespace {

// Parts left out are zero, so a call with only a date means midnight.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::FromParts(y, mo, d, h, mi, s); }

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TimeManager::SetTimeZone("Asia/Shanghai"));  // +8, no daylight saving
        engine::LogSink::SetCaptor([this](std::string_view l) {
            // Guards the lines against log calls from a thread other than the test's; CountLines
            // takes the same lock.
            std::lock_guard lock(mutex);
            lines.emplace_back(l);
        });
    }
    void TearDown() override {
        engine::LogSink::SetCaptor({});
        // Zone and source are static state that would otherwise carry over into later tests.
        TimeManager::SetTimeZone("");
        TimeManager::SetTimeSourceUrl(TimeManager::kDefaultTimeSourceUrl);
    }
    int CountLines(std::string_view part) {
        std::lock_guard lock(mutex);
        int n = 0;
        // Adds one per matching line, however often the text occurs within it.
        for (auto& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Offsets are taken off first and the zone's 8 hours added: 22:04:05 at -0500 is 03:04:05 GMT on
// the next day, hence 11:04:05 local time. Trailing text, a weekday that contradicts the date and
// a field out of range each reject the whole header.
TEST_F(TimeManagerTest, DateHeadersOfBothFormsGiveTheInstantInLocalTime) {
    const std::pair<const char*, std::optional<DateTime>> cases[] = {
        {"Wed, 23 Dec 2026 03:04:05 GMT", At(2026, 12, 23, 11, 4, 5)},
        {"Wed, 23 Dec 2026 11:04:05 +0800", At(2026, 12, 23, 11, 4, 5)},
        {"Wed, 23 Dec 2026 11:04:05 GMT+0800", At(2026, 12, 23, 11, 4, 5)},
        {"Tue, 22 Dec 2026 22:04:05 -0500", At(2026, 12, 23, 11, 4, 5)},
        {"2026-12-23 11:04:05", At(2026, 12, 23, 11, 4, 5)},  // a plain local date text
        {"not a date at all", std::nullopt},
        {"Thu, 23 Dec 2026 03:04:05 GMT", std::nullopt},  // wrong weekday
        {"Wed, 23 Dec 2026 03:04:05 GMT trailing", std::nullopt},
        {"", std::nullopt},
        {"Fri, 31 Dec 9999 23:59:59 GMT", std::nullopt},  // well formed, but no plausible network time
        {"0001-01-01 00:00:00", std::nullopt},
        {"Wed, 23 Dec 2026 11:04:0-::0800", std::nullopt},
        {"Wed, 32 Dec 2026 03:04:05 GMT", std::nullopt},
        {"Wed, 23 Dec 2026 24:04:05 GMT", std::nullopt},
        {"Wed, 23 Dec 2026 03:04:05 +9999", std::nullopt},
    };
    for (auto& [header, expected] : cases) {
        SCOPED_TRACE(header);
        auto got = TimeManager::ParseDateHeader(header);
        EXPECT_EQ(got.has_value(), expected.has_value());
        if (got && expected) {
            EXPECT_EQ(got->ToString(), expected->ToString());
        }
    }
}

// Both dashes and slashes are accepted, but not mixed in one date. February 29 passes for 2028, a
// leap year, and fails for 2026. The year 9999 is valid here although the header parser refuses
// it, because this check concerns shape and range, not plausibility.
TEST(DateTexts, OnlyTheStoredShapeWithEveryFieldInRangeIsADate) {
    const std::pair<const char*, std::optional<DateTime>> cases[] = {
        {"2026-12-23 03:04:05", At(2026, 12, 23, 3, 4, 5)},
        {"2026/12/23 03:04:05", At(2026, 12, 23, 3, 4, 5)},
        {"2028-02-29 00:00:00", At(2028, 2, 29)},
        {"0001-01-01 00:00:00", DateTime::MinValue()},
        {"9999-12-31 23:59:59", At(9999, 12, 31, 23, 59, 59)},
        {"2026-02-29 00:00:00", std::nullopt},
        {"2026-13-01 00:00:00", std::nullopt},
        {"2026-12-23 24:00:00", std::nullopt},
        {"2026-12-23 12:60:00", std::nullopt},
        {"2026-12-23 12:00:?9", std::nullopt},  // once a NaN inside the date library
        {"2026-12/23 12:00:00", std::nullopt},
        {"99999-01-01 00:00:00", std::nullopt},
        {"0000-01-01 00:00:00", std::nullopt},
        {"2026-12-23 12:00:00 ", std::nullopt},
        {"2026-12-23", std::nullopt},
    };
    for (auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateTime::Parse(text), expected);
    }
}

TEST(TimeTexts, SecondCountsAndDayHourMinuteTexts) {
    EXPECT_EQ(TimeManager::ConvertSecondsToHmsTimeString(59), "00:59");
    EXPECT_EQ(TimeManager::ConvertSecondsToHmsTimeString(3599), "59:59");
    EXPECT_EQ(TimeManager::ConvertSecondsToHmsTimeString(3600), "01:00:00");
    // Hours run on past a day: 90000 / 3600 is 25.
    EXPECT_EQ(TimeManager::ConvertSecondsToHms(90000), "25:00:00");
    EXPECT_EQ(TimeManager::ConvertSecondsToDHM(0, "天|时|分"), "00天00时00分");
    // With three unit names each follows its own number, and the 59 leftover seconds are dropped.
    EXPECT_EQ(TimeManager::ConvertSecondsToDHM(2 * 86400 + 5 * 3600 + 30 * 60 + 59, "天|时|分"), "02天05时30分");
    // 3661 s is one hour, one minute and one second, shown as days, hours and minutes. An empty
    // format falls back to colons, and a format without bars becomes the separator.
    EXPECT_EQ(TimeManager::ConvertSecondsToDHM(3661, ""), "00:01:01");
    EXPECT_EQ(TimeManager::ConvertSecondsToDHM(3661, "-"), "00-01-01");
}

TEST(TimeCalendar, WeekRunsMondayToSundayKeepingTheTimeOfDay) {
    DateTime sunday = At(2026, 12, 27, 10, 30);
    // Sunday closes the week, so its Monday lies six days back, not one day ahead.
    EXPECT_EQ(TimeManager::GetMondayDate(sunday), At(2026, 12, 21, 10, 30));
    EXPECT_EQ(TimeManager::GetSundayDate(sunday), sunday);
    DateTime wednesday = At(2026, 12, 23, 8);
    EXPECT_EQ(TimeManager::GetMondayDate(wednesday), At(2026, 12, 21, 8));
    EXPECT_EQ(TimeManager::GetSundayDate(wednesday), At(2026, 12, 27, 8));
    DateTime monday = At(2026, 12, 21);
    EXPECT_EQ(TimeManager::GetMondayDate(monday), monday);
}

TEST_F(TimeManagerTest, LeftTimeCountsWholeSecondsToTheEndAndNeverBelowZero) {
    // The 400 ms make the truncation visible: the gap to 12:01:30 is 89.6 s, and rounding would
    // give 90.
    TimeManager::SetNow(At(2026, 12, 23, 12).AddMilliseconds(400));
    EXPECT_EQ(TimeManager::GetLeftTime("2026-12-23 11:59:00"), 0);
    EXPECT_EQ(TimeManager::GetLeftTime("2026-12-23 12:01:30"), 89);  // 89.6 s truncated
    EXPECT_EQ(TimeManager::GetLeftTime("2026/12/24 12:00:00"), 86399);
    EXPECT_EQ(TimeManager::GetLeftTime(""), 0);
    // An empty end time counts as none and stays silent; the malformed one below also gives 0 but
    // logs a line.
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(TimeManager::GetLeftTime("24.12.2026 12:00"), 0);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(TimeManagerTest, TimeStampsAreLocalTimeOfEpochMilliseconds) {
    EXPECT_EQ(TimeManager::GetTime(std::int64_t{0}).ToString(), "1970-01-01 08:00:00");
    // 1700000000 s is 22:13:20 UTC on November 14, so the 8 hours carry it into the next day. The
    // 123 ms are kept.
    EXPECT_EQ(TimeManager::GetTime(std::int64_t{1700000000123}), At(2023, 11, 15, 6, 13, 20).AddMilliseconds(123));
    EXPECT_EQ(TimeManager::GetTime("1700000000000"), At(2023, 11, 15, 6, 13, 20));
    auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    auto stamp = TimeManager::GetNowTimeStamp();
    EXPECT_GE(stamp, before);
    EXPECT_LT(stamp - before, 1000);
    EXPECT_EQ(TimeManager::GetTime(stamp).Date(), TimeManager::GetToday());
}

TEST_F(TimeManagerTest, PollsTheSourceEverySecondOfRealTimeAndFallsBackToTheDeviceClock) {
    testing_support::LocalServer server;
    std::atomic<int> requests{0};
    std::mutex headerMutex;
    std::string dateHeader = "Wed, 23 Dec 2026 03:04:05 GMT";
    // The handler runs on a server thread, which is why the header has a mutex and the counter is
    // atomic.
    server.server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(headerMutex);
        if (!dateHeader.empty()) res.set_header("Date", dateHeader);
        res.set_content("ok", "text/plain");
        ++requests;
    });
    server.Start();
    TimeManager::SetTimeSourceUrl(server.Url("/"));
    engine::Time::SetTimeScale(0);  // the wait is real time, not game time

    TimeManager::Instance()->Init();
    // Init doesn't wait for an answer, so until the first one arrives Now follows the device
    // clock.
    DateTime device = TimeManager::Now();
    EXPECT_LT(std::chrono::abs(device - TimeManager::DeviceNow()), std::chrono::seconds(2));
    ASSERT_TRUE(PumpUntil([] { return TimeManager::Now() == At(2026, 12, 23, 11, 4, 5); }));
    EXPECT_EQ(TimeManager::Today(), At(2026, 12, 23));

    // The next poll comes one second of frames later.
    int frameOfFirst = engine::Time::frameCount();
    {
        std::lock_guard lock(headerMutex);
        dateHeader = "Wed, 23 Dec 2026 12:00:00 +0800";
    }
    ASSERT_TRUE(PumpUntil([] { return TimeManager::Now() == At(2026, 12, 23, 12); }));
    EXPECT_GE(engine::Time::frameCount() - frameOfFirst, 60);
    // Exactly two: one request for each header seen so far.
    EXPECT_EQ(requests.load(), 2);

    {
        std::lock_guard lock(headerMutex);
        // An empty string makes the handler send no Date of its own, which leads to the fallback
        // and its log line.
        dateHeader.clear();
    }
    ASSERT_TRUE(PumpUntil([&] { return CountLines("DATE is null") == 1; }));
    EXPECT_LT(std::chrono::abs(TimeManager::Now() - TimeManager::DeviceNow()), std::chrono::seconds(2));

    // Unreachable: the device clock again, and the polling goes on.
    TimeManager::SetNow(At(2000, 1, 1));
    // Nothing is expected to listen on this port, so the connection fails. The year 2000 set just
    // before acts as a marker: once it is gone, the fallback has replaced it.
    TimeManager::SetTimeSourceUrl("http://127.0.0.1:1/");
    ASSERT_TRUE(PumpUntil([] { return TimeManager::Now().Year() != 2000; }));
    EXPECT_LT(std::chrono::abs(TimeManager::Now() - TimeManager::DeviceNow()), std::chrono::seconds(2));
    EXPECT_EQ(CountLines("cannot be reached"), 1);
}

// A Date header `offset` away from the device clock.
std::string DateHeaderIn(std::chrono::hours offset) {
    // Flooring to whole seconds matters, since %S would print a fraction for a finer time point.
    return date::format("%a, %d %b %Y %H:%M:%S GMT",
                        date::floor<std::chrono::seconds>(std::chrono::system_clock::now() + offset));
}

// Frames as fast as a headless run makes them, for `span` of real time.
void RunFlatOut(std::chrono::milliseconds span) {
    // Each frame claims 1/60 s but takes far less, so game time races ahead of real time; checks
    // paced by frames would come much too often here.
    for (auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end;)
        engine::Loop::Frame(1.f / 60);
}

TEST_F(TimeManagerTest, NowRunsOnWhileACheckHangsNeverGoesBackAndChecksComeOnceASecondOfRealTime) {
    testing_support::LocalServer server;
    // Keeps the server from closing the connection after a few requests, as the test expects it to
    // be reused.
    server.server.set_keep_alive_max_count(100);
    // Past the 1 s between checks (a slow build included), short enough not to hold the server open long.
    server.server.set_keep_alive_timeout(2);
    // Hides the fixture's mutex of the same name; this one guards the two lists below.
    std::mutex mutex;
    std::vector<std::string> methods;
    std::vector<int> ports;
    server.server.Get("/", [&](const httplib::Request& req, httplib::Response& res) {
        // Set under the lock but used after it, so the stall doesn't hold the mutex and count()
        // can still see the second request while its answer is pending.
        std::size_t n;
        {
            std::lock_guard lock(mutex);
            methods.push_back(req.method);
            ports.push_back(req.remote_port);
            n = methods.size();
        }
        if (n == 2) server.Stall(std::chrono::milliseconds(1500));
        // The second answer is a day behind the first: Now must not follow it back.
        res.set_header("Date", DateHeaderIn(std::chrono::hours(n == 2 ? -24 : 24)));
        res.set_content("a page that a check does not need", "text/plain");
    });
    server.Start();
    auto count = [&] {
        std::lock_guard lock(mutex);
        return methods.size();
    };
    TimeManager::SetTimeSourceUrl(server.Url("/"));
    TimeManager::Instance()->Init();
    // The header is 24 hours ahead; asking for 23 leaves an hour of slack.
    ASSERT_TRUE(PumpUntil([] { return TimeManager::Now() > TimeManager::DeviceNow().AddSeconds(23 * 3600); }));

    RunFlatOut(std::chrono::milliseconds(300));  // thousands of frames, a fraction of a second
    // 300 ms is less than the second between checks, however many frames ran.
    EXPECT_EQ(count(), 1u);

    ASSERT_TRUE(PumpUntil([&] { return count() == 2; }));  // the second check hangs 1.5 s
    DateTime before = TimeManager::Now();
    RunFlatOut(std::chrono::milliseconds(500));
    // Now has to advance by itself while the answer is outstanding; 400 of the 500 ms allows for
    // timing noise.
    EXPECT_GE(TimeManager::Now() - before, std::chrono::milliseconds(400));

    DateTime last = TimeManager::Now();
    bool backwards = false;
    // The condition is evaluated repeatedly during the wait, so it also samples Now and remembers
    // any step back, including one caused by the late second answer.
    ASSERT_TRUE(PumpUntil([&] {
        backwards = backwards || TimeManager::Now() < last;
        last = TimeManager::Now();
        return count() == 3;
    }));
    EXPECT_FALSE(backwards);
    // The second answer was 48 hours behind the first; following it would have put Now a day
    // behind the device.
    EXPECT_GT(TimeManager::Now(), TimeManager::DeviceNow().AddSeconds(23 * 3600));
    std::lock_guard lock(mutex);
    EXPECT_EQ(methods, (std::vector<std::string>{"HEAD", "HEAD", "HEAD"}));
    // The same client port on two requests means the same TCP connection.
    EXPECT_EQ(ports[0], ports[1]);  // one connection, kept
}

TEST_F(TimeManagerTest, AGarbageDateIsLoggedOnceAndTheChecksBackOff) {
    testing_support::LocalServer server;
    std::atomic<int> requests{0};
    server.server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Date", "Fri, 31 Dec 9999 23:59:59 GMT");
        ++requests;
    });
    server.Start();
    TimeManager::SetTimeSourceUrl(server.Url("/"));
    TimeManager::Instance()->Init();
    const DateTime start = TimeManager::Now();
    // Checks at 0, 2 and 6 s with the backoff; every second (four by now) without it.
    PumpUntil([] { return false; }, std::chrono::milliseconds(3500));
    // After 3.5 s only the checks at 0 and 2 s have happened. The wait's condition is never true,
    // so it runs its full length and its result is ignored.
    EXPECT_EQ(requests.load(), 2);
    // One line for two bad answers: a repeat of the failure isn't logged again.
    EXPECT_EQ(CountLines("not a plausible date"), 1);
    // Accepting the header would have thrown Now to the year 9999; it has only moved on by the
    // time waited.
    EXPECT_LT(TimeManager::Now() - start, std::chrono::seconds(5));
}

}  // namespace
