// The game's byte streams: _byteArray, _Outputstream, _Inputstream and the static
// functions of ZelIO that write and read them. Every multi-byte integer is big-endian.
// Records and their blocks are plain memory: whoever creates one frees it with the
// matching free function, or hands it to an operation that consumes it.
#pragma once

#include <cstdint>
#include <string>

struct kivmsg;

// A raw run of bytes carried between streams.
struct _byteArray {
    int32_t length;       // bytes held
    unsigned char* data;  // exactly length bytes, owned by the array; null when empty
};

// A growable stream that messages are written into.
struct _Outputstream {
    int32_t capacity;     // bytes allocated for data
    int32_t position;     // bytes written so far: the stream's length when sent or saved
    unsigned char* data;  // owned by the stream
};

// A stream that messages are read from. Its layout matches _Outputstream so that an
// output stream can be rewound and read in place (creatInputstream2).
struct _Inputstream {
    int32_t length;       // bytes held; every reader stays below it
    int32_t position;     // index of the next byte to read
    unsigned char* data;  // owned by the stream
};

class ZelIO {
public:
    // --- output streams ---
    // A new stream with a 100-byte block.
    static _Outputstream* creatOutputstream1();
    // A new stream holding a copy of the array's bytes, positioned after them; the array is
    // freed. Null when array is null.
    static _Outputstream* creatOutputstream2(_byteArray* array);
    // Makes room for need more bytes, growing to position + need + 200 when short; a need
    // of zero or less changes nothing. False (nothing changed) when the size would overflow
    // or memory runs out.
    static bool checkmemory(_Outputstream* stream, int need);
    // The writers store the low 8, 16 or 32 bits of value; false when nothing was stored.
    static bool writebyte(_Outputstream* stream, int value);
    static bool writeShort(_Outputstream* stream, int value);
    static bool writeint(_Outputstream* stream, int value);
    // Appends the array's bytes; the array stays the caller's.
    static bool writebytes(_Outputstream* stream, const _byteArray* array);
    // Appends the text's byte length as 16 bits, then the bytes (no terminator). A text of
    // more than 65535 bytes cannot be described by its prefix and is refused.
    static bool writeString(_Outputstream* stream, const char* text);
    static void freeOutputstream(_Outputstream* stream);

    // --- input streams ---
    // A stream over a copy of the message body, inflated first when m_compressed is 1.
    // A body that does not inflate, or a record with an impossible length, gives an empty
    // stream.
    static _Inputstream* creatInputstream(const kivmsg* msg);
    // A stream over a copy of length bytes (empty when length is negative or bytes null).
    static _Inputstream* creatInputstream1(const unsigned char* bytes, int length);
    // Rewinds the output stream and returns the same record as an input stream holding the
    // bytes written. The output pointer must not be used afterwards except to free it.
    static _Inputstream* creatInputstream2(_Outputstream* stream);

    // Every reader is bounded by the bytes left: when they are missing the numeric readers
    // give -1, readbytes an empty array and readString an empty text, and the position
    // stays where it was.
    static int readbyte(_Inputstream* stream);                  // 0..255
    static _byteArray* readbytes(_Inputstream* stream, int n);  // new array, the caller's
    static int readint(_Inputstream* stream);                   // signed 32-bit
    static int readlong(_Inputstream* stream);                  // always -1; skips 8 bytes
    static int readshort(_Inputstream* stream);                 // signed 16-bit
    static int readushort(_Inputstream* stream);                // same as readshort
    // An unsigned 16-bit length L, then L bytes; the text ends at the first zero byte among
    // them, while the position passes over all 2 + L.
    static std::string readString(_Inputstream* stream);
    static int getPos(const _Inputstream* stream);
    // 0 and moves n forward when n bytes remain; otherwise -1 without moving.
    static int skip(_Inputstream* stream, int n);
    static void freeIntputstream(_Inputstream* stream);
};
