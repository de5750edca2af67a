// A small binary property-list encoder for the tests (the engine only reads this form).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/ios/CCPropertyList.h"

namespace filestest {

// One encoder serves one call to encode: add appends each object's bytes to m_out and its start to
// m_offsets, so an object's reference is its index in that table.
class BinaryPlistWriter {
public:
    // Encodes the tree with 2-byte object references and 4-byte offsets.
    static std::vector<unsigned char> encode(const engine::PlistValue& root)
    {
        BinaryPlistWriter w;
        w.m_out.assign({'b', 'p', 'l', 'i', 's', 't', '0', '0'});
        // The root is added after all its descendants, so top is the last index; for a one-entry
        // dictionary {"k": 0} the key gets 0, the integer 1 and the dictionary 2.
        uint16_t top = w.add(root);
        // The offset table begins right after the last object, and the trailer records where.
        size_t table = w.m_out.size();
        for (uint32_t offset : w.m_offsets)
            w.putBE(offset, 4);
        // The 32-byte trailer: six unused bytes, the offset and reference sizes, then object
        // count, top object index and table start as 8-byte big-endian numbers.
        for (int i = 0; i < 6; ++i)
            w.m_out.push_back(0);
        w.m_out.push_back(4);  // offset size
        w.m_out.push_back(2);  // reference size
        w.putBE(w.m_offsets.size(), 8);
        w.putBE(top, 8);
        w.putBE(table, 8);
        return w.m_out;
    }

private:
    // Writes the low `bytes` bytes of value, most significant first; higher bits are dropped, so
    // putBE(0x1234, 1) writes only 0x34.
    void putBE(uint64_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            m_out.push_back(uint8_t(value >> (8 * i)));
    }

    // The high nibble is the object kind and the low nibble the count; 15 or more does not fit, so
    // 0xF is followed by an integer object (0x12, four bytes) holding it, e.g. a 20-byte string
    // gives 5F 12 00 00 00 14.
    void marker(unsigned kind, size_t count)
    {
        if (count < 15) {
            m_out.push_back(uint8_t(kind << 4 | count));
        } else {
            m_out.push_back(uint8_t(kind << 4 | 0xF));
            m_out.push_back(0x12);
            putBE(count, 4);
        }
    }

    // Children are written first, so each object's references are known when it is written.
    uint16_t add(const engine::PlistValue& v)
    {
        using T = engine::PlistValue::Type;
        // For a dictionary refs holds every key reference and then every value reference in the
        // same order, the layout written below.
        std::vector<uint16_t> refs;
        if (v.type == T::Array) {
            for (const auto& item : v.array)
                refs.push_back(add(item));
        } else if (v.type == T::Dictionary) {
            for (const auto& entry : v.dictionary)
                refs.push_back(add(engine::PlistValue::makeString(entry.first)));
            for (const auto& entry : v.dictionary)
                refs.push_back(add(entry.second));
        }
        // Recorded after the children, so the offset is where this object's own bytes begin.
        m_offsets.push_back(uint32_t(m_out.size()));
        switch (v.type) {
        case T::Boolean:
            m_out.push_back(v.boolean ? 0x09 : 0x08);
            break;
        case T::Integer:
            // 0x13 marks an integer of 2^3 bytes; a negative value goes out as its
            // two's-complement bits.
            m_out.push_back(0x13);
            putBE(uint64_t(v.integer), 8);
            break;
        case T::Real: {
            uint64_t bits;
            std::memcpy(&bits, &v.real, 8);
            // 0x23 marks a real of 2^3 bytes, carrying the double's bit pattern.
            m_out.push_back(0x23);
            putBE(bits, 8);
            break;
        }
        case T::String:
            marker(0x5, v.string.size());
            m_out.insert(m_out.end(), v.string.begin(), v.string.end());
            break;
        case T::Array:
        case T::Dictionary:
            // A dictionary's count is its number of pairs, half of refs.
            marker(v.type == T::Array ? 0xA : 0xD, v.type == T::Array ? refs.size() : refs.size() / 2);
            for (uint16_t r : refs)
                putBE(r, 2);
            break;
        case T::Other:  // written as a date
            m_out.push_back(0x33);
            putBE(0, 8);
            break;
        }
        // The index must fit the 2-byte reference size written into the trailer.
        return uint16_t(m_offsets.size() - 1);
    }

    std::vector<unsigned char> m_out;
    // The start offset of each object, indexed by its reference.
    std::vector<uint32_t> m_offsets;
};

}  // namespace filestest
