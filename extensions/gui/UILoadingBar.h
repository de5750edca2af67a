// A progress bar: one image, cut (plain) or stretched (nine-slice) to a percentage of the
// widget's width, growing from its left or its right end.
#pragma once

#include <string>

#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {

enum { LoadingBarTypeLeft = 0, LoadingBarTypeRight = 1 };

class UILoadingBar : public UIWidget {
public:
    static UILoadingBar* create();

    void setDirection(int direction);
    int getDirection() const { return m_direction; }
    void loadTexture(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CCRect& insets);
    // Percents outside 0..100, or before the bar has a length, are ignored.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    CCNode* getValidNode() override { return m_barRenderer; }
    const CCSize& getContentSize() override { return m_barTextureSize; }
    const char* getDescription() const override { return "LoadingBar"; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    UIWidget* newCloneInstance() override { return UILoadingBar::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    void applyDirection();
    void placeBar();

    int m_direction = LoadingBarTypeLeft;
    int m_percent = 100;
    float m_totalLength = 0;
    RetainedRef<CCNode> m_barRenderer;
    int m_texType = UI_TEX_TYPE_LOCAL;
    CCSize m_barTextureSize;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    CCRect m_capInsets;
    std::string m_textureFile;
};

}  // namespace extension
}  // namespace engine
