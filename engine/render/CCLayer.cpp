// CCLayer: input registration tied to the running state and forwarding to scripts;
// CCLayerRGBA colour rules; CCLayerMultiplex switching.
#include "engine/render/CCLayer.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccObjectList.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCKeypadDispatcher.h"
#include "engine/runtime/CCScriptSupport.h"
#include "engine/runtime/CCTouchDispatcher.h"

namespace engine {
namespace {

// May return null, so every forwarding handler below checks before use.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineHolder::sharedInstance()->getScriptEngine();
}

// The dispatcher helpers may return null, and callers then skip registration.
CCTouchDispatcher* touchDispatcher()
{
    return CCDirector::sharedDirector()->getTouchDispatcher();
}

CCKeypadDispatcher* keypadDispatcher()
{
    return CCDirector::sharedDirector()->getKeypadDispatcher();
}

// Releases the entry held in the slot, if any, and clears it.
template <typename Entry> void dropEntry(Entry*& slot)
{
    if (slot)
        slot->release();
    slot = nullptr;
}

// Shared tail of the create functions: a layer whose init failed is deleted directly, and a
// successful one is autoreleased.
template <typename Layer> Layer* madeLayer(Layer* layer, bool ok)
{
    if (!ok) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

} // namespace

// ---- CCLayer ----

CCLayer::CCLayer()
{
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(CCPoint(0.5f, 0.5f));
}

CCLayer::~CCLayer()
{
    // Releases the handler entries that the register functions retained.
    dropEntry(m_pScriptTouchHandlerEntry);
    dropEntry(m_pScriptKeypadHandlerEntry);
    dropEntry(m_pScriptAccelerateHandlerEntry);
}

CCLayer* CCLayer::create()
{
    auto* layer = new CCLayer();
    return madeLayer(layer, layer->init());
}

bool CCLayer::init()
{
    CCDirector* director = CCDirector::sharedDirector();
    // Without a director there is no window size, so init fails.
    if (!director)
        return false;
    // The content size is the window size at init time, and nothing here follows later changes.
    setContentSize(director->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* dispatcher = touchDispatcher();
    if (!dispatcher)
        return;
    // A script touch entry decides the registration over the layer's own mode and priority.
    // Multi-touch entries register as a standard delegate at priority 0; others register as
    // targeted with the entry's priority and swallow flag.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches())
            dispatcher->registerStandardDelegate(this, 0);
        else
            dispatcher->registerTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                                 m_pScriptTouchHandlerEntry->getSwallowsTouches());
        return;
    }
    // Without an entry, all-at-once mode registers at priority 0 and ignores m_nTouchPriority.
    // One-by-one mode registers as targeted at m_nTouchPriority and always swallows.
    if (m_eTouchMode == kCCTouchesAllAtOnce)
        dispatcher->registerStandardDelegate(this, 0);
    else
        dispatcher->registerTargetedDelegate(this, m_nTouchPriority, true);
}

void CCLayer::registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches)
{
    // The old entry is released first, so each call leaves exactly one held. The dispatcher is not
    // told: a running, touch-enabled layer keeps its old registration until it registers again,
    // for example by turning touch off and on or by re-entering.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry = CCTouchScriptHandlerEntry::create(handler, isMultiTouches, priority, swallowsTouches);
    // Retained here; dropEntry releases it on unregister, on re-register or on destruction.
    m_pScriptTouchHandlerEntry->retain();
}

void CCLayer::unregisterScriptTouchHandler()
{
    dropEntry(m_pScriptTouchHandlerEntry);
}

void CCLayer::registerScriptKeypadHandler(int handler)
{
    dropEntry(m_pScriptKeypadHandlerEntry);
    m_pScriptKeypadHandlerEntry = CCScriptHandlerEntry::create(handler);
    m_pScriptKeypadHandlerEntry->retain();
}

void CCLayer::unregisterScriptKeypadHandler()
{
    dropEntry(m_pScriptKeypadHandlerEntry);
}

void CCLayer::registerScriptAccelerateHandler(int handler)
{
    dropEntry(m_pScriptAccelerateHandlerEntry);
    m_pScriptAccelerateHandlerEntry = CCScriptHandlerEntry::create(handler);
    m_pScriptAccelerateHandlerEntry->retain();
}

void CCLayer::unregisterScriptAccelerateHandler()
{
    dropEntry(m_pScriptAccelerateHandlerEntry);
}

