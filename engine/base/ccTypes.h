// Colour and blend-function records shared by nodes, labels, sprites and widgets.
#pragma once

namespace engine {

struct ccColor3B
{
    unsigned char r, g, b;
};

struct ccColor4B
{
    unsigned char r, g, b, a;
};

struct ccColor4F
{
    float r, g, b, a; // 0 to 1
};

// GL blend factors; (GL_ONE, GL_ZERO) turns blending off.
struct ccBlendFunc
{
    unsigned int src;
    unsigned int dst;
};

inline ccColor3B ccc3(unsigned char r, unsigned char g, unsigned char b)
{
    return ccColor3B{r, g, b};
}
inline ccColor4B ccc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    return ccColor4B{r, g, b, a};
}
inline ccColor4F ccc4f(float r, float g, float b, float a)
{
    return ccColor4F{r, g, b, a};
}

inline ccColor4F ccc4FFromccc3B(ccColor3B c)
{
    return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f};
}
inline ccColor4F ccc4FFromccc4B(ccColor4B c)
{
    return ccColor4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}
inline bool ccc4FEqual(ccColor4F a, ccColor4F b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace engine
