/*
 * Keeps its own heap copy of a byte run and frees it on destruction; null or zero-size input
 * leaves it empty.
 */
#include "extensions/gui/CCData.h"

#include <cstring>

namespace engine {

CCData::CCData(const unsigned char* bytes, uint32_t size) {
    if (!bytes || size == 0) return;
    m_bytes = new unsigned char[size];
    std::memcpy(m_bytes, bytes, size);
    m_size = size;
}

CCData::~CCData() {
    delete[] m_bytes;
    m_bytes = nullptr;
}

}  // namespace engine
