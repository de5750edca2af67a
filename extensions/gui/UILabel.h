// Text widgets: platform-font text through the stroked label (growing while pressed when
// asked), character-map text, and bitmap-font text. Each stretches its text node to a custom
// size or takes the node's size.
#pragma once

#include <string>

#include "engine/render/CCLabelAtlas.h"
#include "extensions/gui/UIWidget.h"

// Declared at global scope, outside namespace engine, so the label's renderer member refers to
// this global type.
class CCLabelTTFStroke;

namespace engine {
// Declared inside namespace engine, unlike CCLabelTTFStroke above; the bitmap-font label holds it
// only through RetainedRef here.
class CCLabelBMFont;

namespace extension {

// Keeps font name, size, alignments and text area as fields beside the stroked renderer; of these,
// only the pressed-scale flag has a getter here.
class UILabel : public UIWidget {
public:
    static UILabel* create();

    void setText(const char* text);
    const char* getStringValue() const;
    int getStringLength() const;
    void setFontSize(int size);
    void setFontName(const char* name);
    void setTextAreaSize(const CCSize& size);
    void setTextHorizontalAlignment(int alignment);
    void setTextVerticalAlignment(int alignment);
    void setTouchScaleChangeEnabled(bool enabled);
    bool isTouchScaleChangeEnabled() const { return m_touchScaleChangeEnabled; }

    void setAnchorPoint(const CCPoint& anchor) override;
    void setScale(float scale) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    CCNode* getValidNode() override;
    const CCSize& getContentSize() override;
    // A literal kind name; UILayout compares such names as text to decide whether to re-run
    // placement, so a kind's string matters beyond display.
    const char* getDescription() const override { return "Label"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onNormalState() override;
    void onPressedState() override;
    // Cloning starts from an empty instance of the same kind made by create; copyKindProperties
    // then takes the kind's own properties from the source.
    UIWidget* newCloneInstance() override { return UILabel::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    // Off by default, so pressing leaves the scale alone until it is enabled.
    bool m_touchScaleChangeEnabled = false;
    float m_normalScaleX = 1.0f, m_normalScaleY = 1.0f;
    std::string m_fontName = "Thonburi";
    // Defaults: size 10 with the font named above, until setFontSize or setFontName change them.
    int m_fontSize = 10;
    float m_pressedScaleOffset = 0.5f;
    RetainedRef<CCLabelTTFStroke> m_labelRenderer;
    int m_textHorizontalAlignment = 0;
    int m_textVerticalAlignment = 0;
    CCSize m_textAreaSize;
};

// The character-map label of UILabelAtlas: built on demand, draws nothing until initialised.
class UICCLabelAtlas : public CCLabelAtlas {
public:
    static UICCLabelAtlas* create();
    // Two overloads: the character map comes from a file name or from a texture already loaded;
    // both take the cell size and the first character code as unsigned values.
    void setProperty(const char* text, const char* charMapFile, unsigned itemWidth, unsigned itemHeight,
                     unsigned startChar);
    void setProperty(const char* text, CCTexture2D* texture, unsigned itemWidth, unsigned itemHeight,
                     unsigned startChar);
    void draw() override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
};

class UILabelAtlas : public UIWidget {
public:
    static UILabelAtlas* create();
    // Unlike UICCLabelAtlas, takes signed cell sizes and the first character as a string.
    void setProperty(const char* text, const char* charMapFile, int itemWidth, int itemHeight, const char* startCharMap);
    void setStringValue(const char* text);
    const char* getStringValue() const;

    void setAnchorPoint(const CCPoint& anchor) override;
    CCNode* getValidNode() override;
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "LabelAtlas"; }
    // Returns the inner atlas renderer as a plain pointer.
    UICCLabelAtlas* getAtlasRenderer() const { return m_atlasRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    UIWidget* newCloneInstance() override { return UILabelAtlas::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    RetainedRef<UICCLabelAtlas> m_atlasRenderer;
    std::string m_stringValue;
    std::string m_charMapFile;
    int m_itemWidth = 0, m_itemHeight = 0;
    std::string m_startCharMap;
};

class UILabelBMFont : public UIWidget {
public:
    static UILabelBMFont* create();
    void setFntFile(const char* file);
    void setText(const char* text);
    const char* getStringValue() const { return m_stringValue.c_str(); }

    void setAnchorPoint(const CCPoint& anchor) override;
    CCNode* getValidNode() override;
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "LabelBMFont"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    UIWidget* newCloneInstance() override { return UILabelBMFont::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    RetainedRef<CCLabelBMFont> m_fntRenderer;
    // Starts false, as no font file is loaded when the widget is made.
    bool m_fntFileLoaded = false;
    std::string m_fntFileName;
    std::string m_stringValue;
};

}  // namespace extension
}  // namespace engine
