// How a presented frame is closed: at most one frame left in the GL driver's hands, so the
// rasteriser draws a frame while the main thread prepares the next one and nothing queues
// behind it.
#pragma once
#include <functional>

namespace host {

// The driver calls a frame's fence takes. Empty (no `create`) where the context has none.
struct FenceCalls
{
    std::function<void*()> create;      // fences the commands given so far; null on failure
    std::function<bool(void*)> wait;    // until the fenced commands are done; false on failure
    std::function<void(void*)> destroy; // a fence made by `create`

    // The EGL fences (EGL_KHR_fence_sync) of the current context's display, or empty calls
    // when the current context is not EGL's or its display offers none.
    static FenceCalls ofCurrentContext();
};

class FrameFences
{
  public:
    explicit FrameFences(FenceCalls calls);
    ~FrameFences();
    FrameFences(const FrameFences&) = delete;
    FrameFences& operator=(const FrameFences&) = delete;

    // After a frame's swap: hands the frame to the driver, fences it and waits for the fence
    // of the frame before it. Without fences it waits for this frame (glFinish).
    void closeFrame();

  private:
    FenceCalls calls_;
    void* previous_ = nullptr; // the fence of the frame still in flight
};

} // namespace host
