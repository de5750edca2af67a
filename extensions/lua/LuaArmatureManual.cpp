// Armature operations behind the hand-shaped Lua wrappers (see LuaArmatureManual.h).
#include "extensions/lua/LuaArmatureManual.h"

#include <cstdio>

#include "engine/runtime/CCScriptSupport.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaKeptArrays.h"
#include "scripting/lua/LuaObjectOwnership.h"

namespace engine {
namespace luabind {

namespace {

// An animation made by a script: one from `new` has no armature until init gives it one, and
// init may give it another while no armature owns it.
class ScriptArmatureAnimation : public CCArmatureAnimation
{
  public:
    // Called by animationCreate and animationInit. The flag is set whatever the base init returns,
    // so hasArmature reports that init has run, not that it succeeded.
    bool init(CCArmature* armature) override
    {
        m_initialised = true;
        return CCArmatureAnimation::init(armature);
    }
    // False only for an animation from `new` that has not yet been through init. requireArmature
    // checks this before every play-style call.
    bool hasArmature() const { return m_initialised; }

  private:
    // Starts false because makeAnimation builds the object without calling init.
    bool m_initialised = false;
};

// A display manager made by a script: it keeps its bone.
class ScriptDisplayManager : public CCDisplayManager
{
  public:
    // Releases the bone taken in init, so the manager's hold on it ends with the manager.
    ~ScriptDisplayManager() override
    {
        if (m_kept)
            m_kept->release();
    }
    // The new bone is retained before the old one is released. If init runs again with the same
    // bone, its count never drops to zero between the two steps.
    bool init(CCBone* bone) override
    {
        bone->retain();
        if (m_kept)
            m_kept->release();
        m_kept = bone;
        return CCDisplayManager::init(bone);
    }

  private:
    // The bone this manager holds a reference to, or null before the first init.
    CCBone* m_kept = nullptr;
};

// Only script-made animations are checked. An animation the engine made passes through, because
// the dynamic_cast gives null for it.
void requireArmature(CCArmatureAnimation* self, const char* operation)
{
    auto* scripted = dynamic_cast<ScriptArmatureAnimation*>(self);
    if (scripted && !scripted->hasArmature())
        script::raiseText("%s: the animation has no armature yet; call init with one", operation);
}

// The list did not take the id: its function is released at once.
int keepOrRelease(int handler, int added)
{
    // An id of 0 means no function was given, so there is nothing to release.
    if (added == 0 && handler != 0)
        if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine())
            engine->releaseHandler(handler);
    // The list's answer is returned as it stands, so the script sees 0 when its handler was
    // refused.
    return added;
}

// Pushes the result of `new` (its checks made by the caller), as the generated constructors do.
int pushNew(lua_State* L, CCObject* made, const char* type, bool local)
{
    // The _local constructors register the value for garbage collection, so Lua's collector owns
    // it; the plain constructors pass it to adoptNew instead.
    script::pushResult(L, made, type);
    if (local) {
        tolua_register_gc(L, lua_gettop(L));
    } else {
        script::adoptNew(L, made);
    }
    return 1;
}

// Argument 1 must be the class table itself (`Class:new()`), and nothing may follow it. `make`
// builds the object only after those checks.
template <class Make> int newObject(lua_State* L, const char* type, bool local, Make make)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err) || !tolua_isnoobj(L, 2, &err))
        script::raiseError(L, "#ferror in function 'new'.", &err);
    return pushNew(L, make(), type, local);
}

CCBone* makeBone()
{
    // Not autoreleased: the one reference from `new` is the one pushNew hands to Lua.
    auto* bone = new CCBone();
    bone->init();
    return bone;
}

CCDisplayManager* makeDisplayManager()
{
    // CCBone::create returns an autoreleased bone. The manager's init retains it, so the bone
    // outlives the autorelease pool as long as the manager does.
    auto* manager = new ScriptDisplayManager();
    manager->init(CCBone::create());
    return manager;
}

CCArmatureAnimation* makeAnimation()
{
    // No init here, so the animation has no armature and refuses every play-style call until
    // animationInit gives it one.
    return new ScriptArmatureAnimation();
}

} // namespace

int armatureAddMovementHandler(CCArmature* self, int handler)
{
    // Each of these four goes through keepOrRelease, so a refused id's Lua function is released
    // rather than left registered.
    return keepOrRelease(handler, self->addMovementEventLuaCallBack(handler));
}

int armatureAddFrameHandler(CCArmature* self, int handler)
{
    return keepOrRelease(handler, self->addFrameEventLuaCallBack(handler));
}

