// Operations that the image bindings call as free functions on their receiver (declared
// `tolua_outside` in services.pkg): image bytes cross the script boundary only as Lua strings
// whose length is known, never as raw addresses. They raise Lua errors, so they run only
// inside a guarded wrapper.
#pragma once

#include "engine/render/CCImage.h"
#include "tolua++.h"

namespace engine {
namespace script {
namespace outside {

// `data` is the stack index of the bytes: nil gives no data (the image stays empty), a
// string must hold exactly `length` bytes; anything else is refused.
bool initWithImageData(CCImage* self, lua_State* L, int data, int length, int format, int width, int height,
                       int bitsPerComponent);

// The pixel bytes up to the first zero byte, read no further than the pixel buffer; null
// when the image holds no pixels. Valid until the next call.
const char* getData(CCImage* self);

}  // namespace outside
}  // namespace script
}  // namespace engine
