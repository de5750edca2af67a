// MD5 as RFC 1321 specifies it: 64-byte blocks, four rounds of sixteen steps, the length in
// bits appended little-endian after the padding.
#include "game/Md5.h"

#include <cstdio>
#include <cstring>

namespace {

// The 64 per-step additive constants; step i adds kSines[i].
const uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts by round: step i rotates by kShifts[i / 16][i % 4], so step 17 rotates by 9.
const int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

uint32_t rotateLeft(uint32_t value, int count)
{
    // Counts come only from kShifts (4 to 23), so neither shift is by 0 or 32.
    return (value << count) | (value >> (32 - count));
}

void transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t words[16];
    // Each word is read little-endian: bytes 01 02 03 04 give 0x04030201.
    for (int i = 0; i < 16; ++i)
        words[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
                   uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        uint32_t f;
        int word;
        if (round == 0) {
            f = (b & c) | (~b & d);
            word = i;
        } else if (round == 1) {
            f = (d & b) | (~d & c);
            // Message-word order per round: step 16 takes word 81 % 16 = 1, step 32 takes 101 % 16
            // = 5, step 48 takes 336 % 16 = 0.
            word = (5 * i + 1) % 16;
        } else if (round == 2) {
            f = b ^ c ^ d;
            word = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            word = (7 * i) % 16;
        }
        const uint32_t next = b + rotateLeft(a + f + kSines[i] + words[word], kShifts[round][i % 4]);
        // The four registers rotate, so each step's result becomes the new b.
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added into the running state, not stored in place of it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

Md5Digest md5Digest(const void* data, size_t size)
{
    uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    // Writing `size - done` rather than `done + 64 <= size` keeps the test from overflowing.
    for (; size - done >= 64; done += 64)
        transform(state, bytes + done);
    // The tail, the 0x80 marker, zeros up to 56 bytes of a block, then the bit length.
    uint8_t tail[128] = {};
    const size_t rest = size - done;
    if (rest)
        std::memcpy(tail, bytes + done, rest);
    tail[rest] = 0x80;
    // The marker and the 8-byte length fit one block only when rest < 56. With 55 bytes, the
    // marker goes at 55 and the length at 56..63. With 56, the marker goes at 56 and the length at
    // 120..127 of a second block.
    const size_t tailSize = rest < 56 ? 64 : 128;
    // The length in bits, modulo 2^64.
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += 64)
        transform(state, tail + at);
    Md5Digest digest;
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    return digest;
}

std::string md5Hex(const std::string& bytes)
{
    const Md5Digest digest = md5Digest(bytes.data(), bytes.size());
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + i * 2, 3, "%02x", digest[i]);
    return std::string(text, 32);
}
