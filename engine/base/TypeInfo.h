// TypeInfo: classes that answer a stable 32-bit class id. Implementers compute the id once
// per class with ccClassTypeId over their type-name text and return it unchanged after that.
#pragma once

#include <cstdint>

namespace engine {

// h = (h * 16777619) ^ upper-case(c) over the name's bytes, in 32-bit arithmetic, from h = 0.
// Upper-casing is ASCII-only, so the id does not depend on the process locale.
constexpr uint32_t ccClassTypeId(const char* typeName)
{
    uint32_t h = 0;
    for (const char* p = typeName; p && *p; ++p) {
        uint32_t c = static_cast<unsigned char>(*p);
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        h = (h * 16777619u) ^ c;
    }
    return h;
}

class TypeInfo
{
  public:
    virtual ~TypeInfo() {}
    virtual uint32_t getClassTypeInfo() = 0;
};

} // namespace engine
