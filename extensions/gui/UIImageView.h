// A widget showing one image, plain or nine-slice, sized to the widget or to the image; it
// can hold back a tap's report while the script's clock watches for a second tap.
#pragma once

#include <string>

#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {

class UIImageView : public UIWidget {
public:
    static UIImageView* create();

    void loadTexture(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setTextureRect(const CCRect& rect);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CCRect& insets);
    void setDoubleClickEnabled(bool enabled) { m_doubleClickEnabled = enabled; }
    // The double-tap clock, advanced by the script with the elapsed time.
    void checkDoubleClick(float interval);
    void doubleClickEvent() {}

    bool onTouchBegan(const CCPoint& point) override;
    void onTouchEnded(const CCPoint& point) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setAnchorPoint(const CCPoint& anchor) override;
    void setFlipX(bool flip) override;
    bool isFlipX() override;
    void setFlipY(bool flip) override;
    bool isFlipY() override;
    CCNode* getValidNode() override { return m_imageRenderer; }
    const CCSize& getContentSize() override { return m_imageTextureSize; }
    const char* getDescription() const override { return "ImageView"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    UIWidget* newCloneInstance() override { return UIImageView::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    int m_clickCount = 0;
    float m_clickTime = 0;
    bool m_doubleClickPending = false;
    bool m_releasePending = false;
    bool m_doubleClickEnabled = false;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    CCRect m_capInsets;
    RetainedRef<CCNode> m_imageRenderer;
    std::string m_textureFile;
    int m_texType = UI_TEX_TYPE_LOCAL;
    CCSize m_imageTextureSize;
};

}  // namespace extension
}  // namespace engine