int animationAddMovementHandler(CCArmatureAnimation* self, int handler)
{
    return keepOrRelease(handler, self->addMovementEventLuaCallBack(handler));
}

int animationAddFrameHandler(CCArmatureAnimation* self, int handler)
{
    return keepOrRelease(handler, self->addFrameEventLuaCallBack(handler));
}

void armatureSetAnimation(CCArmature* self, CCArmatureAnimation* animation)
{
    if (!animation)
        script::raiseText("setAnimation: an armature needs an animation");
    // An animation from `new` that has not been through init is refused here, before its armature
    // is compared.
    requireArmature(animation, "setAnimation");
    // For example, an animation created for armature A and passed to B's setAnimation is refused.
    // Only animationCreate(B) or init with B makes one that B accepts.
    if (animation->getArmature() != self)
        script::raiseText("setAnimation: the animation plays another armature; make one for this armature");
    self->setAnimation(animation);
}

CCArmatureAnimation* animationCreate(CCArmature* armature)
{
    // A nil armature gives nil back instead of a script error.
    if (!armature)
        return nullptr;
    auto* animation = new ScriptArmatureAnimation();
    animation->init(armature);
    // Autoreleased like other create functions, so the caller gets no reference it must release.
    animation->autorelease();
    return animation;
}

bool animationInit(CCArmatureAnimation* self, CCArmature* armature)
{
    if (!armature)
        script::raiseText("init: an animation needs an armature");
    CCArmature* owner = self->getArmature();
    // Two cases are refused: an animation the engine made, and a script-made one that its armature
    // currently uses as its animation. A script-made animation that no armature owns may be given
    // a different armature.
    if (!dynamic_cast<ScriptArmatureAnimation*>(self) || (owner && owner->getAnimation() == self))
        script::raiseText("init: an armature's own animation stays with its armature");
    return self->init(armature);
}

void animationSetSpeedScale(CCArmatureAnimation* self, float speedScale)
{
    requireArmature(self, "setSpeedScale");
    self->setSpeedScale(speedScale);
}

void animationSetAnimationInternal(CCArmatureAnimation* self, float seconds)
{
    requireArmature(self, "setAnimationInternal");
    self->setAnimationInternal(seconds);
}

void animationPlay(CCArmatureAnimation* self, const char* movementID, int durationTo, int durationTween, int loop,
                   int tweenEasing)
{
    requireArmature(self, "play");
    // A nil movement id is passed as an empty string.
    self->play(movementID ? movementID : "", durationTo, durationTween, loop, tweenEasing);
}

void animationPlayByIndex(CCArmatureAnimation* self, int index, int durationTo, int durationTween, int loop,
                          int tweenEasing)
{
    requireArmature(self, "playByIndex");
    self->playByIndex(index, durationTo, durationTween, loop, tweenEasing);
}

void animationGotoAndPlay(CCArmatureAnimation* self, int frameIndex)
{
    requireArmature(self, "gotoAndPlay");
    self->gotoAndPlay(frameIndex);
}

void animationGotoAndPause(CCArmatureAnimation* self, int frameIndex)
{
    requireArmature(self, "gotoAndPause");
    self->gotoAndPause(frameIndex);
}

void animationPause(CCArmatureAnimation* self)
{
    requireArmature(self, "pause");
    self->pause();
}

void animationResume(CCArmatureAnimation* self)
{
    requireArmature(self, "resume");
    self->resume();
}

void animationStop(CCArmatureAnimation* self)
{
    requireArmature(self, "stop");
    self->stop();
}

void animationUpdate(CCArmatureAnimation* self, float dt)
{
    requireArmature(self, "update");
    self->update(dt);
}

void managerAddFileInfoAsync(CCArmatureDataManager* self, const char* configFilePath, CCObject*, SEL_SCHEDULE)
{
    // The target and selector are dropped and nullptr is passed in their place, as in the two
    // overloads below.
    self->addArmatureFileInfoAsync(configFilePath, nullptr, nullptr);
}

void managerAddFileInfoAsync(CCArmatureDataManager* self, const char* imagePath, const char* plistPath,
                             const char* configFilePath, CCObject*, SEL_SCHEDULE)
{
    self->addArmatureFileInfoAsync(imagePath, plistPath, configFilePath, nullptr, nullptr);
}

void readerAddDataFromFileAsync(CCDataReaderHelper* self, const char* imagePath, const char* plistPath,
                                const char* filePath, CCObject*, SEL_SCHEDULE)
{
    self->addDataFromFileAsync(imagePath, plistPath, filePath, nullptr, nullptr);
}

