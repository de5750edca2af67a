// The drawing benchmarks' stage: an application object and a headless 640 x 960 GL surface
// with the director attached to it at that design size.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace bench {

class BenchApplication : public engine::CCApplication {
public:
    bool onLaunchFinished() override { return true; }
    void onEnterBackground() override {}
    void onEnterForeground() override {}
};

// The surface the director draws into (keep it alive); null, with a message, without GL.
inline std::unique_ptr<host::GLSurface> attachHeadlessDirector() {
    static BenchApplication application;
    std::string error;
    std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(640, 960, &error);
    if (!surface) {
        std::fprintf(stderr, "no GL surface: %s\n", error.c_str());
        return nullptr;
    }
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    view->setSurface(surface.get());
    engine::CCDirector::sharedDirector()->attachGLView(view);
    view->setDesignResolutionSize(640, 960, engine::kResolutionShowAll);
    return surface;
}

}  // namespace bench
