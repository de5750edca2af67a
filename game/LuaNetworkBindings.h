// The native side of the network bindings (game/lua/network.pkg): the checked forms of the
// byte-stream and TCP operations that take or hand out script data, and the bit operations.
//
// The declaration file binds these as functions from outside their classes, under the
// operations' own names: every stream, byte array and record a script passes must be one
// the bindings handed out that is still alive (ScriptHandles), and blocks an operation frees
// or consumes are released. The lua_State parameter is the wrapper's own state, not a Lua
// argument. They raise Lua errors, so they run only inside a guarded wrapper.
#pragma once

#include <string>

#include "game/kivmsg.h"
#include "tolua++.h"

class TcpManager;
struct _byteArray;
struct _Outputstream;
struct _Inputstream;

namespace gamelua {

// ZelIO's functions.
_Outputstream* creatOutputstream1(lua_State* L);
_Outputstream* creatOutputstream2(lua_State* L, _byteArray* array);
void writebyte(lua_State* L, _Outputstream* stream, int value);
void writeint(lua_State* L, _Outputstream* stream, int value);
void writeShort(lua_State* L, _Outputstream* stream, int value);
void writebytes(lua_State* L, _Outputstream* stream, _byteArray* array);
void writeString(lua_State* L, _Outputstream* stream, const char* text);
void freeOutputstream(lua_State* L, _Outputstream* stream);
void checkmemory(lua_State* L, _Outputstream* stream, int need);
// The flag is accepted for the scripts' sake; compression is read from the record.
_Inputstream* creatInputstream(lua_State* L, kivmsg* msg, bool compressed);
// A stream over `length` bytes starting at the one byte given: length is 0 or 1.
_Inputstream* creatInputstream1(lua_State* L, unsigned char& byte, int length);
_Inputstream* creatInputstream2(lua_State* L, _Outputstream* stream);
int readbyte(lua_State* L, _Inputstream* stream);
_byteArray* readbytes(lua_State* L, _Inputstream* stream, int count);
int readint(lua_State* L, _Inputstream* stream);
int readlong(lua_State* L, _Inputstream* stream);
int readshort(lua_State* L, _Inputstream* stream);
int readushort(lua_State* L, _Inputstream* stream);
std::string readString(lua_State* L, _Inputstream* stream);
int getPos(lua_State* L, _Inputstream* stream);
int skip(lua_State* L, _Inputstream* stream, int count);
void freeIntputstream(lua_State* L, _Inputstream* stream);

// TcpManager's methods (self first).
kivmsg* getFirstMsg(TcpManager* self, lua_State* L);
void freeFirstMsg(TcpManager* self, lua_State* L);
void Connect(TcpManager* self, lua_State* L, const char* host, int port);
int closeConnect(TcpManager* self, lua_State* L);
// `data` is the string argument at stack index 4; length must fit both it and a record.
int addMsg(TcpManager* self, lua_State* L, int type, int command, const char* data, int length);
// Refuses a stream longer than a record's body and leaves it to the script; otherwise
// queues its bytes and frees it.
int sendMessage(TcpManager* self, lua_State* L, int type, int command, _Outputstream* stream);

// 32-bit bit operations on signed ints. Shift counts are taken modulo 256.
int Bit_MoveBig(int value, int count);
int Bit_MoveSmall(int value, int count);
int Bit_And(int a, int b);
int Bit_Or(int a, int b);

} // namespace gamelua
