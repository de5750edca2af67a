// The main run loop: SDL event translation and display-link pacing.
#include "host/RunLoop.h"

#include <SDL.h>

#include <algorithm>

#include "host/Clock.h"
#include "host/DisplayLink.h"
#include "host/MainQueue.h"
#include "host/NotificationCenter.h"
#include "host/Timer.h"

namespace host {

namespace {
// Also caps waitForNextLink's sleep when links are scheduled, so events, queued tasks and timers
// are looked at again at least this often.
constexpr int64_t kIdleWaitMicros = 16000; // real-time wait when no link is scheduled

int64_t periodMicros(const DisplayLink& link)
{
    // Microseconds between fires: frameInterval refreshes at kRefreshRate; with a rate of 60, an
    // interval of 2 gives 2 * 1000000 / 60 = 33333 µs, the remainder dropped by integer division.
    return static_cast<int64_t>(link.frameInterval()) * 1000000 / DisplayLink::kRefreshRate;
}
} // namespace

RunLoop::RunLoop()
{
    // Capacity only; takeSnapshot clears and refills this vector each frame, so a few links never
    // reallocate it.
    firing_.reserve(4);
}

RunLoop::~RunLoop()
{
    // Clears the back pointer of each link still registered, so no link goes on referring to a
    // loop that no longer exists.
    for (DisplayLink* link : links_)
        link->loop_ = nullptr;
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

void RunLoop::setPacing(Pacing pacing)
{
    pacing_ = pacing;
    // Changing pacing also changes the clock source; add() stamps links with Clock::nowMicros(),
    // so links added before a switch carry times from the previous clock.
    if (pacing == Pacing::Deterministic)
        Clock::useManual(0);
    else
        Clock::useRealTime();
}

void RunLoop::setSurfaceSize(int widthPx, int heightPx)
{
    surfaceWidth_ = widthPx;
    surfaceHeight_ = heightPx;
}

void RunLoop::setFrameLimit(int frames, std::function<void()> beforeLastFrame)
{
    // Zero or a negative count both mean no limit.
    frameLimit_ = frames > 0 ? frames : 0;
    beforeLastFrame_ = std::move(beforeLastFrame);
}

void RunLoop::add(DisplayLink* link)
{
    // A fresh serial on each add lets a snapshot tell apart a link that was removed and added
    // again during the turn; the first fire is due at once.
    link->serial_ = nextSerial_++;
    link->nextFireMicros_ = Clock::nowMicros();
    links_.push_back(link);
}

void RunLoop::remove(DisplayLink* link)
{
    // Erase-remove drops every occurrence; removing a link not in the list does nothing. Entries
    // already in firing_ are left alone and filtered later by stillScheduled.
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

int RunLoop::run()
{
    while (runOnce()) {
    }
    // The exit status is whatever setExitStatus last stored, 0 if nothing set it.
    return exitStatus_;
}

bool RunLoop::runOnce()
{
    // After finish() the loop stays finished and further turns do nothing.
    if (finished_)
        return false;
    // Events, then queued tasks, then due timers, with settle() after each stage, so afterDispatch
    // runs with none of the application's code on the stack.
    pumpEvents();
    MainQueue::drain();
    settle();
    Timer::fireDue();
    settle();
    // A quit requested by an event, task or timer skips this turn's frame entirely.
    if (!quitRequested_) {
        if (pacing_ == Pacing::Deterministic)
            fireAll();
        else if (!fireDueLinks())
            waitForNextLink();
    }
    // Checked again because the frame itself can request quit, as endFrame does on reaching the
    // frame limit; the loop then finishes in this same turn.
    if (quitRequested_) {
        finish();
        return false;
    }
    return true;
}

void RunLoop::finish()
{
    finished_ = true;
    // willTerminate is delivered once, then settled like any other call into the application.
    if (lifecycle_)
        lifecycle_->willTerminate();
    settle();
}

void RunLoop::pumpEvents()
{
    // Without SDL's event subsystem no events are polled and the rest of the turn still runs.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Each event is dispatched and settled before the next is polled.
        dispatchEvent(event);
        settle();
    }
}

void RunLoop::takeSnapshot()
{
    // Copies the links with their serials at the start of the frame, so callbacks may add or
    // remove links without disturbing the iteration; links added now wait for the next turn.
    firing_.clear();
    for (DisplayLink* link : links_)
        firing_.push_back({link, link->serial_});
}

bool RunLoop::stillScheduled(const Firing& entry) const
{
    // The link may have been invalidated or destroyed by an earlier callback of this turn.
    return std::find(links_.begin(), links_.end(), entry.link) != links_.end() && entry.link->serial_ == entry.serial;
}

void RunLoop::beginFrame()
{
    // Runs when the frame about to start is the last one: with a limit of 3 it runs before the
    // third frame, while framesRun_ is 2.
    if (frameLimit_ > 0 && framesRun_ + 1 == frameLimit_ && beforeLastFrame_)
        beforeLastFrame_();
}

void RunLoop::endFrame()
{
    // Counted after the frame's links have fired; reaching the limit requests quit, which runOnce
    // acts on in the same turn.
    ++framesRun_;
    if (frameLimit_ > 0 && framesRun_ >= frameLimit_)
        requestQuit();
}

void RunLoop::fireAll()
{
    // One frame per turn, back to back; the clock moves by the frame's own duration first,
    // so every frame sees exactly one interval of elapsed time.
    Clock::advanceSeconds(links_.empty() ? 1.0 / DisplayLink::kRefreshRate : links_.front()->frameDuration());
    beginFrame();
    takeSnapshot();
    for (const Firing& entry : firing_) {
        // In deterministic pacing each scheduled link fires exactly once per turn, whatever its
        // frame interval and next fire time.
        if (stillScheduled(entry)) {
            entry.link->fire();
            settle();
        }
    }
    endFrame();
}

bool RunLoop::fireDueLinks()
{
    // One clock sample for the whole turn, so every link is compared against the same moment.
    const int64_t now = Clock::nowMicros();
    bool due = false;
    for (DisplayLink* link : links_)
        due = due || now >= link->nextFireMicros_;
    if (!due)
        return false;
    beginFrame();
    takeSnapshot();
    for (const Firing& entry : firing_) {
        // Skips links removed or re-added since the snapshot and links not yet due.
        if (!stillScheduled(entry) || now < entry.link->nextFireMicros_)
            continue;
        DisplayLink* link = entry.link;
        const int64_t period = periodMicros(*link);
        // Advancing from the previous due time keeps the cadence: due at 1000 with a 16666 period
        // and fired at now 1200, the next is 17666; at now 40000 the sum 17666 is not after now,
        // so it becomes 56666 instead of firing the missed ones in a burst.
        link->nextFireMicros_ += period;
        if (link->nextFireMicros_ <= now) // fell behind: skip the missed refreshes
            link->nextFireMicros_ = now + period;
        link->fire();
        settle();
    }
    endFrame();
    return true;
}

void RunLoop::waitForNextLink()
{
    const int64_t now = Clock::nowMicros();
    int64_t wait = kIdleWaitMicros;
    for (DisplayLink* link : links_)
        wait = std::min(wait, link->nextFireMicros_ - now);
    const long long timer = Timer::microsUntilNext();
    // A negative answer from Timer means no timer is pending, so it does not shorten the wait.
    if (timer >= 0)
        wait = std::min<int64_t>(wait, timer);
    if (wait <= 0)
        return;
    // Rounded up to whole milliseconds so the wait never ends before the deadline: 1500 µs waits 2
    // ms.
    const int ms = static_cast<int>((wait + 999) / 1000);
    // Waiting on the event queue returns as soon as an event arrives; without the event subsystem
    // a plain delay is used.
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_WaitEventTimeout(nullptr, ms);
    else
        SDL_Delay(ms);
}

void RunLoop::deliverTouch(TouchPhase phase, int64_t id, float x, float y)
{
    // Each touch goes out as a batch of one; without an input listener it is dropped.
    if (input_)
        input_->onTouches(phase, 1, &id, &x, &y);
}

void RunLoop::dispatchEvent(const SDL_Event& event)
{
    // The lambdas below capture by reference so they read the listener and update active_ and
    // minimised_ of this loop.
    LifecycleListener* life = lifecycle_;
    // Each transition goes to the listener, then to the notification centre's observers.
    auto resign = [&] {
        // The flags make each transition fire once: a second focus loss posts nothing, while the
        // flag is still set either way.
        if (active_) {
            if (life)
                life->willResignActive();
            NotificationCenter::post(kWillResignActiveNotification);
        }
        active_ = false;
    };
    auto becomeActive = [&] {
        if (!active_) {
            if (life)
                life->didBecomeActive();
            NotificationCenter::post(kDidBecomeActiveNotification);
        }
        active_ = true;
    };
    auto background = [&] {
        if (!minimised_) {
            if (life)
                life->didEnterBackground();
            NotificationCenter::post(kDidEnterBackgroundNotification);
        }
        minimised_ = true;
    };
    auto foreground = [&] {
        if (minimised_) {
            if (life)
                life->willEnterForeground();
            NotificationCenter::post(kWillEnterForegroundNotification);
        }
        minimised_ = false;
    };

    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        requestQuit();
        break;
    case SDL_APP_LOWMEMORY:
        if (life)
            life->didReceiveMemoryWarning();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        resign();
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        background();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        foreground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        becomeActive();
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            resign();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            becomeActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            background();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            foreground();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            requestQuit();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The size is stored before the listener runs, so finger events after a resize are
            // scaled by the new size.
            setSurfaceSize(event.window.data1, event.window.data2);
            if (life)
                life->didResize(event.window.data1, event.window.data2);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Mouse events SDL synthesises from touches are skipped, since the finger events deliver
        // those touches themselves.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown_ = true;
            deliverTouch(TouchPhase::Began, kMouseTouchId, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        // Motion becomes a touch move only while the left button holds a touch begun here.
        if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
            deliverTouch(TouchPhase::Moved, kMouseTouchId, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (mouseDown_ && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            mouseDown_ = false;
            deliverTouch(TouchPhase::Ended, kMouseTouchId, event.button.x, event.button.y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
        // Finger coordinates come normalised from 0 to 1 and are scaled by the surface size: x 0.5
        // on an 800-pixel surface gives 400.
        deliverTouch(phase, static_cast<int64_t>(event.tfinger.fingerId), event.tfinger.x * surfaceWidth_,
                     event.tfinger.y * surfaceHeight_);
        break;
    }
    case SDL_KEYDOWN:
        if (escapeQuits_ && event.key.keysym.sym == SDLK_ESCAPE)
            requestQuit();
        // Escape still reaches the input listener as an ordinary key after requesting quit.
        [[fallthrough]];
    case SDL_KEYUP:
        // Auto-repeats are dropped, so a held key gives one press and one release.
        if (input_ && !event.key.repeat)
            input_->onKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT:
        if (input_)
            input_->onTextInput(event.text.text);
        break;
    case SDL_TEXTEDITING:
        if (input_)
            input_->onTextEditing(event.edit.text);
        break;
    default:
        break;
    }
}

} // namespace host
