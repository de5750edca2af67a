// The host services the kits share: the background queue (threads and the manual executor),
// timers on the manual clock, the main run loop's turn (main queue, timers, life-cycle
// notifications) and the Library folder.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "host/BackgroundQueue.h"
#include "host/Clock.h"
#include "host/FMUIWebViewBridge.h"
#include "host/MainQueue.h"
#include "host/NotificationCenter.h"
#include "host/RunLoop.h"
#include "host/Timer.h"
#include "tests/support/TestSupport.h"

namespace {

using host::BackgroundQueue;
using host::Timer;

// In manual mode, posted tasks wait until runPending, which runs them on the calling thread in
// posting order. A task posted from inside a running task is still run by that same call, after
// the tasks already queued. That is why the call returns 3, "nested" follows "b", and a second
// call finds nothing.
TEST(BackgroundQueue, ManualExecutorRunsTasksOnlyWhenAskedAndOnTheCallingThread)
{
    BackgroundQueue::useManualExecutor();
    std::vector<std::string> ran;
    const std::thread::id self = std::this_thread::get_id();
    BackgroundQueue::post([&] {
        ran.push_back(std::this_thread::get_id() == self ? "a here" : "a elsewhere");
        BackgroundQueue::post([&] { ran.push_back("nested"); });
    });
    BackgroundQueue::post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(BackgroundQueue::runPending(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a here", "b", "nested"}));
    EXPECT_EQ(BackgroundQueue::runPending(), 0);
    // Puts the threaded mode back so later tests in the same process get real worker threads.
    BackgroundQueue::useThreads();
}

// Each of the 20 tasks records, under the mutex, whether it ran on a thread other than the
// poster's. elsewhere stays true only if every task did.
TEST(BackgroundQueue, ThreadsRunTasksAwayFromThePoster)
{
    BackgroundQueue::useThreads();
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    bool elsewhere = true;
    const std::thread::id self = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i) {
        BackgroundQueue::post([&] {
            std::lock_guard<std::mutex> lock(mutex);
            elsewhere = elsewhere && std::this_thread::get_id() != self;
            ++finished;
            // Wakes the waiter, which rechecks finished under the same mutex.
            done.notify_all();
        });
    }
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers spurious wake-ups and notifications sent before the wait began. The
    // 20-second limit turns a lost task into a failure rather than a hang.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return finished == 20; }));
    EXPECT_TRUE(elsewhere);
}

// A task still queued when the mode switches is not dropped: switching to threads hands it to a
// worker. It is polled for up to 2000 × 10 ms = 20 s.
TEST(BackgroundQueue, TasksWaitingForTheManualExecutorGoToThreadsWhenSwitchedBack)
{
    BackgroundQueue::useManualExecutor();
    // Atomic because a worker writes it while this thread reads it in the polling loop.
    std::atomic<bool> ran{false};
    BackgroundQueue::post([&] { ran = true; });
    BackgroundQueue::useThreads();
    for (int i = 0; i < 2000 && !ran; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ran);
}

// Pins the clock at 1,000,000 µs so due times are exact: a 2.0 s timer scheduled here is due at
// 3,000,000.
class TimerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        host::Clock::useManual(1000000);
        Timer::fireDue(); // nothing of another test is left due at this time
    }
    // Gives back a moving clock to tests outside this fixture.
    void TearDown() override { host::Clock::useRealTime(); }
};

TEST_F(TimerTest, OneShotRunsOnceWhenTheClockReachesItsTime)
{
    int runs = 0;
    Timer::schedule(2.0, [&] { ++runs; });
    // At 1.999999 s the timer is one microsecond short, so nothing fires and microsUntilNext
    // reports exactly 1.
    host::Clock::advanceSeconds(1.999999);
    EXPECT_EQ(Timer::fireDue(), 0);
    EXPECT_EQ(Timer::microsUntilNext(), 1);
    host::Clock::advanceMicros(1);
    EXPECT_EQ(Timer::fireDue(), 1);
    // A one-shot timer is gone once it has fired, so ten more seconds fire nothing.
    host::Clock::advanceSeconds(10);
    EXPECT_EQ(Timer::fireDue(), 0);
    EXPECT_EQ(runs, 1);
}

