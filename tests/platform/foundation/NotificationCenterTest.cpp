/*
 * Checks the default notification centre through observers that the tests register on it. Each
 * observer is a callback under a name, with an optional sender filter and an optional owner, and
 * it is held by an ObserverToken. A post calls the matching observers at once and in registration
 * order, and the userInfo values it carries reach them as the same objects. An observer stops
 * being called once its token is removed, reset or destroyed, or its owner is removed, and this
 * holds even during a post. Tokens are also used after relaunch has replaced the centre.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FreshServices.hpp"

using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;

namespace {

class NotificationCenterTest : public testsupport::FreshServices {};

TEST_F(NotificationCenterTest, DeliversSynchronouslyInRegistrationOrderWithFilters) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    int sender = 0;
    int other = 0;
    ObserverToken a = center.addObserver("updateAreaUnit", nullptr,
                                         [&](const Notification&) { calls.push_back("a"); });
    // b filters on the address of sender, so only a post that passes that same pointer calls it.
    ObserverToken b = center.addObserver("updateAreaUnit", &sender,
                                         [&](const Notification&) { calls.push_back("b"); });
    ObserverToken c = center.addObserver("updateAreaUnit", nullptr,
                                         [&](const Notification&) { calls.push_back("c"); });
    // d is never called in this test: a post reaches only observers of exactly its name.
    ObserverToken d = center.addObserver("updateDistanceUnit", nullptr,
                                         [&](const Notification&) { calls.push_back("d"); });

    center.post("updateAreaUnit");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));  // b wants only `sender`
    calls.clear();
    center.post("updateAreaUnit", &sender);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    calls.clear();
    // Posting &other, a different address, skips b just as posting no sender does, while a and c,
    // with no filter, hear every sender.
    center.post("updateAreaUnit", &other);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(NotificationCenterTest, CarriesObjectsInUserInfo) {
    struct Shape {
        int id;
    };
    auto shape = std::make_shared<Shape>(Shape{7});
    std::shared_ptr<Shape> received;
    ObserverToken t = NotificationCenter::defaultCenter().addObserver(
        "NOTIFICATION_UPDATE_MEASUREMENT", nullptr, [&](const Notification& n) {
            // any_cast throws std::bad_any_cast unless the stored type is exactly
            // shared_ptr<Shape>, so this key and type must match what post is given below.
            received = std::any_cast<std::shared_ptr<Shape>>(n.userInfo.at("measurement"));
        });
    NotificationCenter::defaultCenter().post("NOTIFICATION_UPDATE_MEASUREMENT", nullptr,
                                             {{"measurement", shape}});
    EXPECT_EQ(received, shape);  // the same object, not a copy
}

TEST_F(NotificationCenterTest, NeverCallsAnObserverAfterItsRemoval) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int owner = 0;
    int byToken = 0, byReset = 0, byOwner1 = 0, byOwner2 = 0, byScope = 0, kept = 0;
    ObserverToken t1 = center.addObserver("n", nullptr, [&](const Notification&) { ++byToken; });
    ObserverToken t2 = center.addObserver("n", nullptr, [&](const Notification&) { ++byReset; });
    ObserverToken t3 = center.addObserver(
        "n", nullptr, [&](const Notification&) { ++byOwner1; }, &owner);
    ObserverToken t4 = center.addObserver(
        "m", nullptr, [&](const Notification&) { ++byOwner2; }, &owner);
    {
        // scoped's destructor at the closing brace removes this observer, so byScope stays at the
        // 1 from this post.
        ObserverToken scoped =
            center.addObserver("n", nullptr, [&](const Notification&) { ++byScope; });
        center.post("n");
    }
    ObserverToken t5 = center.addObserver("n", nullptr, [&](const Notification&) { ++kept; });
    center.removeObserver(t1);
    t2.reset();
    // Removing by owner drops both t3 and t4, across the names n and m.
    center.removeObserver(&owner);

    // After these two posts, byToken, byReset, byOwner1 and byScope keep the 1 from the first
    // post, kept reaches 1 from this post, and byOwner2 stays 0.
    center.post("n");
    center.post("m");
    EXPECT_EQ(byToken, 1);
    EXPECT_EQ(byReset, 1);
    EXPECT_EQ(byOwner1, 1);
    EXPECT_EQ(byOwner2, 0);
    EXPECT_EQ(byScope, 1);
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(t1.isActive());
    EXPECT_FALSE(t3.isActive());
    EXPECT_TRUE(t5.isActive());
}

TEST_F(NotificationCenterTest, RemovalDuringAPostTakesEffectAtOnce) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int laterCalls = 0, addedCalls = 0;
    ObserverToken later;
    ObserverToken added;
    // first is registered before later, so it runs first and can reset later and add a new
    // observer in the middle of the post.
    ObserverToken first = center.addObserver("n", nullptr, [&](const Notification&) {
        later.reset();
        added = center.addObserver("n", nullptr, [&](const Notification&) { ++addedCalls; });
    });
    later = center.addObserver("n", nullptr, [&](const Notification&) { ++laterCalls; });

    center.post("n");
    EXPECT_EQ(laterCalls, 0);  // removed by the first observer before its turn
    EXPECT_EQ(addedCalls, 0);  // added during the post: not called for it
    // Resetting first stops it adding yet another observer on the next post, so addedCalls counts
    // only the one added during the first post.
    first.reset();
    center.post("n");
    EXPECT_EQ(addedCalls, 1);
}

TEST_F(NotificationCenterTest, TokensOutlivingTheCentreAreHarmless) {
    int calls = 0;
    ObserverToken t = NotificationCenter::defaultCenter().addObserver(
        "n", nullptr, [&](const Notification&) { ++calls; });
    relaunch();  // installs a new centre; the old one is gone
    NotificationCenter::defaultCenter().post("n");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t.isActive());
    // reset also runs on this token from the old centre, after that centre has been replaced.
    t.reset();
}

}  // namespace
