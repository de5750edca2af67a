// A display link: calls its owner back from the run loop once every `frameInterval` display
// refreshes (60 Hz), from when it is added to the run loop until it is invalidated.
#pragma once
#include <cstdint>
#include <functional>

namespace host {

class RunLoop;

class DisplayLink {
public:
    using Callback = std::function<void()>;

    explicit DisplayLink(Callback callback);
    ~DisplayLink();  // invalidates
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    static constexpr int kRefreshRate = 60;

    // Refreshes per callback; values below 1 count as 1.
    void setFrameInterval(int refreshes);
    int frameInterval() const { return frameInterval_; }

    // The frame length the owner asked for, in seconds. Deterministic runs advance the clock
    // by exactly this much per callback; 0 (the default) means frameInterval / 60.
    void setFrameDuration(double seconds) { frameDuration_ = seconds; }
    double frameDuration() const;

    // Starts the callbacks from the given run loop.
    void addToRunLoop(RunLoop& loop);
    // Stops the callbacks for good (until added again).
    void invalidate();
    bool isScheduled() const { return loop_ != nullptr; }

private:
    friend class RunLoop;
    void fire() { callback_(); }

    Callback callback_;
    int frameInterval_ = 1;
    double frameDuration_ = 0.0;
    RunLoop* loop_ = nullptr;
    uint64_t serial_ = 0;         // set when added; tells a re-added link from its old self
    int64_t nextFireMicros_ = 0;  // real-time pacing only
};

}  // namespace host
