// Shows a widget tree and makes it touchable: a colour layer holding the root widget (a layout
// as large as the window) and an input manager, registered as a targeted touch delegate.
#pragma once

#include <memory>

#include "engine/render/CCLayer.h"
#include "extensions/gui/UIInputManager.h"
#include "extensions/gui/UILayout.h"

namespace engine {
namespace extension {

class UIRootWidget : public UILayout {
public:
    static UIRootWidget* create();
    bool init() override;
    const char* getDescription() const override { return "RootWidget"; }
};

class UILayer : public CCLayerRGBA {
public:
    UILayer();
    ~UILayer() override;
    static UILayer* create();
    bool init() override;

    void addWidget(UIWidget* widget);
    void removeWidget(UIWidget* widget);
    UIWidget* getWidgetByTag(int tag);
    UIWidget* getWidgetByName(const char* name);
    UIRootWidget* getRootWidget() const { return m_rootWidget; }
    UIInputManager* getInputManager() const { return m_inputManager.get(); }
    void setIsCoverTouch(bool cover) { m_coverTouch = cover; }

    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;
    void setOpacity(unsigned char opacity) override;
    void setColor(const ccColor3B& color) override;

    virtual void clear();
    virtual void dispose();

private:
    UIRootWidget* m_rootWidget = nullptr;
    std::unique_ptr<UIInputManager> m_inputManager;
    bool m_coverTouch = false;
};

}  // namespace extension
}  // namespace engine
