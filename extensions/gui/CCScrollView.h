// A layer that shows a window (the view size) onto a larger container: one finger drags the
// container, a released drag coasts and slows down, the container springs back inside its
// limits, two fingers pinch to zoom, and drawing is clipped to the window by the scissor test.
#pragma once

#include "engine/actions/CCActionTween.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccWeakRef.h"
#include "engine/render/CCLayer.h"
#include "extensions/gui/ScriptHandlerMap.h"

namespace engine {
class CCArray;

namespace extension {

class CCScrollView;

enum CCScrollViewDirection {
    kCCScrollViewDirectionNone = -1,
    kCCScrollViewDirectionHorizontal = 0,
    kCCScrollViewDirectionVertical,
    kCCScrollViewDirectionBoth,
};

// Script event types of a scroll view (the table view adds its own after these).
enum { kScrollViewScroll = 0, kScrollViewZoom };

class CCScrollViewDelegate
{
  public:
    virtual ~CCScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(CCScrollView* view) = 0;
    virtual void scrollViewDidZoom(CCScrollView* view) = 0;
};

class CCScrollView : public CCLayer, public CCActionTweenDelegate
{
  public:
    CCScrollView();
    ~CCScrollView() override;

    // Null when initialisation fails. Without a container a layer is made as one.
    static CCScrollView* create(CCSize size, CCNode* container = nullptr);
    static CCScrollView* create();
    bool init() override;
    bool initWithViewSize(CCSize size, CCNode* container = nullptr);

    void setContentOffset(CCPoint offset, bool animated = false);
    CCPoint getContentOffset();
    void setContentOffsetInDuration(CCPoint offset, float duration);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    float getZoomScale();
    void setZoomScaleInDuration(float scale, float duration);
    CCPoint minContainerOffset();
    CCPoint maxContainerOffset();
    bool isNodeVisible(CCNode* node);
    void pause(CCObject* sender);
    void resume(CCObject* sender);

    bool isDragging() { return m_dragging; }
    bool isTouchMoved() { return m_touchMoved; }
    bool isBounceable() { return m_bounceable; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    CCSize getViewSize() { return m_viewSize; }
    void setViewSize(CCSize size);
    CCNode* getContainer() { return m_container.get(); }
    void setContainer(CCNode* container);
    virtual void setDirection(CCScrollViewDirection direction) { m_direction = direction; }
    CCScrollViewDirection getDirection() { return m_direction; }
    CCScrollViewDelegate* getDelegate() { return m_delegate; }
    void setDelegate(CCScrollViewDelegate* delegate) { m_delegate = delegate; }
    // Keep the script adapter set as the delegate or data source alive while the view lives,
    // releasing the one it replaces. The adapters are owned through the user object, which
    // scripts can empty or replace; the view must not be left pointing at a freed one.
    void holdDelegateAdapter(CCObject* adapter) { m_heldDelegateAdapter = adapter; }
    void holdDataSourceAdapter(CCObject* adapter) { m_heldDataSourceAdapter = adapter; }
    bool isClippingToBounds() { return m_clippingToBounds; }
    void setClippingToBounds(bool clipping) { m_clippingToBounds = clipping; }
    float getMinScale() { return m_minScale; }
    float getMaxScale() { return m_maxScale; }
    void setMinScale(float scale) { m_minScale = scale; }
    void setMaxScale(float scale) { m_maxScale = scale; }
    void updateInset();

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;

    void setContentSize(const CCSize& size) override;
    const CCSize& getContentSize() override;
    void addChild(CCNode* child, int zOrder, int tag) override;
    void addChild(CCNode* child, int zOrder) override;
    void addChild(CCNode* child) override;
    void visit() override;

    void receiveTweenValue(float value, const char* key) override;

    // The Lua handler of one event type; a replaced or unregistered one is released.
    void registerScriptHandler(int handler, int eventType);
    void unregisterScriptHandler(int eventType);
    int getScriptHandler(int eventType);

    // Touches the view holds (claimed and not yet ended).
    unsigned int touchCount() const;

  protected:
    // The window in world space, scales of the view and its ancestors applied.
    CCRect getViewRect();
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(CCNode* node);
    void beforeDraw();
    void afterDraw();
    void handleZoom();
    bool holdsTouch(CCTouch* touch) const;
    // Whether `container` is the view, holds it, or leads back to it through the containers
    // of views: sizes are passed down containers, so a loop would never end.
    bool wouldLoop(CCNode* container);

    WeakRef<CCScrollViewDelegate> m_delegate; // not retained; null once its object is deleted
    CCScrollViewDirection m_direction = kCCScrollViewDirectionBoth;
    bool m_dragging = false;
    // Held, so a script taking it off the view leaves no dangling pointer.
    RetainedRef<CCNode> m_container;
    RetainedRef<CCObject> m_heldDelegateAdapter;
    RetainedRef<CCObject> m_heldDataSourceAdapter;
    bool m_touchMoved = false;
    CCPoint m_maxInset;
    CCPoint m_minInset;
    bool m_bounceable = false;
    bool m_clippingToBounds = false;
    CCPoint m_scrollDistance;
    CCPoint m_touchPoint;
    float m_touchLength = 0.0f;
    CCArray* m_touches = nullptr;
    CCSize m_viewSize;
    // The container's size as last asked for: the container can be replaced, a reference to
    // this cannot dangle.
    CCSize m_containerSize;
    float m_minScale = 1.0f;
    float m_maxScale = 1.0f;
    CCRect m_parentScissorRect;
    bool m_scissorRestored = false;
    ScriptHandlerMap m_scriptHandlers;
};

} // namespace extension
} // namespace engine
