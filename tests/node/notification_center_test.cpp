// The notification centre: registration, matching by name and object, script observers, the
// work its bookkeeping costs and the script handlers its observers release.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "tests/node/NodeTestSupport.h"

using namespace engine;
using nodetest::NodeTest;

namespace {

// Records the objects it receives; may unregister another observer when it receives one.
class Receiver : public CCObject
{
  public:
    std::vector<CCObject*> received;
    // Each entry is the object argument of one call, in arrival order, which may be the observer's
    // own registered object rather than the one posted.
    CCNotificationCenter* center = nullptr;
    // When set, onNotice also dereferences center, so the two must be set together; otherwise only
    // unregisterTarget needs to be null for center to stay unused.
    CCObject* unregisterTarget = nullptr;

    // The object is recorded before the removal, so an observer that removes another still counts
    // the delivery that triggered the removal.
    void onNotice(CCObject* object)
    {
        received.push_back(object);
        if (unregisterTarget)
            center->removeAllObservers(unregisterTarget);
    }
};

// Hands what it receives to a list that outlives it.
class Forwarder : public CCObject
{
  public:
    // The list is not owned: several forwarders can push into one vector, and it still holds what
    // was heard after a forwarder is destroyed.
    explicit Forwarder(std::vector<CCObject*>* into) : into(into) {}
    void onNotice(CCObject* object) { into->push_back(object); }
    std::vector<CCObject*>* into;
};

// Each test gets its own centre from SetUp. Tests remove the observers of their stack-allocated
// receivers before those receivers go out of scope.
class NotificationCenterTest : public NodeTest
{
  protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        // This is a private instance, separate from sharedNotificationCenter, so registrations
        // never leak between tests; only the shared-centre tests touch the shared one.
        center_ = new CCNotificationCenter();
    }
    void TearDown() override
    {
        // This balances the new in SetUp. The "centre released" case swaps a fresh centre into
        // center_, so this releases whichever centre is current.
        center_->release();
        NodeTest::TearDown();
    }

    // A null object means the observer matches every post of the name, whatever object it carries.
    void observe(Receiver* r, const char* name, CCObject* object = nullptr)
    {
        center_->addObserver(r, callfuncO_selector(Receiver::onNotice), name, object);
    }

    CCNotificationCenter* center_ = nullptr;
};

TEST_F(NotificationCenterTest, ObserverWithObjectFiltersPosts)
{
    Receiver r;
    CCObject x, y;
    observe(&r, "changed", &x);
    // Of the four posts, the first matches x, the second has no object and is delivered with x,
    // the third carries y and is filtered out, and the fourth has another name. That leaves {x,
    // x}.
    center_->postNotification("changed", &x);
    center_->postNotification("changed");
    center_->postNotification("changed", &y);
    center_->postNotification("other", &x);
    // A post without object hands the observer its own object.
    EXPECT_EQ(r.received, (std::vector<CCObject*>{&x, &x}));

    Receiver any;
    observe(&any, "changed");
    // The observer without an object takes y; r still has 2 entries, because y is not its object.
    center_->postNotification("changed", &y);
    EXPECT_EQ(any.received, std::vector<CCObject*>{&y});
    EXPECT_EQ(r.received.size(), 2u);
    center_->removeAllObservers(&r);
    center_->removeAllObservers(&any);
}

// Neither is held: a target deleted while registered is called no more, and an observer whose
// object was deleted hears only posts without object, given no object.
TEST_F(NotificationCenterTest, ADeletedTargetOrObjectIsReachedNoMore)
{
    std::vector<CCObject*> heard;
    // Registering does not retain the target, so the release right after it drops the count from 1
    // to 0 and destroys the target while it is still registered.
    auto* target = new Forwarder(&heard);
    center_->addObserver(target, callfuncO_selector(Forwarder::onNotice), "target", nullptr);
    target->release();
    center_->postNotification("target");
    EXPECT_TRUE(heard.empty());

    Forwarder watcher(&heard);
    auto* object = new CCObject();
    CCObject other;
    center_->addObserver(&watcher, callfuncO_selector(Forwarder::onNotice), "object", object);
    // The observed object is destroyed here. The post carrying other is not delivered, and the
    // post without an object is delivered with null instead of the dead object, giving {nullptr}.
    object->release();
    center_->postNotification("object", &other);
    center_->postNotification("object");
    EXPECT_EQ(heard, std::vector<CCObject*>{nullptr});
    center_->removeAllObservers(&watcher);
}

