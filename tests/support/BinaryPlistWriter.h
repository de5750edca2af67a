// A small binary property-list encoder for the tests (the engine only reads this form).
// Objects are added one at a time and named by their index, so one object can be referred to
// any number of times, as writers that share repeated values do.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ios/CCPropertyList.h"

namespace testsupport {

class BinaryPlistWriter
{
  public:
    using Ref = uint16_t;

    BinaryPlistWriter() : m_out({'b', 'p', 'l', 'i', 's', 't', '0', '0'}) {}

    // Encodes a tree with every value an object of its own.
    static std::vector<unsigned char> encode(const engine::PlistValue& root)
    {
        BinaryPlistWriter w;
        return w.finish(w.add(root));
    }

    // Adds the tree, children first, and names its root.
    Ref add(const engine::PlistValue& v)
    {
        using T = engine::PlistValue::Type;
        if (v.type == T::Array) {
            std::vector<Ref> items;
            for (const auto& item : v.array)
                items.push_back(add(item));
            return array(items);
        }
        if (v.type == T::Dictionary) {
            std::vector<std::pair<Ref, Ref>> entries;
            for (const auto& entry : v.dictionary)
                entries.emplace_back(string(entry.first), add(entry.second));
            return dictionary(entries);
        }
        const Ref ref = begin();
        switch (v.type) {
        case T::Boolean:
            m_out.push_back(v.boolean ? 0x09 : 0x08);
            break;
        case T::Integer:
            m_out.push_back(0x13);
            putBE(m_out, uint64_t(v.integer), 8);
            break;
        case T::Real: {
            uint64_t bits;
            std::memcpy(&bits, &v.real, 8);
            m_out.push_back(0x23);
            putBE(m_out, bits, 8);
            break;
        }
        case T::String:
            marker(0x5, v.string.size());
            m_out.insert(m_out.end(), v.string.begin(), v.string.end());
            break;
        default: // Other: written as a date
            m_out.push_back(0x33);
            putBE(m_out, 0, 8);
        }
        return ref;
    }

    Ref string(const std::string& text) { return add(engine::PlistValue::makeString(text)); }

    Ref array(const std::vector<Ref>& items)
    {
        const Ref ref = begin();
        marker(0xA, items.size());
        for (Ref item : items)
            putBE(m_out, item, 2);
        return ref;
    }

    Ref dictionary(const std::vector<std::pair<Ref, Ref>>& entries)
    {
        const Ref ref = begin();
        marker(0xD, entries.size());
        for (const auto& entry : entries)
            putBE(m_out, entry.first, 2);
        for (const auto& entry : entries)
            putBE(m_out, entry.second, 2);
        return ref;
    }

    // The file: 2-byte object references and 4-byte offsets.
    std::vector<unsigned char> finish(Ref top) const
    {
        std::vector<unsigned char> out = m_out;
        const size_t table = out.size();
        for (uint32_t offset : m_offsets)
            putBE(out, offset, 4);
        out.insert(out.end(), 6, 0);
        out.push_back(4); // offset size
        out.push_back(2); // reference size
        putBE(out, m_offsets.size(), 8);
        putBE(out, top, 8);
        putBE(out, table, 8);
        return out;
    }

  private:
    Ref begin()
    {
        m_offsets.push_back(uint32_t(m_out.size()));
        return Ref(m_offsets.size() - 1);
    }

    static void putBE(std::vector<unsigned char>& out, uint64_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            out.push_back(uint8_t(value >> (8 * i)));
    }

    void marker(unsigned kind, size_t count)
    {
        if (count < 15) {
            m_out.push_back(uint8_t(kind << 4 | count));
        } else {
            m_out.push_back(uint8_t(kind << 4 | 0xF));
            m_out.push_back(0x12);
            putBE(m_out, count, 4);
        }
    }

    std::vector<unsigned char> m_out;
    std::vector<uint32_t> m_offsets;
};

} // namespace testsupport
