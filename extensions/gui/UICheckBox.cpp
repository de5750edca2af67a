/*
 * Builds the check box from five sprites, one per image slot, all children of the widget's
 * renderer. Textures load through UIImageRenderer and are then either stretched to the widget size
 * or, when size is ignored, left at natural scale, with the background's size becoming the widget
 * size. The selected flag drives only the cross's visibility, and the state handlers pick which
 * background (and, when disabled, which cross) is shown. A touch that ends while focused flips the
 * flag and calls the registered Lua handler with the box and its new state.
 */
#include "extensions/gui/UICheckBox.h"

#include "engine/render/CCSprite.h"
#include "extensions/gui/UIImageRenderer.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

UICheckBox* UICheckBox::create()
{
    return createWidget<UICheckBox>();
}

bool UICheckBox::init()
{
    // The cross renderer used below already exists once the base init succeeds.
    if (!UIWidget::init())
        return false;
    // The header starts m_selected as true; init writes false and hides the cross directly,
    // because setSelectedState returns early when the value does not change.
    m_selected = false;
    m_images[kFrontCross].renderer->setVisible(false);
    return true;
}

void UICheckBox::initRenderer()
{
    UIWidget::initRenderer();
    // Every slot gets an empty sprite up front, so the other methods can use any slot's renderer
    // before a texture is loaded.
    for (ImageSlot& slot : m_images) {
        slot.renderer = CCSprite::create();
        m_renderer->addChild(slot.renderer, 0);
    }
}

void UICheckBox::loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                              const char* backGroundDisabled, const char* crossDisabled, int texType)
{
    loadTexture(kBackGround, backGround, texType);
    loadTexture(kBackGroundSelected, backGroundSelected, texType);
    loadTexture(kFrontCross, cross, texType);
    loadTexture(kBackGroundDisabled, backGroundDisabled, texType);
    loadTexture(kFrontCrossDisabled, crossDisabled, texType);
}

void UICheckBox::loadTextureBackGround(const char* name, int t)
{
    loadTexture(kBackGround, name, t);
}
void UICheckBox::loadTextureBackGroundSelected(const char* name, int t)
{
    loadTexture(kBackGroundSelected, name, t);
}
void UICheckBox::loadTextureFrontCross(const char* name, int t)
{
    loadTexture(kFrontCross, name, t);
}
void UICheckBox::loadTextureBackGroundDisabled(const char* name, int t)
{
    loadTexture(kBackGroundDisabled, name, t);
}
void UICheckBox::loadTextureFrontCrossDisabled(const char* name, int t)
{
    loadTexture(kFrontCrossDisabled, name, t);
}

void UICheckBox::loadTexture(Image image, const char* name, int texType)
{
    // A null or empty name is ignored, and the slot keeps its previous file name and texture.
    if (!name || !*name)
        return;
    ImageSlot& slot = m_images[image];
    // The name and type are stored so copyKindProperties can repeat the load on a clone.
    slot.fileName = name;
    slot.texType = texType;
    UIImageRenderer::load(slot.renderer, name, texType, this);
    adaptRenderer(image);
}

void UICheckBox::onSizeChanged()
{
    // Rescales all five images; in ignore-size mode the background's pass also resets the widget
    // size.
    for (int i = 0; i < kImageCount; ++i)
        adaptRenderer(Image(i));
}

void UICheckBox::adaptRenderer(Image image)
{
    CCSprite* renderer = m_images[image].renderer;
    // Returns early while the renderer is still null.
    if (!renderer)
        return; // the base init changes sizes before the images exist
    // When ignoring size, images keep natural scale and only the background's texture sets m_size,
    // e.g. a 40x40 background makes a 40x40 box whatever the cross measures.
    if (m_ignoreSize) {
        renderer->setScale(1.0f);
        if (image == kBackGround)
            m_size = renderer->getContentSize();
        return;
    }
    // Otherwise each image is stretched to the widget size, e.g. a 40x40 texture on an 80x60 box
    // scales by 2 and 1.5.
    UIImageRenderer::scaleTo(renderer, m_size, renderer->getContentSize());
}