TEST_F(NotificationCenterTest, OneObserverPerTargetAndName)
{
    Receiver a, b;
    observe(&a, "n");
    // The repeated registration for the same target and name is refused, and so is the script
    // registration that follows. removeAllObservers returning 1 shows that only one of the three
    // took hold.
    observe(&a, "n");
    center_->registerScriptObserver(&a, 5, "n");
    EXPECT_TRUE(center_->hasObserver(&a, "n"));
    EXPECT_FALSE(center_->hasObserver(&b, "n"));
    observe(&b, "n");
    // One call each shows that the refused registrations added no extra observers for a.
    center_->postNotification("n");
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_EQ(b.received.size(), 1u);
    // Posting a name nobody observes must be a no-op.
    center_->postNotification("nobody listens");
    EXPECT_EQ(center_->removeAllObservers(&a), 1);
    EXPECT_EQ(center_->removeAllObservers(&b), 1);
}

TEST_F(NotificationCenterTest, EachScriptObserverGetsItsOwnHandler)
{
    CCObject first, second;
    // Handlers reach the engine in registration order through engine_->notificationHandlers.
    center_->registerScriptObserver(&first, 11, "score");
    center_->registerScriptObserver(&second, 22, "score");
    center_->postNotification("score");
    EXPECT_EQ(engine_->notificationHandlers, (std::vector<int>{11, 22}));

    // Outside a post the first observer of the name answers.
    EXPECT_EQ(center_->getObserverHandlerByName("score"), 11);
    // Unknown, empty and null names all answer -1, the not-found value.
    EXPECT_EQ(center_->getObserverHandlerByName("missing"), -1);
    EXPECT_EQ(center_->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center_->getObserverHandlerByName(nullptr), -1);

    // With first gone, only 22 is called; after second goes too, the name has no handler left.
    center_->unregisterScriptObserver(&first, "score");
    engine_->notificationHandlers.clear();
    center_->postNotification("score");
    EXPECT_EQ(engine_->notificationHandlers, std::vector<int>{22});
    center_->unregisterScriptObserver(&second, "score");
    EXPECT_EQ(center_->getObserverHandlerByName("score"), -1);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringPostStillGetsThatPost)
{
    // first removes later's observers from inside its own delivery; later comes after it in
    // registration order.
    Receiver first, later;
    first.center = center_;
    first.unregisterTarget = &later;
    observe(&first, "n");
    observe(&later, "n");
    // later is expected to receive the post already under way even though it was removed during
    // it, and no later post.
    center_->postNotification("n");
    EXPECT_EQ(later.received.size(), 1u);
    EXPECT_FALSE(center_->hasObserver(&later, "n"));
    center_->postNotification("n");
    EXPECT_EQ(later.received.size(), 1u);
    // first gets both posts, because removing later leaves first registered.
    EXPECT_EQ(first.received.size(), 2u);
    center_->removeAllObservers(&first);
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfTargetKeepsOthersInOrder)
{
    CCObject target, other;
    // The registrations are interleaved so that removing target's three observers must keep
    // other's 1 under "a" and 4 under "b" in place and in order.
    center_->registerScriptObserver(&other, 1, "a");
    center_->registerScriptObserver(&target, 2, "a");
    center_->registerScriptObserver(&target, 3, "b");
    center_->registerScriptObserver(&other, 4, "b");
    center_->registerScriptObserver(&target, 5, "c");
    EXPECT_EQ(center_->removeAllObservers(&target), 3);
    // A second removal finds nothing and returns 0.
    EXPECT_EQ(center_->removeAllObservers(&target), 0);
    center_->postNotification("a");
    center_->postNotification("b");
    center_->postNotification("c");
    // "c" had only target's observer, so its post calls nothing.
    EXPECT_EQ(engine_->notificationHandlers, (std::vector<int>{1, 4}));
    center_->removeAllObservers(&other);
}

