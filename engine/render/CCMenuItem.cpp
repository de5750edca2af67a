// Menu items: selection, activation with listener and script taps, the label zoom, image
// switching and the toggle's sub-items.
#include "engine/render/CCMenuItem.h"

#include <vector>

#include "engine/actions/CCScaleTo.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelProtocol.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCScriptSupport.h"

namespace engine {

namespace {

// Implements the menu item family. The base item tracks enabled and selected state, and activation
// calls the listener's selector and then any script handler. Label items zoom their label while
// pressed and grey it while disabled, and the font and atlas items build that label. Sprite and
// image items switch between normal, selected and disabled child images, and the toggle shows one
// of its sub-items and cycles to the next on activation. Every creator goes through createItem,
// which returns null when the initialiser fails and an autoreleased item otherwise.
constexpr float kZoomDuration = 0.1f;
constexpr float kZoomFactor = 1.2f;

// Defaults copied into each CCMenuItemFont when it is initialised; changing them later affects
// only items made afterwards.
unsigned int s_fontSize = 32;
std::string s_fontName = "Marker Felt";

template <typename T, typename Init> T* createItem(Init init)
{
    T* item = new T();
    if (!init(item)) {
        // A failed initialiser releases the new item and yields null.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineHolder::sharedInstance()->getScriptEngine();
}

void setVisibleIf(CCNode* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

} // namespace

// ---------------------------------------------------------------------------------------
// CCMenuItem

CCMenuItem::~CCMenuItem()
{
    // Releases the item's script handler, if it has one.
    unregisterScriptTapHandler();
}

bool CCMenuItem::initWithListener(CCObject* listener, SEL_MenuHandler selector)
{
    // A centre anchor, so the position names the item's centre.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pListener = listener;
    m_pfnSelector = selector;
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void CCMenuItem::activate()
{
    if (!m_bEnabled)
        return;
    // The listener call comes first, then the script event; both need the item to be enabled.
    // Nothing is sent to scripts when getScriptKind is 0.
    if (m_pListener && m_pfnSelector)
        (m_pListener->*m_pfnSelector)(this);
    if (getScriptKind() != 0) {
        if (CCScriptEngineProtocol* engine = scriptEngine())
            engine->sendMenuItemEvent(this);
    }
}

void CCMenuItem::selected()
{
    m_bSelected = true;
}

void CCMenuItem::unselected()
{
    m_bSelected = false;
}

void CCMenuItem::registerScriptTapHandler(int handler)
{
    // Any previous handler is released first, so registering again does not hold two.
    unregisterScriptTapHandler();
    m_nScriptTapHandler = handler;
}

void CCMenuItem::unregisterScriptTapHandler()
{
    // 0 means there is no handler.
    if (!m_nScriptTapHandler)
        return;
    if (CCScriptEngineProtocol* engine = scriptEngine())
        engine->releaseHandler(m_nScriptTapHandler);
    m_nScriptTapHandler = 0;
}

CCRect CCMenuItem::rect()
{
    const CCSize& size = getContentSize();
    const CCPoint& anchor = getAnchorPoint();
    // Example: size 100 by 40, anchor (0.5, 0.5) and position (200, 100) give the rect (150, 80,
    // 100, 40) in the parent's space.
    return CCRect(getPositionX() - size.width * anchor.x, getPositionY() - size.height * anchor.y, size.width,
                  size.height);
}

// ---------------------------------------------------------------------------------------
// CCMenuItemLabel

CCMenuItemLabel* CCMenuItemLabel::create(CCNode* label)
{
    return createItem<CCMenuItemLabel>(
        [label](CCMenuItemLabel* item) { return item->initWithLabelNode(label, nullptr, nullptr); });
}

bool CCMenuItemLabel::initWithLabelNode(CCNode* label, CCObject* listener, SEL_MenuHandler selector)
{
    initWithListener(listener, selector);
    m_fOriginalScale = 1.0f;
    // The backup stays white until setEnabled(false) records the label's real colour.
    m_tColorBackup = ccColor3B{255, 255, 255};
    setDisabledColor(ccColor3B{126, 126, 126});
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemLabel::setLabel(CCNode* label)
{
    // Setting the same label, or one that canAdoptChild refuses, changes nothing.
    if (label == m_pLabel || (label && !canAdoptChild(label)))
        return;
    // The old label is held until its removal at the end, so it survives being replaced.
    const RetainedRef<CCNode> old = m_pLabel;
    m_pLabel = label;
    if (label) {
        // Anchored at its corner, so the label fills the item's content box from (0, 0), and the
        // item takes the label's size.
        label->setAnchorPoint(CCPoint(0, 0));
        setContentSize(label->getContentSize());
        addChild(label);
    }
    // Last: its handlers may set another label, and the label set last stays.
    if (old)
        removeChild(old, true);
}

void CCMenuItemLabel::setString(const char* text)
{
    // Only labels that implement CCLabelProtocol take text; other nodes only log an error.
    auto* label = dynamic_cast<CCLabelProtocol*>(m_pLabel.get());
    if (!label) {
        CCLogError("Menu item: the label node shows no text");
        return;
    }
    label->setString(text);
    // The content size follows the size of the new text.
    setContentSize(m_pLabel->getContentSize());
}

// An item kept alive only by its zoom action is freed when that action stops, in the middle
// of the method that stopped it: the methods that stop it hold the item.

void CCMenuItemLabel::activate()
{
    if (!m_bEnabled)
        return;
    const RetainedRef<CCMenuItemLabel> self(this);
    stopAllActions();
    // Snaps back to the scale noted at the press before the listener and script run.
    setScale(m_fOriginalScale);
    CCMenuItem::activate();
}

void CCMenuItemLabel::selected()
{
    if (!m_bEnabled)
        return;
    const RetainedRef<CCMenuItemLabel> self(this);
    CCMenuItem::selected();
    // A press during the shrink-back keeps the scale noted by the first press.
    if (getActionByTag(kCCZoomActionTag))
        stopActionByTag(kCCZoomActionTag);
    else
        m_fOriginalScale = getScale();
    // Example: a noted scale of 1 zooms to 1.2 over 0.1 seconds. The tag lets unselected and the
    // next press find this action.
    CCAction* zoom = CCScaleTo::create(kZoomDuration, m_fOriginalScale * kZoomFactor);
    zoom->setTag(kCCZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::unselected()
{
    if (!m_bEnabled)
        return;
    const RetainedRef<CCMenuItemLabel> self(this);
    CCMenuItem::unselected();
    // Stops the growing zoom, if it is running, and shrinks back to the noted scale under the same
    // tag.
    stopActionByTag(kCCZoomActionTag);
    CCAction* zoom = CCScaleTo::create(kZoomDuration, m_fOriginalScale);
    zoom->setTag(kCCZoomActionTag);
    runAction(zoom);
}

void CCMenuItemLabel::setEnabled(bool enabled)
{
    // Colours change only on a real change of state, so a repeated setEnabled(false) does not
    // overwrite the backup with the grey.
    if (enabled != m_bEnabled) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_pLabel.get())) {
            if (!enabled) {
                // The label's colour is saved before greying, so that enabling can restore it.
                m_tColorBackup = rgba->getColor();
                rgba->setColor(m_tDisabledColor);
            } else {
                rgba->setColor(m_tColorBackup);
            }
        }
    }
    // The base state is set whether or not the label takes colours.
    CCMenuItem::setEnabled(enabled);
}

// ---------------------------------------------------------------------------------------
// CCMenuItemAtlasFont

CCMenuItemAtlasFont* CCMenuItemAtlasFont::create(const char* text, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap)
{
    return createItem<CCMenuItemAtlasFont>([&](CCMenuItemAtlasFont* item) {
        return item->initWithCharMap(text, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
    });
}

bool CCMenuItemAtlasFont::initWithCharMap(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                          char startCharMap, CCObject* listener, SEL_MenuHandler selector)
{
    // Built by hand so that a failed character-map load frees it and the item fails. On success it
    // is autoreleased, and the item's own references keep it.
    auto* label = new CCLabelAtlas();
    if (!label->initWithCharMapFile(text, charMapFile, itemWidth, itemHeight,
                                    static_cast<unsigned char>(startCharMap))) {
        label->release();
        return false;
    }
    label->autorelease();
    return initWithLabelNode(label, listener, selector);
}

// ---------------------------------------------------------------------------------------
// CCMenuItemFont

void CCMenuItemFont::setFontSize(unsigned int size)
{
    s_fontSize = size;
}

unsigned int CCMenuItemFont::fontSize()
{
    return s_fontSize;
}

void CCMenuItemFont::setFontName(const char* name)
{
    // A null name becomes empty. The pointer returned by fontName stays valid until the name is
    // set again.
    s_fontName = name ? name : "";
}

const char* CCMenuItemFont::fontName()
{
    return s_fontName.c_str();
}

CCMenuItemFont* CCMenuItemFont::create(const char* text)
{
    return createItem<CCMenuItemFont>(
        [text](CCMenuItemFont* item) { return item->initWithItemText(text, nullptr, nullptr); });
}

bool CCMenuItemFont::initWithItemText(const char* text, CCObject* listener, SEL_MenuHandler selector)
{
    // Each item takes the current defaults and then keeps its own copies for setFontSizeObj and
    // setFontNameObj.
    m_strFontName = s_fontName;
    m_uFontSize = s_fontSize;
    CCLabelTTF* label = CCLabelTTF::create(text, m_strFontName.c_str(), float(m_uFontSize));
    // Fails when the label cannot be created.
    return label && initWithLabelNode(label, listener, selector);
}

void CCMenuItemFont::setFontSizeObj(unsigned int size)
{
    m_uFontSize = size;
    rebuildLabel();
}

void CCMenuItemFont::setFontNameObj(const char* name)
{
    m_strFontName = name ? name : "";
    rebuildLabel();
}

void CCMenuItemFont::rebuildLabel()
{
    auto* current = dynamic_cast<CCLabelProtocol*>(m_pLabel.get());
    // The new label keeps the current text (empty when the label shows none) and replaces the old
    // one through setLabel. If it cannot be made, the old label stays.
    if (CCLabelTTF* label =
            CCLabelTTF::create(current ? current->getString() : "", m_strFontName.c_str(), float(m_uFontSize)))
        setLabel(label);
}

// ---------------------------------------------------------------------------------------
// CCMenuItemSprite

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCNode* disabled)
{
    return create(normal, selected, disabled, nullptr, nullptr);
}

CCMenuItemSprite* CCMenuItemSprite::create(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* listener,
                                           SEL_MenuHandler selector)
{
    return createItem<CCMenuItemSprite>(
        [&](CCMenuItemSprite* item) { return item->initWithImages(normal, selected, disabled, listener, selector); });
}

bool CCMenuItemSprite::initWithImages(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* listener,
                                      SEL_MenuHandler selector)
{
    initWithListener(listener, selector);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // The content size comes from the normal image only; with no normal image it is not set here.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void CCMenuItemSprite::replaceImage(RetainedRef<CCNode>& slot, CCNode* image, int tag)
{
    // An image that canAdoptChild refuses leaves the slot unchanged; a null image empties it.
    if (image && !canAdoptChild(image))
        return;
    const RetainedRef<CCNode> old = slot;
    slot = image;
    if (image) {
        image->setAnchorPoint(CCPoint(0, 0));
        // Each image carries its slot's tag and sits at z 0, anchored at its corner.
        addChild(image, 0, tag);
    }
    // Last: its handlers may set another image, and the image set last stays.
    if (old)
        removeChild(old, true);
}

void CCMenuItemSprite::setNormalImage(CCNode* image)
{
    if (image == m_pNormalImage)
        return;
    replaceImage(m_pNormalImage, image, kCCNormalTag);
    // The item takes the new normal image's size.
    if (m_pNormalImage)
        setContentSize(m_pNormalImage->getContentSize());
    refreshImageVisibility();
}

void CCMenuItemSprite::setSelectedImage(CCNode* image)
{
    // Refuses the normal image and the image already in this slot.
    if (image == m_pNormalImage || image == m_pSelectedImage)
        return;
    replaceImage(m_pSelectedImage, image, kCCSelectedTag);
    refreshImageVisibility();
}

void CCMenuItemSprite::setDisabledImage(CCNode* image)
{
    if (image == m_pNormalImage || image == m_pDisabledImage)
        return;
    replaceImage(m_pDisabledImage, image, kCCDisableTag);
    refreshImageVisibility();
}

void CCMenuItemSprite::selected()
{
    CCMenuItem::selected();
    // Without a normal image, visibility is left alone.
    if (!m_pNormalImage)
        return;
    setVisibleIf(m_pDisabledImage, false);
    // A selected image, if present, replaces the normal one; otherwise the normal image stays up
    // as the pressed look.
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void CCMenuItemSprite::unselected()
{
    CCMenuItem::unselected();
    if (!m_pNormalImage)
        return;
    m_pNormalImage->setVisible(true);
    setVisibleIf(m_pSelectedImage, false);
    setVisibleIf(m_pDisabledImage, false);
}

void CCMenuItemSprite::setEnabled(bool enabled)
{
    // Without a change of state there is no refresh.
    if (enabled == m_bEnabled)
        return;
    CCMenuItem::setEnabled(enabled);
    refreshImageVisibility();
}

void CCMenuItemSprite::refreshImageVisibility()
{
    // The disabled image shows only when the item is disabled and has one; otherwise the normal
    // image shows, even while disabled. The selected image is always hidden here, so a refresh
    // during a press drops the pressed look.
    const bool showDisabled = !m_bEnabled && m_pDisabledImage;
    setVisibleIf(m_pNormalImage, !showDisabled);
    setVisibleIf(m_pSelectedImage, false);
    setVisibleIf(m_pDisabledImage, showDisabled);
}

// ---------------------------------------------------------------------------------------
// CCMenuItemImage

CCMenuItemImage* CCMenuItemImage::create()
{
    return createItem<CCMenuItemImage>([](CCMenuItemImage* item) { return item->init(); });
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalFile, const char* selectedFile)
{
    return create(normalFile, selectedFile, nullptr, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalFile, const char* selectedFile, const char* disabledFile)
{
    return create(normalFile, selectedFile, disabledFile, nullptr, nullptr);
}

CCMenuItemImage* CCMenuItemImage::create(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                         CCObject* listener, SEL_MenuHandler selector)
{
    return createItem<CCMenuItemImage>([&](CCMenuItemImage* item) {
        return item->initWithImageFiles(normalFile, selectedFile, disabledFile, listener, selector);
    });
}

bool CCMenuItemImage::init()
{
    return initWithImages(nullptr, nullptr, nullptr, nullptr, nullptr);
}

bool CCMenuItemImage::initWithImageFiles(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                         CCObject* listener, SEL_MenuHandler selector)
{
    // A null file gives an empty slot. A sprite that fails to load also leaves its slot empty, and
    // the item still initialises.
    CCNode* normal = normalFile ? CCSprite::create(normalFile) : nullptr;
    CCNode* selected = selectedFile ? CCSprite::create(selectedFile) : nullptr;
    CCNode* disabled = disabledFile ? CCSprite::create(disabledFile) : nullptr;
    return initWithImages(normal, selected, disabled, listener, selector);
}

void CCMenuItemImage::setNormalSpriteFrame(CCSpriteFrame* frame)
{
    // Each frame builds a new sprite that replaces the slot's current image.
    setNormalImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setSelectedSpriteFrame(CCSpriteFrame* frame)
{
    setSelectedImage(CCSprite::createWithSpriteFrame(frame));
}

void CCMenuItemImage::setDisabledSpriteFrame(CCSpriteFrame* frame)
{
    setDisabledImage(CCSprite::createWithSpriteFrame(frame));
}

// ---------------------------------------------------------------------------------------
// CCMenuItemToggle

CCMenuItemToggle* CCMenuItemToggle::create(CCMenuItem* item)
{
    return createItem<CCMenuItemToggle>([item](CCMenuItemToggle* toggle) { return toggle->initWithFirstItem(item); });
}

CCMenuItemToggle::~CCMenuItemToggle()
{
    // The toggle owns its sub-item array and releases it here.
    if (m_pSubItems)
        m_pSubItems->release();
}

bool CCMenuItemToggle::initWithFirstItem(CCMenuItem* item)
{
    initWithListener(nullptr, nullptr);
    setSubItems(CCArray::create());
    addSubItem(item);
    // No sub-item has this index, so setSelectedIndex(0) is not skipped as already current.
    m_uSelectedIndex = 0xFFFFFFFF;
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// The toggle selects, activates and enables its sub-items itself, so each is kept as a link.
void CCMenuItemToggle::addSubItem(CCMenuItem* item)
{
    // Null items, a missing array and items that linkNode refuses are all left out.
    if (item && m_pSubItems && linkNode(nullptr, item, "MenuItemToggle: a sub-item"))
        m_pSubItems->addObject(item);
}

void CCMenuItemToggle::setSubItems(CCArray* items)
{
    // The items of the given array are added one by one to a new array; the array itself is not
    // kept. The old items are unlinked and the old array released only afterwards. A null array
    // leaves the toggle with no sub-items.
    CCArray* old = m_pSubItems;
    m_pSubItems = nullptr;
    if (items) {
        m_pSubItems = new CCArray();
        m_pSubItems->initWithReservedCapacity(items->count());
        for (unsigned int i = 0; i < items->count(); ++i)
            addSubItem(static_cast<CCMenuItem*>(items->objectAtIndex(i)));
    }
    if (!old)
        return;
    for (unsigned int i = 0; i < old->count(); ++i)
        unlinkNode(static_cast<CCNode*>(old->objectAtIndex(i)));
    old->release();
}

CCMenuItem* CCMenuItemToggle::selectedItem()
{
    // Null when there is no array or the index is past its end, as it is at the initial index.
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count())
        return nullptr;
    return static_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void CCMenuItemToggle::setSelectedIndex(unsigned int index)
{
    // The same index, no array or no sub-items changes nothing; an index past the end only logs.
    if (index == m_uSelectedIndex || !m_pSubItems || m_pSubItems->count() == 0)
        return;
    if (index >= m_pSubItems->count()) {
        CCLogError("Menu toggle: index beyond the sub-items");
        return;
    }
    m_uSelectedIndex = index;
    // The item shown leaves, unless it is the one chosen. A handler of its exit may choose
    // again, inside this call: the item chosen last is the one shown.
    std::vector<RetainedRef<CCNode>> shown;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        auto* child = static_cast<CCNode*>(object);
        // Only children tagged as the current item that the toggle holds are removed; the newly
        // chosen item stays if it is already shown.
        if (child->getTag() == kCCCurrentItem && child != selectedItem() && holdsChild(child))
            shown.emplace_back(child);
    }
    for (CCNode* child : shown)
        removeChild(child, false);
    CCMenuItem* item = selectedItem();
    if (!item) // the handler took the sub-items away
        return;
    // The toggle takes the chosen item's size and centres it; for example, 80 by 30 puts it at
    // (40, 15).
    const CCSize& size = item->getContentSize();
    setContentSize(size);
    item->setPosition(CCPoint(size.width / 2, size.height / 2));
    // Added only when it is not already a child, under the current-item tag that the removal loop
    // looks for.
    if (item->getParent() != this)
        addChild(item, 0, kCCCurrentItem);
}

void CCMenuItemToggle::selected()
{
    CCMenuItem::selected();
    // The press passes to the shown sub-item.
    if (CCMenuItem* item = selectedItem())
        item->selected();
}

void CCMenuItemToggle::unselected()
{
    CCMenuItem::unselected();
    if (CCMenuItem* item = selectedItem())
        item->unselected();
}

void CCMenuItemToggle::activate()
{
    if (m_bEnabled && m_pSubItems && m_pSubItems->count() > 0)
        setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    CCMenuItem::activate();
}

void CCMenuItemToggle::setEnabled(bool enabled)
{
    if (enabled == m_bEnabled)
        return;
    // Only a real change is passed on to every sub-item.
    CCMenuItem::setEnabled(enabled);
    if (!m_pSubItems)
        return;
    for (unsigned int i = 0; i < m_pSubItems->count(); ++i)
        static_cast<CCMenuItem*>(m_pSubItems->objectAtIndex(i))->setEnabled(enabled);
}

} // namespace engine
