// Holder of a platform autorelease pool for a thread other than the main thread. Linux's
// libraries keep no per-thread autorelease pool, so the holder only records that the thread
// asked for one; threads still create and destroy it as the shell expects.
#pragma once

namespace engine {

class CCNativePoolHolder {
public:
    CCNativePoolHolder() = default;
    ~CCNativePoolHolder();
    CCNativePoolHolder(const CCNativePoolHolder&) = delete;
    CCNativePoolHolder& operator=(const CCNativePoolHolder&) = delete;

    void createPool();
    bool hasPool() const { return m_hasPool; }

private:
    bool m_hasPool = false;
};

}  // namespace engine