CCDictionary* armatureBoneDic(CCArmature* self)
{
    // Each of these getters returns copyOfKept of the container rather than the live container the
    // armature family reads.
    return copyOfKept(self->getBoneDic());
}
CCDictionary* managerArmatureDatas(CCArmatureDataManager* self)
{
    return copyOfKept(self->getArmatureDatas());
}
CCDictionary* managerAnimationDatas(CCArmatureDataManager* self)
{
    return copyOfKept(self->getAnimationDatas());
}
CCDictionary* managerTextureDatas(CCArmatureDataManager* self)
{
    return copyOfKept(self->getTextureDatas());
}
CCArray* boneColliderBodies(CCBone* self)
{
    return copyOfKept(self->getColliderBodyList());
}
CCArray* displayManagerDecorativeDisplays(CCDisplayManager* self)
{
    return copyOfKept(self->getDecorativeDisplayList());
}

void boneSetParentBone(CCBone* self, CCBone* parent)
{
    // Adding goes through the parent: the parent's child list must already hold this bone, e.g.
    // after parent:addChildBone(bone). A nil parent always passes.
    if (parent && !(parent->getChildBones() && parent->getChildBones()->containsObject(self)))
        script::raiseText("setParentBone: the bone is not a child of the given bone; use addChildBone");
    self->setParentBone(parent);
}

void boneSetArmature(CCBone* self, CCArmature* armature)
{
    // Lookup is by the bone's name. Another bone registered under the same name makes the result
    // differ from self, so this bone is refused.
    if (armature && armature->getBone(self->getName().c_str()) != self)
        script::raiseText("setArmature: the armature does not hold the bone; use addBone");
    self->setArmature(armature);
}

void boneSetDisplayManager(CCBone* self, CCDisplayManager* manager)
{
    // Nil is refused, so a bone never has its display manager cleared from a script.
    if (!manager)
        script::raiseText("setDisplayManager: a bone needs a display manager");
    self->setDisplayManager(manager);
}

void boneSetOpacity(CCBone* self, unsigned char opacity)
{
    self->setOpacity(opacity);
}

void boneUpdateDisplayedOpacity(CCBone* self, unsigned char opacity)
{
    self->updateDisplayedOpacity(opacity);
}

extension::DisplayType boneDisplayRenderNodeType(CCBone* self)
{
    // The engine returns the type as an integer; it is cast to the script-side enum without a
    // range check.
    return static_cast<extension::DisplayType>(self->getDisplayRenderNodeType());
}

CCBlendType boneBlendType(CCBone* self)
{
    // CCBlendType is an empty enum over int, so any value the engine returns passes through
    // unchanged.
    return static_cast<CCBlendType>(self->getBlendType());
}

void boneSetBlendType(CCBone* self, CCBlendType blendType)
{
    self->setBlendType(blendType);
}

void boneSetName(CCBone* self, const char* name)
{
    self->setName(name ? name : "");
}

CCDisplayManager* displayManagerCreate(CCBone* bone)
{
    if (!bone)
        return nullptr;
    // Built as a ScriptDisplayManager, so it keeps `bone` and displayManagerInit will still accept
    // it later.
    auto* manager = new ScriptDisplayManager();
    manager->init(bone);
    manager->autorelease();
    return manager;
}

bool displayManagerInit(CCDisplayManager* self, CCBone* bone)
{
    if (!bone)
        script::raiseText("init: a display manager needs a bone");
    // Only managers made by scripts can be given another bone. A manager the engine made for a
    // bone cannot be moved.
    if (!dynamic_cast<ScriptDisplayManager*>(self))
        script::raiseText("init: a bone's display manager stays with its bone");
    return self->init(bone);
}

extension::DisplayType displayManagerRenderNodeType(CCDisplayManager* self)
{
    return static_cast<extension::DisplayType>(self->getDisplayRenderNodeType());
}

} // namespace luabind
} // namespace engine

using namespace engine;
using namespace engine::luabind;

