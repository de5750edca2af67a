// The container widget: an optional solid or gradient background and background image (plain
// or nine-sliced), clipping of its children to its rectangle, and placement of its children
// (absolute, linear vertical, linear horizontal or relative to each other).
#pragma once

#include <string>

#include "engine/render/CCLayerColor.h"
#include "extensions/gui/UIRectClippingNode.h"
#include "extensions/gui/UIWidget.h"

namespace engine {
namespace extension {

// Background kinds kept in m_colorType. A layout starts with LAYOUT_COLOR_NONE, so it has no solid
// or gradient background until a type is chosen through setBackGroundColorType.
enum { LAYOUT_COLOR_NONE = 0, LAYOUT_COLOR_SOLID = 1, LAYOUT_COLOR_GRADIENT = 2 };
// Placement modes kept in m_layoutType and chosen through setLayoutType. A layout starts with
// LAYOUT_ABSOLUTE.
enum { LAYOUT_ABSOLUTE = 0, LAYOUT_LINEAR_VERTICAL = 1, LAYOUT_LINEAR_HORIZONTAL = 2, LAYOUT_RELATIVE = 3 };

class UILayout : public UIWidget {
public:
    UILayout();
    static UILayout* create();
    bool init() override;

    bool addChild(UIWidget* child) override;
    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;
    bool hitTest(const CCPoint& point) override;
    const CCSize& getContentSize() override;
    const char* getDescription() const override { return "Layout"; }

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return m_clippingEnabled; }
    // This forwards to the virtual setClippingEnabled, so a subclass that overrides that method
    // also handles calls made through this name.
    void setClippingEnable(bool enabled) { setClippingEnabled(enabled); }
    virtual void setLayoutType(int type);
    virtual int getLayoutType() const { return m_layoutType; }
    virtual void doLayout();

    void setBackGroundImage(const char* name, int texType = UI_TEX_TYPE_LOCAL);
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const CCRect& insets);
    void removeBackGroundImage();
    const CCSize& getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }
    CCNode* getBackGroundImage() const { return m_backGroundImage; }

    void setBackGroundColorType(int type);
    int getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const ccColor3B& color);
    void setBackGroundColor(const ccColor3B& start, const ccColor3B& end);
    void setBackGroundColorOpacity(int opacity);
    void setBackGroundColorVector(const CCPoint& vector);
    CCLayerColor* getColorRender() const { return m_colorRender; }
    CCLayerGradient* getGradientRender() const { return m_gradientRender; }

protected:
    bool initLayout();
    void onSizeChanged() override;
    void initRenderer() override;
    // Each subclass overrides this so that cloning gives a widget of its own kind. UIListView, for
    // example, returns UIListView::create().
    UIWidget* newCloneInstance() override { return UILayout::create(); }
    void copyKindProperties(UIWidget* source) override;
    void cloneChildrenFrom(UIWidget* source) override;
    void supplyLayoutParameter(UIWidget* child);

private:
    void createBackGroundRenderer();
    void centreBackGroundImage();
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();
    // Places one child against its reference; false when the reference is not placed yet.
    bool placeRelative(UIWidget* child, class UIRelativeLayoutParameter* parameter);

    // The cast is unchecked, so this is valid only while m_renderer really is a
    // UIRectClippingNode.
    UIRectClippingNode* clippingRenderer() const { return static_cast<UIRectClippingNode*>(m_renderer); }

    bool m_clippingEnabled = false;
    bool m_backGroundScale9Enabled = false;
    // The background image is held as a plain CCNode so that one field can hold either the plain
    // image or the nine-sliced one.
    RetainedRef<CCNode> m_backGroundImage;
    std::string m_backGroundImageFileName;
    // These insets matter only while m_backGroundScale9Enabled is set.
    CCRect m_backGroundImageCapInsets;
    int m_colorType = LAYOUT_COLOR_NONE;
    // The default matches the default argument of setBackGroundImage.
    int m_bgImageTexType = UI_TEX_TYPE_LOCAL;
    RetainedRef<CCLayerColor> m_colorRender;
    RetainedRef<CCLayerGradient> m_gradientRender;
    // A solid background uses m_color, and a gradient runs from m_startColor to m_endColor. All
    // three start white.
    ccColor3B m_color{255, 255, 255};
    ccColor3B m_startColor{255, 255, 255};
    ccColor3B m_endColor{255, 255, 255};
    // The gradient's direction. The default (0, -1) points down the y axis.
    CCPoint m_alongVector{0, -1};
    int m_colorOpacity = 255;
    CCSize m_backGroundImageTextureSize;
    int m_layoutType = LAYOUT_ABSOLUTE;
};

}  // namespace extension
}  // namespace engine
