// A reference-counted copy of a run of bytes: file readers wrap what they read in it before
// parsing.
#pragma once

#include <cstdint>

#include "engine/base/CCObject.h"

namespace engine {

class CCData : public CCObject {
public:
    // Copies `size` bytes; a null `bytes` gives an empty copy.
    CCData(const unsigned char* bytes, uint32_t size);
    ~CCData() override;
    CCData(const CCData&) = delete;
    CCData& operator=(const CCData&) = delete;

    const unsigned char* bytes() const { return m_bytes; }
    uint32_t byteCount() const { return m_size; }

private:
    unsigned char* m_bytes = nullptr;
    uint32_t m_size = 0;
};

}  // namespace engine