// The timer is scheduled at 1,000,000 with a 0.5 s interval, so it runs at 1,500,000, 2,000,000,
// 2,500,000 and 3,000,000. After the clock jumps to 8,000,000 it runs once, at 8,000,000. Nothing
// runs after cancel.
TEST_F(TimerTest, RepeatingTimerKeepsItsIntervalWithoutBurstsUntilCancelled)
{
    std::vector<int64_t> at;
    const int id = Timer::schedule(
        0.5, [&] { at.push_back(host::Clock::nowMicros()); }, true);
    for (int i = 0; i < 4; ++i) {
        host::Clock::advanceSeconds(0.5);
        Timer::fireDue();
    }
    host::Clock::advanceSeconds(5); // far behind: one run, not ten
    Timer::fireDue();
    Timer::cancel(id);
    host::Clock::advanceSeconds(5);
    Timer::fireDue();
    EXPECT_EQ(at, (std::vector<int64_t>{1500000, 2000000, 2500000, 3000000, 8000000}));
}

TEST_F(TimerTest, EarliestFirstAndATaskMayCancelALaterOne)
{
    std::vector<std::string> ran;
    int later = 0;
    Timer::schedule(0.3, [&] {
        ran.push_back("second");
        // later is captured by reference, so it holds the 0.4 timer's id by the time this runs.
        Timer::cancel(later);
    });
    Timer::schedule(0.1, [&] { ran.push_back("first"); });
    later = Timer::schedule(0.4, [&] { ran.push_back("cancelled"); });
    Timer::schedule(0.2, [&] { Timer::schedule(0, [&] { ran.push_back("added"); }); });
    host::Clock::advanceSeconds(1);
    Timer::fireDue();
    Timer::fireDue();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "added"}));
}

// What a task holds goes with cancelAll, and may cancel timers as it goes (the lock is not
// held then): views and kit screens do so in their destructors.
TEST_F(TimerTest, CancelAllDropsEveryTimerAndWhatItsTaskHolds)
{
    // The destructor cancels another timer and counts itself. Copying is deleted, so gone counts
    // the destruction of the single shared instance.
    struct CancelsAsItGoes
    {
        CancelsAsItGoes(int otherTimer, int* goneCount) : other(otherTimer), gone(goneCount) {}
        CancelsAsItGoes(const CancelsAsItGoes&) = delete;
        int other;
        int* gone;
        ~CancelsAsItGoes()
        {
            Timer::cancel(other);
            ++*gone;
        }
    };
    int runs = 0, gone = 0;
    const int other = Timer::schedule(0.2, [&] { ++runs; });
    auto holder = std::make_shared<CancelsAsItGoes>(other, &gone);
    Timer::schedule(
        0.1, [&runs, holder] { ++runs; }, true);
    // After the reset, the repeating timer's task holds the only reference, so destroying that
    // task is what runs the destructor.
    holder.reset();
    Timer::cancelAll();
    // gone is already 1 here, so cancelAll destroyed the task's captures rather than leaving them
    // for later.
    EXPECT_EQ(gone, 1);
    // -1 means no timer is pending.
    EXPECT_EQ(Timer::microsUntilNext(), -1);
    host::Clock::advanceSeconds(1);
    EXPECT_EQ(Timer::fireDue(), 0);
    EXPECT_EQ(runs, 0);
}

// runOnce drains the main queue first. The timer, due at one second, is not yet due, so only
// "queued" runs. After the clock advances, the next turn fires the timer.
TEST_F(TimerTest, RunLoopTurnDrainsTheMainQueueThenFiresDueTimers)
{
    host::RunLoop loop;
    std::vector<std::string> ran;
    Timer::schedule(1.0, [&] { ran.push_back("timer"); });
    host::MainQueue::post([&] { ran.push_back("queued"); });
    ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(ran, (std::vector<std::string>{"queued"}));
    host::Clock::advanceSeconds(1);
    ASSERT_TRUE(loop.runOnce());
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "timer"}));
}

