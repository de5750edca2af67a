// The control button (see the header).
#include "extensions/gui/CCControlButton.h"

#include "engine/actions/CCScaleTo.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCLabelTTF.h"
#include "extensions/gui/CCControlSupport.h"
#include "extensions/gui/CCScale9Sprite.h"

namespace engine {
namespace extension {

namespace {

// setHighlighted scales to this over kZoomDuration seconds when the button becomes highlighted
// while enabled and not selected, and back to 1 in every other case.
constexpr float kZoomedScale = 1.1f;
constexpr float kZoomDuration = 0.05f;

// Builds a button, runs the given initialiser on it and returns it autoreleased, or deletes it and
// returns null. Callers name Args explicitly, so the argument types follow the initialiser's
// parameters instead of being deduced from the call.
template <class Button, class... Args> Button* make(bool (Button::*initialiser)(Args...), Args... args)
{
    auto* button = new Button();
    if ((button->*initialiser)(args...)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

// Gives an empty rectangle for a null node, so layout can measure a missing label or background.
CCRect boxOf(CCNode* node)
{
    return node ? node->boundingBox() : CCRect();
}

} // namespace

CCControlButton::CCControlButton() = default;
CCControlButton::~CCControlButton() = default;

CCControlButton* CCControlButton::create()
{
    return make<CCControlButton>(&CCControlButton::init);
}

CCControlButton* CCControlButton::create(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    return make<CCControlButton, CCNode*, CCScale9Sprite*>(&CCControlButton::initWithLabelAndBackgroundSprite, label,
                                                           backgroundSprite);
}

CCControlButton* CCControlButton::create(const char* title, const char* fontName, float fontSize)
{
    return make<CCControlButton, const char*, const char*, float>(&CCControlButton::initWithTitleAndFontNameAndFontSize,
                                                                  title, fontName, fontSize);
}

CCControlButton* CCControlButton::create(CCScale9Sprite* sprite)
{
    return make<CCControlButton, CCScale9Sprite*>(&CCControlButton::initWithBackgroundSprite, sprite);
}

bool CCControlButton::init()
{
    // An empty Helvetica 12 label over a new nine-slice sprite.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Helvetica", 12), CCScale9Sprite::create());
}

bool CCControlButton::initWithTitleAndFontNameAndFontSize(const char* title, const char* fontName, float fontSize)
{
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create(title ? title : "", fontName, fontSize),
                                            CCScale9Sprite::create());
}

bool CCControlButton::initWithBackgroundSprite(CCScale9Sprite* sprite)
{
    // An empty Arial 30 label over the given background.
    return initWithLabelAndBackgroundSprite(CCLabelTTF::create("", "Arial", 30), sprite);
}

bool CCControlButton::initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite)
{
    // Both casts and the sprite are checked before CCControl::init, so a rejected label leaves
    // nothing set up, and make then deletes the button.
    auto* text = dynamic_cast<CCLabelProtocol*>(label);
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(label);
    if (!text || !rgba || !backgroundSprite)
        return false; // the layout needs both interfaces
    if (!CCControl::init())
        return false;
    // From here on needsLayout does its work. Each setter below lays out again with whatever the
    // tables hold so far; only the final call sees all four normal-state entries.
    m_parentInited = true;
    setTitleDispatchTable(CCDictionary::create());
    setTitleColorDispatchTable(CCDictionary::create());
    setTitleLabelDispatchTable(CCDictionary::create());
    setBackgroundSpriteDispatchTable(CCDictionary::create());

    setTouchEnabled(true);
    m_pushed = false;
    m_zoomOnTouchDown = true;
    m_currentTitle = nullptr;
    setAdjustBackgroundImage(true);
    // A zero preferred size turns background adjusting on, so the background is sized from the
    // title plus the margins.
    setPreferredSize(CCSize(0, 0));
    m_zoomOnTouchDown = true;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(ccColor3B{255, 255, 255});
    setOpacity(255);
    setOpacityModifyRGB(true);

    // The label's own text and colour become the normal state's title and colour, so the first
    // layout leaves the label as it was passed in. A null string becomes empty.
    setTitleForState(CCString::create(text->getString() ? text->getString() : ""), CCControlStateNormal);
    setTitleColorForState(rgba->getColor(), CCControlStateNormal);
    // The label becomes a child at z 1 and the background at z 0, so the title draws over the
    // background.
    setTitleLabelForState(label, CCControlStateNormal);
    setBackgroundSpriteForState(backgroundSprite, CCControlStateNormal);
    setLabelAnchorPoint(CCPoint(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---------------------------------------------------------------- plain properties

void CCControlButton::setTitleLabel(CCNode* label)
{
    m_titleLabel = label;
}
void CCControlButton::setBackgroundSprite(CCScale9Sprite* sprite)
{
    m_backgroundSprite = sprite;
}
void CCControlButton::setTitleDispatchTable(CCDictionary* table)
{
    m_titleDispatchTable = table;
}
void CCControlButton::setTitleColorDispatchTable(CCDictionary* table)
{
    m_titleColorDispatchTable = table;
}
void CCControlButton::setTitleLabelDispatchTable(CCDictionary* table)
{
    m_titleLabelDispatchTable = table;
}
void CCControlButton::setBackgroundSpriteDispatchTable(CCDictionary* table)
{
    m_backgroundSpriteDispatchTable = table;
}

void CCControlButton::setMargins(int marginH, int marginV)
{
    // Margins count per side and apply only while adjusting is on. A 100 x 20 title with the
    // defaults 8 and 2 gives a 116 x 24 background.
    m_marginH = marginH;
    m_marginV = marginV;
    needsLayout();
}

void CCControlButton::setAdjustBackgroundImage(bool adjust)
{
    m_adjustBackgroundImage = adjust;
    needsLayout();
}

void CCControlButton::setLabelAnchorPoint(const CCPoint& point)
{
    m_labelAnchorPoint = point;
    // The point is kept so needsLayout can reapply it to whichever state's label becomes current.
    if (m_titleLabel)
        m_titleLabel->setAnchorPoint(point);
}

template <class Apply> void CCControlButton::forEachBackground(Apply apply)
{
    // Visits the background of every state, not only the one shown.
    CCDICT_FOREACH(m_backgroundSpriteDispatchTable, entry)
    {
        apply(static_cast<CCScale9Sprite*>(entry->getObject()));
    }
}

void CCControlButton::setPreferredSize(const CCSize& size)
{
    // (0, 0) means the background is sized from the title. Any other size turns adjusting off and
    // is pushed to every state's background, including a size with one zero side.
    if (size.width == 0 && size.height == 0) {
        m_adjustBackgroundImage = true;
    } else {
        m_adjustBackgroundImage = false;
        forEachBackground([&](CCScale9Sprite* sprite) { sprite->setPreferredSize(size); });
    }
    m_preferredSize = size;
    needsLayout();
}

void CCControlButton::setOpacity(unsigned char opacity)
{
    CCLayerRGBA::setOpacity(opacity);
    // Opacity and colour reach every state's background, but not the title labels.
    forEachBackground([&](CCScale9Sprite* sprite) { sprite->setOpacity(opacity); });
}

void CCControlButton::setColor(const ccColor3B& colour)
{
    CCLayerRGBA::setColor(colour);
    forEachBackground([&](CCScale9Sprite* sprite) { sprite->setColor(colour); });
}

// ---------------------------------------------------------------- per-state tables

template <class T> T* CCControlButton::entryForState(CCDictionary* table, CCControlState state)
{
    // States are exact keys, not masks. A state without an entry falls back to the normal state's:
    // a highlighted button with no highlighted title shows the normal one. Null comes back only
    // when neither entry exists or there is no table.
    if (!table)
        return nullptr;
    if (CCObject* entry = table->objectForKey(state))
        return static_cast<T*>(entry);
    return static_cast<T*>(table->objectForKey(CCControlStateNormal));
}

CCString* CCControlButton::getTitleForState(CCControlState state)
{
    return entryForState<CCString>(m_titleDispatchTable, state);
}

void CCControlButton::setTitleForState(CCString* title, CCControlState state)
{
    // A null title just removes the entry, so the state falls back to the normal title. Layout
    // runs only when the changed state is the current one.
    m_titleDispatchTable->removeObjectForKey(state);
    if (title)
        m_titleDispatchTable->setObject(title, state);
    if (getState() == state)
        needsLayout();
}

ccColor3B CCControlButton::getTitleColorForState(CCControlState state)
{
    auto* colour = entryForState<CCColor3bObject>(m_titleColorDispatchTable, state);
    // White when neither the state nor the normal state has a colour.
    return colour ? colour->value : ccColor3B{255, 255, 255};
}

void CCControlButton::setTitleColorForState(ccColor3B colour, CCControlState state)
{
    // Boxed because the table stores objects; a new box replaces any earlier one for the state.
    auto* boxed = new CCColor3bObject(colour);
    boxed->autorelease();
    m_titleColorDispatchTable->removeObjectForKey(state);
    m_titleColorDispatchTable->setObject(boxed, state);
    if (getState() == state)
        needsLayout();
}

CCNode* CCControlButton::getTitleLabelForState(CCControlState state)
{
    return entryForState<CCNode>(m_titleLabelDispatchTable, state);
}

void CCControlButton::replaceChildForState(CCDictionary* table, CCNode* node, CCControlState state, int zOrder)
{
    auto* previous = static_cast<CCNode*>(table->objectForKey(state));
    // Every stored part starts hidden and centred; needsLayout shows only the current state's
    // parts.
    node->setVisible(false);
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Already this state's: taking it out first could let its last owners go.
    if (previous == node)
        return;
    // Holds the previous part so it stays alive after the table drops it, until it is taken off
    // the button below.
    const RetainedRef<CCNode> old(previous);
    table->setObject(node, state);
    addChild(node, zOrder);
    // Last: its handlers may set this state's child again, and the child set last stays.
    if (old)
        removeChild(old, true);
}

void CCControlButton::setTitleLabelForState(CCNode* label, CCControlState state)
{
    // A null label is ignored, so this cannot clear a state's label.
    if (!label)
        return;
    replaceChildForState(m_titleLabelDispatchTable, label, state, 1);
    if (getState() == state)
        needsLayout();
}

namespace {
const char* titleText(CCString* title)
{
    return title ? title->getCString() : "";
}
} // namespace

void CCControlButton::setTitleTTFForState(const char* fontName, CCControlState state)
{
    // A fresh size-12 TTF label showing the state's title, or the normal one's through the
    // fallback.
    setTitleLabelForState(CCLabelTTF::create(titleText(getTitleForState(state)), fontName, 12), state);
}

const char* CCControlButton::getTitleTTFForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontName() : "";
}

void CCControlButton::setTitleTTFSizeForState(float size, CCControlState state)
{
    // This also goes through the fallback: setting a size for a state without its own label
    // changes the normal state's label.
    if (auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state)))
        label->setFontSize(size);
}

float CCControlButton::getTitleTTFSizeForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelTTF*>(getTitleLabelForState(state));
    return label ? label->getFontSize() : 0.0f;
}

void CCControlButton::setTitleBMFontForState(const char* fntFile, CCControlState state)
{
    // Works like the TTF case, with a bitmap-font label built from the given font file.
    setTitleLabelForState(CCLabelBMFont::create(titleText(getTitleForState(state)), fntFile), state);
}

const char* CCControlButton::getTitleBMFontForState(CCControlState state)
{
    auto* label = dynamic_cast<CCLabelBMFont*>(getTitleLabelForState(state));
    return label ? label->getFntFile() : "";
}

CCScale9Sprite* CCControlButton::getBackgroundSpriteForState(CCControlState state)
{
    return entryForState<CCScale9Sprite>(m_backgroundSpriteDispatchTable, state);
}

void CCControlButton::setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state)
{
    if (!sprite)
        return;
    const CCSize preferred = m_preferredSize;
    // Only a non-zero preferred size is forced on the new sprite; with (0, 0) the sprite keeps its
    // own size. For example, a preferred (100, 40) passes through (101, 41) first.
    if (preferred.width != 0 || preferred.height != 0) {
        // A different size first, so the sprite rebuilds even when it had this one already.
        sprite->setPreferredSize(CCSize(preferred.width + 1, preferred.height + 1));
        sprite->setPreferredSize(preferred);
    }
    replaceChildForState(m_backgroundSpriteDispatchTable, sprite, state, 0);
    if (getState() == state)
        needsLayout();
}