void CCLayer::setTouchEnabled(bool enabled)
{
    // A repeated value does nothing. A layer that is not running only records the flag, and
    // onEnter registers it later.
    if (enabled == m_bTouchEnabled)
        return;
    m_bTouchEnabled = enabled;
    if (!m_bRunning)
        return;
    if (enabled)
        registerWithTouchDispatcher();
    else if (CCTouchDispatcher* dispatcher = touchDispatcher())
        dispatcher->unregisterDelegate(this);
}

void CCLayer::setTouchMode(int mode)
{
    if (mode == m_eTouchMode)
        return;
    m_eTouchMode = mode;
    if (m_bTouchEnabled) {
        // Turning touch off and on again is how a new mode reaches the dispatcher. For a layer
        // that is not running, the pair only flips the flag back and forth.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void CCLayer::setTouchPriority(int priority)
{
    if (priority == m_nTouchPriority)
        return;
    m_nTouchPriority = priority;
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void CCLayer::attachAccelerometer(CCAccelerometerDelegate* delegate)
{
    // Without an accelerometer bridge nothing happens; onExit passes null here.
    if (CCAccelerometerBridge* bridge = CCDirector::sharedDirector()->getAccelerometer())
        bridge->attachDelegate(delegate);
}

void CCLayer::setAccelerometerEnabled(bool enabled)
{
    if (enabled == m_bAccelerometerEnabled)
        return;
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning)
        attachAccelerometer(enabled ? this : nullptr);
}

void CCLayer::setAccelerometerRate(double interval)
{
    // The interval is not stored, so it is lost if the layer exits and enters again.
    if (!m_bAccelerometerEnabled || !m_bRunning)
        return;
    if (CCAccelerometerBridge* bridge = CCDirector::sharedDirector()->getAccelerometer())
        bridge->setUpdateInterval(static_cast<float>(interval));
}

void CCLayer::setKeypadEnabled(bool enabled)
{
    if (enabled == m_bKeypadEnabled)
        return;
    m_bKeypadEnabled = enabled;
    if (!m_bRunning)
        return;
    // Same pattern as touch: only a running layer talks to the dispatcher, and a missing
    // dispatcher is skipped.
    if (CCKeypadDispatcher* dispatcher = keypadDispatcher()) {
        if (enabled)
            dispatcher->registerDelegate(this);
        else
            dispatcher->unregisterDelegate(this);
    }
}

void CCLayer::onEnter()
{
    // Each input whose flag is set registers on entry, whether it was enabled while the layer was
    // stopped or before a previous exit.
    if (m_bTouchEnabled)
        registerWithTouchDispatcher();
    CCNode::onEnter();
    if (m_bAccelerometerEnabled)
        attachAccelerometer(this);
    if (m_bKeypadEnabled) {
        if (CCKeypadDispatcher* dispatcher = keypadDispatcher())
            dispatcher->registerDelegate(this);
    }
}

void CCLayer::onExit()
{
    // Unregisters each enabled input before the node itself exits. The flags stay set, so the next
    // onEnter restores them.
    if (m_bTouchEnabled) {
        if (CCTouchDispatcher* dispatcher = touchDispatcher())
            dispatcher->unregisterDelegate(this);
    }
    if (m_bAccelerometerEnabled)
        attachAccelerometer(nullptr);
    if (m_bKeypadEnabled) {
        if (CCKeypadDispatcher* dispatcher = keypadDispatcher())
            dispatcher->unregisterDelegate(this);
    }
    CCNode::onExit();
}

void CCLayer::onEnterTransitionDidFinish()
{
    // The accelerometer does not hold its receiver: only a running layer detaches on its exit.
    if (m_bAccelerometerEnabled && m_bRunning)
        attachAccelerometer(this);
    CCNode::onEnterTransitionDidFinish();
}

// ---- forwarding to scripts ----

bool CCLayer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    // Without a script kind or an engine, the began handler answers true. With both, a nonzero
    // result from the engine becomes true.
    if (m_nScriptKind == kScriptTypeNone || !engine)
        return true;
    return engine->sendLayerTouchEvent(this, kCCTouchBegan, touch) != 0;
}

void CCLayer::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    // This event, and the multi-touch and accelerometer events below, are dropped unless the layer
    // has a script kind and an engine exists.
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchEvent(this, kCCTouchMoved, touch);
}

void CCLayer::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchEvent(this, kCCTouchEnded, touch);
}

void CCLayer::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchEvent(this, kCCTouchCancelled, touch);
}

void CCLayer::ccMultiTouchBegan(CCSet* touches, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchesEvent(this, kCCTouchBegan, touches);
}

void CCLayer::ccMultiTouchMoved(CCSet* touches, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchesEvent(this, kCCTouchMoved, touches);
}

