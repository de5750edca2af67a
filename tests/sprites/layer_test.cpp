// CCLayer, CCLayerRGBA, CCLayerMultiplex and CCScene: touch registration by mode and script
// entry (observed through real dispatches), registrations tied to the running state,
// forwarding to the script engine, cascading colour, and multiplex switching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/render/CCLayer.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScriptSupport.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/NullScriptEngine.h"

using namespace engine;

namespace {

// Records what layers send to the script side; touch results come from `claim`.
class RecordingScriptEngine : public testsupport::NullScriptEngine
{
  public:
    // The kind given here is what getScriptKind reports, and it decides which events a layer
    // forwards to the script side.
    explicit RecordingScriptEngine(int kind) : m_kind(kind) {}

    std::vector<std::string> events;
    // This value is returned for every single touch event, so a test sets it to choose whether a
    // scripted layer claims the touch.
    int claim = 0;

    int getScriptKind() override { return m_kind; }
    // The phase is logged as a number. In the tests below, began, moved, ended and cancelled show
    // up as 0, 1, 2 and 3.
    int sendLayerTouchesEvent(CCLayer*, int phase, CCSet*) override
    {
        events.push_back("touches" + std::to_string(phase));
        return 0;
    }
    int sendLayerTouchEvent(CCLayer*, int phase, CCTouch*) override
    {
        events.push_back("touch" + std::to_string(phase));
        return claim;
    }
    int sendLayerKeypadEvent(CCLayer*, int kind) override
    {
        events.push_back("key" + std::to_string(kind));
        return 0;
    }
    int sendAccelerometerEvent(CCLayer*, CCAcceleration*) override
    {
        events.push_back("accel");
        return 0;
    }

  private:
    int m_kind;
};

// A layer that records which touch entry points the dispatcher used.
class ProbeLayer : public CCLayer
{
  public:
    // The log is shared with the test and must outlive the layer. init runs before autorelease, so
    // the pool owns a fully built layer.
    static ProbeLayer* make(std::vector<std::string>* log, const char* name)
    {
        auto* layer = new ProbeLayer();
        layer->init();
        layer->autorelease();
        layer->m_log = log;
        layer->m_name = name;
        return layer;
    }
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override
    {
        m_log->push_back(m_name + ":one");
        // The base call is kept so that the layer's own claim rules, script forwarding included,
        // still decide the result.
        return CCLayer::ccTouchBegan(touch, event);
    }
    void ccMultiTouchBegan(CCSet* touches, CCEvent* event) override
    {
        m_log->push_back(m_name + ":all");
        CCLayer::ccMultiTouchBegan(touches, event);
    }

  private:
    std::vector<std::string>* m_log = nullptr;
    std::string m_name;
};

// A plain standard delegate at a chosen priority, to see where a layer lands among others.
class ProbeDelegate : public CCObject, public CCTouchDelegate
{
  public:
    // Only multi-touch began is overridden, so only standard dispatch shows up in the log.
    ProbeDelegate(std::vector<std::string>* log) : m_log(log) {}
    void ccMultiTouchBegan(CCSet*, CCEvent*) override { m_log->push_back("plain:all"); }

  private:
    std::vector<std::string>* m_log;
};

class LayerTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        dispatcher = CCDirector::sharedDirector()->getTouchDispatcher();
        ASSERT_NE(dispatcher, nullptr);
        // Delegates left over from earlier tests would otherwise receive the synthetic touches.
        dispatcher->unregisterAllDelegates();
    }
    void TearDown() override
    {
        dispatcher->unregisterAllDelegates();
        // With no engine, layers made in later tests behave as unscripted.
        CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
        spritetest::PoolTest::TearDown();
    }

    void touchBegins()
    {
        // The set retains the touch, so releasing it here leaves the autoreleased set as its only
        // owner.
        CCTouch* touch = new CCTouch();
        touch->setTouchInfo(0, 10, 10);
        CCSet* touches = CCSet::create();
        touches->addObject(touch);
        touch->release();
        // Touch 0 at (10, 10) is dispatched as began, with no event object.
        dispatcher->touchSetBegan(touches, nullptr);
    }

    std::vector<std::string> log;
    CCTouchDispatcher* dispatcher = nullptr;
};

