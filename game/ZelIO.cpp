// Byte streams of the game protocol: growable big-endian writer, bounded reader.
#include "game/ZelIO.h"

#include "engine/base/CCLog.h"
#include "engine/base/ZipUtils.h"
#include "game/kivmsg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Block size of a new output stream, and the least capacity creatOutputstream2 gives.
constexpr int32_t kInitialCapacity = 100;
// Extra bytes added on each growth so that a run of small writes does not realloc every time.
constexpr int64_t kGrowthSlack = 200;
// The largest length the 16-bit prefix of writeString can hold.
constexpr size_t kMaxStringLength = 0xFFFF;

// creatInputstream2 rebuilds an output record in place as an input record, which needs equal size
// and alignment.
static_assert(sizeof(_Outputstream) == sizeof(_Inputstream) && alignof(_Outputstream) == alignof(_Inputstream),
              "an output stream is relabelled in place as an input stream");

// Records live in malloc'ed storage so that one block can hold either stream type.
template <typename T>
T* allocRecord()
{
    // T{} value-initialises the record, so lengths and positions start at 0 and data at null; the
    // free functions release it with std::free.
    void* storage = std::malloc(sizeof(T));
    return storage ? new (storage) T{} : nullptr;
}

// A copy of count bytes in a new block; null for an empty run or when memory runs out.
unsigned char* copyBlock(const unsigned char* bytes, size_t count)
{
    if (count == 0)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(count));
    if (block)
        std::memcpy(block, bytes, count);
    return block;
}

_Outputstream* newOutputstream(int32_t capacity)
{
    auto* stream = allocRecord<_Outputstream>();
    if (!stream)
        return nullptr;
    // Both callers pass at least kInitialCapacity, so malloc gets a nonzero size.
    stream->data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity)));
    if (!stream->data) {
        std::free(stream);
        return nullptr;
    }
    stream->capacity = capacity;
    return stream;
}

_Inputstream* makeInputstream(const unsigned char* bytes, size_t count)
{
    auto* stream = allocRecord<_Inputstream>();
    if (!stream)
        return nullptr;
    stream->data = copyBlock(bytes, count);
    // When the copy fails or count is 0 the stream is empty, so it never claims bytes it lacks.
    stream->length = stream->data ? static_cast<int32_t>(count) : 0;
    return stream;
}

int64_t remaining(const _Inputstream* stream)
{
    return static_cast<int64_t>(stream->length) - stream->position;
}

bool has(const _Inputstream* stream, int64_t count)
{
    // The count is compared in 64 bits so a large count cannot wrap; a negative count is refused,
    // so skip or readbytes with n below 0 does not move.
    return stream && count >= 0 && remaining(stream) >= count;
}

uint32_t peekBig(const _Inputstream* stream, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | stream->data[stream->position + i];
    return value;
}

bool appendBig(_Outputstream* stream, uint32_t value, int bytes)
{
    if (!ZelIO::checkmemory(stream, bytes))
        return false;
    // Highest byte first; writeShort of 0x12345 stores 0x23 0x45, the low 16 bits.
    for (int i = bytes - 1; i >= 0; --i)
        stream->data[stream->position++] = static_cast<unsigned char>(value >> (8 * i));
    return true;
}

bool appendRaw(_Outputstream* stream, const unsigned char* bytes, int32_t count)
{
    // An empty run succeeds on any stream without touching memory.
    if (count == 0)
        return stream != nullptr;
    if (!ZelIO::checkmemory(stream, count))
        return false;
    std::memcpy(stream->data + stream->position, bytes, count);
    stream->position += count;
    return true;
}

}  // namespace

_Outputstream* ZelIO::creatOutputstream1()
{
    return newOutputstream(kInitialCapacity);
}

_Outputstream* ZelIO::creatOutputstream2(_byteArray* array)
{
    if (!array)
        return nullptr;
    // A negative array length counts as 0.
    const int32_t length = std::max(array->length, 0);
    _Outputstream* stream = newOutputstream(std::max(length, kInitialCapacity));
    if (stream && length > 0) {
        // The copied bytes count as written, so a following write appends after them.
        std::memcpy(stream->data, array->data, static_cast<size_t>(length));
        stream->position = length;
    }
    // The array is consumed even when no stream could be made.
    std::free(array->data);
    std::free(array);
    return stream;
}

bool ZelIO::checkmemory(_Outputstream* stream, int need)
{
    if (!stream)
        return false;
    // A need of zero or less asks for nothing and leaves the stream as it is.
    const int64_t wanted = static_cast<int64_t>(stream->position) + need;
    // For example position 95, capacity 100, need 10: wanted is 105, above 100, so the block grows
    // to 305.
    if (wanted <= stream->capacity)
        return true;
    const int64_t grown = wanted + kGrowthSlack;
    if (grown > INT32_MAX)
        return false;
    // On failure realloc keeps the old block, so the stream stays as it was.
    void* block = std::realloc(stream->data, static_cast<size_t>(grown));
    if (!block)
        return false;
    stream->data = static_cast<unsigned char*>(block);
    stream->capacity = static_cast<int32_t>(grown);
    return true;
}

bool ZelIO::writebyte(_Outputstream* stream, int value)
{
    return appendBig(stream, static_cast<uint32_t>(value), 1);
}

bool ZelIO::writeShort(_Outputstream* stream, int value)
{
    return appendBig(stream, static_cast<uint32_t>(value), 2);
}