void CCLayer::ccMultiTouchEnded(CCSet* touches, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchesEvent(this, kCCTouchEnded, touches);
}

void CCLayer::ccMultiTouchCancelled(CCSet* touches, CCEvent*)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendLayerTouchesEvent(this, kCCTouchCancelled, touches);
}

void CCLayer::onAcceleration(CCAcceleration* acceleration)
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine)
        engine->sendAccelerometerEvent(this, acceleration);
}

void CCLayer::onBackKey()
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind == kScriptTypeNone || !engine)
        return;
    // The back key reaches the engine when there is a keypad handler entry or the script kind is
    // kScriptTypeReportAllObjects. The menu key below needs the entry.
    if (m_pScriptKeypadHandlerEntry || m_nScriptKind == kScriptTypeReportAllObjects)
        engine->sendLayerKeypadEvent(this, kTypeBackClicked);
}

void CCLayer::onMenuKey()
{
    CCScriptEngineProtocol* engine = scriptEngine();
    if (m_nScriptKind != kScriptTypeNone && engine && m_pScriptKeypadHandlerEntry)
        engine->sendLayerKeypadEvent(this, kTypeMenuClicked);
}

// ---- CCLayerRGBA ----

CCLayerRGBA* CCLayerRGBA::create()
{
    auto* layer = new CCLayerRGBA();
    return madeLayer(layer, layer->init());
}

bool CCLayerRGBA::init()
{
    if (!CCLayer::init())
        return false;
    // Both the real and the displayed values start at full opacity and white, with cascading off.
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccColor3B{255, 255, 255};
    setCascadeOpacityEnabled(false);
    setCascadeColorEnabled(false);
    return true;
}

void CCLayerRGBA::setOpacity(unsigned char opacity)
{
    // Real and displayed opacity are set together. With cascading on, the displayed value is
    // recomputed against the parent's opacity and passed on to the children.
    _displayedOpacity = _realOpacity = opacity;
    if (_cascadeOpacityEnabled)
        updateDisplayedOpacity(ccCascadeParentOpacity(m_pParent));
}

void CCLayerRGBA::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // The displayed value always follows the real value and the parent's. Only with cascading on
    // does it travel on to the children.
    _displayedOpacity = ccCascadeScale(_realOpacity, parentOpacity);
    if (_cascadeOpacityEnabled)
        ccCascadeOpacityToChildren(this, _displayedOpacity);
}

void CCLayerRGBA::setColor(const ccColor3B& color)
{
    _displayedColor = _realColor = color;
    if (_cascadeColorEnabled)
        updateDisplayedColor(ccCascadeParentColor(m_pParent));
}

void CCLayerRGBA::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Each channel is scaled separately by the parent's matching channel.
    _displayedColor.r = ccCascadeScale(_realColor.r, parentColor.r);
    _displayedColor.g = ccCascadeScale(_realColor.g, parentColor.g);
    _displayedColor.b = ccCascadeScale(_realColor.b, parentColor.b);
    if (_cascadeColorEnabled)
        ccCascadeColorToChildren(this, _displayedColor);
}

// ---- CCLayerMultiplex ----

CCLayerMultiplex::~CCLayerMultiplex()
{
    // Releases the layer list that the init functions created or retained.
    if (m_pLayers)
        m_pLayers->release();
}

CCLayerMultiplex* CCLayerMultiplex::create(CCLayer* layer, ...)
{
    va_list args;
    va_start(args, layer);
    auto* multiplex = new CCLayerMultiplex();
    // The list is consumed before va_end. On failure, madeLayer deletes the multiplex.
    const bool ok = multiplex->initWithLayerList(layer, args);
    va_end(args);
    return madeLayer(multiplex, ok);
}

CCLayerMultiplex* CCLayerMultiplex::createWithLayer(CCLayer* layer)
{
    // nullptr ends the variadic list after the single layer.
    return create(layer, nullptr);
}

CCLayerMultiplex* CCLayerMultiplex::create()
{
    auto* multiplex = new CCLayerMultiplex();
    // Only the base layer init runs, so m_pLayers stays null, and addLayer and every switch are
    // refused with a log.
    return madeLayer(multiplex, multiplex->CCLayer::init());
}

CCLayerMultiplex* CCLayerMultiplex::createWithArray(CCArray* layers)
{
    auto* multiplex = new CCLayerMultiplex();
    return madeLayer(multiplex, multiplex->initWithLayerArray(layers));
}

