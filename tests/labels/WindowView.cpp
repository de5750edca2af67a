/*
 * Makes a 480 x 320 GL surface, gives it to the shared GL view and attaches that view to the
 * director. When the director already has a GL view, it returns that view's surface instead of
 * making another.
 */
#include "tests/labels/WindowView.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace labeltest {

host::GLSurface* attachWindowView()
{
    engine::CCDirector* director = engine::CCDirector::sharedDirector();
    engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    if (director->getOpenGLView())
        return view->getSurface();
    std::string error;
    // release() takes the surface out of its unique_ptr, so it is not destroyed when this function
    // returns. On failure the null result leaves error holding the reason.
    host::GLSurface* surface = host::GLSurface::create(480, 320, &error).release();
    if (!surface) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    view->setSurface(surface);
    view->setFrameSize(480, 320);
    director->attachGLView(view);
    return surface;
}

} // namespace labeltest
