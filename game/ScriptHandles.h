// ScriptHandles: which game blocks (byte streams, byte arrays, the received record) scripts
// may still use. The game's wrappers record a block when they hand it to Lua, check it on
// every use and release it when a wrapper frees or consumes it; releasing also makes each
// userdata that Lua still holds for the block refer to null, so a freed block is never
// touched again and a new block at the same address gets a userdata of its own.
// Main thread only.
#pragma once

#include "tolua++.h"

namespace gamelua {

enum class HandleKind { OutputStream, InputStream, ByteArray, Message };

class ScriptHandles
{
  public:
    // Records a block handed to scripts (null is ignored) and returns it.
    template <class T> static T* adopt(T* block, HandleKind kind)
    {
        adoptBlock(block, kind);
        return block;
    }

    // The block when scripts may use it as `kind`; otherwise (nil, freed, consumed or of
    // another kind) raises a Lua error naming `function`. Only inside a guarded wrapper.
    template <class T> static T* require(T* block, HandleKind kind, const char* function)
    {
        requireBlock(block, kind, function);
        return block;
    }

    static bool isLive(const void* block, HandleKind kind);

    // Forgets the block; every userdata scripts hold for it refers to null from now on.
    static void release(lua_State* L, const void* block);
    // Releases every block of one kind.
    static void releaseAll(lua_State* L, HandleKind kind);

  private:
    static void adoptBlock(const void* block, HandleKind kind);
    static void requireBlock(const void* block, HandleKind kind, const char* function);
};

} // namespace gamelua
