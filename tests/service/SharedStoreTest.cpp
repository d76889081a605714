// Several processes on one PostgreSQL database: what one commits, the others read, whatever they kept.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "service/Store.h"
#include "tests/service/PgSchema.h"

namespace {

// A test's schema, and stores on it as separate processes would open them.
class SharedStore : public service_test::PgSchema {
public:
    using PgSchema::PgSchema;
    std::unique_ptr<service::Store> Open() {
        return service::OpenStore(url(), [this](const std::string& line) { log.push_back(line); });
    }
    std::vector<std::string> log;
};

std::vector<service::PlayerId> Ids(const std::vector<service::BoardRow>& rows) {
    std::vector<service::PlayerId> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
}

// A handler marked as only reading runs in a read-only transaction: on the shared database a write in it
// fails the whole transaction rather than committing outside the player's row lock.
TEST(PgRead, AWriteInAReadFailsAndChangesNothing) {
    SharedStore shared("PgRead.AWriteInAReadFailsAndChangesNothing");
    if (shared.url().empty()) GTEST_SKIP() << shared.why();
    auto& log = shared.log;
    const auto store = shared.Open();
    ASSERT_NE(store, nullptr);
    const service::PlayerId id = store->PlayerOfDevice("device", 1).value_or(0);
    ASSERT_NE(id, 0);
    std::optional<service::Player> seen;
    EXPECT_TRUE(store->Read([&](service::StoreTx& tx) { seen = tx.FindPlayer(id); }));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->id, id);
    EXPECT_FALSE(store->Read([&](service::StoreTx& tx) { tx.Credit(id, 500, "test", 2); }));
    std::int64_t balance = -1;
    EXPECT_TRUE(store->Read([&](service::StoreTx& tx) { balance = tx.Balance(id); }));
    EXPECT_EQ(balance, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("read-only"), std::string::npos) << log.back();
}

// A leaderboard one process read and keeps is read again once another process changed any board, and only
// then: a better score, a new name, a withdrawal, a player gone.
TEST(PgBoards, AKeptLeaderboardFollowsEveryChangeAnotherProcessCommits) {
    SharedStore shared("PgBoards.AKeptLeaderboardFollowsEveryChangeAnotherProcessCommits");
    if (shared.url().empty()) GTEST_SKIP() << shared.why();
    const auto reader = shared.Open(), writer = shared.Open();
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(writer, nullptr);
    const service::PlayerId a = writer->PlayerOfDevice("a", 1).value_or(0), b = writer->PlayerOfDevice("b", 1).value_or(0);
    const auto write = [&](auto change) { ASSERT_TRUE(writer->Transact(change)); };
    const auto boards = [&] {
        service::RankBoards read;
        EXPECT_TRUE(reader->Read([&](service::StoreTx& tx) { read = tx.Boards("W2", "W1", 10); }));
        return read;
    };
    write([&](service::StoreTx& tx) { tx.RecordScore(a, "W2", 100, 2); });
    EXPECT_EQ(Ids(boards().week), std::vector<service::PlayerId>{a});

    write([&](service::StoreTx& tx) { tx.RecordScore(b, "W2", 300, 3); });
    EXPECT_EQ(Ids(boards().week), (std::vector<service::PlayerId>{b, a}));
    EXPECT_EQ(Ids(boards().best), (std::vector<service::PlayerId>{b, a}));

    write([&](service::StoreTx& tx) { tx.RecordScore(a, "W2", 500, 4); });
    EXPECT_EQ(Ids(boards().week), (std::vector<service::PlayerId>{a, b}));

    write([&](service::StoreTx& tx) { tx.SetProfile(b, "新名字", "pic.png"); });
    EXPECT_EQ(boards().week.at(1).name, "新名字");

    write([&](service::StoreTx& tx) {
        tx.Credit(b, 700, "test", 5);
        tx.Credit(b, -700, "withdraw", 6);
    });
    ASSERT_EQ(Ids(boards().withdraw), std::vector<service::PlayerId>{b});
    EXPECT_EQ(boards().withdraw[0].value, 700);

    write([&](service::StoreTx& tx) { tx.DeletePlayer(a); });
    EXPECT_EQ(Ids(boards().week), std::vector<service::PlayerId>{b});
    EXPECT_TRUE(shared.log.empty()) << shared.log.front();
}

}  // namespace
