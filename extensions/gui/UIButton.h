// The push button: normal, pressed and disabled images (plain or nine-slice) under a stroked
// title, with an optional short scale animation while pressed.
#pragma once

#include <string>

#include "extensions/gui/UIWidget.h"

// Declared outside the engine namespaces; the type is only named here, for the title renderer
// pointer.
class CCLabelTTFStroke;

namespace engine {
namespace extension {

class UIButton : public UIWidget {
public:
    static UIButton* create();

    // The texture type defaults to local files and applies to all three images given.
    void loadTextures(const char* normal, const char* pressed, const char* disabled, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureNormal(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTexturePressed(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureDisabled(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setCapInsets(const CCRect& insets);
    void setCapInsetsNormalRenderer(const CCRect& insets);
    void setCapInsetsPressedRenderer(const CCRect& insets);
    void setCapInsetsDisabledRenderer(const CCRect& insets);
    virtual void setScale9Enabled(bool enabled);
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setPressedActionEnabled(bool enabled) { m_pressedActionEnabled = enabled; }

    void setTitleText(const char* text);
    const char* getTitleText() const;
    void setTitleColor(const ccColor3B& color);
    const ccColor3B& getTitleColor() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleFontName(const char* name);
    const char* getTitleFontName() const;
    CCLabelTTFStroke* getTitleRenderer() const { return m_titleRenderer; }

    void setAnchorPoint(const CCPoint& anchor) override;
    void setFlipX(bool flip) override;
    bool isFlipX() override;
    void setFlipY(bool flip) override;
    bool isFlipY() override;
    void setColor(const ccColor3B& color) override;
    CCNode* getValidNode() override;
    // The content size is always the normal image's texture size, whichever state is showing.
    const CCSize& getContentSize() override { return m_state[kNormal].textureSize; }
    const char* getDescription() const override { return "Button"; }

    // The image renderers by state.
    enum State { kNormal, kPressed, kDisabled, kStateCount };
    // Typed as CCNode because a state's image may be either a plain or a nine-slice sprite.
    CCNode* getImageRenderer(State state) const { return m_state[state].renderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onNormalState() override;
    void onPressedState() override;
    void onDisabledState() override;
    // A clone is a fresh button; copyKindProperties then copies the button's own settings from the
    // model onto it.
    UIWidget* newCloneInstance() override { return UIButton::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    void loadTexture(State state, const char* name, int texType);
    void setCapInsets(State state, const CCRect& insets);
    void adaptRenderer(State state);
    void show(State state);
    void scaleImagesTo(float scale);

    // One record per State value; kStateCount sizes the array, so a new state must go before
    // kStateCount in the enum.
    struct StateImage {
        RetainedRef<CCNode> renderer;
        std::string fileName;
        // Cap insets are kept per state, so each image can have different insets.
        CCRect capInsets;
        int texType = UI_TEX_TYPE_LOCAL;
        // Each state records the size of its own texture, but only the normal one serves as the
        // content size.
        CCSize textureSize;
    };
    StateImage m_state[kStateCount];
    RetainedRef<CCLabelTTFStroke> m_titleRenderer;
    bool m_prevIgnoreSize = true;
    bool m_scale9Enabled = false;
    bool m_pressedActionEnabled = false;
    // The title colour starts white (255, 255, 255).
    ccColor3B m_titleColor{255, 255, 255};
};

}  // namespace extension
}  // namespace engine
