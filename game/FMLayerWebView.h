// FMLayerWebView: the layer that carries a web page overlay in the scene graph. It owns the
// platform's bridge (host::FMUIWebViewBridge), which lays the page and its toolbar over the GL
// view, and draws those views in the engine: the page area, the black toolbar and its
// "返回游戏" button. While shown it takes every touch before the game does; the button closes
// the page and removes the layer.
#pragma once

#include <memory>
#include <string>

#include "engine/base/ccWeakRef.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCLayer.h"
#include "host/FMUIWebViewBridge.h"

class FMLayerWebView : public engine::CCLayer, public host::WebViewLayer
{
  public:
    // Above the menus, so the overlay sees touches first.
    static constexpr int kTouchPriority = -130;

    static FMLayerWebView* create(const std::string& url);
    ~FMLayerWebView() override;

    virtual bool initWithUrl(const std::string& url);

    void webViewDidFinishLoad() override;
    void webViewNoteChanged() override;
    // Removes the layer from its parent with clean-up.
    void onBackClicked() override;

    host::FMUIWebViewBridge* bridge() const { return m_bridge.get(); }
    // The line under the address that says what became of the page on this desktop.
    engine::CCLabelTTF* noteLabel() const { return m_note; }
    // The back button's area in the layer's coordinates.
    engine::CCRect backButtonRect() const { return m_backButton; }

    bool ccTouchBegan(engine::CCTouch* touch, engine::CCEvent* event) override;
    void ccTouchEnded(engine::CCTouch* touch, engine::CCEvent* event) override;

  private:
    // A bridge frame (points from the top left) in the layer's coordinates.
    engine::CCRect toLayer(const host::ViewFrame& frame) const;
    void drawViews();

    std::unique_ptr<host::FMUIWebViewBridge> m_bridge;
    engine::WeakRef<engine::CCLabelTTF> m_note; // a child a script may take out; null once deleted
    engine::CCRect m_backButton;
    int m_glHeight = 0;
    bool m_pressingBack = false;
};
