// Touch dispatch: priorities, claiming, swallowing, standard delegates, and registration
// changes made from inside a dispatch.
#include <gtest/gtest.h>

#include <utility>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "tests/input/InputTestSupport.h"

using namespace engine;
using inputtest::log;
using inputtest::TouchRecorder;
using Log = std::vector<std::string>;

namespace {

class TouchDispatch : public testing::Test
{
  protected:
    void SetUp() override
    {
        log().clear();
        // init starts each test with a dispatcher that has no handlers.
        dispatcher.init();
        // A set walks its touches in address order: give the lower address the lower id.
        touches[0] = new CCTouch();
        touches[1] = new CCTouch();
        if (touches[1] < touches[0])
            std::swap(touches[0], touches[1]);
        for (int i = 0; i < 2; ++i)
            touches[i]->setTouchInfo(i, 10.0f * i, 20.0f * i);
    }
    void TearDown() override
    {
        dispatcher.unregisterAllDelegates();
        // The pool is drained before the releases, so handlers that were autoreleased drop their
        // hold on the recorders first.
        drainPool();
        for (CCTouch* touch : touches)
            touch->release();
        for (TouchRecorder* recorder : recorders)
            recorder->release();
    }
    // Recorders live on the heap until the handlers (autoreleased) have let them go.
    TouchRecorder& make(const char* name, bool claimAll = true)
    {
        recorders.push_back(new TouchRecorder(name, claimAll));
        return *recorders.back();
    }
    static void drainPool()
    {
        if (CCAutoreleasePool* pool = CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool())
            pool->clear();
    }
    // Sends a set of the given touches in the phase.
    void send(int phase, std::initializer_list<int> which)
    {
        CCSet* set = new CCSet();
        for (int i : which)
            set->addObject(touches[i]);
        switch (phase) {
        case kCCTouchBegan:
            dispatcher.touchSetBegan(set, nullptr);
            break;
        case kCCTouchMoved:
            dispatcher.touchSetMoved(set, nullptr);
            break;
        case kCCTouchEnded:
            dispatcher.touchSetEnded(set, nullptr);
            break;
        default:
            dispatcher.touchSetCancelled(set, nullptr);
            break;
        }
        // The set goes once it has been dispatched, but the touches live on through the fixture's
        // own references.
        set->release();
    }