void CCControlButton::setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state)
{
    // Nothing changes when no sprite could be made from the frame.
    if (CCScale9Sprite* sprite = CCScale9Sprite::createWithSpriteFrame(spriteFrame))
        setBackgroundSpriteForState(sprite, state);
}

// ---------------------------------------------------------------- state and layout

void CCControlButton::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    needsLayout();
}

void CCControlButton::setSelected(bool selected)
{
    CCControl::setSelected(selected);
    needsLayout();
}

void CCControlButton::setHighlighted(bool highlighted)
{
    // Each highlight change leaves the state Highlighted or Normal, so a Disabled state set
    // earlier is overwritten here.
    m_state = highlighted ? CCControlStateHighlighted : CCControlStateNormal;
    CCControl::setHighlighted(highlighted);
    if (getActionByTag(static_cast<int>(kZoomActionTag))) {
        // The running zoom may hold the button's last reference: it stays to the frame's end.
        retain();
        autorelease();
        stopActionByTag(static_cast<int>(kZoomActionTag));
    }
    needsLayout();
    // A zoom runs on un-highlighting too, scaling back to 1. A highlight while disabled or
    // selected also scales to 1.
    if (m_zoomOnTouchDown) {
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? kZoomedScale : 1.0f;
        CCAction* zoom = CCScaleTo::create(kZoomDuration, scale);
        zoom->setTag(static_cast<int>(kZoomActionTag));
        runAction(zoom);
    }
}