TEST_F(LayerTest, NewLayerDefaults)
{
    CCLayer* layer = CCLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    EXPECT_FALSE(layer->isKeypadEnabled());
    EXPECT_EQ(layer->getTouchPriority(), 0);
    EXPECT_EQ(layer->getTouchMode(), kCCTouchesAllAtOnce);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
    EXPECT_TRUE(layer->getContentSize().equals(CCDirector::sharedDirector()->getWinSize()));

    CCScene* scene = CCScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(scene->getAnchorPoint().equals(CCPoint(0.5f, 0.5f)));
}

TEST_F(LayerTest, AllAtOnceRegistersAStandardDelegateAtPriorityZero)
{
    ProbeLayer* layer = ProbeLayer::make(&log, "layer");
    layer->setTouchPriority(5); // ignored by standard registration
    layer->setTouchEnabled(true);
    // onEnter registers the layer because touches are already enabled.
    layer->onEnter();
    // The dispatcher's handler retains its delegate until the pool drains: a heap object.
    ProbeDelegate* plain = new ProbeDelegate(&log);
    plain->autorelease();
    dispatcher->registerStandardDelegate(plain, 3);

    touchBegins();
    // The layer at priority 0 comes before the delegate at 3, so the 5 set earlier played no part
    // in where it landed.
    EXPECT_EQ(log, (std::vector<std::string>{"layer:all", "plain:all"}));
    layer->onExit();
    dispatcher->unregisterDelegate(plain);
}

TEST_F(LayerTest, OneByOneRegistersATargetedSwallowingDelegateAtItsPriority)
{
    ProbeLayer* low = ProbeLayer::make(&log, "low");
    ProbeLayer* high = ProbeLayer::make(&log, "high");
    ProbeLayer* all = ProbeLayer::make(&log, "all");
    for (ProbeLayer* layer : {low, high}) {
        layer->setTouchMode(kCCTouchesOneByOne);
        layer->setTouchEnabled(true);
    }
    high->setTouchPriority(-5);
    low->setTouchPriority(5);
    all->setTouchEnabled(true);
    for (ProbeLayer* layer : {low, high, all})
        layer->onEnter();

    // No script engine: the first targeted layer claims the touch and swallows it.
    touchBegins();
    // The targeted layer at -5 runs first and swallows the touch, so the one at 5 and the
    // all-at-once layer never see it.
    EXPECT_EQ(log, (std::vector<std::string>{"high:one"}));

    // Changing the priority of a running layer re-registers it.
    log.clear();
    // Moving to -10 puts the low layer ahead of the one at -5.
    low->setTouchPriority(-10);
    touchBegins();
    EXPECT_EQ(log, (std::vector<std::string>{"low:one"}));

    for (ProbeLayer* layer : {low, high, all})
        layer->onExit();
    log.clear();
    touchBegins();
    EXPECT_TRUE(log.empty()) << "leaving the running state unregisters";
}

