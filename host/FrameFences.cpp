// Frames closed one behind through EGL fences, or with glFinish where there are none.
#include "host/FrameFences.h"

#include "host/ExtensionList.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <utility>

namespace host {

FenceCalls FenceCalls::ofCurrentContext()
{
    // A GLX context (a window of SDL's X11 driver) leaves EGL without a current context.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return {};
    const EGLDisplay display = eglGetCurrentDisplay();
    if (!extensionListHas(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync"))
        return {};
    const auto create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    const auto wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    const auto destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    if (!create || !wait || !destroy)
        return {};
    FenceCalls calls;
    calls.create = [=]() -> void* {
        const EGLSyncKHR fence = create(display, EGL_SYNC_FENCE_KHR, nullptr);
        return fence == EGL_NO_SYNC_KHR ? nullptr : fence;
    };
    calls.wait = [=](void* fence) {
        return wait(display, fence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR) == EGL_CONDITION_SATISFIED_KHR;
    };
    calls.destroy = [=](void* fence) { destroy(display, fence); };
    return calls;
}

FrameFences::FrameFences(FenceCalls calls) : calls_(std::move(calls)) {}

FrameFences::~FrameFences()
{
    if (previous_)
        calls_.destroy(previous_);
}

void FrameFences::closeFrame()
{
    if (!calls_.create) {
        glFinish();
        return;
    }
    // The flush starts the rasteriser on this frame; the wait bounds the queue to it.
    glFlush();
    void* const fence = calls_.create();
    if (previous_) {
        if (!calls_.wait(previous_))
            glFinish();
        calls_.destroy(previous_);
    }
    if (!fence)
        glFinish();
    previous_ = fence;
}

} // namespace host
