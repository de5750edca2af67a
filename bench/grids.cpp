// Grid effect frame cost at 640 x 1136: a full-screen scene (a stretched picture under 200
// sprites) drawn plainly, through a Waves3D effect on a 32 x 48 grid, and while a page-turn
// transition to a second such scene runs. The effects' own cost is their frame minus the
// plain frame; the goal is that each stays within 8 ms of the 25 ms frame budget.
//
// Prints: "grids plain_ms=P waves_ms=W waves_effect_ms=E pageturn_ms=T pageturn_effect_ms=F"
// and each case's faults and rasteriser share (bench/frame_counters.h), one run. Environment:
// GRID_FRAMES (frames timed per case, default 100), BENCH_HEAP (bench/client_heap.h).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/headless_director.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCTransitionPageTurn.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;
// Longer than any run: the effects stay in their middle while frames are timed.
constexpr float kEndless = 10000;

std::string imageFile()
{
    const std::string path = testsupport::scratchFolder() + "/image.png";
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 7);
    auto* image = new CCImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 32, 32, 8);
    image->saveToFile(path.c_str(), false);
    image->release();
    return path;
}

// The scene's content under one node, so an effect can run on all of it.
CCNode* content(const std::string& image)
{
    CCNode* root = CCNode::create();
    root->setContentSize(CCSize(kWidth, kHeight));
    CCSprite* back = CCSprite::create(image.c_str());
    back->setAnchorPoint(CCPointZero);
    back->setScaleX(kWidth / 32.0f);
    back->setScaleY(kHeight / 32.0f);
    root->addChild(back);
    for (int i = 0; i < 200; ++i) {
        CCSprite* sprite = CCSprite::create(image.c_str());
        sprite->setPosition(CCPoint(float((i * 37) % kWidth), float((i * 53) % kHeight)));
        root->addChild(sprite);
    }
    return root;
}

CCScene* sceneOf(CCNode* node)
{
    CCScene* scene = CCScene::create();
    scene->addChild(node);
    return scene;
}

} // namespace

int main()
{
    bench::clientHeap();
    const std::unique_ptr<host::GLSurface> surface = bench::attachHeadlessDirector(kWidth, kHeight);
    if (!surface)
        return 1;
    const char* framesText = std::getenv("GRID_FRAMES");
    const int frames = framesText ? std::atoi(framesText) : 100;
    const std::string image = imageFile();

    const bench::FrameCost plain = bench::frameCost(sceneOf(content(image)), frames);

    CCNode* waving = content(image);
    waving->runAction(CCWaves3D::create(kEndless, CCSize(32, 48), 5000, 40));
    const bench::FrameCost waves = bench::frameCost(sceneOf(waving), frames);

    const bench::FrameCost pageTurn =
        bench::frameCost(CCTransitionPageTurn::create(kEndless, sceneOf(content(image)), false), frames);

    std::printf("grids plain_ms=%.3f waves_ms=%.3f waves_effect_ms=%.3f pageturn_ms=%.3f pageturn_effect_ms=%.3f "
                "plain_faults_per_frame=%.2f waves_faults_per_frame=%.2f pageturn_faults_per_frame=%.2f "
                "plain_raster_share=%.2f waves_raster_share=%.2f pageturn_raster_share=%.2f\n",
                plain.ms, waves.ms, waves.ms - plain.ms, pageTurn.ms, pageTurn.ms - plain.ms, plain.faultsPerFrame,
                waves.faultsPerFrame, pageTurn.faultsPerFrame, plain.rasterShare, waves.rasterShare,
                pageTurn.rasterShare);
    return 0;
}
