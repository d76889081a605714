#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Event.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(Event, HandlersChangingTheListDuringARaiseAffectTheNextRaise) {
    Event<int> ev;
    std::vector<std::string> calls;
    int key = 0;
    ev.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev.Remove(&key);
        ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); }, &key);
    ev(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
    calls.clear();
    ev(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "late2"}));
}

TEST(Event, RemoveTakesTheLastMatchAndIgnoresAbsent) {
    Event<> ev;
    std::string order;
    int k = 0;
    ev.Add([&] { order += "1"; }, &k);
    ev.Add([&] { order += "2"; }, &k);
    ev.Remove(&k);
    ev.Remove(static_cast<const void*>(&order));
    ev();
    EXPECT_EQ(order, "1");
}

TEST(MainThread, PostsFromOtherThreadsRunAtTheNextFrameInOrder) {
    std::vector<int> got;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) MainThread::Post([&got, i] { got.push_back(i); });
    });
    t.join();
    EXPECT_TRUE(got.empty());
    Loop::Frame(0.016f);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
}

TEST(Random, SeedReplaysAndRangesHold) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::Range(0, 7));
    Random::Seed(42);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::Range(0, 7), first[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(-1.f, 1.f);
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
}

}  // namespace
