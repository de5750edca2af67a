// The web page's holder layer (see IosWebView.h).
#include "game/IosWebView.h"

#include "game/FMLayerWebView.h"

using namespace engine;

IosWebView* IosWebView::create(const std::string& url)
{
    IosWebView* layer = new IosWebView();
    if (layer->initWithUrl(url)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Succeeds even when the page layer cannot be made, leaving the holder empty.
bool IosWebView::initWithUrl(const std::string& url)
{
    if (!CCLayer::init())
        return false;
    if (FMLayerWebView* page = FMLayerWebView::create(url)) {
        // At the origin, the page's layer coordinates are the holder's.
        page->setPosition(CCPointZero);
        addChild(page);
    }
    return true;
}