void CCControlButton::needsLayout()
{
    // Does nothing until initWithLabelAndBackgroundSprite has started, and that includes the calls
    // CCControl::init makes.
    if (!m_parentInited)
        return;
    // The current parts are hidden first because the new state may use different ones; only the
    // chosen parts are shown again at the end.
    if (m_titleLabel)
        m_titleLabel->setVisible(false);
    if (m_backgroundSprite)
        m_backgroundSprite->setVisible(false);
    setLabelAnchorPoint(m_labelAnchorPoint);

    m_currentTitle = getTitleForState(m_state);
    m_currentTitleColor = getTitleColorForState(m_state);
    setTitleLabel(getTitleLabelForState(m_state));
    const CCPoint centre(getContentSize().width / 2, getContentSize().height / 2);
    if (auto* text = dynamic_cast<CCLabelProtocol*>(m_titleLabel.get()))
        if (m_currentTitle)
            text->setString(m_currentTitle->getCString());
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_titleLabel.get()))
        rgba->setColor(m_currentTitleColor);
    if (m_titleLabel)
        m_titleLabel->setPosition(centre);

    setBackgroundSprite(getBackgroundSpriteForState(m_state));
    if (m_backgroundSprite)
        m_backgroundSprite->setPosition(centre);

    const CCSize titleSize = boxOf(m_titleLabel).size;
    if (m_backgroundSprite) {
        if (m_adjustBackgroundImage) {
            m_backgroundSprite->setContentSize(
                CCSize(titleSize.width + 2.0f * m_marginH, titleSize.height + 2.0f * m_marginV));
        } else {
            // A preferred side of 0 or less takes the title's side. For example, a preferred (200,
            // 0) with a 100 x 20 title gives 200 x 20.
            CCSize size = m_backgroundSprite->getPreferredSize();
            if (size.width <= 0)
                size.width = titleSize.width;
            if (size.height <= 0)
                size.height = titleSize.height;
            m_backgroundSprite->setContentSize(size);
        }
    }

    // The content size becomes the rectangle unionOfRects returns for the two boxes, both centred
    // on the old centre. Both parts then move to the new centre and are shown.
    const CCRect united = CCControlSupport::unionOfRects(boxOf(m_titleLabel), boxOf(m_backgroundSprite));
    setContentSize(united.size);
    const CCPoint newCentre(united.size.width / 2, united.size.height / 2);
    if (m_titleLabel) {
        m_titleLabel->setPosition(newCentre);
        m_titleLabel->setVisible(true);
    }
    if (m_backgroundSprite) {
        m_backgroundSprite->setPosition(newCentre);
        m_backgroundSprite->setVisible(true);
    }
}

