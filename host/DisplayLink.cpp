// Display link registration with the run loop.
#include "host/DisplayLink.h"

#include "host/RunLoop.h"

namespace host {

DisplayLink::DisplayLink(Callback callback) : callback_(std::move(callback)) {}

DisplayLink::~DisplayLink()
{
    invalidate();
}

void DisplayLink::setFrameInterval(int refreshes)
{
    // A zero or negative interval becomes 1, so frameDuration() never falls back to a zero or
    // negative length.
    frameInterval_ = refreshes < 1 ? 1 : refreshes;
}

double DisplayLink::frameDuration() const
{
    // Any positive duration wins; otherwise an interval of 2 gives 2 / 60 ≈ 0.033 s.
    return frameDuration_ > 0.0 ? frameDuration_ : static_cast<double>(frameInterval_) / kRefreshRate;
}

void DisplayLink::addToRunLoop(RunLoop& loop)
{
    // Leaving the previous loop first keeps a re-added link registered with one loop only.
    invalidate();
    loop_ = &loop;
    loop.add(this);
}

void DisplayLink::invalidate()
{
    if (loop_) {
        loop_->remove(this);
        // Clearing the loop makes a second call, as from the destructor, do nothing.
        loop_ = nullptr;
    }
}

}  // namespace host