bool ZelIO::writeint(_Outputstream* stream, int value)
{
    return appendBig(stream, static_cast<uint32_t>(value), 4);
}

bool ZelIO::writebytes(_Outputstream* stream, const _byteArray* array)
{
    if (!array || array->length < 0)
        return false;
    return appendRaw(stream, array->data, array->length);
}

bool ZelIO::writeString(_Outputstream* stream, const char* text)
{
    if (!stream || !text)
        return false;
    const size_t length = std::strlen(text);
    if (length > kMaxStringLength) {
        engine::CCLogError("ZelIO: a string of %zu bytes does not fit its 16-bit length", length);
        return false;
    }
    // Room for prefix and text is made in one step, so once this succeeds neither append can fail
    // and a prefix is never left without its bytes.
    if (!checkmemory(stream, static_cast<int>(length) + 2))
        return false;
    appendBig(stream, static_cast<uint32_t>(length), 2);
    return appendRaw(stream, reinterpret_cast<const unsigned char*>(text), static_cast<int32_t>(length));
}

void ZelIO::freeOutputstream(_Outputstream* stream)
{
    if (!stream)
        return;
    std::free(stream->data);
    std::free(stream);
}

_Inputstream* ZelIO::creatInputstream(const kivmsg* msg)
{
    // A missing message or a length outside 0..kMaxBody gives an empty stream rather than null.
    if (!msg || msg->m_length < 0 || msg->m_length > kivmsg::kMaxBody)
        return makeInputstream(nullptr, 0);
    // Any value of m_compressed other than 1 takes the body as it is.
    if (msg->m_compressed != 1)
        return makeInputstream(msg->m_body, static_cast<size_t>(msg->m_length));

    // The engine's inflate caps its output; a body that does not inflate reads as empty.
    unsigned char* inflated = nullptr;
    const int size = engine::ZipUtils::inflateBuffer(const_cast<unsigned char*>(msg->m_body),
                                                     static_cast<unsigned int>(msg->m_length), &inflated);
    // The inflated bytes are copied into a malloc'ed block so freeIntputstream frees them like any
    // other stream; the engine's buffer is released right after.
    _Inputstream* stream = makeInputstream(inflated, size > 0 && inflated ? static_cast<size_t>(size) : 0);
    delete[] inflated;
    return stream;
}

_Inputstream* ZelIO::creatInputstream1(const unsigned char* bytes, int length)
{
    if (!bytes || length < 0)
        length = 0;
    return makeInputstream(bytes, static_cast<size_t>(length));
}

_Inputstream* ZelIO::creatInputstream2(_Outputstream* stream)
{
    if (!stream)
        return nullptr;
    // Only the written bytes are readable: what lies beyond them in the block is garbage.
    const _Outputstream written = *stream;
    // The output record's storage is reused: length becomes the bytes written, position 0, and the
    // block passes over without a copy.
    return new (stream) _Inputstream{written.position, 0, written.data};
}

int ZelIO::readbyte(_Inputstream* stream)
{
    if (!has(stream, 1))
        return -1;
    return stream->data[stream->position++];
}

_byteArray* ZelIO::readbytes(_Inputstream* stream, int n)
{
    auto* array = allocRecord<_byteArray>();
    // Short input or a negative n gives an empty array (length 0, data null) and leaves the
    // position; n of 0 gives the same; only a failed record allocation gives null.
    if (!array || !has(stream, n))
        return array;
    array->data = copyBlock(stream->data + stream->position, static_cast<size_t>(n));
    if (n > 0 && !array->data)
        return array;
    array->length = n;
    stream->position += n;
    return array;
}

int ZelIO::readint(_Inputstream* stream)
{
    if (!has(stream, 4))
        return -1;
    // Bytes FF FF FF FF read as -1, the same value as the short-input result.
    const auto value = static_cast<int32_t>(peekBig(stream, 4));
    stream->position += 4;
    return value;
}

int ZelIO::readlong(_Inputstream* stream)
{
    if (has(stream, 8))
        stream->position += 8;
    return -1;
}

int ZelIO::readshort(_Inputstream* stream)
{
    if (!has(stream, 2))
        return -1;
    // The cast sign-extends: bytes 0xFF 0xFE give -2.
    const auto value = static_cast<int16_t>(peekBig(stream, 2));
    stream->position += 2;
    return value;
}

int ZelIO::readushort(_Inputstream* stream)
{
    return readshort(stream);
}

std::string ZelIO::readString(_Inputstream* stream)
{
    if (!has(stream, 2))
        return std::string();
    // For example prefix 5 then bytes a, b, 0, c, d: the text is "ab" and the position moves 7.
    const uint32_t length = peekBig(stream, 2);
    if (!has(stream, 2 + static_cast<int64_t>(length)))
        return std::string();
    const char* run = reinterpret_cast<const char*>(stream->data + stream->position + 2);
    stream->position += 2 + static_cast<int32_t>(length);
    // strnlen stops at the first zero byte but never reads past the L bytes.
    return std::string(run, strnlen(run, length));
}

int ZelIO::getPos(const _Inputstream* stream)
{
    return stream ? stream->position : -1;
}

int ZelIO::skip(_Inputstream* stream, int n)
{
    if (!has(stream, n))
        return -1;
    stream->position += n;
    return 0;
}

void ZelIO::freeIntputstream(_Inputstream* stream)
{
    if (!stream)
        return;
    // Every stream's data came from malloc or realloc, so std::free matches both creation paths.
    std::free(stream->data);
    std::free(stream);
}
