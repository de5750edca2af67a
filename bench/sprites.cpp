// Frame time of a batch of 10,000 sprites drawn headless: every sprite moves each frame, the
// batch node recomputes the quads and draws them in one call; the surface's present closes
// every frame, as the client's does (one frame left in flight).
// A second case keeps the sprites still to show the cost of the draw alone.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/frame_counters.h"
#include "bench/pixel_projection.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"

using namespace engine;

namespace {

// Frames drawn before the timed ones: the first frames make the buffers the later ones reuse.
constexpr int kWarmUpFrames = 5;

constexpr int kSprites = 10000;
constexpr int kSurface = 512;

struct Scene
{
    std::unique_ptr<host::GLSurface> surface;
    CCSpriteBatchNode* batch = nullptr;
    std::vector<CCSprite*> sprites;
};

// The surface, projection and a batch of sprites spread over it; null surface without GL ES.
Scene makeScene(std::string* error)
{
    Scene scene;
    scene.surface = host::GLSurface::create(kSurface, kSurface, error);
    if (!scene.surface)
        return scene;
    CCConfiguration::sharedInstance()->gatherGPUInfo();
    glViewport(0, 0, kSurface, kSurface);
    pixelProjection(kSurface, kSurface);

    const std::vector<unsigned char> pixels(16 * 16 * 4, 255);
    auto* texture = new CCTexture2D();
    texture->initWithPixelData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
    scene.batch = CCSpriteBatchNode::createWithTexture(texture, 0);
    scene.batch->retain();
    texture->release();
    for (int i = 0; i < kSprites; ++i) {
        CCSprite* sprite = CCSprite::createWithTexture(texture);
        sprite->setPosition(CCPoint(float(i % kSurface), float((i * 7) % kSurface)));
        sprite->setColor(ccc3(static_cast<unsigned char>(i), 128, 255));
        scene.batch->addChild(sprite, i % 5);
        scene.sprites.push_back(sprite);
    }
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    if (scene.batch->getTextureAtlas()->getTotalQuads() != kSprites)
        *error = "the batch does not hold every sprite";
    return scene;
}

void drawFrame(Scene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT);
    scene.batch->visit();
    scene.surface->present();
}

void BM_MovingBatchedSprites(benchmark::State& state)
{
    std::string error;
    Scene scene = makeScene(&error);
    if (!scene.surface || !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    float t = 0.f;
    for (int i = 0; i < kWarmUpFrames; ++i)
        drawFrame(scene);
    const bench::FrameCounters counters;
    for (auto _ : state) {
        t += 0.025f;
        for (int i = 0; i < kSprites; ++i) {
            const CCPoint& p = scene.sprites[i]->positionRef();
            scene.sprites[i]->setPosition(CCPoint(p.x + std::sin(t + i), p.y));
            scene.sprites[i]->setRotation(t * 10);
        }
        drawFrame(scene);
    }
    state.counters["faults_per_frame"] = counters.faultsPerFrame(long(state.iterations()));
    state.counters["sprites"] = kSprites;
    scene.batch->release();
}
BENCHMARK(BM_MovingBatchedSprites)->Unit(benchmark::kMillisecond);

void BM_StillBatchedSprites(benchmark::State& state)
{
    std::string error;
    Scene scene = makeScene(&error);
    if (!scene.surface || !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i)
        drawFrame(scene);
    const bench::FrameCounters counters;
    for (auto _ : state)
        drawFrame(scene);
    state.counters["faults_per_frame"] = counters.faultsPerFrame(long(state.iterations()));
    state.counters["sprites"] = kSprites;
    scene.batch->release();
}
BENCHMARK(BM_StillBatchedSprites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::clientHeap();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
