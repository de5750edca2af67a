// The notification centre: registration, matching by name and object, script observers.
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
    CCNotificationCenter* center = nullptr;
    CCObject* unregisterTarget = nullptr;

    void onNotice(CCObject* object)
    {
        received.push_back(object);
        if (unregisterTarget)
            center->removeAllObservers(unregisterTarget);
    }
};

class NotificationCenterTest : public NodeTest
{
  protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        center_ = new CCNotificationCenter();
    }
    void TearDown() override
    {
        center_->release();
        NodeTest::TearDown();
    }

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
    center_->postNotification("changed", &x);
    center_->postNotification("changed");
    center_->postNotification("changed", &y);
    center_->postNotification("other", &x);
    // A post without object hands the observer its own object.
    EXPECT_EQ(r.received, (std::vector<CCObject*>{&x, &x}));

    Receiver any;
    observe(&any, "changed");
    center_->postNotification("changed", &y);
    EXPECT_EQ(any.received, std::vector<CCObject*>{&y});
    EXPECT_EQ(r.received.size(), 2u);
    center_->removeAllObservers(&r);
    center_->removeAllObservers(&any);
}

TEST_F(NotificationCenterTest, OneObserverPerTargetAndName)
{
    Receiver a, b;
    observe(&a, "n");
    observe(&a, "n");
    center_->registerScriptObserver(&a, 5, "n");
    EXPECT_TRUE(center_->hasObserver(&a, "n"));
    EXPECT_FALSE(center_->hasObserver(&b, "n"));
    observe(&b, "n");
    center_->postNotification("n");
    EXPECT_EQ(a.received.size(), 1u);
    EXPECT_EQ(b.received.size(), 1u);
    center_->postNotification("nobody listens");
    EXPECT_EQ(center_->removeAllObservers(&a), 1);
    EXPECT_EQ(center_->removeAllObservers(&b), 1);
}

TEST_F(NotificationCenterTest, EachScriptObserverGetsItsOwnHandler)
{
    CCObject first, second;
    center_->registerScriptObserver(&first, 11, "score");
    center_->registerScriptObserver(&second, 22, "score");
    center_->postNotification("score");
    EXPECT_EQ(engine_->notificationHandlers, (std::vector<int>{11, 22}));

    // Outside a post the first observer of the name answers.
    EXPECT_EQ(center_->getObserverHandlerByName("score"), 11);
    EXPECT_EQ(center_->getObserverHandlerByName("missing"), -1);
    EXPECT_EQ(center_->getObserverHandlerByName(""), -1);
    EXPECT_EQ(center_->getObserverHandlerByName(nullptr), -1);

    center_->unregisterScriptObserver(&first, "score");
    engine_->notificationHandlers.clear();
    center_->postNotification("score");
    EXPECT_EQ(engine_->notificationHandlers, std::vector<int>{22});
    center_->unregisterScriptObserver(&second, "score");
    EXPECT_EQ(center_->getObserverHandlerByName("score"), -1);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringPostStillGetsThatPost)
{
    Receiver first, later;
    first.center = center_;
    first.unregisterTarget = &later;
    observe(&first, "n");
    observe(&later, "n");
    center_->postNotification("n");
    EXPECT_EQ(later.received.size(), 1u);
    EXPECT_FALSE(center_->hasObserver(&later, "n"));
    center_->postNotification("n");
    EXPECT_EQ(later.received.size(), 1u);
    EXPECT_EQ(first.received.size(), 2u);
    center_->removeAllObservers(&first);
}

TEST_F(NotificationCenterTest, RemoveAllObserversOfTargetKeepsOthersInOrder)
{
    CCObject target, other;
    center_->registerScriptObserver(&other, 1, "a");
    center_->registerScriptObserver(&target, 2, "a");
    center_->registerScriptObserver(&target, 3, "b");
    center_->registerScriptObserver(&other, 4, "b");
    center_->registerScriptObserver(&target, 5, "c");
    EXPECT_EQ(center_->removeAllObservers(&target), 3);
    EXPECT_EQ(center_->removeAllObservers(&target), 0);
    center_->postNotification("a");
    center_->postNotification("b");
    center_->postNotification("c");
    EXPECT_EQ(engine_->notificationHandlers, (std::vector<int>{1, 4}));
    center_->removeAllObservers(&other);
}

TEST_F(NotificationCenterTest, SharedCentreLivesUntilPurged)
{
    CCNotificationCenter* shared = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(CCNotificationCenter::sharedNotificationCenter(), shared);
    CCNotificationCenter::purgeNotificationCenter();
    CCNotificationCenter::purgeNotificationCenter(); // nothing left: no effect
    CCNotificationCenter* fresh = CCNotificationCenter::sharedNotificationCenter();
    EXPECT_EQ(fresh->getObserverHandlerByName("x"), -1);
    CCNotificationCenter::purgeNotificationCenter();
}

} // namespace
