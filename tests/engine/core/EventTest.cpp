/*
 * Pins down how an event treats handlers added or removed while it is being raised, how removal by
 * key picks a handler, and how work posted from another thread waits for the main loop's next
 * frame.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Event.h"
#include "engine/core/Loop.h"
#include "engine/core/MainThread.h"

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
    // The first handler removes the second and adds a new one during this raise, yet b1 is still
    // logged and late1 is not.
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
    // No handler was added under this address, so the remaining one must survive.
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

}  // namespace