int tolua_get_CCArmature___CCBlendProtocol__(lua_State* L)
{
    // `handed` filters the raw pointer before use; a null result raises the 'invalid self' error
    // below.
    auto* self = engine::script::handed(static_cast<CCArmature*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        script::raiseError(L, "invalid 'self' in accessing variable '__CCBlendProtocol__'", nullptr);
    // The last argument ties the view to the armature, as the header describes.
    script::pushViewOfObject(L, static_cast<CCBlendProtocol*>(self), "CCBlendProtocol", self);
    return 1;
}

int tolua_GameExtensions_CCBone_getColliderFilter00(lua_State* L)
{
    tolua_Error err;
    if (!script::isUsertypeLiteral(L, 1, "CCBone", 0, &err) || !script::isNoObjArg(L, 2, &err))
        script::raiseError(L, "#ferror in function 'getColliderFilter'.", &err);
    auto* self = script::handed(static_cast<CCBone*>(script::toSelf(L)));
    if (!self)
        script::raiseError(L, "invalid 'self' in function 'getColliderFilter'", nullptr);
    // The filter is read through the current decorative display. Nil is returned when there is no
    // display or the display has no detector.
    extension::CCDecorativeDisplay* display = self->getDisplayManager()->getCurrentDecorativeDisplay();
    extension::CCColliderDetector* detector = display ? display->getColliderDetector() : nullptr;
    if (!detector) {
        lua_pushnil(L);
        return 1;
    }
    // Scripts never get the detector itself: binding it lets its destruction clear the view.
    script::pushObject(L, detector, detector, "CCObject");
    lua_pop(L, 1);
    script::pushViewOfObject(L, detector->getColliderFilter(), "CCColliderFilter", detector);
    return 1;
}

namespace {

// An opacity as a "GLubyte" value or as a number (its low eight bits).
int boneOpacityCall(lua_State* L, const char* name, void (*apply)(CCBone*, unsigned char))
{
    tolua_Error err;
    // Nil is checked first, so a nil second argument is never taken as a GLubyte value. It must
    // then pass the number test to be accepted.
    const bool asValue = !tolua_isvaluenil(L, 2, &err) && tolua_isusertype(L, 2, "GLubyte", 0, &err);
    if (!tolua_isusertype(L, 1, "CCBone", 0, &err) || !(asValue || tolua_isnumber(L, 2, 0, &err)) ||
        !tolua_isnoobj(L, 3, &err)) {
        // The buffer has static storage rather than stack storage, so the text stays valid however
        // raiseError leaves this frame. 64 bytes hold the longest message: "invalid 'self' in
        // function 'updateDisplayedOpacity'" needs 52 with its terminator.
        static thread_local char message[64];
        std::snprintf(message, sizeof message, "#ferror in function '%s'.", name);
        script::raiseError(L, message, &err);
    }
    auto* self = engine::script::handed(static_cast<CCBone*>(tolua_tousertype(L, 1, nullptr)));
    if (!self) {
        static thread_local char message[64];
        std::snprintf(message, sizeof message, "invalid 'self' in function '%s'", name);
        script::raiseError(L, message, nullptr);
    }
    // A GLubyte value is read as the byte its userdata points to; a plain number is narrowed by
    // narrowNumber.
    const unsigned char opacity = asValue ? *static_cast<unsigned char*>(tolua_tousertype(L, 2, nullptr))
                                          : script::narrowNumber<unsigned char>(lua_tonumber(L, 2));
    apply(self, opacity);
    return 0;
}

} // namespace

int tolua_GameExtensions_CCBone_setOpacity00(lua_State* L)
{
    return boneOpacityCall(L, "setOpacity", boneSetOpacity);
}

int tolua_GameExtensions_CCBone_updateDisplayedOpacity00(lua_State* L)
{
    return boneOpacityCall(L, "updateDisplayedOpacity", boneUpdateDisplayedOpacity);
}

int tolua_GameExtensions_CCBone_new00(lua_State* L)
{
    // Each pair differs only in `local`: false for new00, true for new00_local.
    return newObject(L, "CCBone", false, makeBone);
}
int tolua_GameExtensions_CCBone_new00_local(lua_State* L)
{
    return newObject(L, "CCBone", true, makeBone);
}
int tolua_GameExtensions_CCArmatureAnimation_new00(lua_State* L)
{
    return newObject(L, "CCArmatureAnimation", false, makeAnimation);
}
int tolua_GameExtensions_CCArmatureAnimation_new00_local(lua_State* L)
{
    return newObject(L, "CCArmatureAnimation", true, makeAnimation);
}
int tolua_GameExtensions_CCDisplayManager_new00(lua_State* L)
{
    return newObject(L, "CCDisplayManager", false, makeDisplayManager);
}
int tolua_GameExtensions_CCDisplayManager_new00_local(lua_State* L)
{
    return newObject(L, "CCDisplayManager", true, makeDisplayManager);
}
