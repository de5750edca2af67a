// Frame time of 50 armatures of 30 bones each, stepped and drawn (and stepped alone, the
// runtime's own share), beside a frame of 1,500
// sprites of the same sheet moved and rotated natively: the armature runtime should cost at
// most 1.5 times the plain sprites (compare the two results of one run). Headless; the
// surface's present closes every frame, as the client's does (one frame left in flight).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/frame_counters.h"
#include "bench/pixel_projection.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/runtime/CCConfiguration.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "host/GLSurface.h"

using namespace engine;
using namespace engine::extension;

namespace {

constexpr int kArmatures = 50;
constexpr int kBones = 30;
constexpr int kSurface = 512;
// Frames drawn before the timed ones: the first frames make the buffers the later ones reuse.
constexpr int kWarmUpFrames = 5;
const std::string kSheetDir = std::string(SOURCE_DIR) + "/app/resources/armature/";

// The drawing surface with the hero sheet loaded; null (and the benchmark skipped) without one.
std::unique_ptr<host::GLSurface> makeSurface(benchmark::State& state)
{
    std::string error;
    auto surface = host::GLSurface::create(kSurface, kSurface, &error);
    if (!surface) {
        state.SkipWithError(error.c_str());
        return surface;
    }
    CCConfiguration::sharedInstance()->gatherGPUInfo();
    glViewport(0, 0, kSurface, kSurface);
    pixelProjection(kSurface, kSurface);
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((kSheetDir + "hero.plist").c_str(),
                                                                          (kSheetDir + "hero.png").c_str());
    return surface;
}

// An armature of kBones bones in a binary tree, each showing the arm image, with one looping
// movement that turns every bone.
void defineArmature()
{
    auto* armature = CCArmatureData::create();
    armature->name = "bench";
    auto* movement = CCMovementData::create();
    movement->name = "spin";
    movement->duration = 60;
    for (int i = 0; i < kBones; ++i) {
        auto* bone = CCBoneData::create();
        bone->name = "b" + std::to_string(i);
        if (i > 0)
            bone->parentName = "b" + std::to_string((i - 1) / 2);
        auto* display = CCSpriteDisplayData::create();
        display->displayName = "arm.png";
        bone->addDisplayData(display);
        armature->addBoneData(bone);

        auto* track = CCMovementBoneData::create();
        track->name = bone->name;
        for (int k = 0; k < 3; ++k) {
            auto* frame = CCFrameData::create();
            frame->frameIndex = k * 30;
            frame->x = i > 0 ? 12.f : 0.f;
            frame->skewX = k == 1 ? 0.4f : -0.4f;
            frame->skewY = -frame->skewX;
            track->addFrameData(frame);
        }
        movement->addMovementBoneData(track);
    }
    auto* animation = CCAnimationData::create();
    animation->name = "bench";
    animation->addMovement(movement);
    CCArmatureDataManager::sharedArmatureDataManager()->addArmatureData("bench", armature);
    CCArmatureDataManager::sharedArmatureDataManager()->addAnimationData("bench", animation);
}

void drawFrame(host::GLSurface& surface, CCNode* root)
{
    glClear(GL_COLOR_BUFFER_BIT);
    root->visit();
    surface.present();
}

// kArmatures armatures playing the movement on `root` (retained), placed in rows, after the
// frame's pool is drained.
std::vector<CCArmature*> armaturesOn(CCNode* root)
{
    defineArmature();
    root->retain();
    std::vector<CCArmature*> armatures;
    for (int i = 0; i < kArmatures; ++i) {
        CCArmature* armature = CCArmature::create("bench");
        armature->setPosition(CCPoint(float(40 + (i % 10) * 48), float(60 + (i / 10) * 90)));
        armature->getAnimation()->play("spin");
        root->addChild(armature);
        armatures.push_back(armature);
    }
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return armatures;
}

void stepArmatures(const std::vector<CCArmature*>& armatures)
{
    for (CCArmature* armature : armatures)
        armature->update(1.f / 60);
}

void dropArmatures(benchmark::State& state, CCNode* root)
{
    state.counters["bones"] = kArmatures * kBones;
    root->release();
    CCArmatureDataManager::purge();
}

void BM_Armatures(benchmark::State& state)
{
    auto surface = makeSurface(state);
    if (!surface)
        return;
    CCNode* root = CCNode::create();
    const std::vector<CCArmature*> armatures = armaturesOn(root);
    auto armatureFrame = [&] {
        stepArmatures(armatures);
        drawFrame(*surface, root);
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        armatureFrame();
    const bench::FrameCounters counters;
    for (auto _ : state)
        armatureFrame();
    state.counters["faults_per_frame"] = counters.faultsPerFrame(long(state.iterations()));
    state.counters["raster_share"] = counters.rasterShare();
    dropArmatures(state, root);
}
BENCHMARK(BM_Armatures)->Unit(benchmark::kMillisecond);

// The same armatures stepped without drawing: the runtime's own work per frame.
void BM_ArmatureSteps(benchmark::State& state)
{
    auto surface = makeSurface(state);
    if (!surface)
        return;
    CCNode* root = CCNode::create();
    const std::vector<CCArmature*> armatures = armaturesOn(root);
    for (auto _ : state)
        stepArmatures(armatures);
    dropArmatures(state, root);
}
BENCHMARK(BM_ArmatureSteps)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_SpritesOfTheSameSheet(benchmark::State& state)
{
    auto surface = makeSurface(state);
    if (!surface)
        return;
    CCNode* root = CCNode::create();
    root->retain();
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < kArmatures * kBones; ++i) {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName("arm.png");
        sprite->setPosition(CCPoint(float(i % kSurface), float((i * 7) % kSurface)));
        root->addChild(sprite);
        sprites.push_back(sprite);
    }
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    float t = 0.f;
    for (int i = 0; i < kWarmUpFrames; ++i)
        drawFrame(*surface, root);
    const bench::FrameCounters counters;
    for (auto _ : state) {
        t += 0.025f;
        for (size_t i = 0; i < sprites.size(); ++i) {
            const CCPoint& p = sprites[i]->positionRef();
            sprites[i]->setPosition(CCPoint(p.x + std::sin(t + float(i)), p.y));
            sprites[i]->setRotation(t * 10);
        }
        drawFrame(*surface, root);
    }
    state.counters["faults_per_frame"] = counters.faultsPerFrame(long(state.iterations()));
    state.counters["raster_share"] = counters.rasterShare();
    state.counters["sprites"] = kArmatures * kBones;
    root->release();
}
BENCHMARK(BM_SpritesOfTheSameSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    bench::clientHeap();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
