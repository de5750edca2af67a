// Inflating memory buffers and gzip files, and reading plain and encrypted CCZ archives.
// Every size taken from a header or implied by a stream is bounded by
// kMaxUncompressedSize, and a stream must decode to exactly the size its header claims.
#include "engine/base/ZipUtils.h"

#include "engine/platform/ios/CCFileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>
#include <zlib.h>

namespace engine {

namespace {

// Starting output capacity for inflateBuffer, and the largest starting capacity
// inflateBufferWithLimit uses.
const unsigned int kDefaultInflateHint = 256 * 1024;
// Size of the first gzread request in readGzipFile; later requests double.
const unsigned int kGzipFirstRead = 512 * 1024;
// CCZ header: magic "CCZ" plus a type byte, big-endian compression and version at 4 and 6,
// big-endian uncompressed length at 12, zlib stream from 16.
const size_t kCCZHeaderSize = 16;
// Length of the cached keystream; keystream indices wrap at this count.
const int kKeystreamWords = 1024;
// Number of leading words XORed one by one before decoding turns sparse.
const int kFullyDecodedWords = 512;
// Past the leading words only one word in this many is XORed.
const int kSparseDecodeStride = 64;

// Key and keystream shared by every CCZ decryption; the mutex guards all fields, and derived says
// whether keystream matches key.
struct CCZKeyState
{
    std::mutex mutex;
    uint32_t key[4] = {0x5A3C96E1u, 0x0B7D42F8u, 0xC61E29A7u, 0x93F4D05Bu};
    uint32_t keystream[kKeystreamWords] = {};
    bool derived = false;
};

CCZKeyState& keyState()
{
    // A function-local static, built on first use; its construction is thread-safe in C++11.
    static CCZKeyState state;
    return state;
}

// Six rounds of the published XXTEA block mixing (corrected block TEA) over v.
void xxteaMix(uint32_t* v, int n, const uint32_t key[4])
{
    const uint32_t delta = 0x9E3779B9u;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y = 0;
    for (int round = 0; round < 6; ++round) {
        sum += delta;
        uint32_t e = (sum >> 2) & 3;
        int p = 0;
        auto mx = [&]() {
            return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
        };
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx();
        }
        y = v[0];
        z = v[n - 1] += mx();
    }
}

uint32_t readBE32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t readBE16(const unsigned char* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

// Decrypts the encrypted part of a CCZ file (from offset 12, whole little-endian words).
void decryptCCZBody(unsigned char* data, size_t length)
{
    // Whole words from offset 12 onward; 1 to 3 trailing bytes stay as they are, e.g. length 23
    // gives 2 words covering bytes 12 to 19.
    size_t count = (length - 12) / 4;
    if (count == 0)
        return;
    std::vector<uint32_t> words(count);
    unsigned char* body = data + 12;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = body + i * 4;
        words[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // The count is clamped to fit the int parameter; words are rebuilt little-endian around the
    // call and written back in the same order.
    ZipUtils::ccDecodeEncodedPvr(words.data(), int(std::min<size_t>(count, size_t(INT32_MAX))));
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = body + i * 4;
        p[0] = uint8_t(words[i]);
        p[1] = uint8_t(words[i] >> 8);
        p[2] = uint8_t(words[i] >> 16);
        p[3] = uint8_t(words[i] >> 24);
    }
}

// Checks a CCZ header (and decrypts an encrypted body); false for anything not accepted.
bool acceptCCZHeader(unsigned char* data, size_t length)
{
    // The length check comes first so the reads of bytes 3 to 7 here and of the length word at 12
    // later stay inside the data.
    if (length < kCCZHeaderSize || std::memcmp(data, "CCZ", 3) != 0)
        return false;
    uint16_t compression = readBE16(data + 4);
    uint16_t version = readBE16(data + 6);
    if (compression != 0)
        return false;
    // '!' marks a plain file, accepted up to version 2.
    if (data[3] == '!')
        return version <= 2;
    // 'p' marks an encrypted file, only version 0; decryption starts at offset 12, so the length
    // word is decrypted before readCCZFile reads it.
    if (data[3] == 'p' && version == 0) {
        decryptCCZBody(data, length);
        return true;
    }
    return false;
}

} // namespace

void ZipUtils::setCCZKey(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3)
{
    CCZKeyState& state = keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.key[0] = k0;
    state.key[1] = k1;
    state.key[2] = k2;
    state.key[3] = k3;
    // Clearing derived makes the next decryption rebuild the keystream from the new key.
    state.derived = false;
}

std::array<uint32_t, 4> ZipUtils::getCCZKey()
{
    CCZKeyState& state = keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return {state.key[0], state.key[1], state.key[2], state.key[3]};
}

void ZipUtils::ccDecodeEncodedPvr(unsigned int* data, int count)
{
    CCZKeyState& state = keyState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The keystream is the key-mixed transform of an all-zero 1024-word buffer, built once per key
    // under the lock.
    if (!state.derived) {
        std::fill(std::begin(state.keystream), std::end(state.keystream), 0u);
        xxteaMix(state.keystream, kKeystreamWords, state.key);
        state.derived = true;
    }
    int k = 0;
    auto next = [&]() {
        uint32_t word = state.keystream[k];
        k = (k + 1) % kKeystreamWords;
        return word;
    };
    int i = 0;
    // Example with count 1000: words 0 to 511 take keystream words 0 to 511, then words 512, 576,
    // ..., 960 take keystream words 512 to 519.
    for (; i < count && i < kFullyDecodedWords; ++i)
        data[i] ^= next();
    // Starting at 512 means a count of 512 or less gets no sparse pass.
    for (i = kFullyDecodedWords; i < count; i += kSparseDecodeStride)
        data[i] ^= next();
}

int ZipUtils::inflateIntoGrowingBuffer(unsigned char* in, unsigned int inLength, unsigned char** out,
                                       unsigned int* outLength, unsigned int outLengthHint, unsigned int limit,
                                       AtLimit atLimit)
{
    // The limit is clamped to between 1 and kMaxUncompressedSize, and the starting capacity to
    // between 1 and the limit.
    limit = std::min(std::max(limit, 1u), kMaxUncompressedSize);
    size_t capacity = std::min(std::max(outLengthHint, 1u), limit);
    unsigned char* buffer = new (std::nothrow) unsigned char[capacity];
    *out = buffer;
    *outLength = 0;
    if (!buffer)
        return Z_MEM_ERROR;

    z_stream stream{};
    stream.next_in = in;
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = unsigned(capacity);
    // 15 + 32 asks zlib for a 32K window with automatic zlib or gzip header detection.
    int status = inflateInit2_(&stream, 15 + 32, "1.2.5", int(sizeof(z_stream)));
    if (status != Z_OK)
        return status;

    for (;;) {
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            *outLength = unsigned(capacity - stream.avail_out);
            // On a normal end the result of inflateEnd, Z_OK, is the status.
            return inflateEnd(&stream);
        }
        if (status == Z_NEED_DICT || status == Z_BUF_ERROR) {
            // A preset dictionary is never supplied; a stream that cannot progress with
            // output room left has run out of input before its end.
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        if (status != Z_OK) {
            inflateEnd(&stream);
            return status;
        }
        // Output room left means inflate can still make progress on its own.
        if (stream.avail_out != 0)
            continue;
        if (capacity >= limit) {
            // Full at the limit: a stream that is refused there may still end without another
            // byte of output.
            unsigned char probe = 0;
            stream.next_out = &probe;
            stream.avail_out = 1;
            // Stop accepts the filled buffer at once; Refuse accepts it only if the stream ends
            // with the probe byte unused, so a stream exactly as long as the limit succeeds.
            const bool ended =
                atLimit == AtLimit::Stop || (inflate(&stream, Z_NO_FLUSH) == Z_STREAM_END && stream.avail_out == 1);
            inflateEnd(&stream);
            *outLength = unsigned(capacity);
            return ended ? Z_OK : Z_DATA_ERROR;
        }
        // Capacity doubles up to the limit, e.g. hint 256K with limit 1M grows 256K, 512K, 1M.
        size_t grown = std::min<size_t>(capacity * 2, limit);
        unsigned char* bigger = new (std::nothrow) unsigned char[grown];
        if (!bigger) {
            inflateEnd(&stream);
            return Z_MEM_ERROR;
        }
        std::memcpy(bigger, buffer, capacity);
        delete[] buffer;
        buffer = bigger;
        *out = buffer;
        stream.next_out = buffer + capacity;
        stream.avail_out = unsigned(grown - capacity);
        capacity = grown;
    }
}

int ZipUtils::inflateToLimit(unsigned char* in, unsigned int inLength, unsigned char** out, unsigned int hint,
                             unsigned int limit, AtLimit atLimit)
{
    *out = nullptr;
    unsigned int length = 0;
    // A null input counts as bad data; on any failure the buffer is freed and 0 returned.
    int status = in ? inflateIntoGrowingBuffer(in, inLength, out, &length, hint, limit, atLimit) : Z_DATA_ERROR;
    if (status != Z_OK || !*out) {
        delete[] * out;
        *out = nullptr;
        return 0;
    }
    return int(length);
}

int ZipUtils::inflateBufferWithHint(unsigned char* in, unsigned int inLength, unsigned char** out,
                                    unsigned int outLengthHint)
{
    return inflateToLimit(in, inLength, out, outLengthHint, kMaxUncompressedSize, AtLimit::Refuse);
}

int ZipUtils::inflateBufferWithLimit(unsigned char* in, unsigned int inLength, unsigned char** out,
                                     unsigned int maxLength)
{
    // The hint never exceeds maxLength, so small limits allocate no more than they may return.
    return inflateToLimit(in, inLength, out, std::min(maxLength, kDefaultInflateHint), maxLength, AtLimit::Refuse);
}

int ZipUtils::inflateBufferPrefix(unsigned char* in, unsigned int inLength, unsigned char** out, unsigned int maxLength)
{
    // With hint equal to maxLength the buffer is allocated once at the limit; a stream that ends
    // sooner returns its shorter length.
    return inflateToLimit(in, inLength, out, maxLength, maxLength, AtLimit::Stop);
}

int ZipUtils::inflateBuffer(unsigned char* in, unsigned int inLength, unsigned char** out)
{
    return inflateBufferWithHint(in, inLength, out, kDefaultInflateHint);
}

int ZipUtils::readGzipFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    gzFile file = path ? gzopen(path, "rb") : nullptr;
    if (!file)
        return -1;

