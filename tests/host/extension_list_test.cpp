// Extension lists are read by whole names: one name that begins another, or ends it, is not
// the other.
#include <gtest/gtest.h>

#include "host/ExtensionList.h"

namespace {

TEST(ExtensionList, NamesAreFoundOnlyAsWholeWords)
{
    const struct
    {
        const char* list;
        const char* name;
        bool found;
    } cases[] = {
        {"EGL_KHR_fence_sync", "EGL_KHR_fence_sync", true},
        {"EGL_KHR_image EGL_KHR_fence_sync EGL_KHR_wait_sync", "EGL_KHR_fence_sync", true},
        {"EGL_KHR_fence_sync2 EGL_KHR_fence_sync", "EGL_KHR_fence_sync", true},
        {"EGL_KHR_fence_sync2", "EGL_KHR_fence_sync", false},
        {"XEGL_KHR_fence_sync", "EGL_KHR_fence_sync", false},
        {"GL_OES_mapbuffer ", "GL_OES_mapbuffer", true},
        {"", "GL_OES_mapbuffer", false},
        {nullptr, "GL_OES_mapbuffer", false},
        {"GL_OES_mapbuffer", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::extensionListHas(c.list, c.name), c.found) << (c.list ? c.list : "(none)") << " / " << c.name;
}

} // namespace
