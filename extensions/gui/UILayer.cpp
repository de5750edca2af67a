/*
 * Builds a touchable layer around a widget tree: init creates a root layout as large as the
 * window, retains it, adds its renderer node as the layer's child and hands the root to a new
 * input manager. Touches arriving through the layer's delegate callbacks go straight to that input
 * manager. Visibility set on the layer is passed to the root, and opacity and colour to the root's
 * direct children. init must have succeeded before onEnter, the touch handlers or the opacity and
 * colour setters run, as these use the root or the input manager directly.
 */
#include "extensions/gui/UILayer.h"

#include "engine/base/CCArray.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace extension {

UIRootWidget* UIRootWidget::create()
{
    return createWidget<UIRootWidget>();
}

bool UIRootWidget::init()
{
    if (!UILayout::init())
        return false;
    // Size is taken from the window once, here at init; nothing in this file resizes the root
    // afterwards.
    setSize(CCDirector::sharedDirector()->getWinSize());
    return true;
}

UILayer::UILayer()
{
    setCascadeOpacityEnabled(true);
}

UILayer::~UILayer()
{
    // Balances the retain taken in init, which keeps the root alive for as long as the layer
    // exists.
    if (m_rootWidget)
        m_rootWidget->release();
}

UILayer* UILayer::create()
{
    auto* layer = new UILayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// A later call (scripts may make one) keeps the root: a new one would leak the old and drop
// the widgets on it.
bool UILayer::init()
{
    if (!CCLayerRGBA::init())
        return false;
    if (m_rootWidget)
        return true;
    m_rootWidget = UIRootWidget::create();
    m_rootWidget->retain();
    // The root itself is not a node: its renderer is what joins the layer's node tree.
    addChild(m_rootWidget->getRenderer());
    m_inputManager.reset(new UIInputManager());
    m_inputManager->setRootWidget(m_rootWidget);
    return true;
}

void UILayer::addWidget(UIWidget* widget)
{
    m_rootWidget->addChild(widget);
}
void UILayer::removeWidget(UIWidget* widget)
{
    m_rootWidget->removeChild(widget);
}
UIWidget* UILayer::getWidgetByTag(int tag)
{
    return UIWidgetSearch::findWidgetByTag(m_rootWidget, tag);
}
UIWidget* UILayer::getWidgetByName(const char* name)
{
    return UIWidgetSearch::findWidgetByName(m_rootWidget, name);
}

void UILayer::setVisible(bool visible)
{
    CCNode::setVisible(visible);
    if (m_rootWidget)
        m_rootWidget->setVisible(visible);
}

void UILayer::onEnter()
{
    setTouchMode(1);
    setTouchEnabled(true);
    CCLayer::onEnter();
    m_rootWidget->onEnter();
}

void UILayer::onExit()
{
    setTouchEnabled(false);
    m_rootWidget->onExit();
    CCLayer::onExit();
}

bool UILayer::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // Returning true claims the touch for the later move, end and cancel calls; with cover touch
    // set, every touch is claimed even when no widget takes it, so it never reaches layers
    // beneath.
    return m_inputManager->onTouchBegan(touch) || m_coverTouch;
}
void UILayer::ccTouchMoved(CCTouch* touch, CCEvent*)
{
    m_inputManager->onTouchMoved(touch);
}
void UILayer::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    m_inputManager->onTouchEnded(touch);
}
void UILayer::ccTouchCancelled(CCTouch* touch, CCEvent*)
{
    m_inputManager->onTouchCancelled(touch);
}

void UILayer::setOpacity(unsigned char opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    // Only the root's direct children are set, each cast to UIWidget, so the root must hold
    // widgets only.
    CCArray* children = m_rootWidget->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        static_cast<UIWidget*>(children->objectAtIndex(i))->setOpacity(opacity);
}

void UILayer::setColor(const ccColor3B& color)
{
    CCLayerRGBA::setColor(color);
    CCArray* children = m_rootWidget->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        static_cast<UIWidget*>(children->objectAtIndex(i))->setColor(color);
}

void UILayer::clear()
{
    m_rootWidget->removeAllChildren();
}
void UILayer::dispose()
{
    removeFromParentAndCleanup(true);
}

} // namespace extension
} // namespace engine
