// Menu items, the children of a menu: the base item (selection state, listener and script
// tap handler), label items that zoom while pressed (atlas-font and font variants), sprite
// and image items that switch images, and the toggle that cycles through sub-items.
#pragma once

#include <string>

#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccWeakRef.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCArray;
class CCSpriteFrame;

typedef void (CCObject::*SEL_MenuHandler)(CCObject*);
#define menu_selector(_SELECTOR) (::engine::SEL_MenuHandler)(&_SELECTOR)

constexpr int kCCZoomActionTag = static_cast<int>(0xC0C05002);
constexpr int kCCCurrentItem = static_cast<int>(0xC0C05001);
constexpr int kCCNormalTag = 0x1;
constexpr int kCCSelectedTag = 0x2;
constexpr int kCCDisableTag = 0x3;

class CCMenuItem : public CCNodeRGBA
{
  public:
    CCMenuItem() = default;
    ~CCMenuItem() override;

    bool initWithListener(CCObject* listener, SEL_MenuHandler selector);

    // Calls the listener, then the script tap handler; nothing while disabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int handler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled() { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool isSelected() { return m_bSelected; }

    int getScriptTapHandler() const { return m_nScriptTapHandler; }
    // The item's rectangle in its parent's space (no scale or rotation).
    CCRect rect();

  protected:
    bool m_bSelected = false;
    bool m_bEnabled = false;
    WeakRef<CCObject> m_pListener; // not retained; a deleted listener is called no more
    SEL_MenuHandler m_pfnSelector = nullptr;
    int m_nScriptTapHandler = 0;
};

class CCMenuItemLabel : public CCMenuItem
{
  public:
    static CCMenuItemLabel* create(CCNode* label);

    bool initWithLabelNode(CCNode* label, CCObject* listener, SEL_MenuHandler selector);

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual const ccColor3B& getDisabledColor() { return m_tDisabledColor; }
    virtual void setDisabledColor(const ccColor3B& color) { m_tDisabledColor = color; }
    virtual CCNode* getLabel() { return m_pLabel; }
    // Refused, with addChild's log line, for a label the item cannot adopt as a child.
    virtual void setLabel(CCNode* label);

    // The label's text (through its label interface); the item takes the label's size.
    void setString(const char* text);

  protected:
    ccColor3B m_tDisabledColor{126, 126, 126};
    RetainedRef<CCNode> m_pLabel;
    ccColor3B m_tColorBackup{255, 255, 255};
    float m_fOriginalScale = 1.0f;
};

class CCMenuItemAtlasFont : public CCMenuItemLabel
{
  public:
    static CCMenuItemAtlasFont* create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startCharMap);
    bool initWithCharMap(const char* text, const char* charMapFile, int itemWidth, int itemHeight, char startCharMap,
                         CCObject* listener, SEL_MenuHandler selector);
};

class CCMenuItemFont : public CCMenuItemLabel
{
  public:
    // Class-wide defaults for items created afterwards (32, "Marker Felt" at start).
    static void setFontSize(unsigned int size);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();

    static CCMenuItemFont* create(const char* text);
    bool initWithItemText(const char* text, CCObject* listener, SEL_MenuHandler selector);

    void setFontSizeObj(unsigned int size);
    unsigned int fontSizeObj() const { return m_uFontSize; }
    void setFontNameObj(const char* name);
    const char* fontNameObj() const { return m_strFontName.c_str(); }

  protected:
    void rebuildLabel();

    unsigned int m_uFontSize = 0;
    std::string m_strFontName;
};

class CCMenuItemSprite : public CCMenuItem
{
  public:
    static CCMenuItemSprite* create(CCNode* normal, CCNode* selected, CCNode* disabled = nullptr);
    static CCMenuItemSprite* create(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* listener,
                                    SEL_MenuHandler selector);
    bool initWithImages(CCNode* normal, CCNode* selected, CCNode* disabled, CCObject* listener,
                        SEL_MenuHandler selector);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // An image the item cannot adopt as a child is refused, with addChild's log line.
    virtual CCNode* getNormalImage() { return m_pNormalImage; }
    virtual void setNormalImage(CCNode* image);
    virtual CCNode* getSelectedImage() { return m_pSelectedImage; }
    virtual void setSelectedImage(CCNode* image);
    virtual CCNode* getDisabledImage() { return m_pDisabledImage; }
    virtual void setDisabledImage(CCNode* image);
    virtual void refreshImageVisibility();

  protected:
    void replaceImage(RetainedRef<CCNode>& slot, CCNode* image, int tag);

    RetainedRef<CCNode> m_pNormalImage;
    RetainedRef<CCNode> m_pSelectedImage;
    RetainedRef<CCNode> m_pDisabledImage;
};

class CCMenuItemImage : public CCMenuItemSprite
{
  public:
    static CCMenuItemImage* create();
    static CCMenuItemImage* create(const char* normalFile, const char* selectedFile);
    static CCMenuItemImage* create(const char* normalFile, const char* selectedFile, const char* disabledFile);
    static CCMenuItemImage* create(const char* normalFile, const char* selectedFile, const char* disabledFile,
                                   CCObject* listener, SEL_MenuHandler selector);

    bool init() override;
    bool initWithImageFiles(const char* normalFile, const char* selectedFile, const char* disabledFile,
                            CCObject* listener, SEL_MenuHandler selector);

    void setNormalSpriteFrame(CCSpriteFrame* frame);
    void setSelectedSpriteFrame(CCSpriteFrame* frame);
    void setDisabledSpriteFrame(CCSpriteFrame* frame);
};

class CCMenuItemToggle : public CCMenuItem
{
  public:
    static CCMenuItemToggle* create(CCMenuItem* item);

    CCMenuItemToggle() = default;
    ~CCMenuItemToggle() override;

    bool initWithFirstItem(CCMenuItem* item);
    // A sub-item that is this toggle or holds it, or lies too deep, is left out with a log
    // line (see linkNode); setSubItems keeps a copy of the list without such items.
    void addSubItem(CCMenuItem* item);
    // The current sub-item, or null without sub-items.
    CCMenuItem* selectedItem();

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual unsigned int getSelectedIndex() { return m_uSelectedIndex; }
    virtual void setSelectedIndex(unsigned int index);
    virtual CCArray* getSubItems() { return m_pSubItems; }
    virtual void setSubItems(CCArray* items);

  protected:
    unsigned int m_uSelectedIndex = 0;
    CCArray* m_pSubItems = nullptr;
};

} // namespace engine
