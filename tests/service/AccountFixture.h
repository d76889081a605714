/*
 * Sets up an account service on top of the game service that Start returns, and talks to it in
 * JSON envelopes. A test calls StartAccounts first, which also logs in one player and keeps the
 * uid. Ticket then asks the game service for that player's ticket, OpenSession trades it for a
 * token, and Act sends further requests with the token. These account requests pass through Send,
 * so they share the same base members.
 */
#pragma once
// The account service beside a game service with test hooks: envelopes as the client sends them, a session
// opened with the host's ticket.
#include <memory>
#include <string>

#include "service/AccountService.h"
#include "service/AccountTickets.h"
#include "tests/service/ServiceFixture.h"

namespace service_test {

class AccountTest : public ServiceTest {
protected:
    void StartAccounts(const std::string& economy = "") {
        // Without this the old account service would still be alive while Start runs, because the
        // assignment destroys it only after the new one is built.
        accounts_.reset();
        accounts_ = std::make_unique<service::AccountService>(Start(economy, true));
        uid_ = Login("device-1");
        ASSERT_FALSE(uid_.empty());
    }

    // An answer without a ticket gives an empty string, which the login then refuses.
    std::string Ticket(const std::string& uid) {
        return Read(uid, "getAccountTicket").data.value("ticket", "");
    }
    nlohmann::json LoginWith(const std::string& uid, const std::string& ticket) {
        return Send({{"action", "login"}, {"playerid", 0}, {"uid", uid}, {"ticket", ticket}});
    }
    // Logs the player in; the session's token.
    std::string OpenSession(const std::string& uid) {
        const nlohmann::json answer = LoginWith(uid, Ticket(uid));
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. A
        // failed login returns an empty token.
        EXPECT_EQ(answer.value("ec", -1), 0) << answer;
        return answer.value("token", "");
    }

    // The envelope's base members, then the request's own.
    nlohmann::json Send(nlohmann::json members) {
        nlohmann::json envelope{{"action", ""},
                                {"playerid", 0},
                                {"packagename", "test.package"},
                                {"version", 100},
                                {"channel", "default"}};
        // A member of the request replaces the base member of the same name, so a test can send a
        // playerid of its own in place of 0.
        for (auto& [key, value] : members.items()) envelope[key] = value;
        return accounts_->Handle(envelope);
    }
    nlohmann::json Act(const std::string& token, const std::string& action, nlohmann::json members = {}) {
        if (members.is_null()) members = nlohmann::json::object();
        // Both are set after the caller's members and so win over members of the same name.
        members["action"] = action;
        members["token"] = token;
        return Send(std::move(members));
    }
    nlohmann::json PlayerData(const std::string& token) {
        // The info member is a string holding a JSON array of field names, not an array itself.
        return Act(token, "getPlayerData",
                   {{"info", R"(["totalcash","videonum","loginday","continuousloginday","totalpay","maxlevel",
                                "withdrawalrecord"])"}})["data"];
    }

    std::unique_ptr<service::AccountService> accounts_;
    std::string uid_;
};

}  // namespace service_test
