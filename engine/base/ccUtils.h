// Small numeric helpers.
#pragma once

namespace engine {

// The smallest power of two >= x; 0 gives 0 and 1 gives 1.
unsigned int ccNextPowerOfTwo(unsigned int x);

// `value` cut towards zero to an int, held to the int range; 0 for NaN. For sizes and counts
// that scripts give as numbers, where a plain conversion of NaN or a huge value is undefined.
int ccIntOf(double value);
inline int ccIntOf(float value)
{
    return ccIntOf(static_cast<double>(value));
}

// Whether `size` is a font size: a finite number from 0 (the default size) up (text too large
// for a texture is the renderer's to refuse). NaN, a negative or an endless size is refused with
// one line naming `who`; the caller keeps the size it had.
bool ccIsFontSize(double size, const char* who);

} // namespace engine
