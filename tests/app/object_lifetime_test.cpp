// Objects a main script makes and nothing holds, used frames later in the client: a call on
// one is an error that says it was destroyed (or that nil was given), and a transition, action
// or scene call given one (or nil) writes one line on standard error where it fails, naming the
// script line of the call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The main script's objects: `node` is in the running scene; the `gone` ones and the node whose
// colour `color` views are held by nothing, so the end of the first frame destroys them. The
// view is a record, not an engine object. On the second frame the script lets go of `removed`
// (taken out of the scene), `released` (its retain given back) and `leaving`, which takes its
// child `leftChild` with it.
const char* const kSetUp = R"lua(
local director = CCDirector:sharedDirector()
local stage = CCScene:create()
local node = CCNode:create()
stage:addChild(node)
director:runWithScene(stage)
local goneScene = CCScene:create()
local goneAction = CCMoveBy:create(1, ccp(10, 0))
local goneNode = CCNode:create()
local color = CCNodeRGBA:create():getColor()
local removed, released, leaving, leftChild = CCNode:create(), CCNode:create(), CCNode:create(), CCNode:create()
stage:addChild(removed)
released:retain()
leaving:addChild(leftChild)
stage:addChild(leaving)
local function mark(text) io.stderr:write(text, "\n") end
local frames = 0
director:getScheduler():scheduleScriptFunc(function()
    frames = frames + 1
    if frames == 2 then
        removed:removeFromParentAndCleanup(true)
        released:release()
        leaving:removeFromParentAndCleanup(true)
    end
    if frames ~= 3 then return end
)lua";

struct Case
{
    const char* code;
    const char* expected;
};

// Calls on a destroyed or nil receiver, through generated and hand-written wrappers: the error.
const Case kReceivers[] = {
    {"goneScene:getChildrenCount()",
     "invalid 'self' in function 'getChildrenCount': the object was destroyed at the end of its frame, as nothing held "
     "it (keep it past its frame with retain() or by adding it to a parent)"},
    {"goneNode:getGrid()", "invalid 'self' in function 'getGrid': the object was destroyed at the end of its frame, as "
                           "nothing held it (keep it past its frame with retain() or by adding it to a parent)"},
    {"removed:getTag()",
     "invalid 'self' in function 'getTag': the object was destroyed when its last holder let go of it (retain() "
     "keeps it)"},
    {"released:getTag()",
     "invalid 'self' in function 'getTag': the object was destroyed when its last holder let go of it (retain() "
     "keeps it)"},
    {"leftChild:getTag()",
     "invalid 'self' in function 'getTag': the object was destroyed with its parent or the object that held it "
     "(retain() keeps it when its holder goes)"},
    {"color.r", "invalid 'self' in accessing variable 'r': the object was destroyed"},
    {"CCNode.getChildrenCount(nil)",
     "invalid 'self' in function 'getChildrenCount': nil was given instead of an object"},
    {"CCNode.getGrid(nil)", "invalid 'self' in function 'getGrid': nil was given instead of an object"},
};

// Calls given a destroyed object or nil where they need one: nil (or nothing) and this line.
const Case kArguments[] = {
    {"CCTransitionProgressRadialCCW:create(1, goneScene)", "Engine: Transition: needs an incoming scene"},
    {"CCTransitionFade:create(1, nil)", "Engine: Transition: needs an incoming scene"},
    {"CCTransitionPageTurn:create(1, goneScene, false)", "Engine: Transition: needs an incoming scene"},
    {"CCSpeed:create(goneAction, 2)", "Engine: Speed: no action to run"},
    {"CCFollow:create(goneNode)", "Engine: Follow: no node to follow"},
    {"CCSequence:create(nil)", "Engine: Sequence: no actions to combine"},
    {"CCSpawn:create(CCArray:create())", "Engine: Spawn: no actions to combine"},
    {"CCAccelAmplitude:create(goneAction, 1)", "Engine: Amplitude: needs a timed action"},
    {"CCCardinalSplineTo:create(1, nil, 0)", "Engine: CardinalSpline: no points to follow"},
    {"node:runAction(goneAction)", "Engine: Node: runAction needs an action"},
    {"director:getActionManager():addAction(nil, node, false)",
     "Engine: ActionManager: addAction needs an action and a target"},
    {"CCSequence:createWithTwoActions(goneAction, CCDelayTime:create(1))", "Engine: Sequence: needs two actions"},
    {"CCRepeatForever:create(goneAction)", "Engine: RepeatForever: no action to repeat"},
    {"CCEaseIn:create(goneAction, 2)", "Engine: Ease: no action to ease"},
    {"CCTargetedAction:create(node, nil)", "Engine: TargetedAction: no action to run"},
    {"director:pushScene(goneScene)", "Engine: Director: pushScene needs a scene"},
};

