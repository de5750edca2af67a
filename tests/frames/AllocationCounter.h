// Counts the heap allocations one thread makes between two points, for the tests that check
// that frames of an unchanged scene reuse their memory. The program that links this file
// takes over the C allocator's entry points (they forward to the C library's own), so every
// allocation of the process passes through the count: the engine's, the C++ runtime's and
// the GL driver's.
#pragma once

#include <cstddef>
#include <string>

namespace framealloc {

// Blocks from this size up get mappings of their own from a C library left at its defaults:
// allocating one faults in fresh pages every time.
constexpr size_t kMappedBlockSize = 128 << 10;

struct AllocationCount
{
    // Allocations asked for by code of this program (the engine) or by the C and C++
    // runtimes on its behalf: containers, strings, strdup and the like.
    size_t engine = 0;
    // Allocations of at least kMappedBlockSize bytes, whoever asked (the GL driver as well).
    size_t mapped = 0;
    // Call stacks of the first few counted allocations, for failure messages.
    std::string sites;
};

// False in builds under AddressSanitizer or ThreadSanitizer: their runtimes own the
// allocator's entry points, so nothing can be counted.
bool canCount();

// Starts counting the calling thread's allocations; other threads are not counted.
void startCounting();
// Stops counting and returns what was counted since startCounting.
AllocationCount stopCounting();

} // namespace framealloc
