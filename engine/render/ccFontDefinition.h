// Text alignment codes of labels and ccFontDefinition, the record that carries a
// platform-rendered label's font settings to the text renderer.
#pragma once

#include <string>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace engine {

enum CCTextAlignment {
    kCCTextAlignmentLeft = 0,
    kCCTextAlignmentCenter = 1,
    kCCTextAlignmentRight = 2,
};

enum CCVerticalTextAlignment {
    kCCVerticalTextAlignmentTop = 0,
    kCCVerticalTextAlignmentCenter = 1,
    kCCVerticalTextAlignmentBottom = 2,
};

struct ccFontShadow
{
    bool m_shadowEnabled = false;
    CCSize m_shadowOffset;
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
};

struct ccFontStroke
{
    bool m_strokeEnabled = false;
    ccColor3B m_strokeColor{0, 0, 0};
    float m_strokeSize = 0.0f;
};

// Font settings of a platform-rendered label; the shadow and stroke values count only
// while their enable flags are on.
struct ccFontDefinition
{
    std::string m_fontName;
    int m_fontSize = 0;
    int m_alignment = kCCTextAlignmentCenter;
    int m_vertAlignment = kCCVerticalTextAlignmentTop;
    CCSize m_dimensions;
    ccColor3B m_fontFillColor{255, 255, 255};
    ccFontShadow m_shadow;
    ccFontStroke m_stroke;
};

} // namespace engine
