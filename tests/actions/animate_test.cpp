// The animate action: split times, frame switching over loops, restoring the original frame,
// reverse and copy. The sprite records its display frames instead of drawing them.
#include "engine/actions/CCAnimate.h"

#include <cmath>

#include "engine/actions/CCSequence.h"
#include "engine/base/CCArray.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "tests/actions/ActionTestSupport.h"

using namespace engine;
using namespace actiontest;

namespace {

class FrameSprite : public CCSprite
{
  public:
    static FrameSprite* create()
    {
        FrameSprite* sprite = new FrameSprite();
        sprite->autorelease();
        return sprite;
    }
    // Every frame that is set is appended, repeats included, so the count also shows how many
    // times a frame was set again.
    void setDisplayFrame(CCSpriteFrame* frame) override
    {
        current = frame;
        shown.push_back(frame);
    }
    // Tests preset current to act as the sprite's original frame before an animation runs.
    CCSpriteFrame* displayFrame() override { return current; }

    CCSpriteFrame* current = nullptr;
    std::vector<CCSpriteFrame*> shown;
};

class AnimateTest : public ActionTest
{
  protected:
    // No texture is needed. The rect's x is i, which keeps frames apart when they are compared by
    // rect.
    CCSpriteFrame* spriteFrame(int i) { return CCSpriteFrame::createWithTexture(nullptr, CCRect(i, 0, 1, 1)); }

    // One animation frame per entry of units, each with its own sprite frame.
    CCAnimation* animation(std::initializer_list<float> units, float delayPerUnit, unsigned int loops)
    {
        // Each animation frame starts at count 1 from new and is released once the array holds it.
        // sprites_ grows across calls within one test, so indexes continue from earlier
        // animations.
        CCArray* frames = CCArray::create();
        int i = 0;
        for (float u : units) {
            CCSpriteFrame* sf = spriteFrame(i++);
            sprites_.push_back(sf);
            CCAnimationFrame* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(sf, u, nullptr);
            frames->addObject(frame);
            frame->release();
        }
        return CCAnimation::create(frames, delayPerUnit, loops);
    }

    std::vector<CCSpriteFrame*> sprites_;
};

} // namespace

TEST_F(AnimateTest, SplitTimesFollowTheDelayUnitsAndFramesSwitchAtThem)
{
    // The units are 1, 1 and 2 at 0.5 s each, which makes 2 s. The split times are each frame's
    // start divided by the duration: 0, 0.5/2 = 0.25, and 1/2 = 0.5.
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 2}, 0.5f, 1));
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    EXPECT_EQ(animate->getSplitTimes(), (std::vector<float>{0, 0.25f, 0.5f}));

    FrameSprite* sprite = FrameSprite::create();
    run(animate, sprite);
    struct Step
    {
        float dt;
        size_t shown; // frames set so far
    };
    // After the start frame t is 0, showing frame 0. Elapsed 0.4 gives t 0.2, still one frame.
    // Elapsed 0.6 gives t 0.3, the second frame. Elapsed 0.9 gives t 0.45, no change. Elapsed 1.1
    // gives t 0.55, the third frame. The final 1.0 s frame ends the action without setting the
    // last frame again.
    for (const Step& s : {Step{0, 1}, Step{0.4f, 1}, Step{0.2f, 2}, Step{0.3f, 2}, Step{0.2f, 3}, Step{1.0f, 3}}) {
        frames({s.dt});
        EXPECT_EQ(sprite->shown.size(), s.shown);
    }
    EXPECT_EQ(sprite->shown, (std::vector<CCSpriteFrame*>{sprites_[0], sprites_[1], sprites_[2]}));
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(sprite), 0u);
}

