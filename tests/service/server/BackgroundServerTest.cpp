/*
 * Runs a background server and a second game service on one database file and checks that they see
 * the same player. The second service logs a device in, credits it and issues an account ticket;
 * the ticket then opens a session over HTTP on the background server, which must report the
 * credited balance.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include "service/server/BackgroundServer.h"
#include "tests/service/server/ServedService.h"

namespace {
using nlohmann::json;

// The background server beside another service on the same storage, as the game process runs it beside
// the host's: one set of players, one ledger, one ticket key.
TEST(BackgroundServer, ServesTheAccountServiceOnTheStorageItShares) {
    const auto dir = service_test::FreshTestDir("bp-background-");
    service::Options options;
    options.dbPath = (dir / "service.db").string();
    options.log = [](const std::string&) {};
    {
        service::BackgroundServer background(options);
        const std::string url = background.Url();
        ASSERT_TRUE(url.starts_with("http://127.0.0.1:")) << url;

        // Set after the background server is built: the hooks are needed only by the service that
        // makes the test credit.
        options.testHooks = true;
        service::GameService beside(options);
        const std::string uid = beside.Login("device-1");
        beside.Handle(uid, "testCredit", {{"milli", 1230}}, "");
        const std::string ticket = beside.Handle(uid, "getAccountTicket", json::object(), "").data["ticket"];

        httplib::Client client(url);
        const auto post = [&](const json& envelope) {
            auto res = client.Post("/account", envelope.dump(), "application/json;charset=utf-8");
            return res && res->status == 200 ? json::parse(res->body, nullptr, false) : json();
        };
        const json login = post({{"action", "login"}, {"playerid", 0}, {"uid", uid}, {"ticket", ticket}});
        ASSERT_EQ(login["ec"], 0) << login;
        // The wanted fields go as a JSON array written into a string. The 1230 milli credited come
        // back as 123 hundredths.
        const json data = post({{"action", "getPlayerData"}, {"token", login["token"]}, {"info", R"(["totalcash"])"}});
        EXPECT_EQ(data["data"]["totalcash"], 123) << data;
    }
    // The block above has ended both services, so neither still uses the database file.
    std::filesystem::remove_all(dir);
}

}  // namespace
