// Operations that the settings, notification centre and image bindings call as free
// functions on their receiver (declared `tolua_outside` in services.pkg): image bytes cross
// the script boundary only as Lua strings whose length is known, never as raw addresses, and
// a destroyed target is told from nil. They raise Lua errors, so they run only inside a
// guarded wrapper.
#pragma once

#include "engine/base/CCNotificationCenter.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "engine/render/CCImage.h"
#include "tolua++.h"

namespace engine {
namespace script {
namespace outside {

// Ends the shared settings store; the userdata scripts still hold for it refers to null
// from then on, so using it raises an error instead of reaching freed memory.
void purgeUserDefault(lua_State* L);

// The notification centre's calls that take a target, with the target at index 2: a target
// the script gives that was destroyed reaches them as null, which is the target-less form.
// Registering with it is refused (one line, and the handler released); unregistering and
// removing do nothing, as its observers ended with it.
void registerScriptObserver(CCNotificationCenter* self, lua_State* L, CCObject* target, int handler, const char* name);
void unregisterScriptObserver(CCNotificationCenter* self, lua_State* L, CCObject* target, const char* name);
int removeAllObservers(CCNotificationCenter* self, lua_State* L, CCObject* target);

// `data` is the stack index of the bytes: nil gives no data (the image stays empty), a
// string must hold exactly `length` bytes; anything else is refused.
bool initWithImageData(CCImage* self, lua_State* L, int data, int length, int format, int width, int height,
                       int bitsPerComponent);

// The pixel bytes up to the first zero byte, read no further than the pixel buffer; null
// when the image holds no pixels. Valid until the next call.
const char* getData(CCImage* self);

} // namespace outside
} // namespace script
} // namespace engine