TEST_F(AnimateTest, SecondLoopRestartsTheFramesAndTheLastUpdateEndsOnTheLastFrame)
{
    FrameSprite* sprite = FrameSprite::create();
    // Four frames of 0.25 s make 1 s per loop, and two loops make 2 s.
    CCAnimate* animate = CCAnimate::create(animation({1, 1, 1, 1}, 0.25f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 2);
    animate->startWithTarget(sprite);
    // t 0.4 is 0.8 s, which is 0.8 of the first loop. That is past all four split times (0, 0.25,
    // 0.5 and 0.75), so all four frames are set.
    animate->update(0.4f); // 0.8 of the first loop: all four frames
    EXPECT_EQ(sprite->shown.size(), 4u);
    // t 0.5 is the start of loop two, so frame 0 is set again.
    animate->update(0.5f); // the second loop begins
    EXPECT_EQ(sprite->shown.size(), 5u);
    EXPECT_EQ(sprite->current, sprites_[0]);
    // At t 1 the rest of the second loop's frames (1, 2 and 3) are set, for 8 in all, ending on
    // the last frame.
    animate->update(1);
    EXPECT_EQ(sprite->shown.size(), 8u);
    EXPECT_EQ(sprite->current, sprites_[3]);
}

TEST_F(AnimateTest, OriginalFrameComesBackOnStopOnlyWhenAsked)
{
    // Each pass uses a new sprite and animation, so sprites_.back() is always the last frame of
    // this pass's animation.
    for (bool restore : {true, false}) {
        FrameSprite* sprite = FrameSprite::create();
        CCSpriteFrame* original = spriteFrame(99);
        sprite->current = original;
        CCAnimation* anim = animation({1, 1}, 0.5f, 1);
        anim->setRestoreOriginalFrame(restore);
        run(CCAnimate::create(anim), sprite);
        // The duration is 1 s. After 0.75 s the second frame (split 0.5) is showing.
        frames({0, 0.75f});
        EXPECT_EQ(sprite->current, sprites_.back());
        // This frame finishes the action. Its stop puts the preset frame back only when restore is
        // set.
        frames({0.25f});
        EXPECT_EQ(sprite->current, restore ? original : sprites_.back()) << restore;
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(sprite), 0u);
    }
}

TEST_F(AnimateTest, StoppingEarlyAlsoRestores)
{
    FrameSprite* sprite = FrameSprite::create();
    CCSpriteFrame* original = spriteFrame(99);
    sprite->current = original;
    CCAnimation* anim = animation({1, 1, 1}, 1, 1);
    anim->setRestoreOriginalFrame(true);
    CCAnimate* animate = CCAnimate::create(anim);
    animate->startWithTarget(sprite);
    // Three frames of 1 s each make 3 s, so t 0.5 is 1.5 s, which falls in the second frame.
    animate->update(0.5f);
    EXPECT_EQ(sprite->current, sprites_[1]);
    // Calling onStop directly, before the end, already restores the original frame.
    animate->onStop();
    EXPECT_EQ(sprite->current, original);
}

