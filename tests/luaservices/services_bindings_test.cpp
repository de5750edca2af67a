// The settings store, the notification centre and images from Lua: registration, typed
// values and their defaults, values that outlive the store, script observers (their own
// handlers, destroyed targets, overload errors) and image bytes checked against their length.
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

using luatest::Names;

TEST(ServicesRegistrationAudit, ClassesFollowTheDirectorInOrder)
{
    lua_State* L = luatest::newLoggedState();
    registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    // classOrder lists class names in the order they were registered, and the positions below
    // index into it.
    const Names& order = audit.classOrder;
    const int director = luatest::positionOf(order, "CCDirector");
    ASSERT_GE(director, 0);
    // The half-open range takes the three classes right after CCDirector, which must be these, in
    // this order.
    EXPECT_EQ(Names(order.begin() + director + 1, order.begin() + director + 4),
              (Names{"CCUserDefault", "CCNotificationCenter", "CCImage"}));
    // The settings store has no base, no collector and no new or delete. Scripts reach it through
    // sharedUserDefault only.
    const luatest::RegisteredClass& settings = audit.classes["CCUserDefault"];
    EXPECT_EQ(settings.base, "");
    EXPECT_FALSE(settings.collector);
    EXPECT_EQ(settings.functions,
              (Names{"getBoolForKey", "getIntegerForKey", "getFloatForKey", "getDoubleForKey", "getStringForKey",
                     "setBoolForKey", "setIntegerForKey", "setFloatForKey", "setDoubleForKey", "setStringForKey",
                     "flush", "sharedUserDefault", "purgeSharedUserDefault", "getXMLFilePath"}));
    const luatest::RegisteredClass& center = audit.classes["CCNotificationCenter"];
    EXPECT_EQ(center.base, "CCObject");
    EXPECT_TRUE(center.collector);
    // postNotification appears twice because both of its overloads are registered. new, new_local,
    // .call and delete make the centre constructible from Lua.
    EXPECT_EQ(center.functions,
              (Names{"new", "new_local", ".call", "delete", "sharedNotificationCenter", "purgeNotificationCenter",
                     "removeAllObservers", "registerScriptObserver", "unregisterScriptObserver", "postNotification",
                     "postNotification", "getScriptHandler", "getObserverHandlerByName"}));
    const luatest::RegisteredClass& image = audit.classes["CCImage"];
    EXPECT_EQ(image.base, "CCObject");
    EXPECT_TRUE(image.collector);
    EXPECT_EQ(image.functions,
              (Names{"new", "new_local", ".call", "delete", "initWithImageFile", "initWithImageFileThreadSafe",
                     "initWithImageData", "initWithString", "getData", "getDataLen", "hasAlpha", "isPremultipliedAlpha",
                     "saveToFile", "getWidth", "getHeight", "getBitsPerComponent"}));
    // The constants are compared as a list, so their order counts too.
    EXPECT_EQ(image.constants, (Names{"kFmtJpg", "kFmtPng", "kFmtTiff", "kFmtWebp", "kFmtRawData", "kFmtUnKnown",
                                      "kAlignCenter", "kAlignTop", "kAlignTopRight", "kAlignRight", "kAlignBottomRight",
                                      "kAlignBottom", "kAlignBottomLeft", "kAlignLeft", "kAlignTopLeft"}));

    // The touch classes must come after the director and be registered as three in a row.
    const int touch = luatest::positionOf(order, "CCTouch");
    ASSERT_GT(touch, director);
    EXPECT_EQ(Names(order.begin() + touch, order.begin() + touch + 3), (Names{"CCTouch", "CCEvent", "CCSet"}));
    EXPECT_EQ(audit.classes["CCTouch"].functions,
              (Names{"getLocation", "getPreviousLocation", "getDelta", "getLocationInView", "getPreviousLocationInView",
                     "setTouchInfo", "getID"}));
    EXPECT_EQ(audit.classes["CCEvent"].functions, Names{});
    EXPECT_EQ(audit.classes["CCSet"].functions,
              (Names{"copy", "count", "addObject", "removeObject", "removeAllObjects", "containsObject", "anyObject"}));
    // All three share CCObject as base and none has a collector.
    for (const char* name : {"CCTouch", "CCEvent", "CCSet"}) {
        EXPECT_EQ(audit.classes[name].base, "CCObject") << name;
        EXPECT_FALSE(audit.classes[name].collector) << name;
    }
    // The state stays open until here because settings, center and image refer into audit, which
    // is built from it.
    lua_close(L);
}

