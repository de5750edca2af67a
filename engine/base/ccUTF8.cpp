// UTF-8 and UTF-16 text helpers.
#include "engine/base/ccUTF8.h"

namespace engine {

int ccUTF8Skip(unsigned char leadByte)
{
    if (leadByte < 192 || leadByte >= 254)
        return 1;
    if (leadByte < 224)
        return 2;
    if (leadByte < 240)
        return 3;
    if (leadByte < 248)
        return 4;
    if (leadByte < 252)
        return 5;
    return 6;
}

namespace {
// The lowest and highest allowed second byte after a lead byte (the other continuation
// bytes are 0x80..0xBF); {0, 0} for a byte that cannot start a character.
struct SecondByteRange
{
    unsigned char low, high;
};

SecondByteRange secondByteRange(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {0x80, 0xBF};
    if (lead == 0xE0)
        return {0xA0, 0xBF}; // shorter forms are overlong
    if (lead == 0xED)
        return {0x80, 0x9F}; // above are the surrogates
    if (lead >= 0xE1 && lead <= 0xEF)
        return {0x80, 0xBF};
    if (lead == 0xF0)
        return {0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {0x80, 0xBF};
    if (lead == 0xF4)
        return {0x80, 0x8F}; // U+10FFFF at most
    return {0, 0};
}
} // namespace

bool ccUTF8IsWellFormed(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const SecondByteRange range = secondByteRange(lead);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (range.high == 0 || i + length > text.size())
            return false;
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < range.low || second > range.high)
            return false;
        for (size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

namespace {
// Bytes of the character at p when it is complete within limit and holds no zero byte;
// 0 otherwise. A negative limit means "up to the zero byte".
int completeCharLength(const char* p, int remaining)
{
    int skip = ccUTF8Skip(static_cast<unsigned char>(*p));
    if (remaining >= 0 && skip > remaining)
        return 0;
    for (int i = 1; i < skip; ++i) {
        if (p[i] == '\0')
            return 0;
    }
    return skip;
}

unsigned short decodeChar(const unsigned char* p)
{
    unsigned char lead = p[0];
    if (lead < 128)
        return lead;
    int skip = ccUTF8Skip(lead);
    if (skip == 1)
        return 0xFFFF; // a continuation byte or 254/255 cannot lead
    unsigned int value = lead & (0x7F >> skip);
    for (int i = 1; i < skip; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFF;
        value = (value << 6) | (p[i] & 0x3F);
    }
    return static_cast<unsigned short>(value);
}
} // namespace

// A character cut by the limit or by the terminating zero is not counted, so callers never
// read past either.
int ccUTF8Length(const char* text, int length)
{
    if (!text || length == 0)
        return 0;
    int count = 0;
    int pos = 0;
    while ((length < 0 || pos < length) && text[pos] != '\0') {
        int skip = completeCharLength(text + pos, length < 0 ? -1 : length - pos);
        if (skip == 0)
            break;
        pos += skip;
        ++count;
    }
    return count;
}

unsigned short* ccDecodeUTF8ToUTF16(const char* text, int length, int* outCount)
{
    int count = ccUTF8Length(text, length);
    if (outCount)
        *outCount = count;
    auto* units = new unsigned short[count + 1];
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < count; ++i) {
        units[i] = decodeChar(p);
        p += ccUTF8Skip(*p);
    }
    units[count] = 0;
    return units;
}

int ccUTF16Length(const unsigned short* units)
{
    int n = 0;
    while (units && units[n])
        ++n;
    return n;
}

std::vector<unsigned short> ccUTF16VectorFromString(const unsigned short* units)
{
    return std::vector<unsigned short>(units, units + ccUTF16Length(units));
}

int ccUTF16FindLastNot(const std::vector<unsigned short>& units, unsigned short unit)
{
    for (int i = static_cast<int>(units.size()) - 1; i >= 0; --i) {
        if (units[i] != unit)
            return i;
    }
    return -1;
}

bool ccIsUnicodeSpace(unsigned short unit)
{
    return (unit >= 9 && unit <= 13) || unit == 32 || unit == 133 || unit == 160 || unit == 5760 ||
           (unit >= 8192 && unit <= 8202) || unit == 8232 || unit == 8233 || unit == 8239 || unit == 8287 ||
           unit == 12288;
}

void ccTrimTrailingUnicodeSpace(std::vector<unsigned short>& units)
{
    while (!units.empty() && ccIsUnicodeSpace(units.back()))
        units.pop_back();
}

} // namespace engine
