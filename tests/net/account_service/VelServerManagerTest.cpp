// The account-service channel: the envelope and its transport, the answer's "ec", the server choice, and
// the channel's helpers (scrambler, MD5, GET form).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "net/account_service/VelRequestHelper.h"
#include "tests/net/account_service/AccountFixture.h"

namespace account_test {
namespace {

using namespace MainProject;
using ::testing::ElementsAre;

// Keeps what each callback received, in order of arrival. A test can thus tell a success, a
// failure and an answer that reached neither side, where both lists stay empty.
struct Recorder : VelHttpResponse {
    Recorder() : VelHttpResponse("Recorder") {}
    void OnSuccess(const Json& data) override { succeeded.push_back(data); }
    void OnFailed(const std::string& errMsg) override { failed.push_back(errMsg); }
    std::vector<Json> succeeded;
    std::vector<std::string> failed;
};

class Channel : public AccountFixture {};

// Json keeps members in the order they were added, so the whole chain from MakeBasePostData to the
// posted body is checked for order as well as for values.
TEST_F(Channel, TheEnvelopeIsPostedAsCompactJsonInItsMemberOrder) {
    // The version belongs to the whole process, so it is put back as soon as the envelope exists.
    // The sent number is still 2010, which shows that MakeBasePostData reads the version, not
    // Request.
    const std::string version = engine::Application::version();
    engine::Application::SetVersion("2.0.10");
    vel().data.playerId = 77;
    Json request = VelHttpRequest::helper->MakeBasePostData("probe");
    engine::Application::SetVersion(version);
    request["extra"] = "额外";
    VelServerManager::Request(request, std::make_shared<Recorder>());
    ASSERT_TRUE(Settle(1));

    const Json got = Sent("probe");
    std::vector<std::string> keys;
    // items() walks the members in stored order, and ElementsAre below compares position by
    // position, so a reordered envelope fails even when every value is right.
    for (const auto& [k, v] : got.items()) keys.push_back(k);
    EXPECT_THAT(keys, ElementsAre("action", "playerid", "packagename", "version", "channel", "extra"));
    EXPECT_EQ(got["playerid"], 77);
    EXPECT_EQ(got["packagename"], engine::Application::identifier());
    EXPECT_EQ(got["version"], 2010);
    EXPECT_EQ(got["channel"], "store");
    EXPECT_EQ(got["extra"], "额外");
    EXPECT_THAT(contentTypes, ElementsAre("application/json;charset=utf-8"));
    // The logged text is the compact dump, without spaces after colons or commas. A member added
    // to the envelope changes this line too.
    EXPECT_THAT(Logs(), testing::Contains(R"(网络请求:{"action":"probe","playerid":77,"packagename":")" +
                                          engine::Application::identifier() +
                                          R"(","version":2010,"channel":"store","extra":"额外"})"));
}

// Only an object with an "ec" reaches a callback: 0 leads to OnSuccess, another value to OnFailed.
// Answers of a different shape are dropped without calling either.
TEST_F(Channel, TheAnswersEcDecidesBetweenSuccessAndFailure) {
    struct Case {
        std::string answer;
        std::vector<std::string> succeeded, failed;
    };
    // On success the whole object is handed over, "ec" included. On failure the text comes from
    // "status": -5 becomes "-5", and a string is passed without its quotes. With no "status" the
    // "ec" itself is the text, so 3 becomes "3". A missing "ec", an array and text that is not
    // JSON give two empty lists.
    const std::vector<Case> cases = {
        {R"({"ec":0,"v":1})", {R"({"ec":0,"v":1})"}, {}},
        {R"({"ec":3,"status":-5})", {}, {"-5"}},
        {R"({"ec":3,"status":"已关闭"})", {}, {"已关闭"}},
        {R"({"ec":3})", {}, {"3"}},
        {R"({"v":1})", {}, {}},
        {R"([{"ec":0}])", {}, {}},
        {"not json", {}, {}},
    };
    // A running total, because all the cases share one fixture: the first waits for 1 sent
    // request, the last for 7.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        answers["probe"] = c.answer;
        auto recorder = std::make_shared<Recorder>();
        VelServerManager::Request(VelHttpRequest::helper->MakeBasePostData("probe"), recorder);
        ASSERT_TRUE(Settle(++sent)) << c.answer;
        std::vector<std::string> succeeded;
        // Comparing dumps rather than Json values makes member order count as well.
        for (const Json& d : recorder->succeeded) succeeded.push_back(d.dump());
        EXPECT_EQ(succeeded, c.succeeded) << c.answer;
        EXPECT_EQ(recorder->failed, c.failed) << c.answer;
    }
    // The log line follows the transport, not "ec": the first case is printed with an indent of
    // four, and the last, which is not JSON, is still logged as a success but with nothing after
    // the line break.
    EXPECT_EQ(outcomes.front(), "请求成功 action:probe \n {\n    \"ec\": 0,\n    \"v\": 1\n}");
    EXPECT_EQ(outcomes.back(), "请求成功 action:probe \n ");
}

