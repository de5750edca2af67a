// Checked forms of the byte-stream and TCP operations that scripts call, and the bit
// operations (see LuaNetworkBindings.h).
#include "game/LuaNetworkBindings.h"

#include <cstdint>

#include "game/ScriptHandles.h"
#include "game/TcpManager.h"
#include "game/ZelIO.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace gamelua {

namespace {

using engine::script::raiseText;

// Stack index of addMsg's data string: receiver, type, command, data.
constexpr int kAddMsgDataIndex = 4;

// Each of these three returns the pointer once ScriptHandles::require has checked it as a live
// handle of that kind. The function name is passed for its error message.
_Outputstream* output(_Outputstream* stream, const char* function)
{
    return ScriptHandles::require(stream, HandleKind::OutputStream, function);
}

_Inputstream* input(_Inputstream* stream, const char* function)
{
    return ScriptHandles::require(stream, HandleKind::InputStream, function);
}

_byteArray* bytes(_byteArray* array, const char* function)
{
    return ScriptHandles::require(array, HandleKind::ByteArray, function);
}

// Takes long long so both an int length and a stream position compare without narrowing: -1 or
// kMaxBody + 1 raises, while 0 and kMaxBody pass.
void checkFitsRecord(long long length, const char* function)
{
    if (length < 0 || length > kivmsg::kMaxBody)
        raiseText("a message body of %lld bytes does not fit a frame (0 to %d) in function '%s'", length,
                  kivmsg::kMaxBody, function);
}

// Run-time failure of a writer: the stream would outgrow what it can address, or memory ran out.
void checkWritten(bool written, const char* function)
{
    if (!written)
        raiseText("nothing written in function '%s': the value does not fit the stream", function);
}

} // namespace

// --- ZelIO: output streams ---

_Outputstream* creatOutputstream1(lua_State*)
{
    // The new stream is registered as an output-stream handle before the script sees it.
    return ScriptHandles::adopt(ZelIO::creatOutputstream1(), HandleKind::OutputStream);
}

_Outputstream* creatOutputstream2(lua_State* L, _byteArray* array)
{
    // The array must be a live handle. It is then dropped from the handles because the new stream
    // takes it, so a later use of it from the script fails the check.
    bytes(array, "creatOutputstream2");
    ScriptHandles::release(L, array); // consumed
    return ScriptHandles::adopt(ZelIO::creatOutputstream2(array), HandleKind::OutputStream);
}

void writebyte(lua_State*, _Outputstream* stream, int value)
{
    // A false return from the writer becomes a script error.
    checkWritten(ZelIO::writebyte(output(stream, "writebyte"), value), "writebyte");
}

void writeint(lua_State*, _Outputstream* stream, int value)
{
    checkWritten(ZelIO::writeint(output(stream, "writeint"), value), "writeint");
}

void writeShort(lua_State*, _Outputstream* stream, int value)
{
    checkWritten(ZelIO::writeShort(output(stream, "writeShort"), value), "writeShort");
}

void writebytes(lua_State*, _Outputstream* stream, _byteArray* array)
{
    // The stream is checked before the array, so a bad stream is reported first.
    output(stream, "writebytes");
    checkWritten(ZelIO::writebytes(stream, bytes(array, "writebytes")), "writebytes");
}

void writeString(lua_State*, _Outputstream* stream, const char* text)
{
    output(stream, "writeString");
    if (!text)
        raiseText("nil text in function 'writeString'");
    checkWritten(ZelIO::writeString(stream, text), "writeString");
}

void freeOutputstream(lua_State* L, _Outputstream* stream)
{
    output(stream, "freeOutputstream");
    ScriptHandles::release(L, stream);
    // The handle goes before the stream is freed, so the handle table keeps no pointer to the
    // freed stream.
    ZelIO::freeOutputstream(stream);
}

void checkmemory(lua_State*, _Outputstream* stream, int need)
{
    checkWritten(ZelIO::checkmemory(output(stream, "checkmemory"), need), "checkmemory");
}

// --- ZelIO: input streams ---

_Inputstream* creatInputstream(lua_State*, kivmsg* msg, bool)
{
    // The message must be a live message handle; the flag is ignored.
    ScriptHandles::require(msg, HandleKind::Message, "creatInputstream");
    return ScriptHandles::adopt(ZelIO::creatInputstream(msg), HandleKind::InputStream);
}

_Inputstream* creatInputstream1(lua_State*, unsigned char& byte, int length)
{
    // Only the one byte exists: a longer run would read past it.
    if (length < 0 || length > 1)
        raiseText("length %d in function 'creatInputstream1': one byte is given, so the length is 0 or 1", length);
    // Length 0 gives an empty stream, and 1 reads the referenced byte.
    return ScriptHandles::adopt(ZelIO::creatInputstream1(&byte, length), HandleKind::InputStream);
}

_Inputstream* creatInputstream2(lua_State* L, _Outputstream* stream)
{
    output(stream, "creatInputstream2");
    ScriptHandles::release(L, stream); // the same block lives on as the input stream
    return ScriptHandles::adopt(ZelIO::creatInputstream2(stream), HandleKind::InputStream);
}

