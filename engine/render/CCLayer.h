// CCLayer, the node that receives input (touches, the back and menu keys, accelerometer
// readings) while it runs and hands it on to the script engine; CCLayerRGBA, a layer with
// colour and opacity that cascade; CCLayerMultiplex, which shows one layer of a list.
#pragma once

#include <cstdarg>

#include "engine/base/ccTypes.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCKeypadDelegate.h"
#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"

namespace engine {

class CCArray;
class CCScriptHandlerEntry;
class CCTouchScriptHandlerEntry;

// Touch modes: whole touch sets (standard delegate) or single claimed touches (targeted).
enum {
    kCCTouchesAllAtOnce = 0,
    kCCTouchesOneByOne = 1,
};

class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate
{
  public:
    // Anchored at its centre, positioned by its lower-left corner.
    CCLayer();
    ~CCLayer() override;

    // Null when init fails.
    static CCLayer* create();
    // False without a director; takes the window size as content size.
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Input forwarded to the script engine when the node has a script kind.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void ccMultiTouchBegan(CCSet* touches, CCEvent* event) override;
    void ccMultiTouchMoved(CCSet* touches, CCEvent* event) override;
    void ccMultiTouchEnded(CCSet* touches, CCEvent* event) override;
    void ccMultiTouchCancelled(CCSet* touches, CCEvent* event) override;
    void onAcceleration(CCAcceleration* acceleration) override;

    // Registers with the touch dispatcher as the script handler entry, or else the touch
    // mode and priority, ask.
    virtual void registerWithTouchDispatcher();
    virtual void registerScriptTouchHandler(int handler, bool isMultiTouches, int priority, bool swallowsTouches);
    virtual void unregisterScriptTouchHandler();
    virtual bool isTouchEnabled() { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(int mode);
    virtual int getTouchMode() { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() { return m_nTouchPriority; }
    virtual bool isAccelerometerEnabled() { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Applies only to a running layer with the accelerometer on; otherwise dropped.
    virtual void setAccelerometerRate(double interval);
    virtual bool isKeypadEnabled() { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    void onBackKey() override;
    void onMenuKey() override;

    void registerScriptKeypadHandler(int handler);
    void unregisterScriptKeypadHandler();
    void registerScriptAccelerateHandler(int handler);
    void unregisterScriptAccelerateHandler();

    CCTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    CCScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    CCScriptHandlerEntry* getScriptAccelerateHandlerEntry() { return m_pScriptAccelerateHandlerEntry; }

  protected:
    bool m_bTouchEnabled = false;
    bool m_bAccelerometerEnabled = false;
    bool m_bKeypadEnabled = false;

  private:
    void attachAccelerometer(CCAccelerometerDelegate* delegate);

    CCTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;
    CCScriptHandlerEntry* m_pScriptKeypadHandlerEntry = nullptr;
    CCScriptHandlerEntry* m_pScriptAccelerateHandlerEntry = nullptr;
    int m_nTouchPriority = 0;
    int m_eTouchMode = kCCTouchesAllAtOnce;
};

class CCLayerRGBA : public CCLayer, public CCRGBAProtocol
{
  public:
    CCLayerRGBA() = default;
    ~CCLayerRGBA() override = default;

    static CCLayerRGBA* create();
    bool init() override;

    unsigned char getOpacity() override { return _realOpacity; }
    unsigned char getDisplayedOpacity() override { return _displayedOpacity; }
    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    bool isCascadeOpacityEnabled() override { return _cascadeOpacityEnabled; }
    void setCascadeOpacityEnabled(bool enabled) override { _cascadeOpacityEnabled = enabled; }
    const ccColor3B& getColor() override { return _realColor; }
    const ccColor3B& getDisplayedColor() override { return _displayedColor; }
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeColorEnabled() override { return _cascadeColorEnabled; }
    void setCascadeColorEnabled(bool enabled) override { _cascadeColorEnabled = enabled; }
    // Layers never premultiply their colours.
    void setOpacityModifyRGB(bool) override {}
    bool isOpacityModifyRGB() override { return false; }

  protected:
    unsigned char _displayedOpacity = 255;
    unsigned char _realOpacity = 255;
    ccColor3B _displayedColor{255, 255, 255};
    ccColor3B _realColor{255, 255, 255};
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;
};

class CCLayerMultiplex : public CCLayer
{
  public:
    CCLayerMultiplex() = default;
    ~CCLayerMultiplex() override;

    // A null-terminated list of layers; null when the first is null.
    static CCLayerMultiplex* create(CCLayer* layer, ...);
    static CCLayerMultiplex* createWithLayer(CCLayer* layer);
    // No layer list: layers cannot be added or switched to.
    static CCLayerMultiplex* create();
    // Null for a null or empty array.
    static CCLayerMultiplex* createWithArray(CCArray* layers);

    bool initWithLayerList(CCLayer* layer, va_list layers);
    bool initWithLayerArray(CCArray* layers);

    void addLayer(CCLayer* layer);
    // Shows layer n instead of the current one; an index without a layer is refused (logged),
    // and so is a switch from a handler of the layer a switch is taking away.
    void switchTo(unsigned int n);
    // The same, and the list lets go of the layer that was shown.
    void switchToAndReleaseMe(unsigned int n);

    unsigned int getEnabledLayerIndex() const { return m_nEnabledLayer; }
    CCArray* getLayers() { return m_pLayers; }

  private:
    // False (logged) when n does not name a layer of the list, or when a switch is taking the
    // shown layer away.
    bool canSwitchTo(const char* operation, unsigned int n);
    // Removes the shown layer with cleanup; false when there is none.
    bool takeAwayShownLayer();

    unsigned int m_nEnabledLayer = 0;
    CCArray* m_pLayers = nullptr;
    // Set while the shown layer's exit and cleanup handlers run: the multiplex is between two
    // layers then, and a switch they ask for would leave two shown.
    bool m_bTakingAwayShown = false;
};

} // namespace engine