// A failure below the answer's own "ec" goes to the same OnFailed. With an HTTP error the text is
// the status line, here "HTTP/1.1 503"; without a connection it is the transport's own message.
TEST_F(Channel, TransportFailuresReachOnFailedWithTheirText) {
    httpStatus["probe"] = 503;
    auto recorder = std::make_shared<Recorder>();
    VelServerManager::Request(VelHttpRequest::helper->MakeBasePostData("probe"), recorder);
    ASSERT_TRUE(Settle(1));
    EXPECT_THAT(recorder->failed, ElementsAre("HTTP/1.1 503"));
    EXPECT_THAT(outcomes, ElementsAre("请求失败 action:probe \n errorMsg:HTTP/1.1 503"));

    VelServerManager::serviceUrl = "http://127.0.0.1:1/account";  // nothing listens there
    // The recorder is used again, so this failure is its second entry. The message for a refused
    // connection can differ between platforms, which is why it only has to be non-empty.
    VelServerManager::Request(VelHttpRequest::helper->MakeBasePostData("probe"), recorder);
    ASSERT_TRUE(Settle(2));
    ASSERT_EQ(recorder->failed.size(), 2u);
    EXPECT_FALSE(recorder->failed[1].empty());
    EXPECT_TRUE(recorder->succeeded.empty());
}

// The failure comes from inside the Request call: it is expected before any frame has been pumped.
TEST_F(Channel, ANullRequestFailsAtOnceAndSendsNothing) {
    auto recorder = std::make_shared<Recorder>();
    VelServerManager::Request(Json(), recorder);
    EXPECT_THAT(recorder->failed, ElementsAre("requestData is null!"));
    // The condition is never true, so this pumps for the full 100 ms and gives a request sent by
    // mistake the time to arrive.
    testing_support::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_TRUE(Actions().empty());
}

// With callbacks instead of a response object, "ec" is left to the caller. The answer {"ec":4}
// would go to OnFailed in the other form, but here it arrives unchanged. The fail callback may be
// null.
TEST_F(Channel, ThePlainFormHandsOverAnyObjectWithoutReadingEc) {
    answers["probe"] = R"({"ec":4})";
    std::vector<Json> got;
    VelServerManager::Request(
        VelHttpRequest::helper->MakeBasePostData("probe"), [&](const Json& j) { got.push_back(j); }, nullptr);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got.front().dump(), R"({"ec":4})");
}

// Init looks for the entry whose package equals the application identifier, falls back to the
// first entry, and leaves the server empty when the list is empty.
TEST(VelServerChoice, TheEntryForThisPackageElseTheFirstElseNone) {
    const std::string identifier = engine::Application::identifier();
    // The entry for com.mine stands second on purpose: a choice that took the first entry every
    // time would fail the first pass.
    VelServerSetting::Instance()->servers = {{"com.other", "https://a.example/api", 1, 2},
                                             {"com.mine", "https://b.example/api", 3, 4}};
    for (const auto& [package, url] : std::vector<std::pair<std::string, std::string>>{
             {"com.mine", "https://b.example/api"}, {"com.nobody", "https://a.example/api"}}) {
        engine::Application::SetIdentifier(package);
        // The server is static and would carry over from the previous pass. Emptying it makes sure
        // that the value checked below was chosen by this Init.
        VelServerManager::server.reset();
        VelServerManager::Instance()->Init();
        ASSERT_TRUE(VelServerManager::server) << package;
        EXPECT_EQ(VelServerManager::RequestUrl(), url) << package;
    }
    // Also process-wide, so the identifier is restored for the tests that follow.
    engine::Application::SetIdentifier(identifier);

    VelServerSetting::Instance()->servers.clear();
    VelServerManager::server.reset();
    VelServerManager::Instance()->Init();
    EXPECT_FALSE(VelServerManager::server);
    // A request then fails as it chooses.
    auto recorder = std::make_shared<Recorder>();
    // Unlike the null request, this failure is waited for with pumped frames, since the choice is
    // made again while the request is being handled.
    VelServerManager::Request(Json{{"action", "probe"}}, recorder);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !recorder->failed.empty(); }));
    EXPECT_THAT(recorder->failed, ElementsAre("no account server configured"));
}