TEST_F(LayerTest, ScriptTouchEntryDecidesTheRegistration)
{
    auto* engine = new RecordingScriptEngine(kScriptTypeLua);
    CCScriptEngineHolder::sharedInstance()->setEngine(engine);
    ProbeLayer* first = ProbeLayer::make(&log, "first");
    ProbeLayer* second = ProbeLayer::make(&log, "second");
    // Targeted, not swallowing, priority from the entry (the layer's own mode says all-at-once).
    first->registerScriptTouchHandler(7, false, -1, false);
    second->setTouchMode(kCCTouchesOneByOne);
    second->setTouchPriority(0);
    for (ProbeLayer* layer : {first, second}) {
        layer->setTouchEnabled(true);
        layer->onEnter();
    }
    engine->claim = 1;
    touchBegins();
    // first (-1) runs before second (0). The engine claims for both, and since the entry does not
    // swallow, second still gets the touch.
    EXPECT_EQ(log, (std::vector<std::string>{"first:one", "second:one"})) << "the entry does not swallow";
    EXPECT_EQ(engine->events, (std::vector<std::string>{"touch0", "touch0"}));

    // A multi-touch entry registers a standard delegate.
    log.clear();
    first->onExit();
    // A multi-touch entry takes effect at the next onEnter. second leaves before the touch, so
    // only first answers.
    first->registerScriptTouchHandler(8, true, 0, false);
    first->onEnter();
    second->onExit();
    touchBegins();
    EXPECT_EQ(log, (std::vector<std::string>{"first:all"}));
    EXPECT_EQ(engine->events.back(), "touches0");
    first->onExit();
}

TEST_F(LayerTest, TouchesClaimedOnlyWithoutScriptsOrWhenTheScriptSaysSo)
{
    CCLayer* plain = CCLayer::create();
    CCTouch* touch = new CCTouch();
    // Without a script engine the layer claims every touch.
    EXPECT_TRUE(plain->ccTouchBegan(touch, nullptr));

    auto* engine = new RecordingScriptEngine(kScriptTypeLua);
    CCScriptEngineHolder::sharedInstance()->setEngine(engine);
    CCLayer* scripted = CCLayer::create();
    // With an engine the script's return value decides the claim: 0 refuses and 1 claims.
    EXPECT_FALSE(scripted->ccTouchBegan(touch, nullptr));
    engine->claim = 1;
    EXPECT_TRUE(scripted->ccTouchBegan(touch, nullptr));
    scripted->ccTouchMoved(touch, nullptr);
    scripted->ccTouchEnded(touch, nullptr);
    scripted->ccTouchCancelled(touch, nullptr);
    scripted->ccMultiTouchEnded(CCSet::create(), nullptr);
    CCAcceleration reading;
    scripted->onAcceleration(&reading);
    EXPECT_EQ(engine->events,
              (std::vector<std::string>{"touch0", "touch0", "touch1", "touch2", "touch3", "touches2", "accel"}));
    touch->release();
}

TEST_F(LayerTest, KeysReachScriptsAsTheirEntriesAllow)
{
    struct Case
    {
        int kind;
        bool keypadEntry;
        std::vector<std::string> expected;
    };
    // Under Lua a layer forwards keys only with a keypad entry, and then both back (1) and menu
    // (2). The other kind, without an entry, forwards only the back key.
    const Case cases[] = {
        {kScriptTypeLua, false, {}},
        {kScriptTypeLua, true, {"key1", "key2"}},
        {kScriptTypeReportAllObjects, false, {"key1"}},
    };
    for (const Case& c : cases) {
        // Each new engine replaces the one from the previous case in the holder.
        auto* engine = new RecordingScriptEngine(c.kind);
        CCScriptEngineHolder::sharedInstance()->setEngine(engine);
        CCLayer* layer = CCLayer::create();
        if (c.keypadEntry)
            layer->registerScriptKeypadHandler(3);
        layer->onBackKey();
        layer->onMenuKey();
        EXPECT_EQ(engine->events, c.expected) << c.kind << c.keypadEntry;
    }
}

TEST_F(LayerTest, EnablingWhileStoppedWaitsForOnEnter)
{
    ProbeLayer* layer = ProbeLayer::make(&log, "layer");
    layer->setTouchEnabled(true);
    // Enabling touches on a layer that is not running registers nothing yet.
    touchBegins();
    EXPECT_TRUE(log.empty());
    layer->onEnter();
    touchBegins();
    EXPECT_EQ(log, (std::vector<std::string>{"layer:all"}));
    // Disabling touches while the layer is running unregisters it at once.
    layer->setTouchEnabled(false);
    log.clear();
    touchBegins();
    EXPECT_TRUE(log.empty());
    layer->onExit();
}