int readbyte(lua_State*, _Inputstream* stream)
{
    // The read helpers check the stream and pass ZelIO's result through unchanged.
    return ZelIO::readbyte(input(stream, "readbyte"));
}

_byteArray* readbytes(lua_State*, _Inputstream* stream, int count)
{
    // The array read out becomes a handle of its own, separate from the stream.
    return ScriptHandles::adopt(ZelIO::readbytes(input(stream, "readbytes"), count), HandleKind::ByteArray);
}

int readint(lua_State*, _Inputstream* stream)
{
    return ZelIO::readint(input(stream, "readint"));
}

int readlong(lua_State*, _Inputstream* stream)
{
    return ZelIO::readlong(input(stream, "readlong"));
}

int readshort(lua_State*, _Inputstream* stream)
{
    return ZelIO::readshort(input(stream, "readshort"));
}

int readushort(lua_State*, _Inputstream* stream)
{
    return ZelIO::readushort(input(stream, "readushort"));
}

std::string readString(lua_State*, _Inputstream* stream)
{
    return ZelIO::readString(input(stream, "readString"));
}

int getPos(lua_State*, _Inputstream* stream)
{
    return ZelIO::getPos(input(stream, "getPos"));
}

int skip(lua_State*, _Inputstream* stream, int count)
{
    return ZelIO::skip(input(stream, "skip"), count);
}

void freeIntputstream(lua_State* L, _Inputstream* stream)
{
    // Check, then drop the handle, then free, in the same order as freeOutputstream.
    input(stream, "freeIntputstream");
    ScriptHandles::release(L, stream);
    ZelIO::freeIntputstream(stream);
}

// --- TcpManager ---

kivmsg* getFirstMsg(TcpManager* self, lua_State* L)
{
    // When msg is not already live, the earlier records' handles are all released before it is
    // adopted.
    kivmsg* msg = self->getFirstMsg();
    // A record handed out before is either this one or already freed by the client.
    if (!ScriptHandles::isLive(msg, HandleKind::Message))
        ScriptHandles::releaseAll(L, HandleKind::Message);
    return ScriptHandles::adopt(msg, HandleKind::Message);
}

void freeFirstMsg(TcpManager* self, lua_State* L)
{
    // Every message handle is released first, since the client frees the first message next.
    ScriptHandles::releaseAll(L, HandleKind::Message);
    self->freeFirstMsg();
}

void Connect(TcpManager* self, lua_State* L, const char* host, int port)
{
    if (!host)
        raiseText("nil host in function 'Connect'");
    // While a connection attempt is under way, the handles are kept.
    if (self->getConnectState() != ConnectState_Connecting)
        ScriptHandles::releaseAll(L, HandleKind::Message);  // the client frees what is left queued
    self->Connect(host, port);
}

int closeConnect(TcpManager* self, lua_State* L)
{
    // Closing drops every message handle before the client closes.
    ScriptHandles::releaseAll(L, HandleKind::Message);
    return self->closeConnect();
}

int addMsg(TcpManager* self, lua_State* L, int type, int command, const char* data, int length)
{
    checkFitsRecord(length, "addMsg");
    size_t available = 0;
    // lua_tolstring at the data's stack slot gives the string's real byte length, and nil data
    // leaves it 0. For "abc" with length 5 the check raises (5 > 3); nil data passes only with
    // length 0.
    if (data)
        lua_tolstring(L, kAddMsgDataIndex, &available);
    if (static_cast<size_t>(length) > available)
        raiseText("length %d is longer than the %zu-byte string in function 'addMsg'", length, available);
    return self->addMsg(type, command, reinterpret_cast<const unsigned char*>(data), length);
}

int sendMessage(TcpManager* self, lua_State* L, int type, int command, _Outputstream* stream)
{
    output(stream, "sendMessage");
    // The stream's position is checked as the message body length.
    checkFitsRecord(stream->position, "sendMessage");
    // Released before the call, whatever sendMessage returns.
    ScriptHandles::release(L, stream); // consumed
    return self->sendMessage(type, command, stream);
}

// --- bit operations ---

int Bit_MoveBig(int value, int count)
{
    // The count is masked to its low eight bits and the shift is done unsigned. (1, 31) gives
    // INT_MIN, (1, 33) gives 0, and (1, 257) shifts by 1 to give 2.
    const unsigned shift = static_cast<unsigned>(count) & 0xFFu;
    return shift >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(value) << shift);
}

int Bit_MoveSmall(int value, int count)
{
    unsigned shift = static_cast<unsigned>(count) & 0xFFu;
    // Shifts past 31 are held at 31, so a negative value ends as -1 and a positive one as 0. (-8,
    // 40) gives -1, and a count of -1 masks to 255 and also clamps.
    if (shift > 31)
        shift = 31;
    return value >> shift; // arithmetic on signed values (C++20 guarantees what GCC does)
}

// Plain 32-bit and/or on the script's integers.
int Bit_And(int a, int b)
{
    return a & b;
}

int Bit_Or(int a, int b)
{
    return a | b;
}

} // namespace gamelua