class ServicesBindings : public luascene::SceneTest
{
  protected:
    ::testing::AssertionResult raises(const std::string& call, const std::string& name)
    {
        // Forwards to the shared helper with the fixture's Lua state, so tests need pass only the
        // call and the function name.
        return luatest::raisesMismatch(L, call, name);
    }
};

TEST_F(ServicesBindings, SettingsAnswerDefaultsNarrowValuesAndKeepThem)
{
    ASSERT_EQ(run("store = CCUserDefault:sharedUserDefault()"), "");
    EXPECT_EQ(eval("tolua.type(store)"), "CCUserDefault");
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Keys that were never set give the type's empty value: 0, false, or an empty string.
    const Case missing[] = {
        {"store:getIntegerForKey('never-set')", "0"},         {"store:getBoolForKey('never-set')", "false"},
        {"store:getFloatForKey('never-set')", "0"},           {"store:getDoubleForKey('never-set')", "0"},
        {"store:getStringForKey('never-set') == ''", "true"},
    };
    for (const Case& c : missing)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    // 3.9 is stored as an integer and reads back as 3 below. A nil string is stored and later
    // reads back as the empty string. flush writes the values out for the new store made after the
    // purge.
    ASSERT_EQ(run("store:setIntegerForKey('level', 3.9); store:setBoolForKey('sound', true)"
                  "; store:setFloatForKey('volume', 0.25); store:setDoubleForKey('score', 1234567.125)"
                  "; store:setStringForKey('name', 'hero'); store:setStringForKey('cleared', nil); store:flush()"),
              "");
    // A table as the key, and a bool setter missing its value, must both raise a mismatch naming
    // the function.
    EXPECT_TRUE(raises("store.getIntegerForKey, store, {}", "getIntegerForKey"));
    EXPECT_TRUE(raises("store.setBoolForKey, store, 'k'", "setBoolForKey"));
    EXPECT_NE(eval("CCUserDefault:getXMLFilePath()"), "nil");

    // A new store reads what the old one wrote out.
    ASSERT_EQ(run("old = store; CCUserDefault:purgeSharedUserDefault(); store = CCUserDefault:sharedUserDefault()"),
              "");
    // The old userdata still exists in Lua, but the store it named was purged, so calls through it
    // are refused as an invalid self.
    EXPECT_NE(errorOf("old.getIntegerForKey, old, 'level'").find("invalid 'self'"), std::string::npos)
        << "the ended store's userdata no longer reaches it";
    // All of these are read through the new store. 0.25 and 1234567.125 are exact in binary, so
    // they compare equal as text.
    const Case kept[] = {
        {"store:getIntegerForKey('level')", "3"},   {"store:getBoolForKey('sound')", "true"},
        {"store:getFloatForKey('volume')", "0.25"}, {"store:getDoubleForKey('score')", "1234567.125"},
        {"store:getStringForKey('name')", "hero"},  {"store:getStringForKey('cleared') == ''", "true"},
    };
    for (const Case& c : kept)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(ServicesBindings, ScriptObserversGetTheirOwnHandlers)
{
    // Both nodes are retained so they live through the posts. Each handler records its own label,
    // which shows that every observer calls its own function.
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); calls = {}"
                  "; a = CCNode:create(); b = CCNode:create(); a:retain(); b:retain()"
                  "; center:registerScriptObserver(a, function(name) calls[#calls + 1] = 'a:' .. name end, 'n')"
                  "; center:registerScriptObserver(b, function(name) calls[#calls + 1] = 'b:' .. name end, 'n')"
                  "; center:postNotification('n'); center:postNotification('n', nil)"),
              "");
    // Both posting forms call both observers in the order they were registered: two posts give
    // four entries.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "a:n b:n a:n b:n");
    EXPECT_EQ(eval("center == CCNotificationCenter:sharedNotificationCenter()"), "true");
    // -1 marks a name with no observer, the empty name included.
    EXPECT_EQ(eval("center:getObserverHandlerByName('')"), "-1");
    EXPECT_EQ(eval("center:getObserverHandlerByName('other')"), "-1");
    EXPECT_NE(eval("center:getObserverHandlerByName('n')"), "-1");
    // The centre's own script handler is 0, separate from its observers' handlers.
    EXPECT_EQ(eval("center:getScriptHandler()"), "0");

    // A number in place of the object argument matches neither overload. The error names
    // postNotification and points at argument #3.
    const std::string wrongObject = errorOf("center.postNotification, center, 'n', 5");
    EXPECT_EQ(wrongObject.rfind("error in function 'postNotification'.\n", 0), 0u) << wrongObject;
    EXPECT_NE(wrongObject.find("#3"), std::string::npos) << "the one-argument form reports the extra argument";
    // The handler must be a function. nil and a string are both reported at argument #3.
    EXPECT_NE(errorOf("center.registerScriptObserver, center, a, nil, 'x'").find("#3 is 'nil'; 'function' expected"),
              std::string::npos);
    EXPECT_NE(errorOf("center.registerScriptObserver, center, a, 'f', 'x'").find("#3 is 'string'; 'function' expected"),
              std::string::npos);

    ASSERT_EQ(run("center:unregisterScriptObserver(a, 'n'); calls = {}; center:postNotification('n')"), "");
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "b:n");
    // removeAllObservers returns how many it removed. Only b's single observer is left.
    EXPECT_EQ(eval("center:removeAllObservers(b)"), "1");
    // Drops the retains taken at the start so the nodes can be freed.
    ASSERT_EQ(run("a:release(); b:release()"), "");

    // A centre of its own, apart from the shared one.
    ASSERT_EQ(run("own = CCNotificationCenter:new(); t = CCNode:create(); hits = 0"
                  "; own:registerScriptObserver(t, function() hits = hits + 1 end, 'x')"
                  "; center:postNotification('x'); own:postNotification('x'); own:delete()"),
              "");
    // The shared centre's post does not reach an observer on the separate centre. Only own's post
    // counts, so hits is 1.
    EXPECT_EQ(eval("hits"), "1");

    // The shared centre is no reference of the script's: deleting it is refused and it stays.
    EXPECT_NE(run("center:delete()").find("the script holds no reference"), std::string::npos);
    // After the refused delete, the shared centre is still the same object.
    EXPECT_EQ(eval("CCNotificationCenter:sharedNotificationCenter() == center"), "true");
}

