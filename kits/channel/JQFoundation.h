// String checks and text measuring of the channel kit, in the system font.
#pragma once

#include <string>

class JQFoundation
{
  public:
    // Whether the text is empty after trimming white space and line breaks.
    static bool stringIsnilOrEmptyOrSpace(const std::string& text);
    static bool stringIsnilOrEmpty(const std::string& text) { return text.empty(); }
    // Width of the text on one line in the system font of the size, rounded up; 0 when empty.
    static float measureSinglelineStringWidth(const std::string& text, float fontSize);
    // Height of the text wrapped at word boundaries into the width, rounded up; 0 when the
    // text is empty or the width 0 or less.
    static float measureMutilineStringHeight(const std::string& text, float fontSize, float width);
};
