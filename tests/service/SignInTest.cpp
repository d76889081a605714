// The host's daily sign-in: one a day as the service's zone counts days, reported by the game configuration,
// and none once the series is complete.
#include "service/GameService.h"
#include "tests/service/ServiceFixture.h"

namespace service_test {
namespace {
namespace status = service::status;

class SignInTest : public ServiceTest {
protected:
    // (sign_today, sign_finish) of the game configuration.
    std::pair<bool, bool> Reported(const std::string& uid) {
        const nlohmann::json info = Read(uid, "requestGameInfo").data;
        return {info["sign_today"].get<bool>(), info["sign_finish"].get<bool>()};
    }
};

TEST_P(SignInTest, OneADayAtLocalMidnightUntilTheSeriesIsComplete) {
    const std::string uid = Start(R"({"signIn": {"days": 2}})").Login("device");
    EXPECT_EQ(Reported(uid), std::pair(false, false));

    const service::Answer first = Call(uid, "signIn", {}, "sign-1");
    ASSERT_EQ(first.status, status::kDone) << first.msg;
    EXPECT_EQ(Call(uid, "signIn", {}, "sign-1").data, first.data);  // a retry is the same sign-in
    EXPECT_EQ(Reported(uid), std::pair(true, false));

    now_ += 11 * kHourMs + 59 * 60 * kSecondMs;  // 23:59 local, 15:59 UTC
    const service::Answer again = Call(uid, "signIn");
    EXPECT_EQ(again.status, status::kRefused);
    EXPECT_FALSE(again.msg.empty());

    now_ += 2 * 60 * kSecondMs;  // 00:01 local: a new day, though not in UTC
    EXPECT_EQ(Reported(uid), std::pair(false, false));
    ASSERT_EQ(Call(uid, "signIn").status, status::kDone);
    EXPECT_EQ(Reported(uid), std::pair(true, true));

    now_ += kDayMs;
    EXPECT_EQ(Reported(uid), std::pair(false, true));
    EXPECT_EQ(Call(uid, "signIn").status, status::kRefused);
}

INSTANTIATE_TEST_SUITE_P(, SignInTest, OnEachStore(), StoreName);

}  // namespace
}  // namespace service_test
