// Armature operations behind the hand-shaped Lua wrappers. Scripts reach the armature family
// through these where a plain member call could leave a holder with a destroyed or half-built
// object: an armature takes only an animation made for it, display managers a script makes
// keep the bone they were made for, the holders' setters keep what they are given, objects
// from `new` are usable or refuse with a script error, and selectors a script made are never
// called.
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/runtime/CCScheduler.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDataReaderHelper.h"
#include "extensions/armature/CCDecorativeDisplay.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCTween.h"
#include "tolua++.h"

namespace engine {
namespace luabind {

using extension::CCArmature;
using extension::CCArmatureAnimation;
using extension::CCArmatureDataManager;
using extension::CCBone;
using extension::CCDataReaderHelper;
using extension::CCDisplayManager;

// A bone's blend kind as scripts carry it: an opaque four-byte value.
enum CCBlendType : int {};

// Handlers: the function is stored under a new id; an id the list does not take is released.
int armatureAddMovementHandler(CCArmature* self, int handler);
int armatureAddFrameHandler(CCArmature* self, int handler);
int animationAddMovementHandler(CCArmatureAnimation* self, int handler);
int animationAddFrameHandler(CCArmatureAnimation* self, int handler);

// An armature keeps the animation it is given; it always has one (nil is refused), made
// for it (one playing another armature is refused).
void armatureSetAnimation(CCArmature* self, CCArmatureAnimation* animation);

// An animation keeps its armature unless the armature owns it. An animation without one
// (from `new`) refuses to play until init gives it one; an armature's own animation cannot be
// moved to another armature.
CCArmatureAnimation* animationCreate(CCArmature* armature);
bool animationInit(CCArmatureAnimation* self, CCArmature* armature);
void animationSetSpeedScale(CCArmatureAnimation* self, float speedScale);
void animationSetAnimationInternal(CCArmatureAnimation* self, float seconds);
void animationPlay(CCArmatureAnimation* self, const char* movementID, int durationTo, int durationTween, int loop,
                   int tweenEasing);
void animationPlayByIndex(CCArmatureAnimation* self, int index, int durationTo, int durationTween, int loop,
                          int tweenEasing);
void animationGotoAndPlay(CCArmatureAnimation* self, int frameIndex);
void animationGotoAndPause(CCArmatureAnimation* self, int frameIndex);
void animationPause(CCArmatureAnimation* self);
void animationResume(CCArmatureAnimation* self);
void animationStop(CCArmatureAnimation* self);
void animationUpdate(CCArmatureAnimation* self, float dt);

// The asynchronous loaders load in the background; the target and selector are not called.
void managerAddFileInfoAsync(CCArmatureDataManager* self, const char* configFilePath, CCObject* target,
                             SEL_SCHEDULE selector);
void managerAddFileInfoAsync(CCArmatureDataManager* self, const char* imagePath, const char* plistPath,
                             const char* configFilePath, CCObject* target, SEL_SCHEDULE selector);
void readerAddDataFromFileAsync(CCDataReaderHelper* self, const char* imagePath, const char* plistPath,
                                const char* filePath, CCObject* target, SEL_SCHEDULE selector);

// A bone keeps the display manager it is given.
// Copies of the containers the armature family reads as one kind without a check, so no
// script can put another object into them.
CCDictionary* armatureBoneDic(CCArmature* self);
CCDictionary* managerArmatureDatas(CCArmatureDataManager* self);
CCDictionary* managerAnimationDatas(CCArmatureDataManager* self);
CCDictionary* managerTextureDatas(CCArmatureDataManager* self);
CCArray* boneColliderBodies(CCBone* self);
CCArray* displayManagerDecorativeDisplays(CCDisplayManager* self);

// A bone's parent and armature may be named only by the bone or armature that holds it (or
// nil): any other would be left pointing at an object that does not keep the bone.
void boneSetParentBone(CCBone* self, CCBone* parent);
void boneSetArmature(CCBone* self, CCArmature* armature);
void boneSetDisplayManager(CCBone* self, CCDisplayManager* manager);
void boneSetOpacity(CCBone* self, unsigned char opacity);
void boneUpdateDisplayedOpacity(CCBone* self, unsigned char opacity);
extension::DisplayType boneDisplayRenderNodeType(CCBone* self);
CCBlendType boneBlendType(CCBone* self);
void boneSetBlendType(CCBone* self, CCBlendType blendType);
void boneSetName(CCBone* self, const char* name);

// Display managers made by scripts keep their bone; `new` gives one a bone of its own.
CCDisplayManager* displayManagerCreate(CCBone* bone);
bool displayManagerInit(CCDisplayManager* self, CCBone* bone);
extension::DisplayType displayManagerRenderNodeType(CCDisplayManager* self);

} // namespace luabind
} // namespace engine

// The armature's CCBlendProtocol side, as a view that is cleared with the armature.
#define TOLUA_DISABLE_tolua_get_CCArmature___CCBlendProtocol__
int tolua_get_CCArmature___CCBlendProtocol__(lua_State* L);
// A bone's collider filter lives in the detector of its current display: a view cleared with
// that detector.
#define TOLUA_DISABLE_tolua_GameExtensions_CCBone_getColliderFilter00
int tolua_GameExtensions_CCBone_getColliderFilter00(lua_State* L);
// `new`: a bone is initialised (no name), an animation waits for init, a display manager
// gets a bone of its own.
#define TOLUA_DISABLE_tolua_GameExtensions_CCBone_new00
int tolua_GameExtensions_CCBone_new00(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCBone_new00_local
int tolua_GameExtensions_CCBone_new00_local(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCArmatureAnimation_new00
int tolua_GameExtensions_CCArmatureAnimation_new00(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCArmatureAnimation_new00_local
int tolua_GameExtensions_CCArmatureAnimation_new00_local(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCDisplayManager_new00
int tolua_GameExtensions_CCDisplayManager_new00(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCDisplayManager_new00_local
int tolua_GameExtensions_CCDisplayManager_new00_local(lua_State* L);
// Opacities typed "GLubyte" also take numbers.
#define TOLUA_DISABLE_tolua_GameExtensions_CCBone_setOpacity00
int tolua_GameExtensions_CCBone_setOpacity00(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_CCBone_updateDisplayedOpacity00
int tolua_GameExtensions_CCBone_updateDisplayedOpacity00(lua_State* L);
