// The client's heap settings in a benchmark program, so it measures the heap the client ships
// with. BENCH_HEAP=stock leaves the C library's own, to show what the settings are worth.
#pragma once

#include <cstdlib>
#include <cstring>

#include "host/HeapSettings.h"

namespace bench {

inline void clientHeap()
{
    const char* heap = std::getenv("BENCH_HEAP");
    if (!heap || std::strcmp(heap, "stock") != 0)
        host::keepFreedMemory();
}

} // namespace bench