TEST_F(ServicesBindings, ObserversOfDestroyedTargetsAreNeverCalled)
{
    // The node is not retained, so the next pool drain destroys it.
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); calls = {}"
                  "; gone = CCNode:create()"
                  "; center:registerScriptObserver(gone, function() calls[#calls + 1] = 'gone' end, 'd')"),
              "");
    luatest::drainPools(); // nobody retained the node
    ASSERT_EQ(run("center:postNotification('d')"), "");
    EXPECT_EQ(eval("#calls"), "0");
    // Destroying the target removed its observer, so the name now has none.
    EXPECT_EQ(eval("center:getObserverHandlerByName('d')"), "-1") << "its observer was removed";

    // A target destroyed by an earlier receiver of the same post is skipped.
    ASSERT_EQ(run("first = CCNode:create(); first:retain(); second = CCNode:create(); second:retain()"
                  "; center:registerScriptObserver(first, function() calls[#calls + 1] = 'first'; second:release()"
                  " end, 'e')"
                  "; center:registerScriptObserver(second, function() calls[#calls + 1] = 'second' end, 'e')"),
              "");
    // After the drain, the script's retains are all that keep the nodes alive, so release() in
    // first's handler destroys second.
    luatest::drainPools(); // the script's references are the only ones left
    ASSERT_EQ(run("center:postNotification('e')"), "");
    // Only first's handler ran. second's observer was skipped once its target was gone.
    EXPECT_EQ(eval("table.concat(calls, ' ')"), "first");
    // second was already released inside the handler, so only first needs cleaning up.
    ASSERT_EQ(run("center:removeAllObservers(first); first:release()"), "");
}

