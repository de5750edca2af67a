// UTF-8 and UTF-16 text helpers (16-bit units; code points above 0xFFFF keep their low 16
// bits), used by the bitmap-font label.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Length in bytes of the character that starts with this lead byte.
int ccUTF8Skip(unsigned char leadByte);

// Characters in the text. A negative length counts up to the zero byte; otherwise only the
// characters that end within the first length bytes (and before a zero byte) count.
int ccUTF8Length(const char* text, int length);

// New zero-terminated array of one unit per character (malformed characters give 0xFFFF);
// the caller deletes it with delete[]. The character count goes to outCount when given.
unsigned short* ccDecodeUTF8ToUTF16(const char* text, int length, int* outCount);

// Whether the bytes are well-formed UTF-8: no stray continuation or invalid lead bytes, no
// truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool ccUTF8IsWellFormed(const std::string& text);

int ccUTF16Length(const unsigned short* units);
std::vector<unsigned short> ccUTF16VectorFromString(const unsigned short* units);
// Index of the last element that differs from unit, or -1.
int ccUTF16FindLastNot(const std::vector<unsigned short>& units, unsigned short unit);
bool ccIsUnicodeSpace(unsigned short unit);
// Removes the run of Unicode spaces at the end of the text.
void ccTrimTrailingUnicodeSpace(std::vector<unsigned short>& units);

} // namespace engine