    // Reads land at buffer + total; after each full read the request doubles and the buffer is
    // grown to total + request.
    size_t readSize = kGzipFirstRead;
    size_t total = 0;
    auto* buffer = static_cast<unsigned char*>(std::malloc(readSize));
    bool ok = buffer != nullptr;
    while (ok) {
        int got = gzread(file, buffer + total, unsigned(readSize));
        if (got < 0) {
            ok = false;
            break;
        }
        total += size_t(got);
        // A short read means end of file; an empty stream returns 0 with a buffer the caller must
        // free.
        if (size_t(got) < readSize)
            break;
        // Reads that keep filling their request once the total reaches the bound end in failure.
        if (total >= kMaxUncompressedSize) {
            ok = false;
            break;
        }
        // The next request never takes the total past the bound.
        readSize = std::min(readSize * 2, size_t(kMaxUncompressedSize) - total);
        auto* grown = static_cast<unsigned char*>(std::realloc(buffer, total + readSize));
        if (!grown) {
            ok = false;
            break;
        }
        buffer = grown;
    }
    // A stream cut short or failing its check reports an error only here.
    int errnum = Z_OK;
    if (ok) {
        gzerror(file, &errnum);
        ok = errnum == Z_OK;
    }
    gzclose(file);
    if (!ok) {
        std::free(buffer);
        return -1;
    }
    *out = buffer;
    return int(total);
}

int ZipUtils::readCCZFile(const char* path, unsigned char** out)
{
    *out = nullptr;
    if (!path)
        return -1;
    unsigned long fileLength = 0;
    unsigned char* data = CCFileUtils::sharedFileUtils()->readFileData(path, "rb", &fileLength);
    if (!data || fileLength == 0) {
        delete[] data;
        return -1;
    }
    if (!acceptCCZHeader(data, fileLength)) {
        delete[] data;
        return -1;
    }
    uint32_t expected = readBE32(data + 12);
    // A claimed size above the bound is refused before allocating; at least 1 byte is allocated so
    // an empty result is still a real buffer.
    auto* result =
        expected <= kMaxUncompressedSize ? static_cast<unsigned char*>(std::malloc(std::max(expected, 1u))) : nullptr;
    if (!result) {
        delete[] data;
        return -1;
    }
    uLongf produced = expected;
    // uncompress cannot write past expected bytes, and the output must fill exactly that many.
    int status = uncompress(result, &produced, data + kCCZHeaderSize, uLong(fileLength - kCCZHeaderSize));
    delete[] data;
    if (status != Z_OK || produced != expected) {
        std::free(result);
        return -1;
    }
    *out = result;
    return int(expected);
}

} // namespace engine