bool CCLayerMultiplex::initWithLayerList(CCLayer* layer, va_list layers)
{
    // A null first layer is refused before any layer init.
    if (!layer) {
        CCLogError("LayerMultiplex: the first layer is missing");
        return false;
    }
    if (!CCLayer::init())
        return false;
    // The reserved capacity of 5 only presizes the array. The loop adds layers until it reaches
    // the null terminator.
    m_pLayers = new CCArray();
    m_pLayers->initWithReservedCapacity(5);
    for (CCLayer* next = layer; next; next = va_arg(layers, CCLayer*))
        m_pLayers->addObject(next);
    m_nEnabledLayer = 0;
    // The first layer becomes the shown child at index 0, and the others wait in the list.
    addChild(layer);
    return true;
}

bool CCLayerMultiplex::initWithLayerArray(CCArray* layers)
{
    // Only layers are kept: the multiplex shows its entries as nodes without checking.
    CCArray* kept = CCArray::create();
    CCObject* object = nullptr;
    CCARRAY_FOREACH(layers, object)
    {
        // dynamic_cast keeps only CCLayer objects; each other object is logged and skipped.
        if (dynamic_cast<CCLayer*>(object))
            kept->addObject(object);
        else
            CCLogError("LayerMultiplex: an object that is not a layer is left out");
    }
    // An array with no layers at all fails before the layer init runs.
    if (kept->count() == 0) {
        CCLogError("LayerMultiplex: no layers given");
        return false;
    }
    if (!CCLayer::init())
        return false;
    m_pLayers = kept;
    // Retained here and released by the destructor.
    m_pLayers->retain();
    m_nEnabledLayer = 0;
    addChild(static_cast<CCNode*>(m_pLayers->objectAtIndex(0)));
    return true;
}

void CCLayerMultiplex::addLayer(CCLayer* layer)
{
    if (!m_pLayers || !layer) {
        CCLogError("LayerMultiplex: cannot add a layer here");
        return;
    }
    // An added layer joins the end of the list and is not shown until it is switched to.
    m_pLayers->addObject(layer);
}

bool CCLayerMultiplex::canSwitchTo(const char* operation, unsigned int n)
{
    // Refuses re-entry. takeAwayShownLayer sets the flag around removeChild, so a switch requested
    // from the removed layer's exit or cleanup handlers lands here.
    if (m_bTakingAwayShown) {
        CCLogError(
            "LayerMultiplex: %s %u refused: called while the shown layer is taken away, from one of its handlers",
            operation, n);
        return false;
    }
    // An index past the end, or a hole left by switchToAndReleaseMe, is refused. For example,
    // after showing 0 and calling switchToAndReleaseMe(1), slot 0 is null and switchTo(0) fails.
    if (!m_pLayers || n >= m_pLayers->count() || !m_pLayers->objectAtIndex(n)) {
        CCLogError("LayerMultiplex: no layer at index %u", n);
        return false;
    }
    return true;
}

bool CCLayerMultiplex::takeAwayShownLayer()
{
    // A hole in the shown slot means there is nothing to remove, so nothing happens and false is
    // returned.
    auto* shown = static_cast<CCNode*>(m_pLayers->objectAtIndex(m_nEnabledLayer));
    if (!shown)
        return false;
    m_bTakingAwayShown = true;
    // The true argument asks for cleanup, and any switch that its handlers request meets the flag.
    removeChild(shown, true);
    m_bTakingAwayShown = false;
    return true;
}

void CCLayerMultiplex::switchTo(unsigned int n)
{
    if (!canSwitchTo("switchTo", n))
        return;
    // Switching to the index already shown removes that layer with cleanup and adds it straight
    // back.
    takeAwayShownLayer();
    m_nEnabledLayer = n;
    addChild(static_cast<CCNode*>(m_pLayers->objectAtIndex(n)));
}

void CCLayerMultiplex::switchToAndReleaseMe(unsigned int n)
{
    if (!canSwitchTo("switchToAndReleaseMe", n))
        return;
    if (n == m_nEnabledLayer) {
        // Releasing the shown layer would leave nothing to switch to.
        CCLogError("LayerMultiplex: layer %u is the one shown; switch to another to release it", n);
        return;
    }
    // Only a layer that was actually taken away has its slot released.
    if (takeAwayShownLayer()) {
        // The slot stays as a hole so that the other layers keep their indices.
        CCObject*& slot = m_pLayers->data->slots[m_nEnabledLayer];
        // The list's reference is released after removal, and the slot is nulled so that later
        // switches see a hole.
        slot->release();
        slot = nullptr;
    }
    m_nEnabledLayer = n;
    // The new layer is shown, and the count of the list is unchanged.
    addChild(static_cast<CCNode*>(m_pLayers->objectAtIndex(n)));
}

} // namespace engine
