// The allocator entry points of the test program (see AllocationCounter.h). Each forwards to
// the C library's allocator, which stays the one and only heap; while the calling thread
// counts, it first tallies the allocation by size and by who asked for it.
#include "tests/frames/AllocationCounter.h"

#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FRAMEALLOC_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FRAMEALLOC_SANITIZED 1
#endif

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);
}

namespace framealloc {
namespace {

struct CodeRange
{
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

constexpr int kMaxRanges = 16;
constexpr int kKeptSites = 4;
constexpr int kSiteDepth = 12;

// The code of this program and of the C and C++ runtimes: an allocation whose immediate
// caller lies here is the engine's (directly or through a container, string or strdup).
CodeRange s_engineCode[kMaxRanges];
int s_engineRanges = 0;

thread_local bool t_counting = false;
thread_local bool t_inside = false; // recording a site may call back into the allocator
thread_local AllocationCount* t_count = nullptr;
thread_local void* t_sites[kKeptSites][kSiteDepth];
thread_local int t_siteDepths[kKeptSites];

bool isEngineLibrary(const char* name)
{
    return name[0] == '\0' || std::strstr(name, "/libstdc++.so") || std::strstr(name, "/libc.so");
}

int collectEngineCode(dl_phdr_info* info, size_t, void*)
{
    if (!isEngineLibrary(info->dlpi_name))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && s_engineRanges < kMaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
            continue;
        const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        s_engineCode[s_engineRanges++] = CodeRange{begin, begin + segment.p_memsz};
    }
    return 0;
}

bool isEngineCode(const void* address)
{
    const auto at = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < s_engineRanges; ++i) {
        if (at >= s_engineCode[i].begin && at < s_engineCode[i].end)
            return true;
    }
    return false;
}

void tally(size_t size, const void* caller)
{
    if (!t_counting || t_inside)
        return;
    t_inside = true;
    if (size >= kMappedBlockSize)
        ++t_count->mapped;
    if (isEngineCode(caller)) {
        const size_t index = t_count->engine++;
        if (index < kKeptSites)
            t_siteDepths[index] = backtrace(t_sites[index], kSiteDepth);
    }
    t_inside = false;
}

std::string describeSites(size_t kept)
{
    std::string text;
    for (size_t site = 0; site < kept; ++site) {
        text += "allocation " + std::to_string(site + 1) + ":\n";
        char** names = backtrace_symbols(t_sites[site], t_siteDepths[site]);
        for (int i = 0; names && i < t_siteDepths[site]; ++i)
            text += std::string("  ") + names[i] + "\n";
        std::free(names);
    }
    return text;
}

} // namespace

bool canCount()
{
#ifdef FRAMEALLOC_SANITIZED
    return false;
#else
    return true;
#endif
}

void startCounting()
{
    s_engineRanges = 0;
    dl_iterate_phdr(collectEngineCode, nullptr);
    void* warm[1];
    backtrace(warm, 1); // loads the unwinder now rather than inside a counted allocation
    t_count = new AllocationCount();
    t_counting = true;
}

AllocationCount stopCounting()
{
    t_counting = false;
    AllocationCount count = *t_count;
    delete t_count;
    t_count = nullptr;
    count.sites = describeSites(std::min<size_t>(count.engine, kKeptSites));
    return count;
}

} // namespace framealloc

#ifndef FRAMEALLOC_SANITIZED
// The C library's allocator entry points, as its manual lists them for a replacement.
extern "C" {

void* malloc(size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    framealloc::tally(count * size, __builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_realloc(block, size);
}

void free(void* block)
{
    __libc_free(block);
}

void* memalign(size_t alignment, size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

void* valloc(size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_valloc(size);
}

void* pvalloc(size_t size)
{
    framealloc::tally(size, __builtin_return_address(0));
    return __libc_pvalloc(size);
}

} // extern "C"
#endif