TEST_F(NotificationCenterTest, SharedCentreLivesUntilPurged)
{
    CCNotificationCenter* shared = CCNotificationCenter::sharedNotificationCenter();
    // Every call returns the same instance until it is purged.
    EXPECT_EQ(CCNotificationCenter::sharedNotificationCenter(), shared);
    CCNotificationCenter::purgeNotificationCenter();
    CCNotificationCenter::purgeNotificationCenter(); // nothing left: no effect
    // After a purge, the next call makes a new, empty centre.
    CCNotificationCenter* fresh = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(fresh->getObserverHandlerByName("x"), -1);
    // The purge leaves no shared centre behind for later tests.
    CCNotificationCenter::purgeNotificationCenter();
}

// Registering, unregistering and forgetting a target look at that target's observers only,
// whatever else is registered, and many removals keep the rest in registration order.
TEST_F(NotificationCenterTest, BookkeepingCostsOnlyTheTargetsOwnObservers)
{
    // The bound of 10 examined observers per target is linear. If each of the roughly 4 × count
    // operations scanned all of the roughly 2 × count registrations, the total would grow with
    // count squared and pass the bound at the larger count.
    for (int count : {1000, 4000}) {
        // Every target's observer is removed before this array is destroyed at the end of the
        // iteration.
        std::unique_ptr<CCObject[]> targets(new CCObject[count]);
        CCObject crowd, bystander;
        // examinedObservers is a static running total, so only the difference is this iteration's
        // work.
        const unsigned long long before = CCNotificationCenter::examinedObservers();
        for (int i = 0; i < count; ++i) {
            // Handler i + 1 identifies target i in the delivery order checked below.
            center_->registerScriptObserver(&targets[i], i + 1, "n");
            // A distinct name per i gives crowd count observers, which unrelated targets'
            // bookkeeping must not walk.
            center_->registerScriptObserver(&crowd, 0, ("c" + std::to_string(i)).c_str());
            center_->registerScriptObserver(&targets[i], 0, "n"); // refused
            // bystander has no observers, so forgetting it should examine nothing of the crowd.
            CCNotificationCenter::forgetTarget(&bystander);
        }
        // Every odd target goes, half by unregistering, half by being forgotten.
        for (int i = 1; i < count; i += 2) {
            // i = 1, 5, 9, … are unregistered and i = 3, 7, 11, … are forgotten, so each way
            // removes count / 4 targets; for 1000 that is 250 each.
            if (i % 4 == 1)
                center_->unregisterScriptObserver(&targets[i], "n");
            else
                CCNotificationCenter::forgetTarget(&targets[i]);
        }
        // This removes crowd's even-numbered names, leaving count / 2 of them.
        for (int i = 0; i < count; i += 2)
            center_->unregisterScriptObserver(&crowd, ("c" + std::to_string(i)).c_str());
        const unsigned long long work = CCNotificationCenter::examinedObservers() - before;
        EXPECT_LE(work, 10ull * count) << count << " targets";

        engine_->notificationHandlers.clear();
        // Only even targets remain, with handlers 1, 3, 5, …, in registration order.
        center_->postNotification("n");
        std::vector<int> evens;
        for (int i = 0; i < count; i += 2)
            evens.push_back(i + 1);
        EXPECT_EQ(engine_->notificationHandlers, evens) << count << " targets";
        EXPECT_EQ(center_->removeAllObservers(&crowd), count / 2);
        for (int i = 0; i < count; i += 2)
            EXPECT_EQ(center_->removeAllObservers(&targets[i]), 1);
        EXPECT_EQ(center_->getObserverHandlerByName("n"), -1);
    }
}