// A target that was destroyed reaches the centre as null, the target-less form: registering
// with it made an observer called on every post of its name, for ever. It is refused with one
// line naming the call and the notification, and the handler given goes back; unregistering
// and removing for it touch no target-less observer. nil stays the target-less form.
TEST_F(ServicesBindings, ObserversOfDestroyedTargetsAreRefused)
{
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); calls = 0"
                  "; gone = CCNode:create(); alsoGone = CCNode:create()"),
              "");
    // Both nodes are destroyed, and any call through their userdata now reports that.
    luatest::drainPools(); // nobody retained the nodes
    ASSERT_NE(errorOf("gone.getTag, gone").find("destroyed"), std::string::npos);
    // Baseline count of stored Lua functions. A handler kept after a refusal would raise it.
    const int stored = luatest::storedFunctionCount(L);
    const std::string refusal =
        "NotificationCenter: registerScriptObserver for 'late' refused: its target was destroyed";

    // logOf returns the log text the call produced. The refusal must be logged exactly once, on a
    // single line.
    const std::string log = logOf("center:registerScriptObserver(gone, function() calls = calls + 1 end, 'late')");
    EXPECT_EQ(testsupport::countOf(log, refusal), 1u) << log;
    EXPECT_EQ(testsupport::countOf(log, "\n"), 1u) << "one line: " << log;
    EXPECT_EQ(luatest::storedFunctionCount(L), stored) << "the refused handler was released";
    ASSERT_EQ(run("center:postNotification('late')"), "");
    EXPECT_EQ(eval("calls"), "0");
    EXPECT_EQ(eval("center:getObserverHandlerByName('late')"), "-1") << "no observer was registered";

    // Another one under the same name is refused for its target too, not as a duplicate.
    const std::string again =
        logOf("center:registerScriptObserver(alsoGone, function() calls = calls + 1 end, 'late')");
    // A refusal of the same text may be counted as a repeat instead of logged again. Every line
    // that is logged must still be about this call.
    EXPECT_LE(testsupport::countOf(again, refusal), 1u) << again; // a repeat may be counted instead
    EXPECT_EQ(testsupport::countOf(again, "\n"), testsupport::countOf(again, "registerScriptObserver for 'late'"))
        << again;
    EXPECT_EQ(luatest::storedFunctionCount(L), stored);
    EXPECT_EQ(eval("center:getObserverHandlerByName('late')"), "-1");

    // nil is the target-less form: taken, called on every post, and no line.
    EXPECT_EQ(logOf("center:registerScriptObserver(nil, function() calls = calls + 1 end, 'late')"), "");
    ASSERT_EQ(run("center:postNotification('late')"), "");
    // The target-less observer was taken and fired once.
    EXPECT_EQ(eval("calls"), "1");
    // A destroyed target has no observers left: unregistering or removing for it leaves the
    // target-less observer alone.
    EXPECT_EQ(logOf("center:unregisterScriptObserver(gone, 'late')"), "");
    // Removing for a destroyed target finds nothing, so it reports 0 and leaves the target-less
    // observer in place.
    EXPECT_EQ(eval("center:removeAllObservers(gone)"), "0");
    ASSERT_EQ(run("center:postNotification('late')"), "");
    // The target-less observer still fires after both calls for gone.
    EXPECT_EQ(eval("calls"), "2");
    ASSERT_EQ(run("center:unregisterScriptObserver(nil, 'late'); center:postNotification('late')"), "");
    // Unregistering with nil removes the target-less observer, so this post adds nothing.
    EXPECT_EQ(eval("calls"), "2");
    // Every handler given in this test has been released, so the count is back at the baseline.
    EXPECT_EQ(luatest::storedFunctionCount(L), stored);
}

// A handler given to a call on a destroyed receiver is refused with the call: the wrapper
// stored it before it looked at the receiver, and the stored function was never released.
TEST_F(ServicesBindings, HandlersGivenToADestroyedReceiverAreNotKept)
{
    // One node, layer and menu item, each with its own handler-taking calls, destroyed by the
    // drain below.
    ASSERT_EQ(run("node = CCNode:create(); layer = CCLayer:create(); item = CCMenuItemFont:create('a')"), "");
    luatest::drainPools(); // nobody retained them
    const int stored = luatest::storedFunctionCount(L);
    const char* calls[] = {
        "node.registerScriptHandler, node, function() end",
        "node.scheduleUpdateWithPriorityLua, node, function() end, 0",
        "layer.registerScriptTouchHandler, layer, function() end",
        "layer.registerScriptKeypadHandler, layer, function() end",
        "item.registerScriptTapHandler, item, function() end",
    };
    for (const char* call : calls) {
        // Each call must fail with the destroyed-object message and leave the stored-function
        // count at its baseline.
        EXPECT_NE(errorOf(call).find("the object was destroyed"), std::string::npos) << call;
        EXPECT_EQ(luatest::storedFunctionCount(L), stored) << call;
    }
}

