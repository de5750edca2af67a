// Registration audit of the game's Lua module: read back through the registrar's log which
// type names, classes, functions, variables and constants it installed, in which order, on
// a state that already holds the engine's bindings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/LuaTestSupport.h"

using luatest::eval;

namespace {

using luatest::Names;
using luatest::RegisteredClass;

// Each test gets its own fresh Lua state. SetUp installs the extension modules, starts the
// registrar's log, runs the game module's registration once, and reads the log into `audit`. The
// tests then inspect `globals` and `classes`. Both are references bound to members of `audit`.
// SetUp assigns a new value into that same object, so the references see the logged data without
// being rebound.
class LuaGameRegistrationTest : public ::testing::Test
{
  protected:
    // Logs only what the game's module adds to a state that holds the engine's bindings.
    void SetUp() override
    {
        // Must come before startRegistrationLog: anything installed earlier is already in the
        // state but stays out of the log.
        installGameExtensionLuaModules();
        luatest::startRegistrationLog(L);
        // The stack top is saved so the check below can show that registration leaves the stack
        // exactly as it found it.
        const int top = lua_gettop(L);
        // The registration call reports 1 on return.
        EXPECT_EQ(registerGameLuaModule(L), 1);
        EXPECT_EQ(lua_gettop(L), top);
        // Replaces the default-constructed audit. The reference members keep pointing at its
        // fields.
        audit = luatest::readRegistrationLog(L);
        // Any type name declared after the first class would be listed here, so an empty list
        // means every type name came first.
        EXPECT_EQ(audit.typesAfterClasses, Names{}) << "types declared after a class";
        // No class may hold constants. Constants belong to the global sequence, where countGlobals
        // counts them.
        for (const auto& entry : classes)
            EXPECT_EQ(entry.second.constants, Names{}) << "unexpected constants in " << entry.first;
    }

    // Counts global entries whose text starts with the kind followed by a space. For "constant",
    // it compares the first nine characters with "constant ". That matches "constant
    // ConnectState_ok" but never a "class" entry. The kind must be spelled in full.
    size_t countGlobals(const std::string& kind) const
    {
        size_t n = 0;
        // The comparison's bool adds 1 for a match and 0 otherwise.
        for (const std::string& entry : globals)
            n += entry.compare(0, kind.size() + 1, kind + " ") == 0;
        return n;
    }

