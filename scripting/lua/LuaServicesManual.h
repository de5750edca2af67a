// Operations that the settings and image bindings call as free functions on their receiver (declared
// `tolua_outside` in services.pkg): image bytes cross the script boundary only as Lua strings
// whose length is known, never as raw addresses. They raise Lua errors, so they run only
// inside a guarded wrapper.
#pragma once

#include "engine/platform/ios/CCUserDefault.h"
#include "engine/render/CCImage.h"
#include "tolua++.h"

namespace engine {
namespace script {
namespace outside {

// Ends the shared settings store; the userdata scripts still hold for it refers to null
// from then on, so using it raises an error instead of reaching freed memory.
void purgeUserDefault(lua_State* L);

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
