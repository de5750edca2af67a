// The run loop: display-link pacing (deterministic and real-time on a manual clock), frame
// limits, life-cycle translation of SDL events, and input forwarding.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Clock.h"
#include "host/DisplayLink.h"
#include "host/RunLoop.h"

namespace {

// One object implements both listener interfaces, so life-cycle and input calls land in a single
// ordered log; the tests compare the whole vector, so both the order and the exact wording of each
// entry matter.
struct Recorder : host::LifecycleListener, host::InputListener
{
    std::vector<std::string> calls;
    void willResignActive() override { calls.push_back("resign"); }
    void didBecomeActive() override { calls.push_back("active"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void didReceiveMemoryWarning() override { calls.push_back("memory"); }
    void willTerminate() override { calls.push_back("terminate"); }
    void didResize(int w, int h) override { calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h)); }
    // Writes one entry per touch, with the coordinates truncated to whole pixels by the int cast,
    // so 160.0 prints as 160 and 159.9 would print as 159.
    void onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[]) override
    {
        // Indexed by the phase's integer value, so this order has to match the order of the
        // TouchPhase values for the expected strings to come out right.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        for (int i = 0; i < count; ++i) {
            calls.push_back(std::string(names[static_cast<int>(phase)]) + " " + std::to_string(ids[i]) + " " +
                            std::to_string(static_cast<int>(xs[i])) + "," + std::to_string(static_cast<int>(ys[i])));
        }
    }
    void onKey(int32_t keycode, bool down) override
    {
        calls.push_back(std::string(down ? "down " : "up ") + std::to_string(keycode));
    }
    void onTextInput(const char* utf8) override { calls.push_back(std::string("text ") + utf8); }
};

class RunLoopTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        loop.setLifecycleListener(&recorder);
        loop.setInputListener(&recorder);
    }
    // The clock mode is switched through static calls, so a test that moves to manual time would
    // otherwise leave it there for every later test.
    void TearDown() override { host::Clock::useRealTime(); }

    host::RunLoop loop;
    Recorder recorder;
};

// In deterministic pacing each frame moves the clock forward by the frame duration before the
// callback runs: 0.025 s is 25000 µs, so three frames observe 25000, 50000 and 75000.
TEST_F(RunLoopTest, DeterministicFramesAdvanceTheClockByTheFrameDuration)
{
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    std::vector<int64_t> seen;
    host::DisplayLink link([&] { seen.push_back(host::Clock::nowMicros()); });
    link.setFrameInterval(1);
    link.setFrameDuration(0.025);
    link.addToRunLoop(loop);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(seen, (std::vector<int64_t>{25000, 50000, 75000}));
    EXPECT_EQ(loop.framesRun(), 3);

    // After invalidate the loop still runs, so runOnce stays true, but the link no longer fires.
    link.invalidate();
    ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(seen.size(), 3u);
}

// With no explicit duration the duration is interval / 60 s, so 15 refreshes give 0.25 s; an
// interval of 0 is raised to 1.
TEST_F(RunLoopTest, FrameDurationDefaultsToTheFrameInterval)
{
    host::DisplayLink link([] {});
    link.setFrameInterval(15);
    EXPECT_DOUBLE_EQ(link.frameDuration(), 0.25);
    link.setFrameInterval(0);
    EXPECT_EQ(link.frameInterval(), 1);
}

TEST_F(RunLoopTest, FrameLimitEndsTheLoopAfterTheLastFrame)
{
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    int fired = 0;
    int firedWhenWarned = -1;
    host::DisplayLink link([&] { ++fired; });
    link.addToRunLoop(loop);
    // The second argument is the warning: it runs once, after four of the five frames have fired,
    // and the run then ends with a single willTerminate.
    loop.setFrameLimit(5, [&] { firedWhenWarned = fired; });

    EXPECT_EQ(loop.run(), 0);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(firedWhenWarned, 4); // told just before the last frame
    EXPECT_TRUE(loop.hasQuit());
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"terminate"});
    EXPECT_FALSE(loop.runOnce());
}

// The first link's callback destroys the link added after it, adds a replacement and invalidates
// itself, all mid-frame; the destroyed link must not fire, the new one starts on the next frame,
// and the first fires exactly once.
TEST_F(RunLoopTest, CallbacksMayReplaceOrDropLinksWhileFiring)
{
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    int oldFired = 0, newFired = 0, otherFired = 0;
    std::unique_ptr<host::DisplayLink> replacement;
    std::unique_ptr<host::DisplayLink> other(new host::DisplayLink([&] { ++otherFired; }));
    std::unique_ptr<host::DisplayLink> first;
    first.reset(new host::DisplayLink([&] {
        ++oldFired;
        other.reset(); // destroyed before its turn in this frame
        replacement.reset(new host::DisplayLink([&] { ++newFired; }));
        replacement->addToRunLoop(loop);
        first->invalidate();
    }));
    first->addToRunLoop(loop);
    other->addToRunLoop(loop);

    ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(oldFired, 1);
    EXPECT_EQ(otherFired, 0);
    EXPECT_EQ(newFired, 0); // a link added during a frame waits for the next one
    ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(oldFired, 1);
    EXPECT_EQ(newFired, 1);
}