// A level built and dropped in one frame while the centre exists: each script-made object's
// destruction has the centre forget it. That may neither hand the pool being drained a
// temporary nor search it: both made the frame's drain square work in the objects dropped.
TEST_F(ServicesBindings, ObjectsDroppedInOneFrameCostNoPoolSearch)
{
    // keep is retained and observed, so the centre holds an entry throughout. Its observer must
    // still be there at the end.
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); keep = CCNode:create(); keep:retain()"
                  "; center:registerScriptObserver(keep, function() end, 'level')"),
              "");
    CCAutoreleasePoolStack* pools = CCAutoreleasePoolStack::sharedPoolStack();
    // Both counters must not move at all for either size. Any cost that grew with the number of
    // objects would show as a non-zero delta.
    for (int objects : {1000, 4000}) {
        // Each node gets a sprite child. Every tenth one is observed. Each is added to a throwaway
        // array. made holds Lua references only, so the next frame's drain destroys the nodes.
        ASSERT_EQ(run("made = {}; for i = 1, " + std::to_string(objects) +
                      " do local node = CCNode:create(); node:addChild(CCSprite:create()); made[i] = node"
                      "; if i % 10 == 0 then center:registerScriptObserver(node, function() end, 'level') end"
                      "; CCArray:create():addObject(node) end"),
                  "");
        // The counters are read before the frame, so the deltas cover only the drain that destroys
        // the level.
        const unsigned long long searched = pools->searchedEntries();
        const unsigned long long handed = pools->autoreleasedInDestructions();
        luascene::drawFrame();
        EXPECT_EQ(pools->searchedEntries() - searched, 0u) << objects << " objects";
        EXPECT_EQ(pools->autoreleasedInDestructions() - handed, 0u) << objects << " objects";
        // pcall gives false only for a destroyed object. With `or`, the result is false only if
        // both the first and the last node are gone.
        EXPECT_EQ(eval("pcall(made[1].getTag, made[1]) or pcall(made[#made].getTag, made[#made])"), "false")
            << "the nodes are gone";
    }
    EXPECT_EQ(eval("center:removeAllObservers(keep)"), "1") << "the kept target's observer stays";
    ASSERT_EQ(run("keep:release()"), "");
}

// Observers a script puts on many nodes, the nodes dropped in one frame: registering and the
// drop look at each node's own observers only; nodes without observers and another node's
// many observers add no work.
TEST_F(ServicesBindings, ObservedNodesCostOnlyTheirOwnObservers)
{
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); crowd = CCNode:create(); crowd:retain()"),
              "");
    for (int count : {1000, 4000}) {
        const std::string n = std::to_string(count);
        // count observers under distinct names go on one retained node. The call at the end of the
        // loop removes them again, so each pass starts with none.
        ASSERT_EQ(run("for i = 1, " + n + " do center:registerScriptObserver(crowd, function() end, 'crowd' .. i) end"),
                  "");
        const unsigned long long before = CCNotificationCenter::examinedObservers();
        // Each pass makes an observed node and an unobserved one that is never stored. Both are
        // freed in the next frame.
        ASSERT_EQ(run("made = {}; for i = 1, " + n +
                      " do local node = CCNode:create(); made[i] = node; CCNode:create()"
                      "; center:registerScriptObserver(node, function() end, 'level') end"),
                  "");
        const unsigned long long registered = CCNotificationCenter::examinedObservers();
        luascene::drawFrame();
        const unsigned long long dropped = CCNotificationCenter::examinedObservers();
        // The bounds are linear in the nodes made (2 per registration, 4 per dropped node),
        // whatever number of observers crowd holds.
        EXPECT_LE(registered - before, 2ull * count) << count << " nodes registering";
        EXPECT_LE(dropped - registered, 4ull * count) << count << " nodes dropped";
        EXPECT_EQ(eval("pcall(made[1].getTag, made[1]) or pcall(made[#made].getTag, made[#made])"), "false")
            << "the nodes are gone";
        EXPECT_EQ(eval("center:getObserverHandlerByName('level')"), "-1") << "and their observers";
        // removeAllObservers returns n only if all of crowd's observers survived the drop, and it
        // removes them for the next pass.
        EXPECT_EQ(eval("center:removeAllObservers(crowd)"), n) << "the other node's observers stay";
    }
    ASSERT_EQ(run("crowd:release()"), "");
}

