// The engine's Lua registration: every type name first, the tolua module's extras, then
// the generated classes, functions and constants in registration order.
#include "scripting/lua/LuaEngineRegistration.h"

#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaDirectCalls.h"
#include "scripting/lua/LuaToluaFunctions.h"

// Generated from scripting/lua/bindings/engine.pkg.
int tolua_Engine_open(lua_State* tolua_S);

namespace engine {

namespace {

// The class types in registration order, then the ten names that only serve type tests and
// pushes. Declaring them all first lets any class name any other.
const char* const kEngineTypeNames[] = {
    "kmMat4", "ccColor3B", "ccColor4B", "ccColor4F", "ccVertex2F", "ccVertex3F", "ccTex2F", "ccPointSprite",
    "ccQuad2", "ccQuad3", "ccV2F_C4B_T2F", "ccV2F_C4F_T2F", "ccV3F_C4B_T2F", "ccV2F_C4B_T2F_Quad",
    "ccV3F_C4B_T2F_Quad", "ccV2F_C4F_T2F_Quad", "ccBlendFunc", "ccT2F_Quad", "ccAnimationFrameData", "CCObject",
    "CCPoint", "CCSize", "CCRect", "CCArray", "CCDictionary", "CCString", "CCEGLViewProtocol", "CCEGLView",
    "CCRGBAProtocol", "CCFileUtils", "CCAffineTransform", "CCApplication", "CCTouchDispatcher", "CCDirector",
    "CCUserDefault", "CCNotificationCenter", "CCImage", "CCNode", "CCNodeRGBA", "ccTexParams", "CCTexture2D",
    "CCTextureAtlas", "CCTextureCache", "CCRenderTexture", "CCSprite", "CCSpriteBatchNode", "CCSpriteFrame",
    "CCSpriteFrameCache", "CCLayer", "CCLayerRGBA", "CCLayerColor", "CCLayerGradient", "CCLayerMultiplex", "CCScene",
    "CCTransitionScene", "CCTransitionSceneOriented", "CCTransitionRotoZoom", "CCTransitionJumpZoom",
    "CCTransitionMoveInL", "CCTransitionMoveInR", "CCTransitionMoveInT", "CCTransitionMoveInB",
    "CCTransitionSlideInL", "CCTransitionSlideInR", "CCTransitionSlideInB", "CCTransitionSlideInT",
    "CCTransitionShrinkGrow", "CCTransitionFlipX", "CCTransitionFlipY", "CCTransitionFlipAngular",
    "CCTransitionZoomFlipX", "CCTransitionZoomFlipY", "CCTransitionZoomFlipAngular", "CCTransitionFade",
    "CCTransitionCrossFade", "CCTransitionTurnOffTiles", "CCTransitionSplitCols", "CCTransitionSplitRows",
    "CCTransitionFadeTR", "CCTransitionFadeBL", "CCTransitionFadeUp", "CCTransitionFadeDown",
    "CCTransitionProgressRadialCCW", "CCTransitionProgressRadialCW", "CCTransitionPageTurn", "CCTransitionProgress",
    "CCTransitionProgressHorizontal", "CCTransitionProgressVertical", "CCTransitionProgressInOut",
    "CCTransitionProgressOutIn", "CCTimer", "CCScheduler", "CCAction", "CCFiniteTimeAction", "CCActionInterval",
    "CCSpeed", "CCFollow", "CCSequence", "CCRepeat", "CCRepeatForever", "CCSpawn", "CCRotateTo", "CCRotateBy",
    "CCMoveTo", "CCMoveBy", "CCSkewTo", "CCSkewBy", "CCJumpBy", "CCJumpTo", "ccBezierConfig", "CCBezierBy",
    "CCBezierTo", "CCScaleTo", "CCScaleBy", "CCBlink", "CCFadeIn", "CCFadeOut", "CCFadeTo", "CCTintTo", "CCTintBy",
    "CCDelayTime", "CCReverseTime", "CCAnimate", "CCTargetedAction", "CCActionInstant", "CCShow", "CCHide",
    "CCToggleVisibility", "CCFlipX", "CCFlipY", "CCPlace", "CCCallFunc", "CCCallFuncN", "CCActionCamera",
    "CCOrbitCamera", "CCPointArray", "CCCardinalSplineTo", "CCCardinalSplineBy", "CCCatmullRomTo", "CCCatmullRomBy",
    "CCActionEase", "CCEaseRateAction", "CCEaseIn", "CCEaseOut", "CCEaseInOut", "CCEaseExponentialIn",
    "CCEaseExponentialOut", "CCEaseExponentialInOut", "CCEaseSineIn", "CCEaseSineOut", "CCEaseSineInOut",
    "CCEaseElastic", "CCEaseElasticIn", "CCEaseElasticOut", "CCEaseElasticInOut", "CCEaseBounce", "CCEaseBounceIn",
    "CCEaseBounceOut", "CCEaseBounceInOut", "CCEaseBackIn", "CCEaseBackOut", "CCEaseBackInOut", "CCGridAction",
    "CCAccelDeccelAmplitude", "CCGrid3DAction", "CCTiledGrid3DAction", "CCAccelAmplitude", "CCDeccelAmplitude",
    "CCStopGrid", "CCReuseGrid", "CCWaves3D", "CCFlipX3D", "CCFlipY3D", "CCLens3D", "CCRipple3D", "CCShaky3D",
    "CCLiquid", "CCWaves", "CCTwirl", "CCPageTurn3D", "CCProgressTo", "CCProgressFromTo", "CCShakyTiles3D",
    "CCShatteredTiles3D", "CCShuffleTiles", "CCFadeOutTRTiles", "CCFadeOutBLTiles", "CCFadeOutUpTiles",
    "CCFadeOutDownTiles", "CCTurnOffTiles", "CCWavesTiles3D", "CCJumpTiles3D", "CCSplitRows", "CCSplitCols",
    "CCActionManager", "CCMotionStreak", "CCAnimationFrame", "CCAnimation", "CCAnimationCache", "CCAtlasNode",
    "CCCamera", "CCLabelAtlas", "CCLabelBMFont", "CCLabelTTF", "CCMenu", "CCMenuItem", "CCMenuItemLabel",
    "CCMenuItemAtlasFont", "CCMenuItemFont", "CCMenuItemSprite", "CCMenuItemImage", "CCMenuItemToggle",
    "CCParallaxNode", "CCParticleSystem", "CCParticleSystemQuad", "CCParticleFire", "CCParticleFireworks",
    "CCParticleSun", "CCParticleGalaxy", "CCParticleFlower", "CCParticleMeteor", "CCParticleSpiral",
    "CCParticleExplosion", "CCParticleSmoke", "CCParticleSnow", "CCParticleRain", "CCParticleBatchNode",
    "CCProgressTimer", "CCTextFieldTTF", "CCTileMapAtlas", "CCTMXLayer", "CCTMXObjectGroup", "CCTMXTiledMap",
    "CCTMXLayerInfo", "CCTMXTilesetInfo", "CCTMXMapInfo", "CCTouch", "CCEvent", "CCSet", "SimpleAudioEngine",
    "CCScale9Sprite", "CCControl", "CCControlButton", "CCControlSlider", "CCControlColourPicker", "CCControlSwitch",
    "CCControlPotentiometer", "CCControlStepper", "CCEditBox", "CCInteger", "CCScrollView", "CCTableViewCell",
    "CCTableView", "CCControlSaturationBrightnessPicker", "CCControlHuePicker", "std::vector<CCPoint*>",
    "CCTextureProtocol", "Tile", "CCGLProgram", "CCGridBase", "EGLTouchDelegate", "SEL_CCControlHandler",
    "tCCParticle",
};

}  // namespace

// The count comes from the array's size, so it follows every edit to the list. It includes the ten
// names used only for type tests and pushes. Example: adding one class name to kEngineTypeNames
// raises the result by one with no other change.
int engineTypeNameCount() { return static_cast<int>(sizeof kEngineTypeNames / sizeof kEngineTypeNames[0]); }

// The order of these steps matters. Each type name is declared before any generated class
// registers, and the direct calls are installed only after the class tables and their wrappers
// exist. The function returns 1 whether or not the optional direct calls were installed.
int registerEngineLuaModule(lua_State* L) {
    tolua_open(L);
    // All names are declared in one pass before tolua_Engine_open runs. This lets a class
    // registered early name a base class or member type that appears later in the list, such as
    // CCNode naming CCTexture2D.
    for (const char* type : kEngineTypeNames) script::regUsertype(L, type);
    // This runs after the declarations and before the generated registration, so what it adds is
    // in place before any class table is filled.
    script::installToluaFunctions(L);
    tolua_Engine_open(L);
    // This must come last. pushEntry looks up each class table by name and needs the method there
    // to still be the generated C function. If it ran earlier, the class table would be missing
    // and the entry would be skipped silently. If ffi or jit cannot be required, or the builder
    // chunk fails to load or run, the class tables keep their wrappers.
    script::installDirectCalls(L);
    return 1;
}

}  // namespace engine
