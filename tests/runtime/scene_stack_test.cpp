// The director's scene stack: every request takes effect at the next frame, with the
// life-cycle calls of the outgoing and incoming scenes in the right order.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "host/Clock.h"
#include "tests/runtime/RuntimeTestSupport.h"

using namespace engine;
using runtimetest::calls;

namespace {

// Keeps only the who field of each logged call, in order.
std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& c : calls()) out.push_back(c.who);
    return out;
}

// Records its life cycle and its visits as "<name>.<event>".
class RecordingScene : public CCScene {
public:
    explicit RecordingScene(std::string name) : name_(std::move(name)) {}
    void onEnter() override { note("enter"); CCScene::onEnter(); }
    void onEnterTransitionDidFinish() override { note("enterDone"); CCScene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { note("exitStart"); CCScene::onExitTransitionDidStart(); }
    void onExit() override { note("exit"); CCScene::onExit(); }
    void cleanup() override { note("cleanup"); CCScene::cleanup(); }
    // Records the visit without running the base visit.
    void visit() override { note("visit"); }

private:
    // Scenes take no time, so dt is always 0.
    void note(const char* event) { calls().push_back({name_ + "." + event, 0.0f}); }
    std::string name_;
};

class SceneStackTest : public ::testing::Test {
protected:
    // Starts the manual clock at 0 and clears the log that every recording scene writes to.
    void SetUp() override {
        ASSERT_NE(runtimetest::glSurface(), nullptr);
        host::Clock::useManual(0);
        director_ = CCDirector::sharedDirector();
        calls().clear();
    }
    // Each test ends its director, so the next one starts with an empty stack.
    void TearDown() override {
        CCDirector* director = CCDirector::sharedDirector();
        // end only marks the teardown; this one loop carries it out and releases the director's
        // hold on every scene.
        director->end();
        director->mainLoop();
        // Drops the references that scene() created, after the director has dropped its own.
        for (RecordingScene* s : scenes_) s->release();
        host::Clock::useRealTime();
    }

    // Each scene starts with one reference, which scenes_ keeps until TearDown.
    RecordingScene* scene(const char* name) {
        scenes_.push_back(new RecordingScene(name));
        return scenes_.back();
    }

    // Runs one frame and answers the calls it made.
    std::vector<std::string> frame() {
        calls().clear();
        // One sixtieth of a second per frame; these tests check the order of calls, not time.
        host::Clock::advanceSeconds(1.0 / 60);
        director_->mainLoop();
        return names();
    }

    CCDirector* director_ = nullptr;
    std::vector<RecordingScene*> scenes_;
};

using Calls = std::vector<std::string>;

TEST_F(SceneStackTest, RunReplacePushAndPopSwitchAtTheNextFrame) {
    RecordingScene* a = scene("a");
    RecordingScene* b = scene("b");
    RecordingScene* c = scene("c");

    director_->runWithScene(a);
    EXPECT_EQ(director_->getRunningScene(), nullptr) << "nothing switches before the frame";
    // The first frame enters the new scene and finishes its transition before visiting it.
    EXPECT_EQ(frame(), (Calls{"a.enter", "a.enterDone", "a.visit"}));
    EXPECT_EQ(director_->getRunningScene(), a);

    director_->replaceScene(b);
    EXPECT_EQ(frame(), (Calls{"a.exitStart", "a.exit", "a.cleanup", "b.enter", "b.enterDone", "b.visit"}));
    EXPECT_EQ(a->retainCount(), 1u) << "the replaced scene is let go";

    director_->pushScene(c);
    // A scene that is pushed over exits but gets no cleanup, since it stays on the stack to be
    // entered again.
    EXPECT_EQ(frame(), (Calls{"b.exitStart", "b.exit", "c.enter", "c.enterDone", "c.visit"}));

    director_->popScene();
    // Popping cleans up the popped scene and re-enters the one below it.
    EXPECT_EQ(frame(), (Calls{"c.exitStart", "c.exit", "c.cleanup", "b.enter", "b.enterDone", "b.visit"}));
    EXPECT_EQ(c->retainCount(), 1u);
}

TEST_F(SceneStackTest, PopToRootExitsTheRunningTopTwiceButCleansItOnce) {
    RecordingScene* root = scene("root");
    RecordingScene* mid = scene("mid");
    RecordingScene* top = scene("top");
    director_->runWithScene(root);
    director_->pushScene(mid);
    director_->pushScene(top);
    frame();

    calls().clear();
    director_->popToRootScene();
    // These calls come from popToRootScene itself, before any frame; the middle scene gets only
    // cleanup.
    EXPECT_EQ(names(), (Calls{"top.exitStart", "top.exit", "top.cleanup", "mid.cleanup"}));
    // The switch at the next frame exits the old top again but does not clean it up a second time.
    EXPECT_EQ(frame(), (Calls{"top.exitStart", "top.exit", "root.enter", "root.enterDone", "root.visit"}));
    EXPECT_EQ(top->retainCount(), 1u);
}

TEST_F(SceneStackTest, NotificationNodeIsVisitedAfterTheRunningScene) {
    RecordingScene* main = scene("main");
    RecordingScene* overlay = scene("overlay");
    director_->runWithScene(main);
    director_->setNotificationNode(overlay);
    // The notification node is visited but never entered.
    EXPECT_EQ(frame(), (Calls{"main.enter", "main.enterDone", "main.visit", "overlay.visit"}));
    director_->setNotificationNode(nullptr);
    // Clearing the node gives back the director's reference.
    EXPECT_EQ(overlay->retainCount(), 1u);
}

TEST_F(SceneStackTest, ReplaceWithoutARunningSceneIsRefused) {
    RecordingScene* a = scene("a");
    director_->replaceScene(a);
    // The refused scene is not retained; starting animation makes the empty frame show the refusal
    // and not a stopped director.
    EXPECT_EQ(a->retainCount(), 1u);
    director_->startAnimation();
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(director_->getRunningScene(), nullptr);
}

TEST_F(SceneStackTest, PoppingTheLastSceneEndsTheDirector) {
    RecordingScene* only = scene("only");
    director_->runWithScene(only);
    frame();
    director_->popScene();
    // With nothing left below it, the pop tears the director down at that frame.
    EXPECT_EQ(frame(), (Calls{"only.exitStart", "only.exit", "only.cleanup"}));
    EXPECT_EQ(only->retainCount(), 1u);
    EXPECT_EQ(CCDirector::sharedDirector()->getTotalFrames(), 0u) << "a new director";
}

}  // namespace