void UICheckBox::setSelectedState(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // Only the normal cross follows the flag here; the disabled cross is shown by onDisabledState.
    m_images[kFrontCross].renderer->setVisible(selected);
}

void UICheckBox::onTouchEnded(const CCPoint& point)
{
    // The box is toggled and reported only if the touch still has focus. Focus is cleared either
    // way, and the parent is told with event code 2.
    if (m_focused) {
        releaseUpEvent();
        setSelectedState(!m_selected);
        reportSelection(m_selected);
    }
    setFocused(false);
    if (m_widgetParent)
        m_widgetParent->checkChildInfo(2, this, point);
}

void UICheckBox::reportSelection(bool selected)
{
    // An id of 0 means no handler is registered, so nothing is pushed to Lua.
    if (m_scriptHandler.id() == 0)
        return;
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    stack->pushObjectArg(this, "UICheckBox");
    stack->pushBoolArg(selected);
    // Two arguments were pushed, the box and the new state, and the stack is cleared after the
    // call.
    stack->callHandler(m_scriptHandler.id(), 2);
    stack->clearStack();
}

namespace {
void showOnly(CCSprite* shown, std::initializer_list<CCSprite*> hidden)
{
    shown->setVisible(true);
    for (CCSprite* sprite : hidden)
        sprite->setVisible(false);
}
} // namespace

void UICheckBox::onNormalState()
{
    // The front cross is not touched here, so it keeps whatever visibility it had.
    showOnly(m_images[kBackGround].renderer,
             {m_images[kBackGroundSelected].renderer, m_images[kBackGroundDisabled].renderer,
              m_images[kFrontCrossDisabled].renderer});
}

void UICheckBox::onPressedState()
{
    showOnly(m_images[kBackGroundSelected].renderer,
             {m_images[kBackGround].renderer, m_images[kBackGroundDisabled].renderer,
              m_images[kFrontCrossDisabled].renderer});
}

// Disabled swaps the normal cross for its disabled variant, which is shown only while selected.
void UICheckBox::onDisabledState()
{
    showOnly(m_images[kBackGroundDisabled].renderer,
             {m_images[kBackGround].renderer, m_images[kBackGroundSelected].renderer, m_images[kFrontCross].renderer});
    if (m_selected)
        m_images[kFrontCrossDisabled].renderer->setVisible(true);
}

void UICheckBox::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    for (ImageSlot& slot : m_images)
        slot.renderer->setAnchorPoint(anchor);
}

void UICheckBox::setFlipX(bool flip)
{
    for (ImageSlot& slot : m_images)
        slot.renderer->setFlipX(flip);
}
void UICheckBox::setFlipY(bool flip)
{
    for (ImageSlot& slot : m_images)
        slot.renderer->setFlipY(flip);
}
bool UICheckBox::isFlipX()
{
    // Flip and content size are read from the background alone, while the flip setters apply to
    // all five sprites.
    return m_images[kBackGround].renderer->isFlipX();
}
bool UICheckBox::isFlipY()
{
    return m_images[kBackGround].renderer->isFlipY();
}
CCNode* UICheckBox::getValidNode()
{
    return m_images[kBackGround].renderer;
}
const CCSize& UICheckBox::getContentSize()
{
    return m_images[kBackGround].renderer->getContentSize();
}

void UICheckBox::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UICheckBox*>(source);
    if (!model)
        return;
    // Loads every slot from the model's stored names, where empty names are skipped by
    // loadTexture. It then copies the selection, which also sets the cross's visibility.
    for (int i = 0; i < kImageCount; ++i)
        loadTexture(Image(i), model->m_images[i].fileName.c_str(), model->m_images[i].texType);
    setSelectedState(model->m_selected);
}

} // namespace extension
} // namespace engine
