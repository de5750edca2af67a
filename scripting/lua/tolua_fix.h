// The reference maps that carry engine objects and Lua functions across the script
// boundary as integers: object script ids (address and first Lua type name), handler ids of
// stored Lua functions, and the retained function ids of the platform-class bridge.
// Every table lives in the Lua registry; everything here runs on the main thread.
#pragma once

#include "tolua++.h"

// Creates the three "toluafix_refid_" registry tables, replacing any that exist.
void toluafix_open_maps(lua_State* L);

// Pushes an engine object under `type`. On the first push (*scriptId == 0) sets the script id
// to `uniqueId` and records address and type name under it. A negative script id marks an
// object destroyed for scripts: it is pushed as a userdata of `type` that refers to nothing.
// Pushes nil and returns -1 for a null object or id field, else returns 0.
int toluafix_push_object(lua_State* L, int uniqueId, int* scriptId, void* ptr, const char* type);

// Pushes a userdata of `type` as a destroyed object's are left: it refers to null, has no
// fields of its own, and no address cache knows it.
void toluafix_push_destroyed(lua_State* L, const char* type);

// Forgets the object recorded under `scriptId` and makes every userdata that Lua still holds
// for it refer to null, noting `cause` (when not negative) for toluafix_destroyed_cause. 0
// done; -1 id 0, no type recorded or unreadable userdata; -2 no address recorded; -3 no
// userdata for the address. Leaves the Lua stack as it found it.
int toluafix_drop_object(lua_State* L, int scriptId, int cause = -1);
// The cause noted when the object of the userdata at `index` was dropped; -1 when none was.
int toluafix_destroyed_cause(lua_State* L, int index);

// Makes the userdata Lua holds for a plainly pushed `ptr` of `type` refer to null (its
// object is gone). 0 done; -3 none cached; -1 unreadable userdata. Leaves the stack.
int toluafix_disarm_plain(lua_State* L, void* ptr, const char* type);

// Stores the function at the absolute index `index` under a new handler id and returns the
// id; 0 (and nothing stored) when the value there is not a function.
int toluafix_store_function(lua_State* L, int index, int unused);
// Pushes what the handler id holds (nil when nothing).
void toluafix_push_function(lua_State* L, int handler);
// The id holds nothing afterwards; ids are never given out again.
void toluafix_drop_function(lua_State* L, int handler);
// 1 when a function is present at `index`; else (nil and nothing included) 0 with `err`
// naming "function": the mismatch reads "argument #2 is 'nil'; 'function' expected".
int toluafix_check_function(lua_State* L, int index, const char* type, int def, tolua_Error* err);

// The stable bridge id of the function at `index`, adding one to its retain count (written to
// `retainCount` when given). Bridge ids have their own counter, starting at 1.
int retainBridgeFunction(lua_State* L, int index, int* retainCount = nullptr);

// Ties the view (userdata) on top of the stack to the object recorded under `scriptId`:
// when the object is dropped, the view is made to refer to null as well. Leaves the stack.
void toluafix_attach_view(lua_State* L, int scriptId);
// The script id a view at `index` was attached to, 0 for anything else.
int toluafix_view_owner(lua_State* L, int index);
// Keeps the value at `ownerIndex` alive for as long as the view (userdata) on top of the
// stack lives, through a registry table with weak keys, out of reach of the view's peer
// table, which scripts may replace. Leaves the stack.
void toluafix_hold_owner(lua_State* L, int ownerIndex);