// However an observer ends, the Lua function it held goes with it: over rounds of observers
// each holding an 8 KB text, the stored functions and the Lua heap stay as they were.
TEST_F(ServicesBindings, ObserverHandlersEndWithTheirObservers)
{
    // observeNodes retains 200 nodes, each observed by a closure that holds its own 8 KB string.
    // With endsItself, each handler unregisters itself when called. releaseNodes drops the retains
    // and the table.
    ASSERT_EQ(run("center = CCNotificationCenter:sharedNotificationCenter(); calls = 0"
                  "; function observeNodes(endsItself) nodes = {}; for i = 1, 200 do"
                  "   local node = CCNode:create(); node:retain(); nodes[i] = node"
                  "   local payload = string.rep('x', 8192) .. i"
                  "   center:registerScriptObserver(node, function()"
                  "     calls = calls + 1; if endsItself then center:unregisterScriptObserver(node, 'round') end"
                  "     return payload end, 'round') end end"
                  "; function releaseNodes() for _, node in ipairs(nodes) do node:release() end; nodes = nil end"),
              "");
    struct Case
    {
        const char* how;
        const char* round;
    };
    // Six ways an observer can end. Each is run as a round that leaves no nodes or observers
    // behind.
    const Case cases[] = {
        {"unregistered",
         "observeNodes(); for _, node in ipairs(nodes) do center:unregisterScriptObserver(node, 'round') end"
         "; releaseNodes()"},
        {"target's observers removed",
         "observeNodes(); for _, node in ipairs(nodes) do center:removeAllObservers(node) end; releaseNodes()"},
        {"target destroyed", "observeNodes(); releaseNodes()"},
        {"centre purged", "observeNodes(); CCNotificationCenter:purgeNotificationCenter()"
                          "; center = CCNotificationCenter:sharedNotificationCenter(); releaseNodes()"},
        {"refused as a duplicate",
         "observeNodes(); for i, node in ipairs(nodes) do local payload = string.rep('y', 8192) .. i"
         "; center:registerScriptObserver(node, function() return payload end, 'round') end"
         "; for _, node in ipairs(nodes) do center:unregisterScriptObserver(node, 'round') end; releaseNodes()"},
        {"unregistered by itself while notified",
         "observeNodes(true); calls = 0; center:postNotification('round'); assert(calls == 200)"
         "; center:postNotification('round'); assert(calls == 200); releaseNodes()"},
    };
    // Drains pools so that released nodes end their observers, then collects twice so that what
    // the first pass frees is reclaimed. Returns the heap size in KB.
    auto settle = [this] {
        luatest::drainPools();
        EXPECT_EQ(run("collectgarbage('collect'); collectgarbage('collect')"), "");
        return std::stod(eval("collectgarbage('count')"));
    };
    for (const Case& c : cases) {
        settle();
        const int stored = luatest::storedFunctionCount(L);
        double firstRound = 0;
        // Four rounds per case. The stored-function count is checked after every round, and the
        // heap is compared with its size after the first round.
        for (int round = 0; round < 4; ++round) {
            ASSERT_EQ(run(c.round), "") << c.how;
            const double heap = settle();
            if (round == 0)
                firstRound = heap;
            EXPECT_EQ(luatest::storedFunctionCount(L), stored) << c.how << ", round " << round;
        }
        // A 256 KB allowance, well under the 200 × 8 KB of payload that one round's kept handlers
        // would hold.
        EXPECT_LT(settle() - firstRound, 256.0) << c.how << ": KB the Lua heap grew over three more rounds";
    }
}

