#include "host/HeapSettings.h"

#include <malloc.h>
#include <unistd.h>

namespace host {

namespace {
// Free memory kept at the top of a heap before any of it goes back to the system.
constexpr int kTrimThreshold = 256 << 20;
// Extra room taken whenever a heap grows, so a frame that needs a little more does not grow
// it page by page.
constexpr int kTopPad = 16 << 20;
// Blocks of this size and above get their own mapping. Fixing the trim threshold stops glibc
// from raising this limit by itself, so it is set to the largest value it would reach.
constexpr int kMmapThreshold = 32 << 20;
} // namespace

void keepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    mallopt(M_TOP_PAD, kTopPad);
}

const void* heapEnd()
{
    return sbrk(0);
}

void returnFreedMemory()
{
    malloc_trim(0);
}

} // namespace host
