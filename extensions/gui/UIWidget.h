// The base of every widget: a reference-counted object (not a node) that owns a render node
// holding its visuals and keeps its own widget tree beside the node tree. It carries size and
// position in absolute and percent-of-parent forms, the bright/focus states, the layout
// parameters its container reads, the touch sequence driven by the input manager, and the
// delivery of touch events to a Lua function.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccTypes.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "extensions/gui/UILayoutParameter.h"

namespace engine {
class CCAction;
class CCActionManager;
class CCArray;
class CCDictionary;
class CCScheduler;

namespace extension {

enum { BRIGHT_NONE = -1, BRIGHT_NORMAL = 0, BRIGHT_HIGHLIGHT = 1 };
enum { WidgetTypeWidget = 0, WidgetTypeContainer = 1 };
enum { UI_TEX_TYPE_LOCAL = 0, UI_TEX_TYPE_PLIST = 1 };
enum {
    TOUCH_EVENT_BEGAN = 0,
    TOUCH_EVENT_MOVED = 1,
    TOUCH_EVENT_ENDED = 2,
    TOUCH_EVENT_CANCELED = 3,
    TOUCH_EVENT_ALL = 4,
};
enum { SIZE_ABSOLUTE = 0, SIZE_PERCENT = 1 };
enum { POSITION_ABSOLUTE = 0, POSITION_PERCENT = 1 };

// The default render node: draws itself and everything below it only while enabled.
class GUIRenderer : public CCNodeRGBA
{
  public:
    static GUIRenderer* create();
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void visit() override;

  private:
    bool m_enabled = true;
};

// A Lua function stored under a handler id; the id is released when the holder goes.
class ScriptHandler
{
  public:
    ScriptHandler() = default;
    explicit ScriptHandler(int id) : m_id(id) {}
    ~ScriptHandler() { reset(); }
    ScriptHandler(const ScriptHandler&) = delete;
    ScriptHandler& operator=(const ScriptHandler&) = delete;
    // Releases the held id (if any) and keeps `id` instead.
    void reset(int id = 0);
    int id() const { return m_id; }

  private:
    int m_id = 0;
};

class UIWidget : public CCObject, public CCRGBAProtocol
{
  public:
    UIWidget();
    ~UIWidget() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;
    static UIWidget* create();

    virtual bool init();

    // Tree.
    // Refuses (false) a child that has a container already, and this widget or an ancestor.
    virtual bool addChild(UIWidget* child);
    virtual bool removeChild(UIWidget* child);
    virtual void removeFromParent();
    virtual void removeAllChildren();
    virtual void reorderChild(UIWidget* child);
    virtual CCArray* getChildren() { return m_children; }
    UIWidget* getChildByName(const char* name);
    UIWidget* getChildByTag(int tag);
    void setParent(UIWidget* parent) { m_widgetParent = parent; }
    UIWidget* getParent() const { return m_widgetParent; }
    void setZOrder(int z);
    int getZOrder() const { return m_widgetZOrder; }
    void addRenderer(CCNode* node, int z);
    void removeRenderer(CCNode* node, bool cleanup);
    CCNode* getRenderer() const { return m_renderer; }

    // Size and position.
    virtual void setSize(const CCSize& size);
    virtual void setSizePercent(const CCPoint& percent);
    void setSizeType(int type) { m_sizeType = type; }
    int getSizeType() const { return m_sizeType; }
    void setPositionType(int type) { m_positionType = type; }
    int getPositionType() const { return m_positionType; }
    const CCSize& getSize() const { return m_size; }
    const CCSize& getCustomSize() const { return m_customSize; }
    const CCPoint& getSizePercent() const { return m_sizePercent; }
    const CCPoint& getPositionPercent() const { return m_positionPercent; }
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return m_ignoreSize; }
    void setPosition(const CCPoint& position);
    void setPositionPercent(const CCPoint& percent);
    const CCPoint& getPosition();
    void updateSizeAndPosition();
    virtual void setAnchorPoint(const CCPoint& anchor);
    const CCPoint& getAnchorPoint() const { return m_anchorPoint; }
    void reapplyAnchorPoint() { setAnchorPoint(m_anchorPoint); }
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent() { return getLeftInParent() + m_size.width; }
    float getTopInParent() { return getBottomInParent() + m_size.height; }
    CCPoint getWorldPosition();
    CCPoint convertToWorldSpace(const CCPoint& point);
    virtual void setScale(float scale);
    float getScale();
    virtual void setScaleX(float scale);
    float getScaleX();
    virtual void setScaleY(float scale);
    float getScaleY();
    void setRotation(float degrees);
    float getRotation();
    void setRotationX(float degrees);
    float getRotationX();
    void setRotationY(float degrees);
    float getRotationY();
    virtual void setFlipX(bool) {}
    virtual bool isFlipX() { return false; }
    virtual void setFlipY(bool) {}
    virtual bool isFlipY() { return false; }

