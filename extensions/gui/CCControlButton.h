// The push button of the controls: a title label over a nine-slice background, with a title,
// title colour, label and background per control state (falling back to the normal state's),
// laid out again on every state change; it grows by 10 % while pressed.
#pragma once

#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccTypes.h"
#include "extensions/gui/CCControl.h"

namespace engine {
class CCDictionary;
class CCSpriteFrame;
class CCString;

namespace extension {

class CCScale9Sprite;

// A boxed colour, the value type of the title colour table.
class CCColor3bObject : public CCObject
{
  public:
    explicit CCColor3bObject(const ccColor3B& colour) : value(colour) {}
    ccColor3B value;
};

// Default horizontal and vertical margins per side, used while the background follows the title.
constexpr int CCControlButtonMarginLR = 8;
constexpr int CCControlButtonMarginTB = 2;

class CCControlButton : public CCControl
{
  public:
    // Out of line: the parts it holds are only declared here.
    CCControlButton();
    ~CCControlButton() override;

    // Null when the initialiser fails (a null label or background, or one without the label
    // and colour interfaces).
    static CCControlButton* create();
    // The label must implement both CCLabelProtocol and CCRGBAProtocol, and the sprite must be
    // non-null.
    static CCControlButton* create(CCNode* label, CCScale9Sprite* backgroundSprite);
    // An empty title is used when title is null.
    static CCControlButton* create(const char* title, const char* fontName, float fontSize);
    static CCControlButton* create(CCScale9Sprite* sprite);

    bool init() override;
    virtual bool initWithLabelAndBackgroundSprite(CCNode* label, CCScale9Sprite* backgroundSprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const char* title, const char* fontName, float fontSize);
    virtual bool initWithBackgroundSprite(CCScale9Sprite* sprite);

    // The title, colour, label and background chosen by the last layout. The title is null when
    // neither the state nor the normal state has one.
    virtual CCString* getCurrentTitle() { return m_currentTitle; }
    virtual const ccColor3B& getCurrentTitleColor() { return m_currentTitleColor; }
    virtual CCNode* getTitleLabel() { return m_titleLabel; }
    // These set only the parts shown now, not any state's entry, so the next needsLayout puts the
    // state's own parts back.
    virtual void setTitleLabel(CCNode* label);
    virtual CCScale9Sprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCScale9Sprite* sprite);
    virtual CCSize getPreferredSize() { return m_preferredSize; }
    virtual void setPreferredSize(const CCSize& size);
    virtual bool getZoomOnTouchDown() { return m_zoomOnTouchDown; }
    // Takes effect at the next highlight change.
    virtual void setZoomOnTouchDown(bool zoom) { m_zoomOnTouchDown = zoom; }
    virtual CCPoint getLabelAnchorPoint() { return m_labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const CCPoint& point);
    // The tables are keyed by single state values. Replacing one neither lays the button out again
    // nor moves any children.
    virtual CCDictionary* getTitleDispatchTable() { return m_titleDispatchTable; }
    virtual void setTitleDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleColorDispatchTable() { return m_titleColorDispatchTable; }
    virtual void setTitleColorDispatchTable(CCDictionary* table);
    virtual CCDictionary* getTitleLabelDispatchTable() { return m_titleLabelDispatchTable; }
    virtual void setTitleLabelDispatchTable(CCDictionary* table);
    virtual CCDictionary* getBackgroundSpriteDispatchTable() { return m_backgroundSpriteDispatchTable; }
    virtual void setBackgroundSpriteDispatchTable(CCDictionary* table);
    virtual int getVerticalMargin() { return m_marginV; }
    // Returns the horizontal margin.
    virtual int getHorizontalOrigin() { return m_marginH; }
    virtual void setMargins(int marginH, int marginV);

    // Each getter falls back to the normal state's entry when the state has none.
    virtual CCString* getTitleForState(CCControlState state);
    virtual void setTitleForState(CCString* title, CCControlState state);
    virtual ccColor3B getTitleColorForState(CCControlState state);
    virtual void setTitleColorForState(ccColor3B colour, CCControlState state);
    virtual CCNode* getTitleLabelForState(CCControlState state);
    virtual void setTitleLabelForState(CCNode* label, CCControlState state);
    // Builds a new label for the state from its current title, at size 12 for TTF.
    virtual void setTitleTTFForState(const char* fontName, CCControlState state);
    virtual const char* getTitleTTFForState(CCControlState state);
    // Both act on the state's label after the fallback, so they may reach the normal state's
    // label.
    virtual void setTitleTTFSizeForState(float size, CCControlState state);
    virtual float getTitleTTFSizeForState(CCControlState state);
    virtual void setTitleBMFontForState(const char* fntFile, CCControlState state);
    virtual const char* getTitleBMFontForState(CCControlState state);
    virtual CCScale9Sprite* getBackgroundSpriteForState(CCControlState state);
    virtual void setBackgroundSpriteForState(CCScale9Sprite* sprite, CCControlState state);
    virtual void setBackgroundSpriteFrameForState(CCSpriteFrame* spriteFrame, CCControlState state);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    unsigned char getOpacity() override { return CCLayerRGBA::getOpacity(); }
    void setOpacity(unsigned char opacity) override;
    const ccColor3B& getColor() override { return CCLayerRGBA::getColor(); }
    void setColor(const ccColor3B& colour) override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;

    // True from an accepted touch began until the touch ends or is cancelled.
    bool isPushed() const { return m_pushed; }
    bool doesAdjustBackgroundImage() const { return m_adjustBackgroundImage; }
    void setAdjustBackgroundImage(bool adjust);

    // Tag of the scale action run while pressed.
    static constexpr unsigned int kZoomActionTag = 0xCCCB0001u;

  private:
    template <class Apply> void forEachBackground(Apply apply);
    template <class T> T* entryForState(CCDictionary* table, CCControlState state);
    void replaceChildForState(CCDictionary* table, CCNode* node, CCControlState state, int zOrder);

    RetainedRef<CCString> m_currentTitle;
    ccColor3B m_currentTitleColor{255, 255, 255};
    // On while the preferred size is (0, 0); the background is then sized to the title plus the
    // margins.
    bool m_adjustBackgroundImage = false;
    // After a layout, these hold the current state's label and background, which the tables also
    // hold.
    RetainedRef<CCNode> m_titleLabel;
    RetainedRef<CCScale9Sprite> m_backgroundSprite;
    CCSize m_preferredSize;
    bool m_zoomOnTouchDown = false;
    CCPoint m_labelAnchorPoint;
    bool m_pushed = false;
    // Set once the dispatch tables start being filled; needsLayout returns early until then.
    bool m_parentInited = false;
    // Per-state tables keyed by state value: title strings, boxed colours, label nodes and
    // nine-slice sprites.
    RetainedRef<CCDictionary> m_titleDispatchTable;
    RetainedRef<CCDictionary> m_titleColorDispatchTable;
    RetainedRef<CCDictionary> m_titleLabelDispatchTable;
    RetainedRef<CCDictionary> m_backgroundSpriteDispatchTable;
    int m_marginV = CCControlButtonMarginTB;
    int m_marginH = CCControlButtonMarginLR;
};

} // namespace extension
} // namespace engine