// Window events become notifications in order: focus lost gives resign, minimised gives
// background, restored gives foreground, and focus gained gives active. The repeated minimise adds
// nothing because the host is already in the background.
TEST(HostLifeCycle, BackgroundAndForegroundArePostedOncePerTransition)
{
    host::RunLoop loop;
    std::vector<std::string> seen;
    const int tokens[] = {
        host::NotificationCenter::addObserver(host::kDidEnterBackgroundNotification,
                                              [&] { seen.push_back("background"); }),
        host::NotificationCenter::addObserver(host::kWillEnterForegroundNotification,
                                              [&] { seen.push_back("foreground"); }),
        host::NotificationCenter::addObserver(host::kWillResignActiveNotification, [&] { seen.push_back("resign"); }),
        host::NotificationCenter::addObserver(host::kDidBecomeActiveNotification, [&] { seen.push_back("active"); }),
    };
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = kind;
        loop.dispatchEvent(e);
    }
    // The observers are removed before seen goes out of scope, so no later notification can reach
    // these lambdas.
    for (int token : tokens)
        host::NotificationCenter::removeObserver(token);
    EXPECT_EQ(seen, (std::vector<std::string>{"resign", "background", "foreground", "active"}));
}

TEST(HostFolders, LibraryLiesBesideDocumentsUnderTheUserRoot)
{
    const std::string root = testsupport::makeTempDir("library-folder");
    const char* previous = getenv("ENGINE_USER_ROOT");
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    const std::string library = engine::CCFileUtilsIOS::libraryDirectory();
    const std::string documents = engine::CCFileUtilsIOS::documentsDirectory();
    // The variable is restored or unset right after the two queries, before any check.
    if (previous)
        setenv("ENGINE_USER_ROOT", saved.c_str(), 1);
    else
        unsetenv("ENGINE_USER_ROOT");
    EXPECT_EQ(library, root + "/Library/");
    EXPECT_EQ(documents, root + "/Documents/");
    struct stat info
    {
    };
    // stat succeeding on a directory shows that libraryDirectory created the folder, not just
    // computed its path.
    EXPECT_EQ(stat(library.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

} // namespace

namespace {

// The desktop opener is found through PATH: an empty folder stands for a machine without it,
// a script that exits at once for one with it.
TEST(DesktopOpener, SaysWhyAPageCannotBeOpened)
{
    // PATH now holds only an empty temporary folder, so the opener cannot be found.
    const std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
    const std::string bin = testsupport::makeTempDir("opener");
    setenv("PATH", bin.c_str(), 1);
    std::string why;
    // why receives the reason on failure; the ftp address is refused for its scheme alone.
    EXPECT_FALSE(host::openInDesktopBrowser("https://example.com/", &why));
    EXPECT_EQ(why, "the desktop opener xdg-open is missing (install the package xdg-utils)");
    EXPECT_FALSE(host::openInDesktopBrowser("ftp://example.com/", &why));
    EXPECT_EQ(why, "only http and https addresses open in the browser");

    // An executable script under the opener's name that exits with 0 makes the opener present and
    // successful.
    const std::string opener = bin + "/xdg-open";
    FILE* script = std::fopen(opener.c_str(), "w");
    ASSERT_NE(script, nullptr);
    std::fputs("#!/bin/sh\nexit 0\n", script);
    std::fclose(script);
    chmod(opener.c_str(), 0755);
    // Cleared so the following check reflects only this call.
    why.clear();
    EXPECT_TRUE(host::openInDesktopBrowser("https://example.com/", &why));
    EXPECT_EQ(why, "");
    // Restores the original PATH for later tests.
    setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
