// The settings, notification centre and image bindings' free functions (see
// LuaServicesManual.h).
#include "scripting/lua/LuaServicesManual.h"

#include <cstring>
#include <string>

#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace script {
namespace outside {

void purgeUserDefault(lua_State* L)
{
    // The pointer is taken before the purge so that the userdata holding it can still be found
    // afterwards.
    CCUserDefault* store = CCUserDefault::sharedUserDefault();
    CCUserDefault::purgeSharedUserDefault();
    toluafix_disarm_plain(L, store, "CCUserDefault");
}

namespace {

// Index of the target in the notification centre's calls (the centre is at 1).
constexpr int kTargetIndex = 2;

bool destroyedTarget(lua_State* L, CCObject* target)
{
    // A null target alone is not enough: the call counts as destroyed only when the value at index
    // 2 is a destroyed object. A plain nil still reaches the centre as the target-less form.
    return target == nullptr && isDestroyedObject(L, kTargetIndex);
}

} // namespace

void registerScriptObserver(CCNotificationCenter* self, lua_State* L, CCObject* target, int handler, const char* name)
{
    if (destroyedTarget(L, target)) {
        // The centre receives the handler together with the reason, so it is the centre that
        // reports the refusal and lets the handler go.
        self->refuseScriptObserver(handler, name, "its target was destroyed");
        return;
    }
    self->registerScriptObserver(target, handler, name);
}

void unregisterScriptObserver(CCNotificationCenter* self, lua_State* L, CCObject* target, const char* name)
{
    if (!destroyedTarget(L, target))
        self->unregisterScriptObserver(target, name);
}

int removeAllObservers(CCNotificationCenter* self, lua_State* L, CCObject* target)
{
    // For a destroyed target, zero observers removed is reported.
    return destroyedTarget(L, target) ? 0 : self->removeAllObservers(target);
}

bool initWithImageData(CCImage* self, lua_State* L, int data, int length, int format, int width, int height,
                       int bitsPerComponent)
{
    const void* bytes = nullptr;
    if (lua_type(L, data) == LUA_TSTRING) {
        size_t size = 0;
        bytes = lua_tolstring(L, data, &size);
        // A negative length is refused before the cast to size_t. For example, a 10-byte string
        // given with length 12 raises "holds 10 bytes, not the 12 given".
        if (length < 0 || static_cast<size_t>(length) != size)
            raiseText("initWithImageData: the data holds %zu bytes, not the %d given", size, length);
    } else if (!lua_isnil(L, data)) {
        raiseText("initWithImageData: image data must be a string or nil, not %s", luaL_typename(L, data));
    }
    // The string's bytes are passed without copying; they remain valid because the string is still
    // on the stack during this call.
    return self->initWithImageData(const_cast<void*>(bytes), length, static_cast<CCImage::EImageFormat>(format), width,
                                   height, bitsPerComponent);
}

const char* getData(CCImage* self)
{
    // The buffer is static, so the returned pointer outlives the call and is overwritten by the
    // next one.
    static std::string bytes;
    const unsigned char* pixels = self->getData();
    if (!pixels)
        return nullptr;
    // Pixels are 8-bit RGBA.
    const size_t size = static_cast<size_t>(self->getWidth()) * self->getHeight() * 4;
    // strnlen stops at the first zero byte, so pixels starting 255 0 give a one-byte string.
    bytes.assign(reinterpret_cast<const char*>(pixels), strnlen(reinterpret_cast<const char*>(pixels), size));
    return bytes.c_str();
}

} // namespace outside
} // namespace script
} // namespace engine
