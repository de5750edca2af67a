// Minor page faults per frame, printed beside every drawing benchmark's frame time: a heap
// that hands memory back to the system after one frame faults it in again in the next.
#pragma once

#include <sys/resource.h>

namespace bench {

// Minor page faults of the whole process so far (the rasteriser's threads included).
inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts the faults from its making on.
class FrameFaults
{
  public:
    FrameFaults() : m_start(minorFaults()) {}
    double perFrame(long frames) const { return frames > 0 ? double(minorFaults() - m_start) / double(frames) : 0; }

  private:
    long m_start;
};

} // namespace bench
