// respack: prepares resource files the way the engine reads them.
//
//   respack scramble IN OUT [--marker HEX16]      scramble an image or archive file
//   respack ccz IN OUT [--encrypt] [--key HEX32]  pack a file as a CCZ archive
//
// The marker and key default to the engine's built-in values; pass the same values the
// game sets when it uses others. A ".ccz" meant to be scrambled is packed first.
#include "engine/base/ZipUtils.h"
#include "engine/platform/ios/CCAtomicFile.h"
#include "engine/platform/ios/CCFileUtils.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

using engine::CCFileUtils;
using engine::ZipUtils;

namespace {

using Bytes = std::vector<unsigned char>;

int usage()
{
    std::fprintf(stderr,
                 "usage: respack scramble IN OUT [--marker HEX16]\n"
                 "       respack ccz IN OUT [--encrypt] [--key HEX32]\n");
    return 2;
}

bool readWhole(const char* path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Parses exactly 2 * out.size() hex digits.
bool parseHex(const std::string& text, Bytes& out)
{
    if (text.size() != out.size() * 2)
        return false;
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned value = 0;
        if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1 || !std::isxdigit((unsigned char)text[2 * i]) ||
            !std::isxdigit((unsigned char)text[2 * i + 1]))
            return false;
        out[i] = uint8_t(value);
    }
    return true;
}

// Marker, then the payload's four blocks last first; the last block keeps the remainder.
Bytes scramble(const Bytes& payload, const CCFileUtils::ScrambleMarker& marker)
{
    size_t n = payload.size();
    size_t q = n / 4;
    Bytes out(marker.begin(), marker.end());
    out.insert(out.end(), payload.begin() + long(3 * q), payload.end());
    out.insert(out.end(), payload.begin() + long(2 * q), payload.begin() + long(3 * q));
    out.insert(out.end(), payload.begin() + long(q), payload.begin() + long(2 * q));
    out.insert(out.end(), payload.begin(), payload.begin() + long(q));
    return out;
}

void putBE(Bytes& out, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// The 16-byte header and a zlib stream; when encrypted, every word from offset 12 on is
// XOR-ed with the key's keystream (the reader's decryption undoes it).
bool packCCZ(const Bytes& payload, bool encrypt, Bytes& out)
{
    if (payload.size() > ZipUtils::kMaxUncompressedSize)
        return false;
    uLongf packedSize = compressBound(uLong(payload.size()));
    out.assign(16 + packedSize, 0);
    if (compress2(out.data() + 16, &packedSize, payload.data(), uLong(payload.size()), 9) != Z_OK)
        return false;
    out.resize(16 + packedSize);
    std::memcpy(out.data(), encrypt ? "CCZp" : "CCZ!", 4);
    putBE(out, 4, 0, 2);                  // compression type: zlib
    putBE(out, 6, encrypt ? 0 : 2, 2);    // version
    putBE(out, 12, uint32_t(payload.size()), 4);
    if (encrypt) {
        size_t count = (out.size() - 12) / 4;
        std::vector<unsigned int> words(count);
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* p = out.data() + 12 + 4 * i;
            words[i] = p[0] | p[1] << 8 | p[2] << 16 | unsigned(p[3]) << 24;
        }
        ZipUtils::ccDecodeEncodedPvr(words.data(), int(count));
        for (size_t i = 0; i < count; ++i)
            for (int b = 0; b < 4; ++b)
                out[12 + 4 * i + size_t(b)] = uint8_t(words[i] >> (8 * b));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    std::string command = argv[1];
    const char* inPath = argv[2];
    const char* outPath = argv[3];
    bool encrypt = false;
    for (int i = 4; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--encrypt") {
            encrypt = true;
        } else if (option == "--marker" && i + 1 < argc) {
            Bytes marker(8);
            if (!parseHex(argv[++i], marker))
                return usage();
            CCFileUtils::ScrambleMarker m;
            std::copy(marker.begin(), marker.end(), m.begin());
            CCFileUtils::setScrambleMarker(m);
        } else if (option == "--key" && i + 1 < argc) {
            Bytes key(16);
            if (!parseHex(argv[++i], key))
                return usage();
            uint32_t k[4];
            for (int w = 0; w < 4; ++w)
                k[w] = uint32_t(key[4 * w]) << 24 | key[4 * w + 1] << 16 | key[4 * w + 2] << 8 | key[4 * w + 3];
            ZipUtils::setCCZKey(k[0], k[1], k[2], k[3]);
        } else {
            return usage();
        }
    }

    Bytes input;
    if (!readWhole(inPath, input)) {
        std::fprintf(stderr, "respack: cannot read %s\n", inPath);
        return 1;
    }
    Bytes output;
    if (command == "scramble") {
        output = scramble(input, CCFileUtils::getScrambleMarker());
    } else if (command == "ccz") {
        if (!packCCZ(input, encrypt, output)) {
            std::fprintf(stderr, "respack: cannot pack %s\n", inPath);
            return 1;
        }
    } else {
        return usage();
    }
    if (!engine::ccWriteFileAtomically(outPath, output.data(), output.size(), 0644)) {
        std::fprintf(stderr, "respack: cannot write %s\n", outPath);
        return 1;
    }
    return 0;
}
