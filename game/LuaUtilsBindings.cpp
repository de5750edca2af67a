// Checked forms of the stream-file helpers (see LuaUtilsBindings.h), and config's device fact.
#include "game/LuaUtilsBindings.h"

#include "game/DeviceHelpers.h"
#include "game/ScriptHandles.h"
#include "game/ZelFileUtils.h"
#include "game/ZelIO.h"
#include "game/config.h"
#include "scripting/lua/LuaBindingSupport.h"

// The cid is whatever getMacAddress answers.
std::string config::getCid()
{
    return getMacAddress();
}

namespace gamelua {

void saveOutputstreamToFile(lua_State* L, const char* path, _Outputstream* stream)
{
    // The stream must be a live handle the bindings handed out; anything else raises before any
    // file is touched.
    ScriptHandles::require(stream, HandleKind::OutputStream, "saveOutputstreamToFile");
    if (!path)
        engine::script::raiseText("nil path in function 'saveOutputstreamToFile'");
    // Only the first `position` bytes are saved, the ones written so far.
    ZelFileUtils::saveBytes(path, stream->data, static_cast<size_t>(stream->position));
    // The handle is dropped from the table before the stream is freed, so a script holding it can
    // no longer pass it in.
    ScriptHandles::release(L, stream);
    ZelIO::freeOutputstream(stream);
}

_Inputstream* loadOutputstreamToFile(lua_State*, const char* path)
{
    if (!path)
        engine::script::raiseText("nil path in function 'loadOutputstreamToFile'");
    std::string bytes;
    // An unreadable file yields null without raising.
    if (!ZelFileUtils::loadBytes(path, &bytes))
        return nullptr;
    _Inputstream* stream =
        ZelIO::creatInputstream1(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // Registering the new stream lets later calls accept it as a live input stream.
    return ScriptHandles::adopt(stream, HandleKind::InputStream);
}

} // namespace gamelua