    // Declared before L and audit so the state exists when L is initialised from it. Member order
    // fixes construction order.
    luatest::FreshStack fresh;
    // Borrowed from `fresh`, which owns the state for the fixture's lifetime.
    lua_State* L = fresh.L();
    // Filled in by SetUp. Until then it is empty, as are the two references below.
    luatest::RegistrationAudit audit;
    // The global module's sequence ("class X", "function X", "constant X") and what each class holds.
    const Names& globals = audit.globals;
    // Keyed by class name. Each record holds the class's base, collector flag, functions,
    // variables and constants in the order they were registered.
    const std::map<std::string, RegisteredClass>& classes = audit.classes;
};

// Type names must exist before any class refers to them, including names whose classes are
// registered later and names the engine also declares.
TEST_F(LuaGameRegistrationTest, DeclaresAllTypeNamesBeforeTheClasses)
{
    // The count of type names the game module declares, fixed at 106.
    EXPECT_EQ(gameTypeNameCount(), 106);
    // Names of classes not bound yet (and names shared with the engine) exist as types.
    for (const char* type : {"kivmsg", "_Inputstream", "_Outputstream", "_byteArray", "ZelIO", "TcpManager", "UIWidget",
                             "CCArmature", "engine::CCSize", "std::vector<std::string>", "GLubyte"}) {
        // luaL_getmetatable pushes the registry entry stored under the name. It is a table once
        // the type is declared and nil otherwise.
        luaL_getmetatable(L, type);
        EXPECT_TRUE(lua_istable(L, -1)) << type;
        // Pops the pushed value so each loop pass starts from the same stack top.
        lua_pop(L, 1);
    }
}

// Checks every class the module registers, in order, with its base, collector flag, function list
// and variable list, all compared as exact sequences.
TEST_F(LuaGameRegistrationTest, ClassesFunctionsAndVariablesInRegistrationOrder)
{
    // One row of the expected table. base defaults to "" for classes registered without a base.
    // collector defaults to false.
    struct Expected
    {
        const char* name;
        Names functions;
        Names variables;
        // An empty base matches classes with no recorded base, such as Utils, MyGui or ZelIO.
        const char* base = "";
        // The five rows that pass true are exactly the five whose function lists include new,
        // new_local, .call and delete.
        bool collector = false;
    };
    // Rows are in registration order. Function lists keep repeats, such as setBackGroundColor
    // twice in UILayout, the three init entries in CCArmature, or getPage twice in UIPageView. The
    // lists are compared as sequences, so a repeat counts as a separate registration and must
    // appear where it was logged.
    const Expected expected[] = {
        {"Utils",
         {"sortAllChildrenWithYZ", "UTF8ToGBK", "GBKToUTF8", "GetConnectByAddress", "loadPlistForever",
          "getStandardTime", "getPhoneModel", "getMacAddress", "openUrlIn", "getMD5", "get16", "sendDataByHttp"},
         {}},
        {"ZelActionCamera", {"create"}, {}, "CCActionCamera"},
        {"ZelVertexZBy", {"create"}, {}, "CCActionInterval"},
        {"ZelVertexZTo", {"create"}, {}, "CCActionInterval"},
        {"CCLabelTTFStroke",
         {"create", "initWithString", "setColor", "setString", "setStrokeColor", "setStrokeSize", "setFontName",
          "setFontSize", "setDimensions", "setHorizontalAlignment", "setFlipX", "setFlipY", "setVerticalAlignment",
          "getFontSize", "getString", "isFlipX", "isFlipY", "getColor", "getFontName"},
         {},
         "CCNode"},
        {"MyGui", {"createGui"}, {}},
        {"UILayer",
         {"create", "addWidget", "removeWidget", "setVisible", "getWidgetByTag", "getWidgetByName", "clear", "dispose",
          "removeWidgetAndCleanUp", "setIsCoverTouch"},
         {},
         "CCLayerRGBA"},
        {"UIWidget",
         {"create", "setEnabled", "isEnabled", "setVisible", "isVisible", "setBright", "isBright", "setTouchEnabled",
          "isTouchEnabled", "isFocused", "setFocused", "setZOrder", "getZOrder", "getLeftInParent",
          "getBottomInParent", "getRightInParent", "getTopInParent", "addChild", "removeChild", "removeFromParent",
          "removeAllChildren", "reorderChild", "getChildByName", "getChildByTag", "getChildren", "getRenderer",
          "addRenderer", "removeRenderer", "setParent", "getParent", "setPosition", "setPositionPercent",
          "getPosition", "getPositionPercent", "setAnchorPoint", "getAnchorPoint", "setScale", "getScale", "setScaleX",
          "getScaleX", "setScaleY", "getScaleY", "setRotation", "getRotation", "setRotationX", "getRotationX",
          "setRotationY", "getRotationY", "setOpacity", "getOpacity", "isCascadeOpacityEnabled",
          "setCascadeOpacityEnabled", "isCascadeColorEnabled", "setCascadeColorEnabled", "setBlendFunc",
          "setActionManager", "getActionManager", "runAction", "stopAllActions", "stopAction", "stopActionByTag",
          "getActionByTag", "didNotSelectSelf", "clippingParentAreaContainPoint", "checkChildInfo",
          "getTouchStartPos", "getTouchMovePos", "getTouchEndPos", "setTag", "getTag", "setName", "getName",
          "setSize", "setSizePercent", "getSize", "getSizePercent", "hitTest", "ignoreContentAdaptWithSize",
          "isIgnoreContentAdaptWithSize", "getWorldPosition", "convertToWorldSpace", "getRenderer",
          "setUpdateEnabled", "isUpdateEnabled", "getContentSize", "getDescription", "clone", "onEnter", "onExit",
          "getUserObject", "setUserObject", "setTouchEnable", "disable", "active", "isActive", "setBright", "getRect",
          "getValidNode", "setWidgetZOrder", "getWidgetZOrder", "getRelativeLeftPos", "getRelativeBottomPos",
          "getRelativeRightPos", "getRelativeTopPos", "getContainerNode", "setWidgetParent", "getWidgetParent",
          "setWidgetTag", "getWidgetTag", "addCCNode", "setActionTag", "getActionTag", "updateSizeAndPosition",
          "setColor", "addTouchEventListener", "removeAllTouchEventListener", "onTouchBegan", "onTouchMoved",
          "onTouchEnded", "onTouchCancelled", "onTouchLongClicked", "pushDownEvent", "moveEvent", "releaseUpEvent",
          "cancelUpEvent", "longClickEvent"},
         {},
         "CCObject"},
        {"UILoadingBar", {"setPercent", "getPercent"}, {}, "UIWidget"},
        {"UILayout",
         {"create", "hitTest", "setBackGroundImage", "setBackGroundImageCapInsets", "setBackGroundColorType",
          "setBackGroundImageScale9Enabled", "setBackGroundColor", "setBackGroundColor", "setBackGroundColorOpacity",
          "setBackGroundColorVector", "setColor", "setOpacity", "removeBackGroundImage",
          "getBackGroundImageTextureSize", "setClippingEnabled", "isClippingEnabled", "getContentSize",
          "getDescription", "setLayoutType", "getLayoutType", "doLayout", "addChild",
          "setBackGroundImageScale9Enable", "setClippingEnable"},
         {},
         "UIWidget"},
        {"UIRectClippingNode",
         {"init", "create", "setClippingSize", "setClippingEnabled", "visit", "setEnabled", "isEnabled"},
         {},
         "CCClippingNode"},
        {"UIListView",
         {"create", "addChild", "removeAllChildren", "removeChild", "setDirection", "getDirection",
          "initChildWithDataLength", "getDataLength", "getUpdateChild", "getUpdateDataIndex", "getUpdateSuccess",
          "setUpdateSuccess", "getDescription"},
         {},
         "UILayout"},
        {"UIButton",
         {"create", "loadTextures", "loadTextureNormal", "loadTexturePressed", "loadTextureDisabled", "setCapInsets",
          "setCapInsetsNormalRenderer", "setCapInsetsPressedRenderer", "setCapInsetsDisabledRenderer",
          "setAnchorPoint", "setScale9Enabled", "setFlipX", "setFlipY", "isFlipX", "isFlipY",
          "setPressedActionEnabled", "ignoreContentAdaptWithSize", "getContentSize", "getVirtualRenderer",
          "setColor", "getDescription", "setTitleText", "getTitleText", "setTitleColor", "getTitleColor",
          "setTitleFontSize", "getTitleFontSize", "setTitleFontName", "getTitleFontName", "setText", "setTextColor",
          "setFontSize", "setFontName", "setTextures", "setNormalTexture", "setPressedTexture", "setDisabledTexture",
          "setScale9Enable", "setScale9Size", "getTextRender"},
         {},
         "UIWidget"},
        {"UILabel",
         {"create", "setText", "getStringValue", "getStringLength", "setFontSize", "setFontName",
          "setTouchScaleChangeEnabled", "isTouchScaleChangeEnabled", "setFlipX", "setFlipY", "isFlipX", "isFlipY",
          "setAnchorPoint", "getContentSize", "getVirtualRenderer", "setScale", "setScaleX", "setScaleY",
          "getDescription", "setTextAreaSize", "setTextHorizontalAlignment", "setTextVerticalAlignment",
          "setTouchScaleChangeAble", "getTouchScaleChangeAble", "getTextRender"},
         {},
         "UIWidget"},
        {"UIImageView",
         {"create", "loadTexture", "setTextureRect", "setScale9Enabled", "setCapInsets", "setFlipX", "setFlipY",
          "isFlipX", "isFlipY", "setAnchorPoint", "ignoreContentAdaptWithSize", "getDescription",
          "setDoubleClickEnabled", "doubleClickEvent", "checkDoubleClick", "setTexture", "setScale9Size",
          "setScale9Enable", "getContentSize", "getVirtualRenderer"},
         {},
         "UIWidget"},
        {"UIScrollView",
         {"create", "setDirection", "getDirection", "getInnerContainer", "scrollToBottom", "scrollToTop",
          "scrollToLeft", "scrollToRight", "scrollToTopLeft", "scrollToTopRight", "scrollToBottomLeft",
          "scrollToBottomRight", "scrollToPercentVertical", "scrollToPercentHorizontal",
          "scrollToPercentBothDirection", "jumpToBottom", "jumpToTop", "jumpToLeft", "jumpToRight", "jumpToTopLeft",
          "jumpToTopRight", "jumpToBottomLeft", "jumpToBottomRight", "jumpToPercentVertical",
          "jumpToPercentHorizontal", "jumpToPercentBothDirection", "setInnerContainerSize", "getInnerContainerSize",
          "addChild", "removeAllChildren", "removeChild", "getChildren", "onTouchBegan", "onTouchMoved",
          "onTouchEnded", "onTouchCancelled", "onTouchLongClicked", "update", "setBounceEnabled", "isBounceEnabled",
          "setInertiaScrollEnabled", "isInertiaScrollEnabled", "setLayoutType", "getLayoutType", "doLayout",
          "getDescription", "setStartVerticalPosition", "setScrollPosition"},
         {"__UIScrollInterface__"},
         "UILayout"},
        {"UIListViewEx",
         {"create", "setItemModel", "pushBackDefaultItem", "insertDefaultItem", "pushBackCustomItem",
          "insertCustomItem", "removeLastItem", "removeItem", "getItem", "getItems", "getIndex", "setGravity",
          "setItemsMargin", "refreshView", "getCurSelectedIndex", "addEventListenerListViewEx", "setDirection",
          "getDescription"},
         {},
         "UIScrollView"},
        {"UILabelBMFont",
         {"create", "setFntFile", "setText", "getStringValue", "setAnchorPoint", "getContentSize",
          "getVirtualRenderer", "getDescription"},
         {},
         "UIWidget"},
        {"UISlider",
         {"create", "loadBarTexture", "setScale9Enabled", "setCapInsets", "setCapInsetsBarRenderer",
          "setCapInsetProgressBarRebderer", "loadSlidBallTextures", "loadSlidBallTextureNormal",
          "loadSlidBallTexturePressed", "loadSlidBallTextureDisabled", "loadProgressBarTexture", "setPercent",
          "getPercent", "onTouchBegan", "onTouchMoved", "onTouchEnded", "onTouchCancelled", "getContentSize",
          "getVirtualRenderer", "ignoreContentAdaptWithSize", "getDescription", "setBarTexture",
          "setSlidBallTextures", "setSlidBallNormalTexture", "setSlidBallPressedTexture",
          "setSlidBallDisabledTexture", "setProgressBarTexture", "setSlidBallPercent", "setScale9Size",
          "setScale9Enable", "addPercentChangedEvent", "setSlidBallAdjust"},
         {},
         "UIWidget"},
        {"UICheckBox",
         {"create", "loadTextures", "loadTextureBackGround", "loadTextureBackGroundSelected", "loadTextureFrontCross",
          "loadTextureBackGroundDisabled", "loadTextureFrontCrossDisabled", "setSelectedState", "getSelectedState",
          "setAnchorPoint", "setFlipX", "setFlipY", "isFlipX", "isFlipY", "onTouchEnded", "getContentSize",
          "getVirtualRenderer", "getDescription", "setTextures", "setBackGroundTexture",
          "setBackGroundSelectedTexture", "setFrontCrossTexture", "setBackGroundDisabledTexture",
          "setFrontCrossDisabledTexture", "addEventListenerCheckBox"},
         {},
         "UIWidget"},
        {"UICCLabelAtlas", {"create", "setProperty", "setProperty", "updateDisplayedOpacity", "draw"}, {}, "CCLabelAtlas"},
        {"UILabelAtlas",
         {"create", "setProperty", "setStringValue", "getStringValue", "setAnchorPoint", "getContentSize",
          "getVirtualRenderer", "getDescription"},
         {},
         "UIWidget"},
        {"UICCTextField",
         {"onEnter", "create", "onTextFieldAttachWithIME", "onTextFieldDetachWithIME", "onTextFieldInsertText",
          "onTextFieldDeleteBackward", "insertText", "deleteBackward", "openIME", "closeIME", "setMaxLengthEnabled",
          "isMaxLengthEnabled", "setMaxLength", "getMaxLength", "getCharCount", "setPasswordEnabled",
          "isPasswordEnabled", "setPasswordStyleText", "setPasswordText", "setAttachWithIME", "getAttachWithIME",
          "setDetachWithIME", "getDetachWithIME", "setInsertText", "getInsertText", "setDeleteBackward",
          "getDeleteBackward"},
         {"__CCTextFieldDelegate__"},
         "CCTextFieldTTF"},
        {"UITextField",
         {"create", "init", "initRenderer", "setTouchSize", "setText", "setPlaceHolder", "setFontSize", "setFontName",
          "didNotSelectSelf", "getStringValue", "onTouchBegan", "setMaxLengthEnabled", "isMaxLengthEnabled",
          "setMaxLength", "getMaxLength", "setPasswordEnabled", "isPasswordEnabled", "setPasswordStyleText",
          "update", "getAttachWithIME", "setAttachWithIME", "getDetachWithIME", "setDetachWithIME", "getInsertText",
          "setInsertText", "getDeleteBackward", "setDeleteBackward", "addEventListenerTextField",
          "addAttachWithIMEEvent", "addDetachWithIMEEvent", "addInsertTextEvent", "addDeleteBackwardEvent",
          "setAnchorPoint", "setColor", "setOpacity", "setInputType", "getDescription", "setMaxLengthEnable",
          "setPasswordEnable", "getContentSize", "getVirtualRenderer", "attachWithIME", "setBgSpriteVisible"},
         {},
         "UIWidget"},
        {"UIPageView",
         {"create", "addWidgetToPage", "addPage", "insertPage", "removePage", "removePageAtIndex", "removeAllPages",
          "scrollToPage", "getCurPageIndex", "getPages", "getPage", "onTouchBegan", "onTouchMoved", "onTouchEnded",
          "onTouchCancelled", "update", "doLayout", "setLayoutType", "getLayoutType", "getDescription", "getPage",
          "removePage", "removePageAtIndex", "addEventListenerPageView"},
         {"__UIScrollInterface__"},
         "UILayout"},
        {"GUIReader",
         {"shareReader", "purgeGUIReader", "widgetFromJsonFile", "getVersionInteger", "storeFileDesignSize",
          "getFileDesignSize"},
         {},
         "CCObject"},
        {"UIListViewExTwo",
         {"new", "new_local", ".call", "delete", "create", "setItemModel", "setGravity", "setItemsMargin",
          "refreshView", "getCurSelectedIndex", "onEnter", "setDirection", "getDescription", "setCount", "update",
          "setListExTwoListener", "updateIndex", "updateAll", "getItem", "setInitNum", "getInitNum"},
         {},
         "UIScrollView",
         true},
        {"CCAnimationData", {}, {}, "CCObject"},
        {"CCArmature",
         {"create", "syncCamera", "setTimeZoom", "init", "init", "init", "addBone", "getBone", "changeBoneParent",
          "removeBone", "getBoneDic", "boundingBox", "getBoneAtPoint", "visit", "update", "draw",
          "nodeToParentTransform", "updateOffsetPoint", "setBlendFunc", "getBlendFunc", "setAnimation",
          "getAnimation", "getTexureAtlasWithTexture", "setColliderFilter", "addMovementEventLuaCallBack",
          "removeMovementEventLuaCallBack", "addFrameEventLuaCallBack", "removeFrameEventLuaCallBack",
          "removeAllLuaListener"},
         {"__CCBlendProtocol__"},
         "CCNodeRGBA"},
        {"CCArmatureAnimation",
         {"create", "new", "new_local", ".call", "delete", "init", "setSpeedScale", "getSpeedScale",
          "setAnimationInternal", "play", "playByIndex", "gotoAndPlay", "gotoAndPause", "pause", "resume", "stop",
          "getMovementCount", "update", "getCurrentMovementID", "getUserObject", "setUserObject",
          "addMovementEventLuaCallBack", "removeMovementEventLuaCallBack", "addFrameEventLuaCallBack",
          "removeFrameEventLuaCallBack", "removeAllLuaListener"},
         {},
         "CCProcessBase",
         true},
        {"CCRelativeData", {}, {"plistFiles", "armatures", "animations", "textures"}},
        {"CCArmatureData", {}, {}, "CCObject"},
        {"CCArmatureDataManager",
         {"sharedArmatureDataManager", "purge", "init", "addArmatureData", "getArmatureData", "removeArmatureData",
          "addAnimationData", "getAnimationData", "removeAnimationData", "addTextureData", "getTextureData",
          "removeTextureData", "addArmatureFileInfo", "addArmatureFileInfoAsync", "addArmatureFileInfo",
          "addArmatureFileInfoAsync", "removeArmatureFileInfo", "addSpriteFrameFromFile", "isAutoLoadSpriteFile",
          "getArmatureDatas", "getAnimationDatas", "getTextureDatas"},
         {},
         "CCObject"},
        {"CCBone",
         {"create", "create", "new", "new_local", ".call", "delete", "init", "init", "addDisplay", "addDisplay",
          "removeDisplay", "changeDisplayByIndex", "addChildBone", "setParentBone", "getParentBone",
          "removeFromParent", "removeChildBone", "update", "updateDisplayedColor", "updateDisplayedOpacity",
          "setColor", "setOpacity", "updateColor", "updateZOrder", "setZOrder", "getTween", "setTransformDirty",
          "isTransformDirty", "nodeToArmatureTransform", "nodeToWorldTransform", "getDisplayRenderNode",
          "getDisplayRenderNodeType", "getColliderBodyList", "setColliderFilter", "getColliderFilter",
          "getBoneData", "setBoneData", "getArmature", "setArmature", "getChildArmature", "setChildArmature",
          "getDisplayManager", "setDisplayManager", "getIgnoreMovementBoneData", "setIgnoreMovementBoneData",
          "getBlendType", "setBlendType", "getName", "setName"},
         {},
         "CCNodeRGBA",
         true},
        {"CCDataReaderHelper",
         {"sharedDataReaderHelper", "setPositionReadScale", "getPositionReadScale", "purge", "addDataFromFile",
          "addDataFromFileAsync", "addDataAsyncCallBack", "removeConfigFile"},
         {},
         "CCObject"},
        {"CCDisplayManager",
         {"create", "new", "new_local", ".call", "delete", "init", "initDisplayList", "addDisplay", "addDisplay",
          "removeDisplay", "getDecorativeDisplayList", "changeDisplayByIndex", "getDisplayRenderNode",
          "getDisplayRenderNodeType", "getCurrentDisplayIndex", "setCurrentDecorativeDisplay",
          "getCurrentDecorativeDisplay", "getDecorativeDisplayByIndex", "setVisible", "isVisible", "getContentSize",
          "getBoundingBox", "getAnchorPoint", "getAnchorPointInPoints", "containPoint", "containPoint",
          "setForceChangeDisplay", "getForceChangeDisplay"},
         {},
         "CCObject",
         true},
        {"CCDrawNode",
         {"create", "init", "draw", "drawDot", "drawSegment", "drawPolygon", "clear", "getBlendFunc", "setBlendFunc",
          "new", "new_local", ".call", "listenBackToForeground"},
         {},
         "CCNode",
         true},
        {"CCPointList", {"create", "addPoint", "getArray", "getSize"}, {}},
        {"CCClippingNode",
         {"create", "create", "init", "init", "onEnter", "onEnterTransitionDidFinish", "onExitTransitionDidStart",
          "onExit", "visit", "getStencil", "setStencil", "getAlphaThreshold", "setAlphaThreshold", "isInverted",
          "setInverted"},
         {},
         "CCNodeRGBA"},
        {"CCShaderCache",
         {"sharedShaderCache", "purgeSharedShaderCache", "loadDefaultShaders", "reloadDefaultShaders", "programForKey",
          "addProgram"},
         {},
         "CCObject"},
        {"CCLabelTTF",
         {"description", "create", "create", "create", "createWithFontDefinition", "initWithString",
          "initWithString", "initWithString", "initWithStringAndTextDefinition", "setTextDefinition",
          "getTextDefinition", "enableShadow", "disableShadow", "enableStroke", "disableStroke", "setFontFillColor",
          "init", "create", "setString", "getString", "getHorizontalAlignment", "setHorizontalAlignment",
          "getVerticalAlignment", "setVerticalAlignment", "getDimensions", "setDimensions", "getFontSize",
          "setFontSize", "getFontName", "setFontName"},
         {"__CCLabelProtocol__"},
         "CCSprite"},
        {"TcpManager",
         {"GetInstance", "Release", "init", "Clean", "getFirstMsg", "freeFirstMsg", "CreatConnect", "Connect",
          "closeConnect", "sendrun", "recrun", "createthread", "addMsg", "sendMessage", "sendMessage", "isContented",
          "getConnectState"},
         {"errorType"}},
        {"_Inputstream", {}, {}},
        {"_Outputstream", {}, {}},
        {"_byteArray", {}, {}},
        {"kivmsg", {}, {"Version", "m_type", "m_cmd"}},
        {"ZelIO",
         {"creatOutputstream1",
          "creatOutputstream2",
          "writebyte",
          "writeint",
          "writeShort",
          "writebytes",
          "writeString",
          "freeOutputstream",
          "checkmemory",
          "creatInputstream",
          "creatInputstream1",
          "creatInputstream2",
          "readbyte",
          "readbytes",
          "readint",
          "readlong",
          "readshort",
          "readushort",
          "readString",
          "getPos",
          "skip",
          "freeIntputstream"},
         {}},
        {"ZelFileUtils",
         {"getSDPath", "filesRealPaht", "createDirectory", "saveOutputstreamToFile", "loadOutputstreamToFile",
          "getVersionInteger"},
         {}},
        {"GFShaderManager", {"addShaderProgram", "getDepthStencilFormat"}, {}},
        {"PageText",
         {"create", "parse", "parseToSprites", "setWidth", "setStrokeSize", "setStrokeColor", "setHAlignment",
          "setVAlignmen", "setColor", "setFontName", "setFontSize", "getRanderNode"},
         {},
         "CCNode"},
        {"AssetsManager",
         {"getInstance", "init", "close", "setListener", "update", "updateVersioninfo", "DownLoadVersioninfo"},
         {}},
        {"ZelNumLabel", {"create", "addNum", "reset", "draw", "setBlendFunc"}, {}, "CCNodeRGBA"},
        {"PushManager", {"sendLocalNotification", "cancelLocalNotification", "cancelAllLocalNotifications"}, {}},
        {"config", {"getClientVersion", "getChannelCode", "getGamePlamform", "getModel", "getPModel", "getCid"}, {}},
        {"LuaOC",
         {"LuaOCCallFunction_returnString", "LuaOCCallFunction_returnBool", "LuaOCCallFunction_returnInt",
          "LuaOCCallFunction_returnNull", "LuaOCCallFunctionNoParameter_returnString",
          "LuaOCCallFunctionNoParameter_returnBool", "LuaOCCallFunctionNoParameter_returnInt",
          "LuaOCCallFunctionNoParameter_returnNull", "RegisterListener"},
         {}},
        {"LuaParameter",
         {"createString", "createInt", "createBool", "getType", "getIntValue", "getStringValue", "getBoolValue"},
         {},
         "CCObject"},
        {"LuaJava",
         {"CallStaticBooleanMethod_NoParameter", "CallStaticIntMethod_NoParameter",
          "CallStaticStringMethod_NoParameter", "CallStaticVoidMethod_NoParameter", "CallStaticBooleanMethod",
          "CallStaticIntMethod", "CallStaticStringMethod", "CallStaticVoidMethod", "RegisterListener"},
         {}},
    };
    // Builds the expected "class X" sequence from the table rows, while the loop also totals the
    // logged function entries.
    Names order;
    size_t functions = 0;
    for (const Expected& e : expected) {
        order.push_back(std::string("class ") + e.name);
        // ASSERT stops the test before at() could be called on a class that was never registered.
        ASSERT_EQ(classes.count(e.name), 1u) << e.name;
        const RegisteredClass& record = classes.at(e.name);
        EXPECT_EQ(record.base, e.base) << e.name;
        EXPECT_EQ(record.collector, e.collector) << e.name;
        EXPECT_EQ(record.functions, e.functions) << e.name;
        EXPECT_EQ(record.variables, e.variables) << e.name;
        // Sums the logged lists, repeats included. These equal the expected lists whenever the
        // check above passes.
        functions += record.functions.size();
    }
    // Keeps only the class entries from the global sequence, so constants and free functions
    // placed between classes do not disturb the order check.
    Names classOrder;
    for (const std::string& entry : globals)
        if (entry.compare(0, 6, "class ") == 0)
            classOrder.push_back(entry);
    // A class left out, added or moved in the log makes this comparison fail, even when its own
    // record matches.
    EXPECT_EQ(classOrder, order);
    // 902 function entries over all classes, counting every repeated overload.
    EXPECT_EQ(functions, 902u);
    // Four global functions: the Bit_ operations that the next test places between ZelIO and
    // ZelFileUtils.
    EXPECT_EQ(countGlobals("function"), 4u);
}

// Pins where constants and free functions fall in the global sequence. std::search finds each
// expected run as a contiguous block, so the check covers both the entries and their adjacency.
TEST_F(LuaGameRegistrationTest, GlobalFunctionsAndConstantsSitAtTheirPlaces)
{
    // The global sequence around the network classes: the connect states come right before
    // TcpManager, the bit operations between ZelIO and ZelFileUtils, the rich-text node's
    // class right before the updater's constants, the updater's class right after them.
    const Names around = {
        "constant ConnectState_null",
        "constant ConnectState_Connecting",
        "constant ConnectState_ok",
        "constant ConnectState_fail",
        "class TcpManager",
        "class _Inputstream",
        "class _Outputstream",
        "class _byteArray",
        "class kivmsg",
        "class ZelIO",
        "function Bit_MoveBig",
        "function Bit_MoveSmall",
        "function Bit_And",
        "function Bit_Or",
        "class ZelFileUtils",
        "class GFShaderManager",
        "class PageText",
        "constant ASSETSMANAGER_MESSAGE_UPDATE_SUCCEED",
        "constant ASSETSMANAGER_MESSAGE_VERSION_INFO",
        "constant ASSETSMANAGER_MESSAGE_PROGRESS",
        "constant ASSETSMANAGER_MESSAGE_ERROR",
        "constant kCreateFile",
        "constant kNetwork",
        "constant kNoNewVersion",
        "constant kUncompress",
        "class AssetsManager",
    };
    // The run starts with the connect-state constants. The last nodes sequence below ends on
    // ConnectState_null, so these checks chain into one longer ordering.
    auto at = std::search(globals.begin(), globals.end(), around.begin(), around.end());
    // at equals the end iterator only when the whole run is absent as a block.
    EXPECT_NE(at, globals.end()) << "sequence around the network classes not found";
    // The bridges close the module: the typed parameter's codes, then its class and LuaJava.
    const Names tail = {"class LuaOC", "constant Null_value", "constant Int_Value", "constant String_Value",
                        "constant Bool_value", "class LuaParameter", "class LuaJava"};
    // Reverse iterators compare the tail list with the last entries of the global sequence, from
    // the end backwards. This reads as many entries as the tail holds, so the sequence must have
    // at least seven.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), globals.rbegin())) << "the module's last entries";

    // The game's nodes and actions at their places between the constant groups.
    const std::vector<Names> nodes = {
        {"class ZelActionCamera", "class ZelVertexZBy", "class ZelVertexZTo", "constant kCCVerticalTextAlignmentTop"},
        {"constant kCCTextAlignmentRight", "class CCLabelTTFStroke", "class MyGui", "class UILayer",
         "constant BRIGHT_NONE"},
        {"constant TOUCH_EVENT_ALL", "constant SIZE_ABSOLUTE"},
        {"constant POSITION_PERCENT", "class UIWidget", "class UILoadingBar", "constant LAYOUT_COLOR_NONE"},
        {"constant LAYOUT_RELATIVE", "class UILayout", "class UIRectClippingNode", "constant LISTVIEW_DIR_NONE"},
        {"constant LISTVIEW_EVENT_UPDATE_CHILD", "class UIListView", "class UIButton",
         "constant kCCVerticalTextAlignmentTop"},
        {"constant kCCTextAlignmentRight", "class UILabel", "class UIImageView", "constant SCROLLVIEW_DIR_NONE"},
        {"constant SCROLLVIEW_DIR_BOTH", "class UIScrollView", "constant LISTVIEWEX_ONSELECTEDITEM"},
        {"constant LISTVIEW_GRAVITY_CENTER_VERTICAL", "class UIListViewEx", "class UILabelBMFont",
         "constant SLIDER_PERCENTCHANGED", "class UISlider", "constant CHECKBOX_STATE_EVENT_SELECTED",
         "constant CHECKBOX_STATE_EVENT_UNSELECTED", "class UICheckBox", "class UICCLabelAtlas", "class UILabelAtlas",
         "class UICCTextField", "constant TEXTFIELD_EVENT_ATTACH_WITH_IME"},
        {"constant kEditBoxInputModeSingleLine", "class UITextField", "constant PAGEVIEW_EVENT_TURNING"},
        {"class CCDrawNode", "class CCPointList", "class CCClippingNode", "class CCShaderCache", "class CCLabelTTF",
         "constant ConnectState_null"},
        {"constant PAGEVIEW_TOUCHRIGHT", "class UIPageView", "class GUIReader", "class UIListViewExTwo",
         "class CCAnimationData", "class CCArmature", "constant START",
         "constant COMPLETE", "constant LOOP_COMPLETE", "class CCArmatureAnimation", "class CCRelativeData",
         "class CCArmatureData", "class CCArmatureDataManager", "class CCBone", "class CCDataReaderHelper",
         "class CCDisplayManager", "class CCDrawNode"},
        {"class AssetsManager", "class ZelNumLabel", "class PushManager"},
    };
    // Every sequence has at least two entries, so sequence[1] is valid for the failure message. It
    // is usually the first class in the run, though for the TOUCH_EVENT_ALL run it is a constant.
    // Runs share boundary entries: CCDrawNode closes one run and opens another. The alignment
    // constants kCCTextAlignmentRight and kCCVerticalTextAlignmentTop each appear in two runs
    // because they are logged twice.
    for (const Names& sequence : nodes)
        EXPECT_NE(std::search(globals.begin(), globals.end(), sequence.begin(), sequence.end()), globals.end())
            << sequence[1] << " not at its place";

    // countGlobals counts entries, not distinct names, so the twice-registered constants add two
    // each to the 92.
    EXPECT_EQ(countGlobals("constant"), 92u);
    // Fixes both ends of the sequence: Utils first, then ZelActionCamera, and LuaJava last.
    EXPECT_EQ(globals.front(), "class Utils");
    EXPECT_EQ(globals[1], "class ZelActionCamera");
    EXPECT_EQ(globals.back(), "class LuaJava");
    // The alignment group is registered twice; every other name once.
    std::map<std::string, int> seen;
    // Tallies how often each global entry occurs, across classes, functions and constants alike.
    for (const std::string& entry : globals)
        ++seen[entry];
    int twice = 0;
    for (const auto& entry : seen) {
        // No entry may occur three or more times.
        EXPECT_LE(entry.second, 2) << entry.first;
        // Adds 1 for each name seen exactly twice.
        twice += entry.second == 2;
    }
    // Six names occur twice, and the right-alignment constant must be among them.
    EXPECT_EQ(twice, 6);
    EXPECT_EQ(seen["constant kCCTextAlignmentRight"], 2);
}

// Evaluates expressions in the audited state. eval returns each result as text, so numbers come
// back as strings such as "2" and booleans as "true".
TEST_F(LuaGameRegistrationTest, ScriptsSeeTheModule)
{
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    // Covers constant values, widget creation and typing, free functions, the connection
    // singleton, and an engine binding. The clone of a button reports UIWidget, while a new button
    // reports UIButton and describes itself as Button. Bit_And is a global, not a field of ZelIO.
    // GetInstance gives the same object on each call, so == is true.
    const Case cases[] = {
        {"ConnectState_ok", "2"},
        {"Bool_value", "3"},
        {"BRIGHT_NONE", "-1"},
        {"kCCTextAlignmentRight", "2"},
        {"ASSETSMANAGER_MESSAGE_ERROR", "3"},
        {"LISTVIEW_GRAVITY_CENTER_VERTICAL", "5"},
        {"TOUCH_EVENT_ALL", "4"},
        {"LAYOUT_RELATIVE", "3"},
        {"tolua.type(UIButton:create())", "UIButton"},
        {"tolua.type(UIButton:create():clone())", "UIWidget"},
        {"UIButton:create():getDescription()", "Button"},
        {"type(Bit_And)", "function"},
        {"ZelIO.Bit_And", "nil"},
        {"tolua.type(TcpManager:GetInstance())", "TcpManager"},
        {"TcpManager:GetInstance() == TcpManager:GetInstance()", "true"},
        {"TcpManager:init()", "0"},
        {"TcpManager:Clean()", "0"},
        // The engine's registration is still in place beside the game's.
        {"type(CCNode.create)", "function"},
    };
    // Streaming the expression names the case that failed.
    for (const Case& c : cases)
        EXPECT_EQ(eval(L, c.expression), c.expected) << c.expression;
}

// Class tables of the game's classes, its widgets and the armature inherit their bases'
// functions, as game scripts expect (`CCLabelTTFStroke.setPosition(label, x, y)`).
TEST_F(LuaGameRegistrationTest, ClassTablesReachTheirBasesFunctions)
{
    // Each row lists a game class, a base class and a function name from that base. The check
    // expects the function to be reachable through the game class's own table.
    const char* const cases[][3] = {
        {"CCLabelTTFStroke", "CCNode", "setPosition"}, {"ZelNumLabel", "CCNode", "addChild"},
        {"PageText", "CCNode", "setPosition"},         {"UILayer", "CCNode", "addChild"},
        {"UIButton", "UIWidget", "setScale"},          {"UIListView", "UIWidget", "setPosition"},
        {"CCArmature", "CCNode", "setPosition"},       {"CCBone", "CCNode", "addChild"},
        {"CCDrawNode", "CCNode", "setPosition"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(luatest::reachesBaseFunction(L, c[0], c[1], c[2]));
    // Calls the base's setPosition through the class table with an explicit label, then reads back
    // 3 + 4 = 7, which shows the call reached the node.
    EXPECT_EQ(eval(L, "(function() local l = CCLabelTTFStroke:create() "
                      "CCLabelTTFStroke.setPosition(l, 3, 4) return l:getPositionX() + l:getPositionY() end)()"),
              "7");
}

} // namespace
