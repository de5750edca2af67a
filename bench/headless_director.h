// The drawing benchmarks' stage: an application object and a headless GL surface (640 x 960
// unless asked otherwise) with the director attached to it at that design size, and the mean
// cost of a director frame in time and page faults.
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/frame_counters.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace bench {

class BenchApplication : public engine::CCApplication
{
  public:
    bool onLaunchFinished() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

// The surface the director draws into (keep it alive); null, with a message, without GL.
inline std::unique_ptr<host::GLSurface> attachHeadlessDirector(int width = 640, int height = 960)
{
    static BenchApplication application;
    std::string error;
    std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(width, height, &error);
    if (!surface) {
        std::fprintf(stderr, "no GL surface: %s\n", error.c_str());
        return nullptr;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setSurface(surface.get());
    engine::CCDirector::sharedDirector()->attachGLView(view);
    view->setDesignResolutionSize(float(width), float(height), engine::kResolutionShowAll);
    return surface;
}

struct FrameCost
{
    double ms = 0;
    double faultsPerFrame = 0;
    double rasterShare = 0; // of the CPU time, see FrameCounters
};

// Mean milliseconds, minor page faults and rasteriser share of a director frame with `scene` running (after a
// few unmeasured ones).
inline FrameCost frameCost(engine::CCScene* scene, int frames)
{
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    for (int i = 0; i < 10; ++i)
        director->mainLoop();
    const FrameCounters counters;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        director->mainLoop();
    FrameCost cost;
    cost.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    cost.faultsPerFrame = counters.faultsPerFrame(frames);
    cost.rasterShare = counters.rasterShare();
    return cost;
}

} // namespace bench