// An entry's own URL is used when it has one; an empty one makes RequestUrl return serviceUrl. The
// first expectation therefore holds only while serviceUrl is still empty.
TEST(VelServerChoice, AnEntryWithoutAUrlPostsToTheRunsAccountServiceAndNeedsOne) {
    VelServerSetting::Instance()->servers = {{"any", "", 0, 0}};
    VelServerManager::Instance()->Init();
    EXPECT_EQ(VelServerManager::RequestUrl(), "");
    VelServerManager::serviceUrl = "http://127.0.0.1:9000/account";
    EXPECT_EQ(VelServerManager::RequestUrl(), "http://127.0.0.1:9000/account");
}

// The dots are removed and the rest must be a whole number that fits an int: "2.0.10" becomes
// "2010" and then 2010. "1.0.0-beta" leaves letters, "" leaves nothing and "99999999999" is out of
// range, so all three give 0.
TEST(VelRequestHelperTest, TheVersionIsItsDigitsWithoutTheDots) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"2.0.10", 2010}, {"1.2.3", 123}, {"7", 7}, {"1.0.0-beta", 0}, {"", 0}, {"99999999999", 0}};
    for (const auto& [text, number] : cases) EXPECT_EQ(VelRequestHelper::VersionNumber(text), number) << text;
}

// Compared as dumped text, so moving a key within the list fails just as a missing key does.
TEST(VelRequestHelperTest, PlayerDataKeysInTheirOrder) {
    EXPECT_EQ(
        VelRequestHelper().MakeUserRequestDatas().dump(),
        R"(["nickname","avatarurl","totalcash","videonum","loginday","continuousloginday","totalpay","withdrawalrecord","maxlevel"])");
}

// The separator is "&" when the URL already has a "?", otherwise "?". Pairs follow in member
// order, strings without quotes and without percent-encoding.
TEST(VelChannelHelpers, CreateGetDataJoinsTheFormInItsOrder) {
    EXPECT_EQ(VelServerManager::CreateGetData("https://s/x?k=0", Json{{"a", 1}, {"b", 2}}),
              "https://s/x?k=0&a=1&b=2");
    EXPECT_EQ(VelServerManager::CreateGetData("https://s/x", Json{{"name", "值"}, {"n", 1.5}}),
              "https://s/x?name=值&n=1.5");
    // The separator is added before the form is looked at, so an empty or null form still leaves a
    // trailing "?" or "&".
    EXPECT_EQ(VelServerManager::CreateGetData("https://s/x", Json::object()), "https://s/x?");
    EXPECT_EQ(VelServerManager::CreateGetData("https://s/x?k=0", Json()), "https://s/x?k=0&");
}

// The digest is lower-case hex over the bytes of the text. The 80-digit entry is longer than MD5's
// 64-byte block and so needs more than one; the last entry covers multi-byte characters.
TEST(VelChannelHelpers, Md5OfTheReferenceVectors) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(VelServerManager::MD5Encrypt(text), digest) << text;
}

// The two directions use different keys: a request byte is XORed with length + 7 + index, an
// answer byte with 300 + index, both modulo 256. Decrypt therefore does not undo Encrypt, and the
// answer has to be built by hand.
TEST(VelChannelHelpers, TheScramblerUsesTheServersKeys) {
    // The third field is the request addend and the fourth the answer addend. 300 lies above 255,
    // so the modulo matters from the first byte: 300 % 256 is 44.
    VelServerManager::server = VelServer{"p", "u", 7, 300};
    const std::string text = R"({"名":1})";
    const auto bytes = VelServerManager::Encrypt(text, true);
    ASSERT_EQ(bytes.size(), text.size());
    Json answer = Json::array();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The text is 9 bytes long, so its first byte '{' (123) is XORed with 9 + 7 + 0 = 16 and
        // gives 107. The cast to unsigned char keeps the bytes of the multi-byte character from
        // turning negative.
        EXPECT_EQ(bytes[i], static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]) ^
                                                      ((text.size() + 7 + i) % 256)));
        answer.push_back(static_cast<unsigned char>(text[i]) ^ ((300 + i) % 256));
    }
    EXPECT_EQ(VelServerManager::Decrypt(answer.dump(), true), text);
    // With the flag off, both directions pass the bytes through unchanged, whatever keys the
    // server has.
    EXPECT_EQ(VelServerManager::Decrypt(text, false), text);
    const auto plain = VelServerManager::Encrypt(text, false);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), text);
}

}  // namespace
}  // namespace account_test
