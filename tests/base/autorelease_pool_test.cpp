// Autorelease pools: handing references to the pool, clearing, and the pool stack.
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

class AutoreleasePool : public basetest::PooledTest
{
  protected:
    static CCAutoreleasePoolStack* stack() { return CCAutoreleasePoolStack::sharedPoolStack(); }
};

TEST_F(AutoreleasePool, UnretainedFactoryObjectDiesAtPopRetainedOneSurvivesUnlisted)
{
    bool lostDestroyed = false, keptDestroyed = false;
    Probe::create(&lostDestroyed);
    Probe* kept = Probe::create(&keptDestroyed);
    kept->retain();
    EXPECT_EQ(2u, stack()->getCurrentPool()->count());

    drain();
    EXPECT_TRUE(lostDestroyed);
    EXPECT_FALSE(keptDestroyed);
    EXPECT_EQ(1u, kept->retainCount());
    EXPECT_EQ(0u, stack()->getCurrentPool()->count());

    // No listing is left behind: a second pop must not release it again.
    drain();
    EXPECT_FALSE(keptDestroyed);
    kept->release();
    EXPECT_TRUE(keptDestroyed);
}

TEST_F(AutoreleasePool, ObjectAutoreleasedTwiceIsListedTwiceAndLosesBothReferences)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    probe->retain();
    probe->autorelease();
    probe->autorelease();
    EXPECT_EQ(2u, probe->retainCount());
    EXPECT_EQ(2u, stack()->getCurrentPool()->count());
    drain();
    EXPECT_TRUE(destroyed);
}

TEST_F(AutoreleasePool, ObjectAutoreleasedOnceOfTwoReferencesKeepsOne)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    probe->retain();
    probe->autorelease();
    drain();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(1u, probe->retainCount());
    probe->release();
}

TEST_F(AutoreleasePool, PopNeverRemovesTheBottomPool)
{
    CCAutoreleasePool* bottom = stack()->getCurrentPool();
    drain();
    drain();
    EXPECT_EQ(1u, stack()->poolCount());
    EXPECT_EQ(bottom, stack()->getCurrentPool());
}

TEST_F(AutoreleasePool, PopOfThreeMakesTheMiddlePoolCurrent)
{
    stack()->push();
    CCAutoreleasePool* middle = stack()->getCurrentPool();
    stack()->push();
    EXPECT_EQ(3u, stack()->poolCount());
    drain();
    EXPECT_EQ(2u, stack()->poolCount());
    EXPECT_EQ(middle, stack()->getCurrentPool());
}

TEST_F(AutoreleasePool, PushedPoolReleasesOnlyItsOwnObjects)
{
    bool outerDestroyed = false, innerDestroyed = false;
    Probe::create(&outerDestroyed);
    stack()->push();
    Probe::create(&innerDestroyed);
    drain();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_FALSE(outerDestroyed);
    drain();
    EXPECT_TRUE(outerDestroyed);
}

TEST_F(AutoreleasePool, AutoreleaseWithoutAnyPoolPushesOne)
{
    CCAutoreleasePoolStack::purgePoolStack();
    bool destroyed = false;
    Probe::create(&destroyed);
    ASSERT_NE(nullptr, stack()->getCurrentPool());
    EXPECT_EQ(1u, stack()->poolCount());
    drain();
    EXPECT_TRUE(destroyed);
}

TEST_F(AutoreleasePool, DeletingAListedObjectUnlistsItFromEveryPool)
{
    // Listed in the bottom pool and (twice) in a pushed pool, then deleted directly.
    Probe* probe = new Probe();
    probe->retain();
    probe->retain();
    probe->autorelease();
    CCAutoreleasePool* bottom = stack()->getCurrentPool();
    stack()->push();
    probe->autorelease();
    probe->autorelease();
    EXPECT_EQ(2u, stack()->getCurrentPool()->count());

    const unsigned long long searchedBefore = stack()->searchedEntries();
    delete probe;
    EXPECT_GT(stack()->searchedEntries(), searchedBefore);
    EXPECT_EQ(0u, stack()->getCurrentPool()->count());
    EXPECT_EQ(0u, bottom->count());
    drain(); // must not touch the deleted object
    drain();
}

TEST_F(AutoreleasePool, PurgeReleasesEverythingStillListed)
{
    bool destroyed = false;
    Probe::create(&destroyed);
    stack()->push();
    CCAutoreleasePoolStack::purgePoolStack();
    EXPECT_TRUE(destroyed);
}

