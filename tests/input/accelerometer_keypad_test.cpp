// The accelerometer path (host reading -> platform dispatcher -> engine delegate, rotated to
// the interface orientation) and the keypad registry.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/AccelerometerDispatcher.h"
#include "engine/render/CCLayer.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCKeypadDelegate.h"
#include "engine/runtime/CCKeypadDispatcher.h"
#include "engine/runtime/CCKeypadHandler.h"
#include "host/Accelerometer.h"
#include "host/Clock.h"

using namespace engine;

namespace {

// Keeps a copy of the last reading plus the pointer it arrived in, so a test can check whether
// every reading reuses one object.
struct Readings : CCAccelerometerDelegate
{
    void onAcceleration(CCAcceleration* a) override
    {
        last = *a;
        record = a;
        ++count;
    }
    CCAcceleration last;
    CCAcceleration* record = nullptr;
    int count = 0;
};

struct RotationCase
{
    const char* name;
    host::InterfaceOrientation orientation;
    double x, y;
};

// The orientation and the attached delegate live in the shared director and host singletons, so
// both are put back after each case.
class AccelerometerRotation : public testing::TestWithParam<RotationCase>
{
  protected:
    void TearDown() override
    {
        host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
        CCDirector::sharedDirector()->getAccelerometer()->attachDelegate(nullptr);
    }
};

TEST_P(AccelerometerRotation, ReadingIsTurnedToTheInterface)
{
    const RotationCase& c = GetParam();
    Readings delegate;
    CCDirector::sharedDirector()->getAccelerometer()->attachDelegate(&delegate);
    host::setStatusBarOrientation(c.orientation);
    // The manual time of 2500000 µs is where the reading's timestamp of 2.5 s comes from; real
    // time is restored before the assertions so a failing ASSERT cannot leave the clock manual.
    host::Clock::useManual(2500000);
    host::Accelerometer::shared().inject(0.1, -0.9, 0.2);
    host::Clock::useRealTime();
    ASSERT_EQ(delegate.count, 1);
    // Only x and y depend on the orientation; z and the timestamp pass through unchanged in every
    // case.
    EXPECT_DOUBLE_EQ(delegate.last.x, c.x);
    EXPECT_DOUBLE_EQ(delegate.last.y, c.y);
    EXPECT_DOUBLE_EQ(delegate.last.z, 0.2);
    EXPECT_DOUBLE_EQ(delegate.last.timestamp, 2.5);
}

// Naming each instance after its case puts the orientation in the test's name.
INSTANTIATE_TEST_SUITE_P(
    Orientations, AccelerometerRotation,
    testing::Values(RotationCase{"Portrait", host::InterfaceOrientation::Portrait, 0.1, -0.9},
                    RotationCase{"UpsideDown", host::InterfaceOrientation::PortraitUpsideDown, 0.9, -0.1},
                    RotationCase{"LandscapeRight", host::InterfaceOrientation::LandscapeRight, 0.9, 0.1},
                    RotationCase{"LandscapeLeft", host::InterfaceOrientation::LandscapeLeft, -0.9, -0.1}),
    [](const testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

// Attaching a second delegate replaces the first, which then hears nothing; the interval reaches
// the host as 0.5; both readings go to the second delegate in the same record object; attaching
// null clears the host listener, and a later reading is dropped.
TEST(Accelerometer, OneDelegateAtATimeAndNullStopsTheReadings)
{
    Readings first, second;
    CCAccelerometerBridge* bridge = CCDirector::sharedDirector()->getAccelerometer();
    bridge->attachDelegate(&first);
    bridge->attachDelegate(&second);
    bridge->setUpdateInterval(0.5f);
    EXPECT_DOUBLE_EQ(host::Accelerometer::shared().updateInterval(), 0.5);
    host::Accelerometer::shared().inject(0, 0, -1);
    // Taken after the first reading, to compare with the pointer the second reading arrives in.
    CCAcceleration* firstRecord = second.record;
    host::Accelerometer::shared().inject(0.5, 0, -0.8);
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(second.count, 2);
    EXPECT_EQ(second.record, firstRecord); // one record object for every reading
    EXPECT_DOUBLE_EQ(second.last.x, 0.5);
    bridge->attachDelegate(nullptr);
    EXPECT_EQ(host::Accelerometer::shared().listener(), nullptr);
    host::Accelerometer::shared().inject(0, 0, -1);
    EXPECT_EQ(second.count, 2);
}

// The accelerometer does not hold its receiver, and a layer detaches only as it leaves: one
// told its transition finished without having entered must not take the readings.
TEST(Accelerometer, OnlyARunningLayerTakesTheReadings)
{
    // create hands back an autoreleased layer, which the pool pop at the end takes care of.
    CCLayer* layer = CCLayer::create();
    layer->setAccelerometerEnabled(true);
    // Without a prior onEnter this call must not attach the layer.
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->delegate_(), nullptr);
    layer->onEnter();
    layer->onEnterTransitionDidFinish();
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->delegate_(), layer);
    layer->onExit();
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->delegate_(), nullptr);
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

// Whatever left a layer attached (a handler that took it out of its tree while it entered), its
// destruction detaches it.
TEST(Accelerometer, ADestroyedReceiverIsDetached)
{
    // Built with new and init rather than create, so the release below drops the only reference
    // and destroys the layer.
    CCLayer* layer = new CCLayer();
    layer->init();
    layer->setAccelerometerEnabled(true);
    // onEnter by itself attaches the layer here, without a transition-finished call.
    layer->onEnter();
    ASSERT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->delegate_(), layer);
    layer->release();
    EXPECT_EQ(AccelerometerDispatcher::sharedAccelerometerDispather()->delegate_(), nullptr);
    EXPECT_EQ(host::Accelerometer::shared().listener(), nullptr);
}

// No overrides: only the delegate's identity and retain count are checked.
struct Keys : CCObject, CCKeypadDelegate
{
};

// Registering a, b, a and null gives three handlers, so null is skipped and a duplicate is not
// merged; unregistering a removes its first handler, leaving b then a; unregistering null changes
// nothing.
TEST(Keypad, RegisteringTwiceMakesTwoHandlersAndUnregisterRemovesTheFirst)
{
    Keys* a = new Keys();
    Keys* b = new Keys();
    {
        CCKeypadDispatcher dispatcher;
        dispatcher.registerDelegate(a);
        dispatcher.registerDelegate(b);
        dispatcher.registerDelegate(a);
        dispatcher.registerDelegate(nullptr);
        ASSERT_EQ(dispatcher.getHandlers()->count(), 3u);
        dispatcher.unregisterDelegate(a);
        CCArray* handlers = dispatcher.getHandlers();
        ASSERT_EQ(handlers->count(), 2u);
        EXPECT_EQ(static_cast<CCKeypadHandler*>(handlers->objectAtIndex(0))->getDelegate(), b);
        EXPECT_EQ(static_cast<CCKeypadHandler*>(handlers->objectAtIndex(1))->getDelegate(), a);
        dispatcher.unregisterDelegate(nullptr);
        // Clearing the current pool leaves only lasting references in the counts checked next.
        CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
        // 2 is this test's own reference plus the handler that still holds a.
        EXPECT_EQ(a->retainCount(), 2u);
    }
    EXPECT_EQ(a->retainCount(), 1u); // the dispatcher's handlers are gone with it
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}

} // namespace
