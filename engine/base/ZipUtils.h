// Compressed payloads of resource files: in-memory inflate (zlib or gzip), whole gzip
// files and CCZ archives (the engine's 16-byte header around a zlib stream, plain or
// with its words XOR-ed by a key-derived keystream).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

class ZipUtils
{
  public:
    // No result of these readers may exceed this many bytes; larger claims in headers,
    // and streams that would grow past it, are rejected as bad data.
    static constexpr unsigned int kMaxUncompressedSize = 128u * 1024u * 1024u;

    // Inflates a zlib or gzip stream into a new array (release with delete[]).
    // Returns the output length; 0 with *out null on any error.
    static int inflateBufferWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int outLengthHint);
    static int inflateBuffer(unsigned char* in, unsigned int inLength, unsigned char** out);
    // As inflateBufferWithHint, for a reader that knows how much the stream may hold: a
    // stream that would inflate past maxLength fails as soon as it passes it.
    static int inflateBufferWithLimit(unsigned char* in, unsigned int inLength, unsigned char** out,
                                      unsigned int maxLength);
    // The first bytes of the stream, at most maxLength (for reading a header before deciding
    // how much the whole may hold); 0 with *out null when not even those inflate.
    static int inflateBufferPrefix(unsigned char* in, unsigned int inLength, unsigned char** out,
                                   unsigned int maxLength);

    // Reads a whole gzip file at path (not resolved, not de-scrambled) into a malloc'ed
    // buffer (release with free). Returns its length, or -1 with *out null.
    static int readGzipFile(const char* path, unsigned char** out);

    // Reads a CCZ file found through the search paths into a malloc'ed buffer (release
    // with free). Returns the uncompressed length, or -1 with *out null.
    static int readCCZFile(const char* path, unsigned char** out);

    // XORs count words in place with the keystream of the current CCZ key. Applying it
    // twice restores the input, so packing tools use it to encrypt as well.
    static void ccDecodeEncodedPvr(unsigned int* data, int count);

    // The 128-bit key of encrypted CCZ files. It has a built-in default; setting another
    // key makes the next decryption derive a new keystream.
    static void setCCZKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3);
    static std::array<uint32_t, 4> getCCZKey();

  private:
    // What a full output buffer at the limit means: the stream is refused, or its output so far
    // is the result.
    enum class AtLimit { Refuse, Stop };
    static int inflateIntoGrowingBuffer(unsigned char* in, unsigned int inLength, unsigned char** out,
                                        unsigned int* outLength, unsigned int outLengthHint, unsigned int limit,
                                        AtLimit atLimit);
    static int inflateToLimit(unsigned char* in, unsigned int inLength, unsigned char** out, unsigned int hint,
                              unsigned int limit, AtLimit atLimit);
};

} // namespace engine