// An observer releases its script handler when it ends, however it ends; a refused
// registration's handler is released at once unless it is the registered observer's own.
TEST_F(NotificationCenterTest, ObserversReleaseTheirHandlersWhenTheyEnd)
{
    // One target serves every case, so each case must end its observer, or the next registration
    // would be refused.
    CCObject target;
    struct Case
    {
        const char* how;
        // The centre is passed by reference so the "centre released" case can put a new centre
        // into center_.
        std::function<void(CCNotificationCenter*&)> end;
    };
    const Case cases[] = {
        {"unregistered", [&](CCNotificationCenter*& center) { center->unregisterScriptObserver(&target, "n"); }},
        {"target's observers removed", [&](CCNotificationCenter*& center) { center->removeAllObservers(&target); }},
        {"target destroyed", [&](CCNotificationCenter*&) { CCNotificationCenter::forgetTarget(&target); }},
        {"centre released",
         [&](CCNotificationCenter*& center) {
             // Releasing the last reference destroys the centre, which must release handler 7. The
             // new centre keeps center_ usable for the next case and for TearDown.
             center->release();
             center = new CCNotificationCenter();
         }},
    };
    for (const Case& c : cases) {
        center_->registerScriptObserver(&target, 7, "n");
        // Registering the observer's own handler again is refused but does not release 7, while
        // the refused 8 is released at once.
        center_->registerScriptObserver(&target, 7, "n"); // its own handler again: kept
        center_->registerScriptObserver(&target, 8, "n"); // refused
        EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{8}) << c.how;
        EXPECT_EQ(center_->getObserverHandlerByName("n"), 7) << c.how;
        c.end(center_);
        // 7 is released only when the observer ends, after 8.
        EXPECT_EQ(engine_->releasedHandlers, (std::vector<int>{8, 7})) << c.how;
        EXPECT_FALSE(center_->hasObserver(&target, "n")) << c.how;
        engine_->releasedHandlers.clear();
    }
    // A null name is refused, and its handler 9 is released at once.
    center_->registerScriptObserver(&target, 9, nullptr);
    EXPECT_EQ(engine_->releasedHandlers, std::vector<int>{9}) << "refused for want of a name";
}

// A handler ending its own observer while it runs keeps running: the handler is released
// when the post is over.
TEST_F(NotificationCenterTest, HandlerIsReleasedAfterItsOwnDelivery)
{
    // later's observer follows target's, so the post still has a delivery to make after handler 7
    // ends its own observer.
    CCObject target, later;
    struct Case
    {
        const char* how;
        std::function<void()> end;
    };
    // The lambdas capture this by reference; each iteration points it at the current shared
    // centre.
    CCNotificationCenter* center = nullptr;
    const Case cases[] = {
        {"unregistered", [&] { center->unregisterScriptObserver(&target, "n"); }},
        {"target destroyed", [&] { CCNotificationCenter::forgetTarget(&target); }},
        {"centre purged", [&] { CCNotificationCenter::purgeNotificationCenter(); }},
    };
    for (const Case& c : cases) {
        // The shared centre is purged at the end of each iteration, so every case starts from a
        // fresh, empty one.
        center = CCNotificationCenter::sharedNotificationCenter();
        center->registerScriptObserver(&target, 7, "n");
        center->registerScriptObserver(&later, 8, "n");
        std::vector<int> releasedWhileRunning;
        // When handler 7 runs, it ends its observer, and every handler then copies what has been
        // released. The copy must stay empty, so nothing, not even 7, is released during the post.
        engine_->onNotification = [&](int handler) {
            if (handler == 7)
                c.end();
            releasedWhileRunning.insert(releasedWhileRunning.end(), engine_->releasedHandlers.begin(),
                                        engine_->releasedHandlers.end());
        };
        engine_->notificationHandlers.clear();
        center->postNotification("n");
        // Cleared before the purge below, so the hook does not outlive c and releasedWhileRunning.
        engine_->onNotification = nullptr;
        EXPECT_EQ(releasedWhileRunning, std::vector<int>{}) << c.how;
        // 8 is still delivered after 7 ended its own observer, even when the centre was purged in
        // the middle of the post.
        EXPECT_EQ(engine_->notificationHandlers, (std::vector<int>{7, 8})) << c.how;
        // find is used because the purge also releases 8; only 7's presence after the post is
        // checked.
        EXPECT_NE(std::find(engine_->releasedHandlers.begin(), engine_->releasedHandlers.end(), 7),
                  engine_->releasedHandlers.end())
            << c.how;
        CCNotificationCenter::purgeNotificationCenter();
        engine_->releasedHandlers.clear();
    }
}

} // namespace