// ---------------------------------------------------------------- touches

bool CCControlButton::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    // Refused when the touch is outside, or the button is disabled, hidden or under a hidden
    // ancestor. Otherwise the button is marked pushed and highlighted before TouchDown goes out,
    // so listeners see the highlighted state.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    m_pushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(CCControlEventTouchDown);
    return true;
}

void CCControlButton::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // A button that is disabled or selected mid-drag, or was never pushed, only drops its
    // highlight and sends nothing.
    if (!isEnabled() || !m_pushed || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    // The highlight records whether the previous move was inside. Entering sends DragEnter,
    // staying inside DragInside, leaving DragExit, and staying out DragOutside.
    const bool inside = isTouchInside(touch);
    if (inside && !isHighlighted()) {
        setHighlighted(true);
        sendActionsForControlEvents(CCControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(CCControlEventTouchDragInside);
    } else if (isHighlighted()) {
        setHighlighted(false);
        sendActionsForControlEvents(CCControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(CCControlEventTouchDragOutside);
    }
}

void CCControlButton::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    // The highlight is cleared before the event goes out. Up Inside or Up Outside is chosen by
    // where the touch ends, whatever the enabled state.
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? CCControlEventTouchUpInside : CCControlEventTouchUpOutside);
}

void CCControlButton::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    m_pushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(CCControlEventTouchCancel);
}

} // namespace extension
} // namespace engine
