// Base64 decoder: standard alphabet, non-alphabet bytes skipped, one pass, no allocation
// beyond the result.
#include "engine/base/base64.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace engine {

namespace {

// Value of a base64 digit, or -1 for any other byte.
int digitValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Decodes into out, which must hold at least inLength * 3 / 4 + 1 bytes.
// Returns the number of errors (0 or 1); *outLength receives the bytes written.
int decodeBase64Into(const unsigned char* in, unsigned int inLength, unsigned char* out, unsigned int* outLength)
{
    uint32_t acc = 0;
    int pending = 0;
    bool padded = false;
    unsigned int written = 0;
    for (unsigned int i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            padded = true;
            break;
        }
        int v = digitValue(in[i]);
        if (v < 0)
            continue;
        acc += uint32_t(v);
        if (++pending == 4) {
            out[written++] = uint8_t(acc >> 16);
            out[written++] = uint8_t(acc >> 8);
            out[written++] = uint8_t(acc);
            acc = 0;
            pending = 0;
        } else {
            acc <<= 6;
        }
    }
    int errors = 0;
    if (padded) {
        if (pending == 2) {
            out[written++] = uint8_t(acc >> 10);
        } else if (pending == 3) {
            out[written++] = uint8_t(acc >> 16);
            out[written++] = uint8_t(acc >> 8);
        } else if (pending == 1) {
            errors = 1;
        }
    }
    *outLength = written;
    return errors;
}

}  // namespace

int decodeBase64Buffer(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = nullptr;
    if (!in || inLength > unsigned(INT_MAX / 3) * 4)  // the decoded length must fit the result
        return 0;
    auto* buffer = new unsigned char[std::size_t(inLength) * 3 / 4 + 1];
    unsigned int length = 0;
    if (decodeBase64Into(in, inLength, buffer, &length) != 0) {
        delete[] buffer;
        return 0;
    }
    *out = buffer;
    return int(length);
}

}  // namespace engine
