// The slider: a bar, a progress image over its left part and a knob with normal, pressed and
// disabled looks; touches pick a whole percentage and tell the registered Lua handlers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "extensions/gui/UIWidget.h"

namespace engine {
class CCSprite;

namespace extension {

class UISlider : public UIWidget {
public:
    UISlider();
    ~UISlider() override;
    static UISlider* create();

    void loadBarTexture(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadProgressBarTexture(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled,
                              int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureNormal(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTexturePressed(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void loadSlidBallTextureDisabled(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CCRect& insets);
    void setCapInsetsBarRenderer(const CCRect& insets);
    void setCapInsetProgressBarRebderer(const CCRect& insets);
    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }
    void setSlidBallAdjust(bool adjust);
    // Handlers are called, in order, with the slider as "UISlider" on every touch that moves it.
    void addPercentChangedEvent(int handler);

    bool onTouchBegan(const CCPoint& point) override;
    void onTouchMoved(const CCPoint& point) override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    CCNode* getValidNode() override { return m_barRenderer; }
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "Slider"; }
    CCNode* getSlidBallNode() const { return m_slidBallRenderer; }
    CCNode* getProgressBarRenderer() const { return m_progressBarRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onNormalState() override;
    void onPressedState() override;
    void onDisabledState() override;
    UIWidget* newCloneInstance() override { return UISlider::create(); }
    void copyKindProperties(UIWidget* source) override;

private:
    enum Ball { kBallNormal, kBallPressed, kBallDisabled, kBallCount };
    void loadSlidBallTexture(Ball ball, const char* name, int texType);
    void adaptBar();
    void adaptProgressBar();
    void adjustSlidBall();
    void showBall(Ball ball);
    // The percent a point of the render node's space stands for; false on a bar without length.
    bool percentAt(float x, int* percent) const;
    void reportPercentChanged();

    RetainedRef<CCNode> m_barRenderer;
    RetainedRef<CCNode> m_progressBarRenderer;
    CCSize m_progressBarTextureSize;
    // The bar's size as last asked for: the bar can be replaced, a reference to this cannot dangle.
    CCSize m_contentSize;
    RetainedRef<CCSprite> m_balls[kBallCount];
    RetainedRef<CCNode> m_slidBallRenderer;
    float m_barLength = 0;
    int m_percent = 0;
    bool m_scale9Enabled = false;
    bool m_prevIgnoreSize = true;
    std::string m_barFile, m_progressFile, m_ballFiles[kBallCount];
    CCRect m_barCapInsets, m_progressCapInsets;
    bool m_slidBallAdjust = false;
    int m_barTexType = UI_TEX_TYPE_LOCAL, m_progressTexType = UI_TEX_TYPE_LOCAL, m_ballTexTypes[kBallCount] = {};
    std::vector<std::unique_ptr<ScriptHandler>> m_percentHandlers;
};

}  // namespace extension
}  // namespace engine