TEST_F(AutoreleasePool, DestructorThatAutoreleasesDuringAClearIsSafe)
{
    // An object whose destructor hands another object to the pool being cleared.
    struct Chain : CCObject
    {
        bool* innerDestroyed;
        explicit Chain(bool* flag) : innerDestroyed(flag) {}
        ~Chain() override { Probe::create(innerDestroyed); }
    };
    bool innerDestroyed = false;
    (new Chain(&innerDestroyed))->autorelease();
    drain();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_EQ(0u, stack()->getCurrentPool()->count());
}

TEST_F(AutoreleasePool, WhatDestructorsAutoreleaseDuringAClearGoesInItWithoutASearch)
{
    // Objects whose destructors hand another object to the pool being cleared: each lands
    // behind the entry being released and goes in the same clear. Found still counted as
    // listed when destroyed, each would search the rest of the pool: square work in the
    // number of objects dropped in one frame.
    struct Chain : CCObject
    {
        ~Chain() override { Probe::create(); }
    };
    constexpr int kObjects = 2000;
    for (int i = 0; i < kObjects; ++i)
        (new Chain())->autorelease();
    const int destroyedBefore = Probe::destroyedCount;
    const unsigned long long searchedBefore = stack()->searchedEntries();
    const unsigned long long madeBefore = stack()->autoreleasedInDestructions();
    drain();
    EXPECT_EQ(Probe::destroyedCount - destroyedBefore, kObjects);
    EXPECT_EQ(0u, stack()->getCurrentPool()->count());
    EXPECT_EQ(stack()->searchedEntries() - searchedBefore, 0u);
    EXPECT_EQ(stack()->autoreleasedInDestructions() - madeBefore, static_cast<unsigned long long>(kObjects));
}

TEST_F(AutoreleasePool, AClearInsideADestructionDestroysWhatWasLetGoBeforeItReturns)
{
    // As the director's destructor does: it releases what it holds, then pops the pool, and
    // counts on both being gone (objects released inside a destruction otherwise wait for it
    // to end).
    struct Owner : CCObject
    {
        Probe* held = nullptr;
        bool* goneAtPop = nullptr;
        const bool* heldDestroyed = nullptr;
        const bool* listedDestroyed = nullptr;
        ~Owner() override
        {
            held->release();
            CCAutoreleasePoolStack::sharedPoolStack()->pop();
            *goneAtPop = *heldDestroyed && *listedDestroyed;
        }
    };
    bool heldDestroyed = false, listedDestroyed = false, goneAtPop = false;
    stack()->push();
    Probe::create(&listedDestroyed);
    Owner* owner = new Owner();
    owner->held = new Probe(&heldDestroyed);
    owner->goneAtPop = &goneAtPop;
    owner->heldDestroyed = &heldDestroyed;
    owner->listedDestroyed = &listedDestroyed;
    owner->release();
    EXPECT_TRUE(goneAtPop);
}

TEST_F(AutoreleasePool, APopOfThePoolBeingClearedIsRefusedWithALine)
{
    // An object whose destructor pops the current pool while that pool is being cleared: the
    // pop would free the pool under the clear. It is refused with a line; the pop that runs
    // the clear then leaves the stack as it would have without it.
    struct Popper : CCObject
    {
        ~Popper() override { CCAutoreleasePoolStack::sharedPoolStack()->pop(); }
    };
    for (const unsigned int pushed : {0u, 1u, 2u}) {
        SCOPED_TRACE(pushed);
        CCAutoreleasePool* below = stack()->getCurrentPool();
        for (unsigned int i = 0; i < pushed; ++i) {
            below = stack()->getCurrentPool();
            stack()->push();
        }
        const unsigned int pools = stack()->poolCount();
        bool releasedAfter = false;
        Probe::create(&releasedAfter); // listed first, so released after the popper
        (new Popper())->autorelease();
        testing::internal::CaptureStderr();
        drain();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(releasedAfter);
        EXPECT_EQ(stack()->poolCount(), pushed > 0 ? pools - 1 : pools);
        EXPECT_EQ(stack()->getCurrentPool(), below);
        EXPECT_EQ(stack()->getCurrentPool()->count(), 0u);
        EXPECT_NE(err.find("AutoreleasePool: pop refused: the pool is being cleared"), std::string::npos) << err;
        CCLogWriteCounts(); // each case starts the log afresh: the line is written, not counted
        while (stack()->poolCount() > 1)
            drain();
    }
}
