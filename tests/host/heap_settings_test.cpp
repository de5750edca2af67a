// The allocator keeps what a frame freed: after a frame's worth of blocks is freed, the heap
// keeps its size, and a megabyte block comes from the heap rather than a mapping of its own.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <vector>

#include "host/HeapSettings.h"

namespace {

TEST(HeapSettingsTest, FreedFrameMemoryStaysInTheHeap)
{
    host::keepFreedMemory();
    // A frame's scene memory: 8 MB in 64 KB blocks at the top of the heap, then freed.
    std::vector<void*> blocks;
    for (int i = 0; i < 128; ++i)
        blocks.push_back(std::malloc(64 << 10));
    const size_t grown = mallinfo2().arena;
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_GE(mallinfo2().arena, grown);

    const size_t mappedBefore = mallinfo2().hblkhd;
    void* large = std::malloc(1 << 20);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
    std::free(large);
}

} // namespace