// A layer whose only owner is its touch handler survives the calls that unregister it.
TEST_F(LayerTest, LayerKeptOnlyByItsTouchHandlerOutlivesItsUnregistering)
{
    // These are static because a local class cannot capture locals; the destructor and onExit
    // below reach them directly.
    static bool destroyed;
    static bool aliveAfterExit;
    struct OwnedByHandler : CCLayer {
        ~OwnedByHandler() override { destroyed = true; }
        void onExit() override
        {
            CCLayer::onExit();
            aliveAfterExit = !destroyed;
        }
    };
    for (bool viaExit : {true, false}) {
        destroyed = aliveAfterExit = false;
        auto* layer = new OwnedByHandler();
        layer->init();
        layer->setTouchEnabled(true);
        layer->onEnter();
        // After this release, only the touch handler's reference keeps the layer alive.
        layer->release();
        ASSERT_FALSE(destroyed);
        if (viaExit) {
            // Unregistering inside onExit must not free the layer before the overridden onExit has
            // finished running.
            layer->onExit();
            EXPECT_TRUE(aliveAfterExit);
        } else {
            layer->setTouchMode(kCCTouchesOneByOne); // unregisters, then registers again
            layer->onExit();
        }
        // Clearing the pool drops the last reference, whichever path was taken to unregister.
        CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
        EXPECT_TRUE(destroyed) << (viaExit ? "onExit" : "setTouchMode");
    }
}

TEST_F(LayerTest, RGBALayerCascadesOpacityFromItsParent)
{
    CCLayerRGBA* parent = CCLayerRGBA::create();
    CCLayerRGBA* child = CCLayerRGBA::create();
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(true);
    child->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    // The child shows the parent's 128 while its own opacity is still full.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // 128 x 128 / 255 = 64.25, which shows as 64, while the child's own opacity stays 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    child->setCascadeColorEnabled(true);
    parent->setColor(ccc3(255, 128, 0));
    // The child's own colour is white, so its displayed green becomes 255 x 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor().g, 128);
    EXPECT_FALSE(child->isOpacityModifyRGB());
}

TEST_F(LayerTest, MultiplexShowsOneLayerAtATime)
{
    CCLayer* layers[3] = {CCLayer::create(), CCLayer::create(), CCLayer::create()};
    CCLayerMultiplex* multiplex = CCLayerMultiplex::create(layers[0], layers[1], layers[2], nullptr);
    ASSERT_NE(multiplex, nullptr);
    // Only the current layer is a child, and a new multiplex starts on the first one.
    ASSERT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(multiplex->getChildren()->objectAtIndex(0), layers[0]);

    multiplex->switchTo(2);
    ASSERT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(multiplex->getChildren()->objectAtIndex(0), layers[2]);

    // The extra retain keeps the layer alive so its count can be read after the switch.
    layers[2]->retain();
    const unsigned int before = layers[2]->retainCount();
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(multiplex->getChildren()->objectAtIndex(0), layers[0]);
    EXPECT_EQ(multiplex->getLayers()->data->slots[2], nullptr);
    // The switch drops two references: one as a removed child and one from the list, whose slot is
    // now null.
    EXPECT_EQ(layers[2]->retainCount(), before - 2) << "removed as child and let go of by the list";
    layers[2]->release();

    // A cleared slot and an out-of-range index are both refused, so layer 0 stays shown.
    multiplex->switchTo(2); // its layer is gone: refused
    multiplex->switchTo(9);
    EXPECT_EQ(multiplex->getChildren()->objectAtIndex(0), layers[0]);

    // An empty array or a null first layer gives no multiplex at all.
    EXPECT_EQ(CCLayerMultiplex::createWithArray(CCArray::create()), nullptr);
    EXPECT_EQ(CCLayerMultiplex::create(nullptr, nullptr), nullptr);
    CCLayerMultiplex* single = CCLayerMultiplex::createWithLayer(layers[1]);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->getChildren()->objectAtIndex(0), layers[1]);
}

} // namespace