TEST_F(AnimateTest, ReversePlaysCopiesOfTheFramesLastToFirst)
{
    // Two frames of 1 and 2 units at 0.1 s per unit, with 3 loops and restore on. The reverse is
    // expected to keep all three of these settings.
    CCAnimation* anim = animation({1, 2}, 0.1f, 3);
    anim->setRestoreOriginalFrame(true);
    CCAnimate* reversed = CCAnimate::create(anim)->reverse();
    ASSERT_NE(reversed, nullptr);
    CCAnimation* back = reversed->getAnimation();
    EXPECT_FLOAT_EQ(back->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(back->getLoops(), 3u);
    EXPECT_TRUE(back->getRestoreOriginalFrame());
    ASSERT_EQ(back->getFrames()->count(), 2u);
    auto* first = static_cast<CCAnimationFrame*>(back->getFrames()->objectAtIndex(0));
    EXPECT_EQ(first->getDelayUnits(), 2);
    // The reversed first frame is a new object with the same rect and units as the original last
    // one.
    EXPECT_NE(first, anim->getFrames()->objectAtIndex(1));
    EXPECT_TRUE(first->getSpriteFrame()->getRect().equals(sprites_[1]->getRect()));
    ASSERT_EQ(reversed->getSplitTimes().size(), 2u);
    // The reversed units are 2 then 1 out of 3, so the second frame starts at 2/3 of the loop.
    EXPECT_NEAR(reversed->getSplitTimes()[1], 2.0f / 3, 1e-6);
}

TEST_F(AnimateTest, CopyPlaysTheSameFramesAndBadInputIsRefused)
{
    CCAnimate* animate = CCAnimate::create(animation({1, 1}, 0.5f, 1));
    CCAnimate* copy = static_cast<CCAnimate*>(animate->copy());
    // The copy has its own animation object but shows the same sprite frames at the same split
    // times.
    EXPECT_NE(copy->getAnimation(), animate->getAnimation());
    EXPECT_EQ(copy->getSplitTimes(), animate->getSplitTimes());
    FrameSprite* sprite = FrameSprite::create();
    run(copy, sprite);
    copy->release();
    // The duration is 1 s. The start frame shows frame 0, and the 1 s frame ends on frame 1.
    frames({0, 1});
    EXPECT_EQ(sprite->shown, (std::vector<CCSpriteFrame*>{sprites_[0], sprites_[1]}));

    EXPECT_EQ(CCAnimate::create(nullptr), nullptr);
    // Not a sprite: nothing to show frames on.
    CCNode* node = makeNode();
    // With a target that cannot show frames, the action is still expected to finish and leave the
    // manager.
    run(CCAnimate::create(animation({1}, 0.5f, 1)), node);
    frames({0, 1});
    EXPECT_EQ(manager_->numberOfRunningActionsInTarget(node), 0u);
    // No time at all: every frame starts at once.
    EXPECT_EQ(CCAnimate::create(animation({1, 1}, 0, 1))->getSplitTimes(), (std::vector<float>{0, 0}));
}

TEST_F(AnimateTest, NullAnimationIsRefusedAndTheActionKeepsPlaying)
{
    CCAnimation* anim = animation({1, 1}, 0.5f, 1);
    CCAnimate* animate = CCAnimate::create(anim);
    // A null animation is ignored and the earlier one is kept.
    animate->setAnimation(nullptr);
    EXPECT_EQ(animate->getAnimation(), anim);
    FrameSprite* sprite = FrameSprite::create();
    run(animate, sprite);
    frames({0, 1});
    EXPECT_EQ(sprite->shown, (std::vector<CCSpriteFrame*>{sprites_[0], sprites_[1]}));
}

// An endless delay (per unit, or in one frame's units) holds its frame for good: the frames
// before it play in their time, the ones after it and what follows in a sequence never run.
TEST_F(AnimateTest, EndlessDelayHoldsItsFrameAndNothingAfterItRuns)
{
    struct Case
    {
        const char* name;
        std::initializer_list<float> units;
        float delayPerUnit;
        int steps; // of 1/8 s after the start
        size_t frame;
    };
    // In the first case every frame lasts forever, so frame 0 holds. In the other two the first
    // frame lasts 0.5 s: after 2 steps (0.25 s) frame 0 still shows, and after 40 steps (5 s) the
    // endless second frame has been reached and holds.
    const Case cases[] = {
        {"endless delay per unit", {1, 1, 1}, INFINITY, 40, 0},
        {"endless units in the second frame, early", {1, INFINITY, 1}, 0.5f, 2, 0},
        {"endless units in the second frame, late", {1, INFINITY, 1}, 0.5f, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.clear();
        // sprites_ keeps growing across cases. This index marks where this case's frames begin.
        const size_t first = sprites_.size();
        CCAnimate* animate = CCAnimate::create(animation(c.units, c.delayPerUnit, 1));
        EXPECT_TRUE(animate->isEndless());
        FrameSprite* sprite = FrameSprite::create();
        run(CCSequence::createWithTwoActions(animate, RecordingInstant::create(&log_, "f", 0)), sprite);
        // One extra frame is added because the first frame only starts the sequence.
        frames(1 + c.steps, 0.125f);
        EXPECT_EQ(sprite->current, sprites_[first + c.frame]);
        // The instant action after the animation never runs, and the sequence stays in the
        // manager.
        EXPECT_TRUE(valuesOf(log_, "f", "update").empty());
        EXPECT_EQ(manager_->numberOfRunningActionsInTarget(sprite), 1u);
        for (float split : animate->getSplitTimes())
            EXPECT_EQ(split, 0.0f) << "an endless loop places its frames by their seconds";
    }
}
