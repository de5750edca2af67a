// Registration audit of the scheduler, action, easing, action-manager, motion-streak,
// animation, label, camera, menu, parallax, particle and tile-map classes: read back from the
// registrar's log, each class comes after its registered base and in the engine's order, with
// its collector (or none), its functions in registration order (overloads and constructors
// counted one by one), its variables and its constants.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/support/LuaRegistrationAudit.h"

namespace {

using luatest::RegisteredClass;

// The log's classes and the global module's constants as one flat list ("class NAME",
// "constant NAME"), and what each class holds.
struct Log {
    // Entries stay in the log's order, so an entry's index here is its registration position, and
    // the tests compare these indices to check order.
    std::vector<std::string> sequence;
    // Records keyed by class name; checkClasses reads them with at(), which throws
    // std::out_of_range if a class is in the sequence but has no record here.
    std::map<std::string, RegisteredClass> classes;
};

// Builds a logging Lua state, runs the engine's whole module registration into it, reads the audit
// back, and then closes the state. The audit's classes move into the result, and only the "class "
// and "constant " globals are kept for the sequence.
Log readRegistrationLog() {
    // The audit comes from this state's log, so each call registers everything again from scratch.
    lua_State* L = luatest::newLoggedState();
    engine::registerEngineLuaModule(L);
    // The audit is read out while the state is still open, because lua_close comes next.
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    lua_close(L);
    Log log;
    // Moved rather than copied, since the audit is not used again after this.
    log.classes = std::move(audit.classes);
    // Goes through the globals in log order, so the filtered sequence keeps the relative order
    // that the position checks rely on.
    for (const std::string& entry : audit.globals) {
        // rfind(prefix, 0) only tries a match at index 0, so this is a prefix test. "constant
        // kCCActionTagInvalid" is kept, and a global that starts with neither word is dropped.
        if (entry.rfind("class ", 0) == 0 || entry.rfind("constant ", 0) == 0) log.sequence.push_back(entry);
    }
    return log;
}

// One expected class record. A list of these in registration order is what checkClasses walks.
struct Expected {
    // Class name as logged; the log entry searched for is "class " followed by this name.
    const char* name;
    // Name of the registered base. An empty string means no base, and checkClasses then skips the
    // base order check; ccBezierConfig is the only such class listed.
    const char* base;
    // Whether the class is registered with a collector. The classes that have "new", "new_local"
    // and ".call" among their functions are the ones marked true.
    bool collector;
    // Exact registration order with repeats: each overload or constructor is its own entry. For
    // example, CCFollow lists "create" twice, and a single "create" there would fail the vector
    // comparison.
    std::vector<std::string> functions;
    // Defaults to empty, so only ccBezierConfig and CCParticleBatchNode give variables. Every
    // other class must log none.
    std::vector<std::string> variables = {};
};

// Classes that are bound as "reverse" then "create".
Expected eased(const char* name, const char* base) { return {name, base, false, {"reverse", "create"}}; }

// A function-local static, built on first use and returned by reference, so the list is created
// once however many tests read it. Its order is the expected registration order of the scheduler,
// action and easing classes.
const std::vector<Expected>& actionClasses() {
    // Each class follows its base in this list, e.g. CCFiniteTimeAction after CCAction and
    // CCEaseIn after CCEaseRateAction, matching the base-before-class check.
    static const std::vector<Expected> classes = {
        {"CCTimer", "CCObject", false, {"getInterval", "setInterval", "update", "timerWithScriptHandler"}},
        {"CCScheduler", "CCObject", false, {"getTimeScale", "setTimeScale", "scheduleScriptFunc",
                                            "unscheduleScriptEntry"}},
        {"CCAction", "CCObject", false, {"isDone", "getTarget", "getOriginalTarget", "getTag", "setTag"}},
        {"CCFiniteTimeAction", "CCAction", false, {"getDuration", "setDuration", "reverse"}},
        {"CCActionInterval", "CCFiniteTimeAction", false,
         {"getElapsed", "isDone", "setAmplitudeRate", "getAmplitudeRate", "reverse", "create"}},
        {"CCSpeed", "CCAction", false, {"getSpeed", "setSpeed", "reverse", "isDone", "create"}},
        {"CCFollow", "CCAction", false, {"isBoundarySet", "setBoudarySet", "isDone", "create", "create"}},
        {"CCSequence", "CCActionInterval", false, {"reverse", "createWithTwoActions", "create"}},
        {"CCRepeat", "CCActionInterval", false, {"isDone", "reverse", "create"}},
        {"CCRepeatForever", "CCActionInterval", false, {"isDone", "reverse", "create"}},
        {"CCSpawn", "CCActionInterval", false, {"reverse", "createWithTwoActions", "create"}},
        {"CCRotateTo", "CCActionInterval", false, {"create"}},
        {"CCRotateBy", "CCActionInterval", false, {"reverse", "create", "create"}},
        {"CCMoveTo", "CCActionInterval", false, {"create"}},
        {"CCMoveBy", "CCActionInterval", false, {"reverse", "create"}},
        {"CCSkewTo", "CCActionInterval", false, {"create"}},
        {"CCSkewBy", "CCActionInterval", false, {"reverse", "create"}},
        {"CCJumpBy", "CCActionInterval", false, {"reverse", "create"}},
        {"CCJumpTo", "CCActionInterval", false, {"create"}},
        {"ccBezierConfig", "", true, {"new", "new_local", ".call"},
         {"endPosition", "controlPoint_1", "controlPoint_2"}},
        {"CCBezierBy", "CCActionInterval", false, {"reverse", "create"}},
        {"CCBezierTo", "CCActionInterval", false, {"create"}},
        {"CCScaleTo", "CCActionInterval", false, {"create", "create"}},
        {"CCScaleBy", "CCActionInterval", false, {"reverse", "create", "create"}},
        {"CCBlink", "CCActionInterval", false, {"reverse", "create"}},
        {"CCFadeIn", "CCActionInterval", false, {"reverse", "create"}},
        {"CCFadeOut", "CCActionInterval", false, {"reverse", "create"}},
        {"CCFadeTo", "CCActionInterval", false, {"create"}},
        {"CCTintTo", "CCActionInterval", false, {"create"}},
        {"CCTintBy", "CCActionInterval", false, {"reverse", "create"}},
        {"CCDelayTime", "CCActionInterval", false, {"reverse", "create"}},
        {"CCReverseTime", "CCActionInterval", false, {"reverse", "create"}},
        {"CCAnimate", "CCActionInterval", false, {"reverse", "getAnimation", "setAnimation", "create"}},
        {"CCTargetedAction", "CCActionInterval", false, {"getForcedTarget", "setForcedTarget", "create"}},
        {"CCActionInstant", "CCFiniteTimeAction", false, {"reverse", "isDone"}},
        {"CCShow", "CCActionInstant", false, {"reverse", "create"}},
        {"CCHide", "CCActionInstant", false, {"reverse", "create"}},
        {"CCToggleVisibility", "CCActionInstant", false, {"create"}},
        {"CCFlipX", "CCActionInstant", false, {"reverse", "create"}},
        {"CCFlipY", "CCActionInstant", false, {"reverse", "create"}},
        {"CCPlace", "CCActionInstant", false, {"create"}},
        {"CCCallFunc", "CCActionInstant", false, {"create"}},
        {"CCCallFuncN", "CCCallFunc", false, {"create"}},
        {"CCActionCamera", "CCActionInterval", false, {"startWithTarget", "reverse"}},
        eased("CCActionEase", "CCActionInterval"),
        eased("CCEaseRateAction", "CCActionEase"),
        eased("CCEaseIn", "CCEaseRateAction"),
        eased("CCEaseOut", "CCEaseRateAction"),
        eased("CCEaseInOut", "CCEaseRateAction"),
        eased("CCEaseExponentialIn", "CCActionEase"),
        eased("CCEaseExponentialOut", "CCActionEase"),
        eased("CCEaseExponentialInOut", "CCActionEase"),
        eased("CCEaseSineIn", "CCActionEase"),
        eased("CCEaseSineOut", "CCActionEase"),
        eased("CCEaseSineInOut", "CCActionEase"),
        {"CCEaseElastic", "CCActionEase", false, {"reverse", "getPeriod", "setPeriod", "create"}},
        eased("CCEaseElasticIn", "CCEaseElastic"),
        eased("CCEaseElasticOut", "CCEaseElastic"),
        eased("CCEaseElasticInOut", "CCEaseElastic"),
        eased("CCEaseBounce", "CCActionEase"),
        eased("CCEaseBounceIn", "CCEaseBounce"),
        eased("CCEaseBounceOut", "CCEaseBounce"),
        eased("CCEaseBounceInOut", "CCEaseBounce"),
        eased("CCEaseBackIn", "CCActionEase"),
        eased("CCEaseBackOut", "CCActionEase"),
        eased("CCEaseBackInOut", "CCActionEase"),
    };
    // The caller holds a reference to the static, not a copy.
    return classes;
}

// Colour and opacity accessors that the three menu-item classes below have in front of their own
// functions; join puts them first.
const std::vector<std::string> kRGBA = {"setColor", "getColor", "setOpacity", "getOpacity"};

// Takes the first list by value, appends the second and returns the copy, so kRGBA itself is never
// changed. For example, join(kRGBA, {"create"}) gives five names: setColor, getColor, setOpacity,
// getOpacity, create.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Atlas node, camera, label and menu classes in registration order. CCCamera sits between
// CCAtlasNode and CCLabelAtlas, so the expected order is not grouped by kind.
const std::vector<Expected>& labelAndMenuClasses() {
    // Built once on first call, like the other class lists; join runs only during that first
    // build.
    static const std::vector<Expected> classes = {
        {"CCAtlasNode", "CCNodeRGBA", false,
         {"getTextureAtlas", "setTextureAtlas", "getTexture", "setTexture", "getColor", "setColor", "getQuadsToDraw",
          "setQuadsToDraw", "getOpacity", "setOpacity", "updateAtlasValues", "isOpacityModifyRGB",
          "setOpacityModifyRGB", "create"}},
        {"CCCamera", "CCObject", true,
         {"new", "new_local", ".call", "init", "description", "setDirty", "isDirty", "restore", "locate", "setEyeXYZ",
          "setCenterXYZ", "setUpXYZ", "getEyeXYZ", "getCenterXYZ", "getUpXYZ", "getZEye"}},
        {"CCLabelAtlas", "CCAtlasNode", false,
         {"updateAtlasValues", "setString", "getString", "getTexture", "setTexture", "create", "create"}},
        {"CCLabelBMFont", "CCSpriteBatchNode", true,
         {"new", "new_local", ".call", "delete", "init", "setString", "setString", "setCString", "getString",
          "setAnchorPoint", "setAlignment", "setWidth", "setLineBreakWithoutSpace", "setScale", "setScaleX",
          "setScaleY", "setFntFile", "getFntFile", "setColor", "getColor", "getOpacity", "setOpacity",
          "isOpacityModifyRGB", "setOpacityModifyRGB", "purgeCachedData", "create", "create", "create"}},
        {"CCLabelTTF", "CCSprite", true,
         {"new", "new_local", ".call", "delete", "init", "setString", "getString", "getHorizontalAlignment",
          "setHorizontalAlignment", "getVerticalAlignment", "setVerticalAlignment", "getDimensions", "setDimensions",
          "getFontSize", "setFontSize", "getFontName", "setFontName", "create", "create", "create", "create"}},
        {"CCMenu", "CCLayerRGBA", false,
         {"alignItemsVertically", "alignItemsVerticallyWithPadding", "alignItemsHorizontally",
          "alignItemsHorizontallyWithPadding", "alignItemsInColumnsWithArray", "alignItemsInRowsWithArray",
          "setHandlerPriority", "addChild", "setOpacity", "getOpacity", "setColor", "getColor", "setOpacityModifyRGB",
          "isOpacityModifyRGB", "isEnabled", "setEnabled", "create", "createWithItem", "createWithArray"}},
        {"CCMenuItem", "CCNodeRGBA", false,
         {"rect", "activate", "selected", "unselected", "setEnabled", "isEnabled", "isSelected",
          "registerScriptTapHandler", "unregisterScriptTapHandler"}},
        {"CCMenuItemLabel", "CCMenuItem", false,
         {"setString", "setOpacity", "getOpacity", "setColor", "getColor", "setDisabledColor", "getDisabledColor",
          "setLabel", "getLabel", "activate", "selected", "unselected", "setEnabled", "setOpacityModifyRGB",
          "isOpacityModifyRGB", "create"}},
        {"CCMenuItemAtlasFont", "CCMenuItemLabel", false, {"create"}},
        {"CCMenuItemFont", "CCMenuItemLabel", false,
         {"setFontSize", "fontSize", "setFontName", "fontName", "setFontSizeObj", "fontSizeObj", "setFontNameObj",
          "fontNameObj", "create"}},
        {"CCMenuItemSprite", "CCMenuItem", false,
         join(kRGBA, {"setNormalImage", "getNormalImage", "setSelectedImage", "getSelectedImage", "setDisabledImage",
                      "getDisabledImage", "selected", "unselected", "setEnabled", "setOpacityModifyRGB",
                      "isOpacityModifyRGB", "create", "create"})},
        {"CCMenuItemImage", "CCMenuItemSprite", false,
         join(kRGBA, {"setNormalSpriteFrame", "setSelectedSpriteFrame", "setDisabledSpriteFrame", "create", "create",
                      "create"})},
        {"CCMenuItemToggle", "CCMenuItem", false,
         join(kRGBA, {"setSelectedIndex", "getSelectedIndex", "setSubItems", "getSubItems", "addSubItem",
                      "selectedItem", "activate", "selected", "unselected", "setEnabled", "setOpacityModifyRGB",
                      "isOpacityModifyRGB", "create"})},
    };
    // Returned by reference to the static list.
    return classes;
}

// Action manager, motion streak and animation classes, expected as one consecutive run between the
// easing classes and CCAtlasNode (see the cross-list checks in the test below).
const std::vector<Expected>& animationAndStreakClasses() {
    // CCActionManager comes first, because the test compares its position to CCEaseBackInOut, the
    // last easing class.
    static const std::vector<Expected> classes = {
        {"CCActionManager", "CCObject", false,
         {"addAction", "removeAllActions", "removeAllActionsFromTarget", "removeAction", "removeActionByTag",
          "getActionByTag", "numberOfRunningActionsInTarget", "pauseTarget", "resumeTarget", "pauseAllRunningActions",
          "resumeTargets"}},
        {"CCMotionStreak", "CCNodeRGBA", false,
         {"create", "create", "tintWithColor", "reset", "setPosition", "getTexture", "setTexture", "setBlendFunc",
          "getBlendFunc", "setColor", "getColor", "getOpacity", "setOpacity", "setOpacityModifyRGB",
          "isOpacityModifyRGB", "isFastMode", "setFastMode", "isStartingPositionInitialized",
          "setStartingPositionInitialized"}},
        {"CCAnimationFrame", "CCObject", true,
         {"new", "new_local", ".call", "delete", "initWithSpriteFrame", "getSpriteFrame", "setSpriteFrame",
          "getDelayUnits", "setDelayUnits", "getUserInfo", "setUserInfo"}},
        {"CCAnimation", "CCObject", false,
         {"create", "create", "createWithSpriteFrames", "createWithSpriteFrames", "addSpriteFrame",
          "addSpriteFrameWithFileName", "addSpriteFrameWithTexture", "getTotalDelayUnits", "getDelayPerUnit",
          "setDelayPerUnit", "getDuration", "copy", "getFrames", "setFrames", "getRestoreOriginalFrame",
          "setRestoreOriginalFrame", "getLoops", "setLoops"}},
        {"CCAnimationCache", "CCObject", false,
         {"addAnimation", "removeAnimationByName", "animationByName", "sharedAnimationCache",
          "purgeSharedAnimationCache", "addAnimationsWithDictionary", "addAnimationsWithFile"}},
    };
    // Returned by reference to the static list.
    return classes;
}

// Each preset is bound as its create only.
Expected preset(const char* name) { return {name, "CCParticleSystemQuad", false, {"create"}}; }

// Parallax, particle and tile-map classes. The eleven presets come after CCParticleSystemQuad,
// which is their base, so the base-before-class check holds for each of them.
const std::vector<Expected>& parallaxParticleAndTileMapClasses() {
    // CCParallaxNode comes first here, and the test compares its position with CCMenuItemToggle.
    static const std::vector<Expected> classes = {
        {"CCParallaxNode", "CCNode", false,
         {"addChild", "addChild", "removeChild", "removeAllChildrenWithCleanup", "visit", "create"}},
        {"CCParticleSystem", "CCNode", false,
         {"getGravity", "setGravity", "getSpeed", "setSpeed", "getSpeedVar", "setSpeedVar", "getTangentialAccel",
         "setTangentialAccel", "getTangentialAccelVar", "setTangentialAccelVar", "getRadialAccel", "setRadialAccel",
         "getRadialAccelVar", "setRadialAccelVar", "getStartRadius", "setStartRadius", "getStartRadiusVar",
         "setStartRadiusVar", "getEndRadius", "setEndRadius", "getEndRadiusVar", "setEndRadiusVar",
         "getRotatePerSecond", "setRotatePerSecond", "getRotatePerSecondVar", "setRotatePerSecondVar", "addParticle",
         "initParticle", "stopSystem", "resetSystem", "isFull", "updateQuadWithParticle", "postStep",
         "getParticleCount", "getDuration", "setDuration", "getSourcePosition", "setSourcePosition", "getPosVar",
         "setPosVar", "getLife", "setLife", "getLifeVar", "setLifeVar", "getAngle", "setAngle", "getAngleVar",
         "setAngleVar", "getStartSize", "setStartSize", "getStartSizeVar", "setStartSizeVar", "getEndSize",
         "setEndSize", "getEndSizeVar", "setEndSizeVar", "setStartColor", "getStartColor", "setStartColorVar",
         "getStartColorVar", "setEndColor", "getEndColor", "setEndColorVar", "getEndColorVar", "setStartSpin",
         "getStartSpin", "setStartSpinVar", "getStartSpinVar", "setEndSpin", "getEndSpin", "setEndSpinVar",
         "getEndSpinVar", "setEmissionRate", "getEmissionRate", "getTotalParticles", "isAutoRemoveOnFinish",
         "setAutoRemoveOnFinish", "getEmitterMode", "setEmitterMode", "getTexture", "setTexture", "getBlendFunc",
         "setBlendFunc", "setScale", "setRotation", "setScaleX", "setScaleY", "isActive", "isBlendAdditive",
         "setBlendAdditive", "getBatchNode", "setBatchNode", "getPositionType", "setPositionType", "initWithFile",
         "initWithTotalParticles", "create"}},
        {"CCParticleSystemQuad", "CCParticleSystem", true,
         {"new", "new_local", ".call", "postStep", "postStep", "setDisplayFrame", "setTexture", "setTextureWithRect",
         "setBatchNode", "setTotalParticles", "setTotalParticles", "updateQuadWithParticle", "create", "create"}},
        preset("CCParticleFire"),
        preset("CCParticleFireworks"),
        preset("CCParticleSun"),
        preset("CCParticleGalaxy"),
        preset("CCParticleFlower"),
        preset("CCParticleMeteor"),
        preset("CCParticleSpiral"),
        preset("CCParticleExplosion"),
        preset("CCParticleSmoke"),
        preset("CCParticleSnow"),
        preset("CCParticleRain"),
        {"CCParticleBatchNode", "CCNode", false,
         {"addChild", "addChild", "addChild", "insertChild", "removeChild", "reorderChild", "removeChildAtIndex",
         "removeAllChildrenWithCleanup", "disableParticle", "getTexture", "setTexture", "setBlendFunc", "getBlendFunc",
         "create", "createWithTexture"}, {"__CCTextureProtocol__"}},
        {"CCTileMapAtlas", "CCAtlasNode", false,
         {"setTile", "releaseMap", "tileAt", "create"}},
        {"CCTMXLayer", "CCSpriteBatchNode", false,
         {"setLayerSize", "getLayerSize", "setMapTileSize", "getMapTileSize", "setTiles", "getTiles", "setTileSet",
         "getTileSet", "setLayerOrientation", "getLayerOrientation", "setProperties", "getProperties", "releaseMap",
         "tileAt", "tileGIDAt", "setTileGID", "setTileGID", "removeTileAt", "positionAt", "propertyNamed", "setupTiles",
         "setLayerName", "getLayerName", "create"}},
        {"CCTMXObjectGroup", "CCObject", false,
         {"setPositionOffset", "getPositionOffset", "setProperties", "getProperties", "setObjects", "getObjects",
         "setGroupName", "getGroupName", "propertyNamed", "objectNamed"}},
        {"CCTMXTiledMap", "CCNode", false,
         {"setMapSize", "getMapSize", "setTileSize", "getTileSize", "setMapOrientation", "getMapOrientation",
         "setObjectGroups", "getObjectGroups", "setProperties", "getProperties", "layerNamed", "objectGroupNamed",
         "propertyNamed", "propertiesForGID", "create", "createWithXML"}},
        {"CCTMXLayerInfo", "CCObject", false,
         {"getProperties", "setProperties"}},
        {"CCTMXTilesetInfo", "CCObject", false,
         {"rectForGID"}},
        {"CCTMXMapInfo", "CCObject", false,
         {"setOrientation", "getOrientation", "setMapSize", "getMapSize", "setTileSize", "getTileSize", "setLayers",
         "getLayers", "setTilesets", "getTilesets", "setObjectGroups", "getObjectGroups", "setParentElement",
         "getParentElement", "setParentGID", "getParentGID", "setLayerAttribs", "getLayerAttribs",
         "setStoringCharacters", "getStoringCharacters", "setProperties", "getProperties", "setTileProperties",
         "getTileProperties", "setCurrentString", "getCurrentString", "setTMXFileName", "getTMXFileName",
         "startElement", "endElement", "textHandler", "parseXMLFile", "parseXMLString", "formatWithTMXFile",
         "formatWithXML"}},
    };
    // Returned by reference to the static list.
    return classes;
}

// Fixture sharing one registration log across all tests of the suite. Tests only read it, so its
// order and records are the same for each test.
class RegistrationAuditTest : public ::testing::Test {
protected:
    // Registration runs once per suite rather than once per test. The log is kept on the heap
    // behind a static pointer that every test reads.
    static void SetUpTestSuite() { log = new Log(readRegistrationLog()); }
    // Frees the shared log after the last test of the suite.
    static void TearDownTestSuite() {
        // Deletes the log and resets the pointer to null, so a later SetUpTestSuite starts from an
        // empty pointer.
        delete log;
        log = nullptr;
    }
    // Position of an entry ("class X", "constant Y") in the log; -1 when absent.
    static int position(const std::string& entry) { return luatest::positionOf(log->sequence, entry); }
    // Walks an expected list in order. Each class must be logged, come after the previous class in
    // the list, come after its base, and have a record matching the expected base, collector,
    // functions and variables. For example, if CCTimer is logged at index p, CCScheduler must be
    // at an index greater than p.
    static void checkClasses(const std::vector<Expected>& expected) {
        // Starting at -1 lets the first class pass the strictly-greater check even at index 0.
        int previous = -1;
        for (const Expected& e : expected) {
            // Tags every failure in this iteration with the class name, so a mismatch names the
            // class it belongs to.
            SCOPED_TRACE(e.name);
            const int at = position(std::string("class ") + e.name);
            // ASSERT returns only from this helper. A missing class ends the walk through the
            // list, but the calling test still runs its own later checks.
            ASSERT_GE(at, 0) << "not registered";
            // Strictly greater, so two listed classes cannot share a position, and a class logged
            // earlier than its list predecessor fails.
            EXPECT_GT(at, previous) << "out of registration order";
            // Compares against the class just checked, not against the first one, so the whole
            // list must be in ascending order.
            previous = at;
            // Skips the base order check for classes with an empty base.
            if (*e.base) {
                EXPECT_LT(position(std::string("class ") + e.base), at) << "registered before its base";
            }
            // Throws if the name is in the sequence but has no class record; gtest reports that as
            // a failure of the test.
            const RegisteredClass& record = log->classes.at(e.name);
            EXPECT_EQ(record.base, e.base);
            EXPECT_EQ(record.collector, e.collector);
            // Vector equality checks both length and order, so a missing overload, an extra one,
            // or two swapped names all fail.
            EXPECT_EQ(record.functions, e.functions);
            // Compares against an empty list for most classes, so any logged variable on them
            // fails.
            EXPECT_EQ(record.variables, e.variables);
        }
    }
    // Owned by the suite's setup and teardown functions and null outside them.
    static Log* log;
};

// Out-of-class definition of the static member, which the in-class declaration needs before it can
// be used.
Log* RegistrationAuditTest::log = nullptr;

// Registration order and contents of the scheduler, timer, action and easing classes.
TEST_F(RegistrationAuditTest, SchedulerActionAndEasingClasses) { checkClasses(actionClasses()); }

// The action-tag constant must be logged directly before class CCAction and must appear only once
// in the sequence.
TEST_F(RegistrationAuditTest, ActionTagConstantComesJustBeforeTheActionClass) {
    // Looks up CCAction's position so the entry just before it can be checked.
    const int at = position("class CCAction");
    // Requiring a position above 0 guarantees that index at - 1 below exists; CCAction at index 0
    // would have nothing before it.
    ASSERT_GT(at, 0);
    // Index at - 1 is the entry logged immediately before the class, with nothing in between.
    EXPECT_EQ(log->sequence[at - 1], "constant kCCActionTagInvalid");
    // Counts occurrences across the whole sequence, because a second registration of the constant
    // elsewhere would pass the adjacency check.
    int count = 0;
    // The bool from == adds 1 on a match and 0 otherwise.
    for (const std::string& entry : log->sequence) count += entry == "constant kCCActionTagInvalid";
    EXPECT_EQ(count, 1);
}

// Beyond each class's own checks, the two comparisons place this group as a block between the
// easing classes and the atlas-node classes.
TEST_F(RegistrationAuditTest, ActionManagerStreakAndAnimationClassesComeBeforeTheLabels) {
    // Checks order and contents within the group.
    checkClasses(animationAndStreakClasses());
    // CCAnimationCache is this group's last class and CCAtlasNode starts the label list, so the
    // group ends before the labels.
    EXPECT_GT(position("class CCAtlasNode"), position("class CCAnimationCache"));
    // CCActionManager is this group's first class and CCEaseBackInOut ends the action list, so the
    // group starts after the easing classes.
    EXPECT_GT(position("class CCActionManager"), position("class CCEaseBackInOut"));
}

// Order and contents of the atlas node, camera, label and menu classes.
TEST_F(RegistrationAuditTest, AtlasNodeCameraLabelAndMenuClasses) { checkClasses(labelAndMenuClasses()); }

// The first parallax class must follow the last menu class, so this group comes after the menus.
TEST_F(RegistrationAuditTest, ParallaxParticleAndTileMapClassesComeAfterTheMenus) {
    // Checks order and contents within the group.
    checkClasses(parallaxParticleAndTileMapClasses());
    // CCMenuItemToggle is the last entry of the label and menu list.
    EXPECT_GT(position("class CCParallaxNode"), position("class CCMenuItemToggle"));
}

// Checks where the label and menu constants sit among the class entries.
TEST_F(RegistrationAuditTest, LabelAndMenuConstantsSitBetweenTheirClasses) {
    // Looks up CCLabelAtlas's position so the entry right after it can be checked.
    const int atlas = position("class CCLabelAtlas");
    ASSERT_GT(atlas, 0);
    // The entry right after CCLabelAtlas must be the automatic-width constant.
    EXPECT_EQ(log->sequence[atlas + 1], "constant kCCLabelAutomaticWidth");
    // Looks up CCMenu's position for the slice check below.
    const int menu = position("class CCMenu");
    // Requiring more than 3 makes menu - 3 at least 1, so the three-entry slice before CCMenu lies
    // inside the vector.
    ASSERT_GT(menu, 3);
    // Copies the half-open range [menu - 3, menu), i.e. the three entries just before CCMenu. With
    // CCMenu at index 10, this is entries 7, 8 and 9, which must be the three menu constants in
    // this order.
    EXPECT_EQ(std::vector<std::string>(log->sequence.begin() + menu - 3, log->sequence.begin() + menu),
              (std::vector<std::string>{"constant kCCMenuStateWaiting", "constant kCCMenuStateTrackingTouch",
                                        "constant kCCMenuHandlerPriority"}));
    // CCLabelTTF comes before the first of those constants, so the three constants sit between the
    // label classes and CCMenu.
    EXPECT_LT(position("class CCLabelTTF"), menu - 3);
}

}  // namespace