TEST_F(ServicesBindings, ImagesCheckTheirBytes)
{
    // 100 × 50 pixels of 4 bytes each gives 20000 bytes.
    ASSERT_EQ(run("image = CCImage:new(); pixels = string.rep('\\1\\2\\3\\255', 100 * 50)"), "");
    EXPECT_EQ(eval("image:initWithImageData(pixels, #pixels, CCImage.kFmtRawData, 100, 50, 8)"), "true");
    // The reported length is 5000, the pixel count, not the 20000 bytes given.
    EXPECT_EQ(eval("image:getDataLen()"), "5000") << "a pixel count";
    EXPECT_EQ(eval("image:getWidth() .. 'x' .. image:getHeight() .. '/' .. image:getBitsPerComponent()"), "100x50/8");
    EXPECT_EQ(eval("image:hasAlpha()"), "true");
    EXPECT_EQ(eval("image:getData():sub(1, 4) == '\\1\\2\\3\\255'"), "true");
    // None of the pixel bytes is zero, so the returned string covers the whole 20000-byte buffer
    // and stops at its end.
    EXPECT_EQ(eval("#image:getData()"), "20000") << "no zero byte: the whole buffer, and no further";

    ASSERT_EQ(run("zeros = CCImage:new(); zeros:initWithImageData('\\1\\2\\0\\4', 4, CCImage.kFmtRawData, 1, 1, 8)"),
              "");
    // The third byte is zero, so the returned string ends after the first two bytes.
    EXPECT_EQ(eval("#zeros:getData()"), "2") << "up to the first zero byte";
    // An image that was never initialised gives nil data.
    EXPECT_EQ(eval("CCImage:new_local():getData()"), "nil");

    // The declared length must be the data's own.
    EXPECT_NE(errorOf("image.initWithImageData, image, pixels, #pixels + 1000, CCImage.kFmtRawData, 100, 50")
                  .find("initWithImageData"),
              std::string::npos);
    // A table as the data is refused with a message asking for a string or nil.
    EXPECT_NE(errorOf("image.initWithImageData, image, {}, 4").find("string or nil"), std::string::npos);
    // nil data with length 0 is not an error. It reports that initialisation failed.
    EXPECT_EQ(eval("CCImage:new_local():initWithImageData(nil, 0)"), "false");

    const std::string path = testsupport::makeTempDir("luaservices") + "/saved.png";
    // Saves the raw image written above into a fresh temporary directory, then loads it back with
    // the default format.
    EXPECT_EQ(eval("image:saveToFile('" + path + "', false)"), "true");
    EXPECT_EQ(eval("CCImage:new_local():initWithImageFile('" + path + "')"), "true") << "PNG by default";
    // The constants live on the CCImage table, and the concatenation joins their values. kFmtPng
    // is not a global, so tostring gives nil.
    EXPECT_EQ(eval("CCImage.kFmtPng .. CCImage.kAlignCenter .. tostring(kFmtPng)"), "151nil");
    EXPECT_TRUE(raises("image.initWithImageFile, image, {}", "initWithImageFile"));
    // Both images were made with new, so the script deletes them itself.
    ASSERT_EQ(run("image:delete(); zeros:delete()"), "");
}

// nil where an object, a text or a key is needed: refused or ignored, never a crash.
TEST_F(ServicesBindings, NilArgumentsNeverCrash)
{
    ASSERT_EQ(run("image = CCImage:new_local(); store = CCUserDefault:sharedUserDefault()"
                  "; center = CCNotificationCenter:sharedNotificationCenter()"),
              "");
    // Each call takes nil where an object, a text or a key is expected. pcall must return true,
    // meaning the call was refused or ignored without a Lua error.
    const char* const calls[] = {
        "image:initWithImageFile(nil)",
        "image:initWithImageFileThreadSafe(nil)",
        "image:initWithString(nil)",
        "image:saveToFile(nil)",
        "image:getData()",
        "store:getIntegerForKey(nil)",
        "store:setStringForKey(nil, nil)",
        "store:getStringForKey(nil)",
        "center:registerScriptObserver(nil, function() end, nil)",
        "center:postNotification(nil)",
        "center:postNotification(nil, nil)",
        "center:removeAllObservers(nil)",
        "center:unregisterScriptObserver(nil, nil)",
        "center:getObserverHandlerByName(nil)",
    };
    for (const char* call : calls)
        EXPECT_EQ(eval("pcall(function() return " + std::string(call) + " end)"), "true") << call;
    // These calls pass nil as self. eval must return an error text starting with "ERROR: " rather
    // than crash.
    for (const char* call :
         {"CCImage.getDataLen(nil)", "CCUserDefault.flush(nil)", "CCNotificationCenter.postNotification(nil, 'n')"})
        EXPECT_EQ(eval(call).rfind("ERROR: ", 0), 0u) << call;
}

} // namespace
