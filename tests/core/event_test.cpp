/*
 * Pins down the contract of Event: handlers run in subscription order, and a raise works on the
 * list as it stood at its start. Subscribing returns a token that removes one handler, while an
 * optional owner pointer removes a group at once.
 */
#include "core/event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lantern {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, HandlersRunInTheOrderAddedAndRaisingWithoutAnyIsHarmless) {
    Event<int> e;
    e.raise(1);
    std::vector<std::string> calls;
    e.subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.raise(7);
    EXPECT_THAT(calls, ElementsAre("a7", "b7"));
}

TEST(EventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Event<> e;
    std::vector<std::string> calls;
    // Declared first and captured by reference, since a handler's token is known only after
    // subscribe() returns.
    Event<>::Token self = 0, other = 0;
    self = e.subscribe([&] {
        calls.push_back("self");
        e.unsubscribe(self);
        e.unsubscribe(other);
        e.subscribe([&] { calls.push_back("late"); });
    });
    other = e.subscribe([&] { calls.push_back("other"); });
    e.raise();
    // The raise in progress keeps the list it started with.
    EXPECT_THAT(calls, ElementsAre("self", "other"));
    calls.clear();
    e.raise();
    EXPECT_THAT(calls, ElementsAre("late"));
}

TEST(EventTest, OwnerDropsAllItsHandlersAndTokensStayUnique) {
    Event<> e;
    int owner = 0, count = 0;
    e.subscribe([&] { ++count; }, &owner);
    // Adds 10 where the owned handlers add 1, so a total of 10 shows that this one alone ran.
    const auto kept = e.subscribe([&] { count += 10; });
    e.subscribe([&] { ++count; }, &owner);
    EXPECT_EQ(e.unsubscribeOwner(&owner), 2);
    // A null owner matches nothing, not even handlers subscribed without an owner.
    EXPECT_EQ(e.unsubscribeOwner(nullptr), 0);
    e.raise();
    EXPECT_EQ(count, 10);
    EXPECT_TRUE(e.unsubscribe(kept));
    EXPECT_FALSE(e.unsubscribe(kept));
    EXPECT_FALSE(e.hasSubscribers());
    e.clear();
    // Clearing must not restart the numbering, or an old token could remove a newer handler.
    EXPECT_NE(e.subscribe([] {}), kept);
}

}  // namespace
}  // namespace lantern