// With a frame interval of 2 a frame is due every 2/60 s, about 33333 µs; the manual clock lets
// each runOnce see an exact elapsed time.
TEST_F(RunLoopTest, RealTimePacingFiresEveryIntervalOfRefreshes)
{
    loop.setPacing(host::RunLoop::Pacing::RealTime);
    host::Clock::useManual(1000000); // drive "real" time by hand
    int fired = 0;
    host::DisplayLink link([&] { ++fired; });
    link.setFrameInterval(2); // 1/30 s
    link.addToRunLoop(loop);

    loop.runOnce(); // due at once
    EXPECT_EQ(fired, 1);
    host::Clock::advanceMicros(20000);
    loop.runOnce(); // not due yet: waits briefly, fires nothing
    EXPECT_EQ(fired, 1);
    // 20000 + 14000 = 34000 µs since the last frame, which is past the interval.
    host::Clock::advanceMicros(14000);
    loop.runOnce();
    EXPECT_EQ(fired, 2);
    host::Clock::advanceMicros(500000); // far behind: one frame, no burst of catch-up frames
    loop.runOnce();
    // A second call at the same clock reading fires nothing, so the roughly 15 intervals missed in
    // 500000 µs are not replayed.
    loop.runOnce();
    EXPECT_EQ(fired, 3);
    // framesRun counts frames that fired, not runOnce calls: five calls gave three frames.
    EXPECT_EQ(loop.framesRun(), 3);
}

// Value-initialising the event zeroes every field not set below, such as the window id and
// data1/data2.
SDL_Event windowEvent(Uint8 kind)
{
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    return e;
}

SDL_Event simpleEvent(Uint32 type)
{
    SDL_Event e = {};
    e.type = type;
    return e;
}

// The expected log gives this mapping: focus lost is resign, minimised is background, restored is
// foreground, focus gained is active, low memory is memory, and the four SDL_APP_* events are
// resign, background, foreground and active; the second focus loss and the second restore add
// nothing, so only changes of state are reported.
TEST_F(RunLoopTest, WindowAndSystemEventsBecomeLifeCycleCalls)
{
    const SDL_Event events[] = {
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
        windowEvent(SDL_WINDOWEVENT_MINIMIZED),  windowEvent(SDL_WINDOWEVENT_RESTORED),
        windowEvent(SDL_WINDOWEVENT_RESTORED),   windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
        simpleEvent(SDL_APP_LOWMEMORY),          simpleEvent(SDL_APP_WILLENTERBACKGROUND),
        simpleEvent(SDL_APP_DIDENTERBACKGROUND), simpleEvent(SDL_APP_WILLENTERFOREGROUND),
        simpleEvent(SDL_APP_DIDENTERFOREGROUND),
    };
    for (const SDL_Event& e : events)
        loop.dispatchEvent(e);
    // Repeated focus loss and a restore without a minimise report nothing new.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"resign", "background", "foreground", "active", "memory",
                                                        "resign", "background", "foreground", "active"}));
}

TEST_F(RunLoopTest, ResizedWindowIsReportedAndPlacesFingersOnTheNewSize)
{
    // The surface starts at 640x1136; the finger below lands at half of the new 320x500 size,
    // 160,250, rather than at half of the old size.
    loop.setSurfaceSize(640, 1136);
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    e.window.data1 = 320;
    e.window.data2 = 500;
    loop.dispatchEvent(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    loop.dispatchEvent(e);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"resize 320x500", "began 7 160,250"}));
}

// A quit seen before any frame makes the next runOnce return false and still reports willTerminate
// exactly once.
TEST_F(RunLoopTest, QuitEventEndsTheLoop)
{
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    loop.dispatchEvent(simpleEvent(SDL_QUIT));
    EXPECT_FALSE(loop.runOnce());
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"terminate"});
}

TEST_F(RunLoopTest, MouseFingersKeysAndTextReachTheInputListener)
{
    loop.setSurfaceSize(640, 1136);
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION; // no button held: not a touch
    e.motion.x = 5;
    loop.dispatchEvent(e);

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    loop.dispatchEvent(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 11;
    // motion.state is left at zero here, so the moved entry shows the loop tracks the held button
    // from the down and up events rather than from this field.
    e.motion.y = 22;
    loop.dispatchEvent(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 12;
    e.button.y = 24;
    loop.dispatchEvent(e);

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN; // a mouse event synthesised from a finger is not doubled
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    loop.dispatchEvent(e);

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 0x123456789ALL; // needs all 64 bits
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    // Normalised 0.5, 0.25 on the 640x1136 surface gives pixel 320,284.
    loop.dispatchEvent(e);
    // Only the type changes, so the finger lifts with the same id at the same point.
    e.type = SDL_FINGERUP;
    loop.dispatchEvent(e);

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKSPACE;
    loop.dispatchEvent(e);
    e.key.repeat = 1; // auto-repeat is not a new key press
    loop.dispatchEvent(e);
    e.type = SDL_KEYUP;
    e.key.repeat = 0;
    loop.dispatchEvent(e);

    e = {};
    e.type = SDL_TEXTINPUT;
    // snprintf is bounded by the text field's size, so the copy fits and ends in a terminator.
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", "\xE4\xBD\xA0");
    loop.dispatchEvent(e);

    const std::string mouse = std::to_string(host::kMouseTouchId);
    // The finger id is printed in full, so any narrowing of the id would show up as a different
    // string.
    const std::string finger = std::to_string(0x123456789ALL);
    const std::string backspace = std::to_string(SDLK_BACKSPACE);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"began " + mouse + " 10,20", "moved " + mouse + " 11,22",
                                                        "ended " + mouse + " 12,24", "began " + finger + " 320,284",
                                                        "ended " + finger + " 320,284", "down " + backspace,
                                                        "up " + backspace, "text \xE4\xBD\xA0"}));
}

} // namespace
