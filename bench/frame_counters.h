// What a drawing benchmark's frames cost beyond their time, printed beside every frame time:
// the minor page faults per frame (a heap that hands memory back to the system after one
// frame faults it in again in the next) and the share of the process's CPU time that threads
// other than the measuring one took (on Mesa's software GL, the rasteriser's workers).
#pragma once

#include <sys/resource.h>

#include <ctime>

namespace bench {

// Minor page faults of the whole process so far (the rasteriser's threads included).
inline long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

inline double cpuSeconds(clockid_t clock)
{
    timespec time{};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

// Counts from its making on, on the thread that makes it.
class FrameCounters
{
  public:
    FrameCounters()
        : m_faults(minorFaults()), m_process(cpuSeconds(CLOCK_PROCESS_CPUTIME_ID)),
          m_thread(cpuSeconds(CLOCK_THREAD_CPUTIME_ID))
    {
    }
    double faultsPerFrame(long frames) const
    {
        return frames > 0 ? double(minorFaults() - m_faults) / double(frames) : 0;
    }
    // The share of the process's CPU time that other threads took: the rasteriser's workers
    // shade the same pixels whatever engine drew them.
    double rasterShare() const
    {
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - m_process;
        const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m_thread;
        return process > 0 ? (process - thread) / process : 0;
    }

  private:
    long m_faults;
    double m_process;
    double m_thread;
};

} // namespace bench
