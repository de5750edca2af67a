// Widget frame cost: one frame of 500 widgets (100 nine-slice buttons with titles, 200 image
// views, 100 labels, 100 layouts with a solid background of which 20 clip) drawn through the
// director in a headless 640 x 960 window, against the same visuals built from plain nodes
// (nine-slice sprites with stroked labels, sprites, stroked labels, colour layers; the clipping
// layouts become plain colour layers). Then the cost of one touch (began and ended) through the
// widget layer's input manager, against the widget frame.
//
// Prints: "widgets frame_ms=W plain_ms=P ratio=R touch_us=T touch_share=S" and both scenes'
// faults and rasteriser shares (bench/frame_counters.h), one run. Environment: WIDGET_FRAMES
// (frames timed per scene, default 200), BENCH_HEAP (bench/client_heap.h).
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/headless_director.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UILayer.h"
#include "game/CCLabelTTFStroke.h"
#include "host/GLSurface.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;
using namespace engine::extension;

namespace {

using Clock = std::chrono::steady_clock;

std::string imageFile()
{
    const std::string path = testsupport::scratchFolder() + "/image.png";
    std::vector<unsigned char> rgba(32 * 32 * 4, 200);
    auto* image = new CCImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 32, 32, 8);
    image->saveToFile(path.c_str(), false);
    image->release();
    return path;
}

CCPoint spot(int i)
{
    return CCPoint(float(20 + (i * 37) % 600), float(20 + (i * 53) % 920));
}

CCScene* widgetScene(const std::string& image, UILayer** layerOut)
{
    CCScene* scene = CCScene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    for (int i = 0; i < 100; ++i) {
        UIButton* button = UIButton::create();
        button->setScale9Enabled(true);
        button->loadTextures(image.c_str(), image.c_str(), image.c_str());
        button->setSize(CCSize(120, 40));
        button->setTitleText("Button");
        button->setTouchEnabled(true);
        button->setPosition(spot(i));
        layer->addWidget(button);
    }
    for (int i = 0; i < 200; ++i) {
        UIImageView* view = UIImageView::create();
        view->loadTexture(image.c_str());
        view->setPosition(spot(i + 100));
        layer->addWidget(view);
    }
    for (int i = 0; i < 100; ++i) {
        UILabel* label = UILabel::create();
        label->setText("Label");
        label->setPosition(spot(i + 300));
        layer->addWidget(label);
    }
    for (int i = 0; i < 100; ++i) {
        UILayout* layout = UILayout::create();
        layout->setSize(CCSize(60, 40));
        layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
        layout->setClippingEnabled(i < 20);
        layout->setPosition(spot(i + 400));
        layer->addWidget(layout);
    }
    *layerOut = layer;
    return scene;
}

CCScene* plainScene(const std::string& image)
{
    CCScene* scene = CCScene::create();
    for (int i = 0; i < 100; ++i) {
        CCScale9Sprite* back = CCScale9Sprite::create(image.c_str());
        back->setPreferredSize(CCSize(120, 40));
        back->setPosition(spot(i));
        CCLabelTTFStroke* title = CCLabelTTFStroke::create();
        title->setString("Button");
        title->setPosition(spot(i));
        scene->addChild(back);
        scene->addChild(title);
    }
    for (int i = 0; i < 200; ++i) {
        CCSprite* sprite = CCSprite::create(image.c_str());
        sprite->setPosition(spot(i + 100));
        scene->addChild(sprite);
    }
    for (int i = 0; i < 100; ++i) {
        CCLabelTTFStroke* label = CCLabelTTFStroke::create();
        label->setString("Label");
        label->setPosition(spot(i + 300));
        scene->addChild(label);
    }
    for (int i = 0; i < 100; ++i) {
        CCLayerColor* layer = CCLayerColor::create(); // as a layout's solid background
        layer->setContentSize(CCSize(60, 40));
        layer->setPosition(spot(i + 400));
        scene->addChild(layer);
    }
    return scene;
}

// Mean microseconds of one touch (began and ended) on a button through the input manager.
double touchUs(UILayer* layer, int touches)
{
    CCTouch* touch = new CCTouch();
    const CCPoint at = spot(99);
    touch->setTouchInfo(0, at.x, 960 - at.y);
    const auto start = Clock::now();
    for (int i = 0; i < touches; ++i) {
        layer->ccTouchBegan(touch, nullptr);
        layer->ccTouchEnded(touch, nullptr);
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / touches;
    touch->release();
    return us;
}

} // namespace

int main()
{
    bench::clientHeap();
    const std::unique_ptr<host::GLSurface> surface = bench::attachHeadlessDirector();
    if (!surface)
        return 1;
    const char* framesText = std::getenv("WIDGET_FRAMES");
    const int frames = framesText ? std::atoi(framesText) : 200;

    const std::string image = imageFile();
    UILayer* layer = nullptr;
    CCScene* widgets = widgetScene(image, &layer);
    widgets->retain();
    const bench::FrameCost widget = bench::frameCost(widgets, frames);
    const double touch = touchUs(layer, 1000);
    const bench::FrameCost plain = bench::frameCost(plainScene(image), frames);
    std::printf("widgets frame_ms=%.3f plain_ms=%.3f ratio=%.3f touch_us=%.2f touch_share=%.4f faults_per_frame=%.2f "
                "plain_faults_per_frame=%.2f raster_share=%.2f plain_raster_share=%.2f\n",
                widget.ms, plain.ms, widget.ms / plain.ms, touch, touch / (widget.ms * 1000), widget.faultsPerFrame,
                plain.faultsPerFrame, widget.rasterShare, plain.rasterShare);
    widgets->release();
    return 0;
}