// Each receiver case logs its error between "case N" and "end N" on standard error; each
// argument case its result after the lines the call wrote.
std::string script()
{
    std::string code = std::string(kSetUp);
    int n = 0;
    for (const Case& c : kReceivers) {
        const std::string id = std::to_string(++n);
        code += "    mark('case " + id + "') mark(select(2, pcall(function() return " + c.code + " end))) mark('end " +
                id + "')\n";
    }
    for (const Case& c : kArguments) {
        const std::string id = std::to_string(++n);
        // Parenthesised: a call that returns nothing gives nil.
        code += "    mark('case " + id + "') mark('end " + id + " ' .. tostring((" + c.code + ")))\n";
    }
    return code + "end, 0, false)\n";
}

class ObjectLifetime : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        const std::string bundle = testsupport::makeGameFolder("lifetime", script());
        run_ = new testsupport::ClientRun(
            testsupport::runClient(CLIENT_PATH, "", "--headless --frames 5 --resources " + bundle));
    }
    static void TearDownTestSuite()
    {
        delete run_;
        run_ = nullptr;
    }

    // What the script's case `n` wrote on standard error between its marks, the end mark with
    // what follows it on its line included.
    static std::string between(int n)
    {
        const std::string start = "case " + std::to_string(n) + "\n";
        const size_t from = run_->err.find(start);
        const size_t to = run_->err.find("end " + std::to_string(n), from);
        if (from == std::string::npos || to == std::string::npos)
            return "(no marks)";
        const size_t lineEnd = run_->err.find('\n', to);
        return run_->err.substr(from + start.size(), lineEnd - from - start.size());
    }

    static testsupport::ClientRun* run_;
};

testsupport::ClientRun* ObjectLifetime::run_ = nullptr;

TEST_F(ObjectLifetime, ACallOnADestroyedOrNilReceiverSaysWhich)
{
    ASSERT_EQ(run_->exitCode, 0) << run_->output;
    int n = 0;
    for (const Case& c : kReceivers) {
        ++n;
        EXPECT_EQ(between(n), std::string(c.expected) + "\nend " + std::to_string(n)) << c.code;
    }
}

// The script line of case `id`, counted from 1.
int lineOfCase(const std::string& code, const std::string& id)
{
    const size_t at = code.find("mark('case " + id + "')");
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(code.begin(), code.begin() + at, '\n'));
}

// Each case is a script line of its own, which its line names: the same text from different
// lines is written for each, none counted as a repeat.
TEST_F(ObjectLifetime, ACallGivenADestroyedOrMissingObjectWritesOneLine)
{
    ASSERT_EQ(run_->exitCode, 0) << run_->output;
    const std::string code = script();
    int n = sizeof kReceivers / sizeof kReceivers[0];
    for (const Case& c : kArguments) {
        const std::string id = std::to_string(++n);
        const std::string place = " (at lua/main.lua:" + std::to_string(lineOfCase(code, id)) + ")";
        EXPECT_EQ(between(n), std::string(c.expected) + place + "\nend " + id + " nil") << c.code;
    }
    EXPECT_EQ(run_->err.find(" more time"), std::string::npos) << run_->err;
}

} // namespace
