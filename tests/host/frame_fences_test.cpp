// Frames closed one behind: the offscreen driver's context has the fences that let one frame
// be drawn while the next is prepared, and each close waits for the frame before, never for
// the frame just handed over (that would be glFinish again) and never not at all (frames would
// queue in the driver).
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/FrameFences.h"
#include "host/GLSurface.h"

namespace {

TEST(FrameFences, TheOffscreenContextHasFencesThatWaitForItsDraws)
{
    std::string error;
    auto surface = host::GLSurface::create(32, 32, &error);
    ASSERT_TRUE(surface) << error;
    const host::FenceCalls calls = host::FenceCalls::ofCurrentContext();
    ASSERT_TRUE(calls.create) << "no fences: every frame would be closed with glFinish";
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    void* fence = calls.create();
    ASSERT_NE(fence, nullptr);
    EXPECT_TRUE(calls.wait(fence));
    calls.destroy(fence);
    EXPECT_EQ(surface->readPixels(0, 0, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST(FrameFences, EachCloseWaitsForTheFrameBeforeAndReleasesItsFence)
{
    std::string error;
    auto surface = host::GLSurface::create(32, 32, &error); // a context for the flushes
    ASSERT_TRUE(surface) << error;
    std::vector<std::string> calls;
    int made = 0;
    host::FenceCalls fake;
    fake.create = [&]() -> void* {
        calls.push_back("create " + std::to_string(++made));
        return reinterpret_cast<void*>(static_cast<intptr_t>(made));
    };
    fake.wait = [&](void* fence) {
        calls.push_back("wait " + std::to_string(reinterpret_cast<intptr_t>(fence)));
        return true;
    };
    fake.destroy = [&](void* fence) {
        calls.push_back("destroy " + std::to_string(reinterpret_cast<intptr_t>(fence)));
    };
    {
        host::FrameFences frames(fake);
        for (int frame = 0; frame < 3; ++frame)
            frames.closeFrame();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"create 1", "create 2", "wait 1", "destroy 1", "create 3", "wait 2",
                                               "destroy 2", "destroy 3"}));
}

} // namespace
