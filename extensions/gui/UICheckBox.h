// The check box: a background, its pressed and disabled variants, and a cross (with its own
// disabled variant) shown while selected. A tap that ends on the box toggles it and tells the
// Lua handler registered for it.
#pragma once

#include <string>

#include "extensions/gui/UIWidget.h"

namespace engine {
class CCSprite;

namespace extension {

enum { CHECKBOX_STATE_EVENT_SELECTED = 0, CHECKBOX_STATE_EVENT_UNSELECTED = 1 };

class UICheckBox : public UIWidget {
public:
    static UICheckBox* create();
    bool init() override;

    enum Image { kBackGround, kBackGroundSelected, kFrontCross, kBackGroundDisabled, kFrontCrossDisabled, kImageCount };

    void loadTextures(const char* backGround, const char* backGroundSelected, const char* cross,
                      const char* backGroundDisabled, const char* crossDisabled, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGround(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundSelected(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCross(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureBackGroundDisabled(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadTextureFrontCrossDisabled(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setSelectedState(bool selected);
    bool getSelectedState() const { return m_selected; }
    // The handler gets (box as "UICheckBox", selected); a replaced handler is released.
    void addEventListenerCheckBox(int handler) { m_scriptHandler.reset(handler); }

    void onTouchEnded(const CCPoint& point) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setFlipX(bool flip) override;
    bool isFlipX() override;
    void setFlipY(bool flip) override;
    bool isFlipY() override;
    CCNode* getValidNode() override;
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "CheckBox"; }
    CCSprite* getImageRenderer(Image image) const { return m_images[image].renderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onNormalState() override;
    void onPressedState() override;
    void onDisabledState() override;
    UIWidget* newCloneInstance() override { return UICheckBox::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    void loadTexture(Image image, const char* name, int texType);
    void adaptRenderer(Image image);
    void reportSelection(bool selected);

    struct ImageSlot {
        RetainedRef<CCSprite> renderer;
        int texType = UI_TEX_TYPE_LOCAL;
        std::string fileName;
    };
    ImageSlot m_images[kImageCount];
    bool m_selected = true;
    ScriptHandler m_scriptHandler;
};

}  // namespace extension
}  // namespace engine