    // States.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setTouchEnabled(bool enabled) { m_touchEnabled = enabled; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setBright(bool bright);
    bool isBright() const { return m_bright; }
    int getBrightStyle() const { return m_brightStyle; }
    void setFocused(bool focused);
    bool isFocused() const { return m_focused; }
    void setUpdateEnabled(bool enabled);
    bool isUpdateEnabled() const { return m_updateEnabled; }
    void setTag(int tag) { m_widgetTag = tag; }
    int getTag() const { return m_widgetTag; }
    void setName(const char* name) { m_name = name ? name : ""; }
    const char* getName() const { return m_name.c_str(); }
    void setActionTag(int tag) { m_actionTag = tag; }
    int getActionTag() const { return m_actionTag; }
    int getWidgetType() const { return m_widgetType; }
    virtual void setUserObject(CCObject* object);
    virtual CCObject* getUserObject() { return m_userObject; }

    // Layout parameters, one per parameter type.
    void setLayoutParameter(UILayoutParameter* parameter);
    UILayoutParameter* getLayoutParameter(int type);

    // Colour and opacity through the render node.
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    void setOpacity(unsigned char opacity) override;
    unsigned char getOpacity() override;
    const ccColor3B& getDisplayedColor() override;
    unsigned char getDisplayedOpacity() override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() override;
    bool isCascadeColorEnabled() override;
    void setCascadeColorEnabled(bool enabled) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;
    bool isCascadeOpacityEnabled() override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setBlendFunc(ccBlendFunc blend);

    // Actions on the render node.
    CCAction* runAction(CCAction* action);
    void stopAllActions();
    void stopAction(CCAction* action);
    void stopActionByTag(int tag);
    CCAction* getActionByTag(int tag);
    virtual void setActionManager(CCActionManager* manager);
    virtual CCActionManager* getActionManager();

    // Touch, driven by the input manager.
    virtual bool hitTest(const CCPoint& point);
    bool clippingParentAreaContainPoint(const CCPoint& point);
    virtual bool onTouchBegan(const CCPoint& point);
    virtual void onTouchMoved(const CCPoint& point);
    virtual void onTouchEnded(const CCPoint& point);
    virtual void onTouchCancelled(const CCPoint& point);
    virtual void onTouchLongClicked(const CCPoint&) {}
    virtual void checkChildInfo(int state, UIWidget* sender, const CCPoint& point);
    void didNotSelectSelf() {}
    void longClickEvent() {}
    const CCPoint& getTouchStartPos() const { return m_touchStartPos; }
    const CCPoint& getTouchMovePos() const { return m_touchMovePos; }
    const CCPoint& getTouchEndPos() const { return m_touchEndPos; }

    // Script events: the handler gets (widget as "UIWidget", event, user value) for the events
    // the filter lets through (TOUCH_EVENT_ALL lets every one through).
    void addTouchEventListener(int handler, int filter = TOUCH_EVENT_ALL, int value = 0);
    void removeAllTouchEventListener();
    void pushDownEvent() { sendTouchEventToScript(TOUCH_EVENT_BEGAN); }
    void moveEvent() { sendTouchEventToScript(TOUCH_EVENT_MOVED); }
    void releaseUpEvent() { sendTouchEventToScript(TOUCH_EVENT_ENDED); }
    void cancelUpEvent() { sendTouchEventToScript(TOUCH_EVENT_CANCELED); }

