// The display link that drives the director's main loop.
#include "engine/platform/ios/CCDirectorCaller.h"

#include <climits>

#include "engine/runtime/CCDirector.h"
#include "host/RunLoop.h"

namespace engine {

namespace {
std::unique_ptr<CCDirectorCaller> g_sharedCaller;
}

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!g_sharedCaller)
        g_sharedCaller.reset(new CCDirectorCaller());
    return g_sharedCaller.get();
}

void CCDirectorCaller::destroy()
{
    g_sharedCaller.reset();
}

CCDirectorCaller::~CCDirectorCaller() = default;

void CCDirectorCaller::scheduleDisplayLink()
{
    // A fresh link each time, as the previous one is invalidated and dropped.
    m_displayLink.reset();
    m_displayLink.reset(new host::DisplayLink([this] { doCaller(); }));
    m_displayLink->setFrameInterval(m_interval);
    m_displayLink->setFrameDuration(m_seconds);
    m_displayLink->addToRunLoop(host::RunLoop::main());
}

void CCDirectorCaller::startMainLoop()
{
    scheduleDisplayLink();
}

void CCDirectorCaller::setAnimationInterval(double seconds)
{
    // Saturated: an interval longer than an int counts refreshes holds each frame that long.
    constexpr double kLongest = double(INT_MAX) / host::DisplayLink::kRefreshRate;
    const double refreshes = seconds * host::DisplayLink::kRefreshRate;
    m_interval = !(refreshes > 0.0) ? 0 : refreshes < double(INT_MAX) ? static_cast<int>(refreshes) : INT_MAX;
    m_seconds = seconds < kLongest ? seconds : kLongest;
    scheduleDisplayLink();
}

void CCDirectorCaller::doCaller()
{
    CCDirector::sharedDirector()->mainLoop();
}

} // namespace engine
