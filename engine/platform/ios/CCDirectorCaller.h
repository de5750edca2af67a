// Drives the director: a display link on the main run loop that calls the director's main
// loop once every `interval` display refreshes (60 Hz).
#pragma once
#include <memory>

#include "host/DisplayLink.h"

namespace engine {

class CCDirectorCaller
{
  public:
    // The shared caller, created on first use.
    static CCDirectorCaller* sharedDirectorCaller();
    // Drops the shared caller (and with it its display link).
    static void destroy();

    ~CCDirectorCaller();

    // Replaces the display link by a new one at the current interval, on the main run loop.
    void startMainLoop();
    // interval = seconds × 60 truncated (held within 0..INT_MAX), then a new display link as
    // startMainLoop.
    void setAnimationInterval(double seconds);
    // One tick: the director's main loop.
    void doCaller();

    // Display refreshes per frame.
    int getInterval() const { return m_interval; }
    const host::DisplayLink* getDisplayLink() const { return m_displayLink.get(); }

  private:
    CCDirectorCaller() = default;
    void scheduleDisplayLink();

    std::unique_ptr<host::DisplayLink> m_displayLink;
    int m_interval = 1;
    double m_seconds = 0.0; // the interval as asked; 0 until setAnimationInterval
};

} // namespace engine