    virtual CCNode* getValidNode() { return m_renderer; }
    virtual const CCSize& getContentSize() { return m_size; }
    virtual const char* getDescription() const { return "Widget"; }
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    void update(float) override {}

    UIWidget* clone();
    void copyWidgetProperties(UIWidget* target, UIWidget* source);

  protected:
    virtual void onSizeChanged() {}
    virtual void initRenderer();
    virtual void onNormalState() {}
    virtual void onPressedState() {}
    virtual void onDisabledState() {}
    virtual UIWidget* newCloneInstance() { return UIWidget::create(); }
    virtual void copyKindProperties(UIWidget*) {}
    virtual void cloneChildrenFrom(UIWidget* source);

    // Kinds with a nine-slice mode: in it they refuse to ignore their custom size; entering it
    // remembers the ignore setting, leaving it restores that setting.
    void ignoreSizeUnlessScale9(bool scale9, bool ignore, bool& prevIgnoreSize);
    void applyScale9SizeMode(bool enabled, bool& prevIgnoreSize);

    // The base initialisation steps shared with kinds that override init.
    bool initContainers();
    void adoptRenderer();

    bool canAdopt(const UIWidget* child) const;
    // The scheduler keeps what it updates: only a running widget with updates on is registered,
    // so a widget nobody holds is not kept alive by its frame update.
    void syncFrameUpdate();

    // Text and single-image kinds: an ignored custom size takes the node's size at scale 1,
    // otherwise the node is stretched to the widget size (scale 1 while it is empty).
    void fitNodeToSize(CCNode* node);
    CCRGBAProtocol* rgbaRenderer() const;
    void sendTouchEventToScript(int event);
    // Fractions of the parent size, 0 where the parent dimension is 0 or less.
    CCPoint fractionOfParent(float width, float height) const;
    CCSize parentSizeTimes(const CCPoint& percent) const;

    bool m_enabled = true;
    bool m_visible = true;
    bool m_bright = true;
    bool m_touchEnabled = false;
    bool m_focused = false;
    int m_widgetZOrder = 0;
    CCPoint m_anchorPoint{0.5f, 0.5f};
    UIWidget* m_widgetParent = nullptr;
    int m_brightStyle = BRIGHT_NONE;
    bool m_updateEnabled = false;
    bool m_updateRegistered = false;
    CCNode* m_renderer = nullptr;
    CCPoint m_touchStartPos, m_touchMovePos, m_touchEndPos;
    struct TouchListener
    {
        ScriptHandler handler;
        int filter = TOUCH_EVENT_ALL;
        int value = 0;
    };
    std::unique_ptr<TouchListener> m_touchListener;
    int m_widgetTag = -1;
    std::string m_name = "default";
    int m_widgetType = WidgetTypeWidget;
    int m_actionTag = 0;
    CCSize m_size;
    CCSize m_customSize;
    CCDictionary* m_layoutParameters = nullptr;
    bool m_ignoreSize = false;
    CCArray* m_children = nullptr;
    CCScheduler* m_scheduler = nullptr;
    int m_sizeType = SIZE_ABSOLUTE;
    CCPoint m_sizePercent;
    int m_positionType = POSITION_ABSOLUTE;
    CCPoint m_positionPercent;
    bool m_running = false;
    CCObject* m_userObject = nullptr;
};

// A widget kind's factory: runs init, returns it autoreleased, or null when init fails.
template <class Widget> Widget* createWidget()
{
    auto* widget = new Widget();
    if (!widget->init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

// The widgets of `widgets` as they are now, each held until the list goes: a walk over them
// that calls out (hooks, handlers) stays on what it started with, and a widget taken out
// meanwhile goes when the walk ends, not at the end of the frame.
std::vector<RetainedRef<UIWidget>> widgetsNow(CCArray* widgets);

// Depth-first searches of widget trees.
namespace UIWidgetSearch {
UIWidget* findWidgetByTag(UIWidget* root, int tag);
UIWidget* findWidgetByName(UIWidget* root, const char* name);
// Only the layout's direct children: the first whose relative parameter carries `name`.
UIWidget* findChildByRelativeName(UIWidget* layout, const char* name);
} // namespace UIWidgetSearch

} // namespace extension
} // namespace engine
