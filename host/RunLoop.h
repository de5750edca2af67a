// The application's main run loop: pumps SDL events, turns window and system events into
// life-cycle calls and notifications, forwards input, runs the main queue and due timers,
// and fires display links. Real-time pacing follows the
// wall clock; deterministic pacing runs frames back to back and moves the manual clock by
// one frame duration before each frame.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/Input.h"

union SDL_Event;

namespace host {

class DisplayLink;

// The application's life-cycle, named after the transitions the shell reacts to.
class LifecycleListener
{
  public:
    virtual ~LifecycleListener() = default;
    virtual void willResignActive() = 0;        // window focus lost
    virtual void didBecomeActive() = 0;         // window focus gained
    virtual void didEnterBackground() = 0;      // minimised
    virtual void willEnterForeground() = 0;     // restored
    virtual void didReceiveMemoryWarning() = 0; // the system is low on memory
    virtual void willTerminate() = 0;           // the loop is about to end
    // The user resized the window; the surface's new size in pixels.
    virtual void didResize(int widthPx, int heightPx) {}
};

class RunLoop
{
  public:
    enum class Pacing { RealTime, Deterministic };

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The process's main loop.
    static RunLoop& main();

    // Deterministic pacing switches the clock to manual time; real time switches it back.
    void setPacing(Pacing pacing);
    Pacing pacing() const { return pacing_; }

    void setLifecycleListener(LifecycleListener* listener) { lifecycle_ = listener; }
    // Runs after each call the loop makes into the application (an event, the main queue's
    // tasks, due timers, a display link's frame), where none of the application's code is on
    // the stack; null for none.
    void setAfterDispatch(void (*afterDispatch)()) { afterDispatch_ = afterDispatch; }
    void setInputListener(InputListener* listener) { input_ = listener; }
    // Size of the drawing surface in pixels, to place finger events (given normalised).
    void setSurfaceSize(int widthPx, int heightPx);

    // Ends the loop after `frames` frames (0: no limit). `beforeLastFrame` runs just before
    // the last one, e.g. to keep it for a screenshot.
    void setFrameLimit(int frames, std::function<void()> beforeLastFrame = {});
    int framesRun() const { return framesRun_; }

    // Runs until quit; returns the exit status (0 unless something set one).
    int run();
    // The status the process ends with, set by a part of the program that failed (the
    // loop keeps running).
    void setExitStatus(int status) { exitStatus_ = status; }
    // One turn: events, then the display links that are due. False once the loop has quit.
    bool runOnce();
    // Asks the loop to end after the current turn.
    void requestQuit() { quitRequested_ = true; }
    // Lets the Escape key end the loop as closing the window does. Off by default: only a
    // screen that offers it turns it on (the failed main script's).
    void setEscapeQuits(bool quits) { escapeQuits_ = quits; }
    bool hasQuit() const { return finished_; }

    // Translates one SDL event into life-cycle or input calls.
    void dispatchEvent(const SDL_Event& event);

  private:
    friend class DisplayLink;
    struct Firing
    {
        DisplayLink* link;
        uint64_t serial;
    };
    void add(DisplayLink* link);
    void remove(DisplayLink* link);

    void pumpEvents();
    bool fireDueLinks();
    void fireAll();
    void takeSnapshot();
    bool stillScheduled(const Firing& entry) const;
    void beginFrame();
    void endFrame();
    void waitForNextLink();
    void finish();
    void deliverTouch(TouchPhase phase, int64_t id, float x, float y);
    void settle() const
    {
        if (afterDispatch_)
            afterDispatch_();
    }

    Pacing pacing_ = Pacing::RealTime;
    LifecycleListener* lifecycle_ = nullptr;
    InputListener* input_ = nullptr;
    void (*afterDispatch_)() = nullptr;
    std::vector<DisplayLink*> links_;
    std::vector<Firing> firing_; // reused snapshot, so callbacks may add or remove links
    uint64_t nextSerial_ = 1;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    int frameLimit_ = 0;
    std::function<void()> beforeLastFrame_;
    int framesRun_ = 0;
    bool quitRequested_ = false;
    bool finished_ = false;
    int exitStatus_ = 0;
    bool active_ = true;
    bool minimised_ = false;
    bool mouseDown_ = false;
    bool escapeQuits_ = false;
};

} // namespace host