    CCTouchDispatcher dispatcher;
    CCTouch* touches[2] = {};
    std::vector<TouchRecorder*> recorders;
};

TEST_F(TouchDispatch, SwallowingDelegateHidesWhatItClaimsAndPassesWhatItDeclines)
{
    TouchRecorder& front = make("front", false);
    TouchRecorder& back = make("back");
    TouchRecorder& standard = make("standard");
    front.claimIds = {0};
    dispatcher.registerTargetedDelegate(&back, 0, false);
    dispatcher.registerStandardDelegate(&standard, 0);
    dispatcher.registerTargetedDelegate(&front, -128, true);

    send(kCCTouchBegan, {0, 1});
    send(kCCTouchMoved, {0, 1});
    send(kCCTouchEnded, {0, 1});
    EXPECT_EQ(log(),
              (Log{"front began 0", "front began 1", "back began 1", "standard setBegan 1", "front moved 0",
                   "back moved 1", "standard setMoved 1", "front ended 0", "back ended 1", "standard setEnded 1"}));
    drainPool();
    // After the drain, the count is one from new plus one from the registered handler.
    EXPECT_EQ(front.retainCount(), 2u); // the registered handler holds the delegate
}

TEST_F(TouchDispatch, NonSwallowingClaimLeavesTheTouchToStandardDelegates)
{
    TouchRecorder& targeted = make("targeted");
    TouchRecorder& standard = make("standard");
    dispatcher.registerTargetedDelegate(&targeted, 0, false);
    dispatcher.registerStandardDelegate(&standard, 0);
    send(kCCTouchBegan, {0});
    send(kCCTouchCancelled, {0});
    send(kCCTouchMoved, {0}); // no longer claimed after the cancel
    // The non-swallowing claim still hands touch 0 to the standard delegate. After the cancel,
    // only the standard delegate gets the move.
    EXPECT_EQ(log(), (Log{"targeted began 0", "standard setBegan 0", "targeted cancelled 0", "standard setCancelled 0",
                          "standard setMoved 0"}));
}

TEST_F(TouchDispatch, NewestRegistrationAtEqualPriorityIsAskedFirst)
{
    TouchRecorder& first = make("first", false);
    TouchRecorder& second = make("second", false);
    TouchRecorder& later = make("later", false);
    // Lower priority values are asked first, so later, at 5, comes after both delegates at 0.
    dispatcher.registerTargetedDelegate(&later, 5, false);
    dispatcher.registerTargetedDelegate(&first, 0, false);
    dispatcher.registerTargetedDelegate(&second, 0, false);
    dispatcher.registerTargetedDelegate(&second, -9, false); // already registered: ignored
    send(kCCTouchBegan, {0});
    EXPECT_EQ(log(), (Log{"second began 0", "first began 0", "later began 0"}));

    log().clear();
    // Raising the priority value to 10 moves second behind later.
    dispatcher.changeDelegatePriority(10, &second);
    send(kCCTouchBegan, {1});
    EXPECT_EQ(log(), (Log{"first began 1", "later began 1", "second began 1"}));
}

TEST_F(TouchDispatch, UnregisteringInsideBeganTakesEffectAfterTheDispatch)
{
    static CCTouchDispatcher* current;
    current = &dispatcher;
    TouchRecorder& quitter = make("quitter", false);
    quitter.onBegan = [](TouchRecorder* self) { current->unregisterDelegate(self); };
    dispatcher.registerTargetedDelegate(&quitter, 0, false);

    send(kCCTouchBegan, {0, 1});
    EXPECT_EQ(log(), (Log{"quitter began 0", "quitter began 1"})); // both touches of the set
    drainPool();
    EXPECT_EQ(quitter.retainCount(), 1u); // handler gone afterwards
    send(kCCTouchBegan, {0});
    // The log stays at two entries, so the quitter got nothing from this touch.
    EXPECT_EQ(log().size(), 2u);
}

TEST_F(TouchDispatch, RegistrationChangesWithinOneDispatchCancelEachOther)
{
    static CCTouchDispatcher* current;
    static TouchRecorder* guest;
    current = &dispatcher;
    TouchRecorder& host = make("host", false);
    TouchRecorder& visitor = make("visitor", false);
    guest = &visitor;
    // Registers and unregisters the visitor, then unregisters and re-registers itself.
    host.onBegan = [](TouchRecorder* self) {
        current->registerTargetedDelegate(guest, 0, false);
        current->unregisterDelegate(guest);
        current->unregisterDelegate(self);
        // The four changes pair up and cancel: the visitor is never added, and the host keeps its
        // original handler at priority 0.
        current->registerTargetedDelegate(self, 50, false);
    };
    dispatcher.registerTargetedDelegate(&host, 0, false);
    send(kCCTouchBegan, {0});
    drainPool();
    EXPECT_EQ(visitor.retainCount(), 1u); // ends up not registered
    EXPECT_EQ(host.retainCount(), 2u);    // the old handler stays

    host.onBegan = nullptr;
    log().clear();
    send(kCCTouchBegan, {1});
    // The host still receives touches, through the handler it kept.
    EXPECT_EQ(log(), (Log{"host began 1"}));
}

TEST_F(TouchDispatch, UnregisterAllInsideADispatchWaitsForItsEnd)
{
    static CCTouchDispatcher* current;
    current = &dispatcher;
    TouchRecorder& a = make("a", false);
    TouchRecorder& b = make("b", false);
    a.onBegan = [](TouchRecorder*) { current->unregisterAllDelegates(); };
    dispatcher.registerTargetedDelegate(&a, 0, false);
    dispatcher.registerTargetedDelegate(&b, 1, false);
    send(kCCTouchBegan, {0});
    send(kCCTouchBegan, {1});
    // b still gets touch 0 because unregistering all waits for the end of the dispatch. Touch 1
    // then finds nobody.
    EXPECT_EQ(log(), (Log{"a began 0", "b began 0"}));
}

TEST_F(TouchDispatch, DispatchOffDropsTouchesSoClaimedOnesNeverEnd)
{
    TouchRecorder& targeted = make("targeted");
    dispatcher.registerTargetedDelegate(&targeted, 0, true);
    send(kCCTouchBegan, {0});
    dispatcher.setDispatchEvents(false);
    send(kCCTouchEnded, {0});
    dispatcher.setDispatchEvents(true);
    // The ended event is dropped while dispatch is off, so touch 0 stays claimed by targeted and
    // never ends.
    EXPECT_EQ(log(), (Log{"targeted began 0"}));
}

TEST_F(TouchDispatch, BadRegistrationsAreRejected)
{
    struct NotAnObject : CCTouchDelegate
    {
    } plain;
    // stderr is captured so the rejection message can be checked.
    testing::internal::CaptureStderr();
    dispatcher.registerTargetedDelegate(&plain, 0, true);
    dispatcher.registerStandardDelegate(nullptr, 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Touch: a touch delegate must be"), std::string::npos);
    // Unregistering null or an unregistered delegate, and changing its priority, leave the
    // dispatcher as it was.
    dispatcher.unregisterDelegate(nullptr);
    TouchRecorder& stranger = make("stranger");
    dispatcher.unregisterDelegate(&stranger);
    dispatcher.changeDelegatePriority(3, &stranger);
    send(kCCTouchBegan, {0});
    // Nothing was accepted, so the touch reaches no one.
    EXPECT_TRUE(log().empty());
}

} // namespace
