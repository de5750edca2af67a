// Property-list readers (XML over tinyxml2, binary "bplist00") and the XML writer.
// Both readers bound nesting depth and what a file may expand to; the binary reader checks
// every offset, count and reference against the file, and bounds its values and its text:
// shared references could otherwise multiply them far beyond the file's size.
#include "engine/platform/ios/CCPropertyList.h"

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCAtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace engine {

namespace {

// The largest file readFile accepts, 64 MiB. It is also the most text a binary list may expand to.
const size_t kMaxFileSize = 64u * 1024u * 1024u;
// The most values one binary list may produce. Each visit of a shared object counts again.
const size_t kMaxBinaryValues = 1u << 19;
// XML has no shared references, but its document costs about a hundred bytes a tag: the tags
// are counted before it is built, allowing about as many values as a binary list may hold.
const size_t kMaxXmlTags = 2 * kMaxBinaryValues;
// Text is counted as stored, once per reference: a binary list may carry this many times its
// own size, at least kMinBinaryText (small sheets share short strings widely) and never more
// than the largest file read.
const size_t kBinaryTextPerFileByte = 16;
const size_t kMinBinaryText = 1u << 20;

// Examples: a 10 KB list gets 160 KB, raised to 1 MiB; a 1 MiB list gets 16 MiB. Anything above 4
// MiB gets 64 MiB directly, which also keeps the product from overflowing.
size_t binaryTextBudget(size_t length)
{
    return length > kMaxFileSize / kBinaryTextPerFileByte
               ? kMaxFileSize
               : std::clamp(length * kBinaryTextPerFileByte, kMinBinaryText, kMaxFileSize);
}

// ---- values ----

bool isBlank(char c)
{
    // Only ASCII blanks are trimmed, so other whitespace makes a number unparseable.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string trimmed(const char* text)
{
    std::string s = text ? text : "";
    size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

bool parseIntegerText(const char* text, int64_t& out)
{
    std::string s = trimmed(text);
    if (s.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // Base 10 only, and the whole trimmed text must be consumed. "12" passes, while "12px", "0x1F"
    // and values outside the 64-bit range fail.
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE)
        return false;
    out = v;
    return true;
}

bool parseRealText(const char* text, double& out)
{
    std::string s = trimmed(text);
    if (s.empty())
        return false;
    char* end = nullptr;
    // The whole trimmed text must be consumed, but any form strtod accepts, such as exponents,
    // passes.
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0')
        return false;
    out = v;
    return true;
}

// ---- XML ----

bool readXmlValue(const tinyxml2::XMLElement* element, int depth, PlistValue& out);

bool readXmlDictionary(const tinyxml2::XMLElement* element, int depth, PlistValue& out)
{
    out = PlistValue::makeDictionary();
    // Children must alternate a key element and a value element. A non-key where a key is due, or
    // a trailing key with no value, fails the whole list. A key with no text becomes an empty key,
    // and duplicate keys are all kept in order.
    for (const tinyxml2::XMLElement* key = element->FirstChildElement(); key;) {
        const tinyxml2::XMLElement* value = key->NextSiblingElement();
        if (std::strcmp(key->Name(), "key") != 0 || !value)
            return false;
        PlistValue converted;
        if (!readXmlValue(value, depth + 1, converted))
            return false;
        out.dictionary.emplace_back(key->GetText() ? key->GetText() : "", std::move(converted));
        key = value->NextSiblingElement();
    }
    return true;
}

bool readXmlValue(const tinyxml2::XMLElement* element, int depth, PlistValue& out)
{
    // Checked before recursing, so deeply nested input fails instead of exhausting the stack.
    if (depth > CCPropertyList::kMaxDepth)
        return false;
    const char* name = element->Name();
    if (std::strcmp(name, "dict") == 0)
        return readXmlDictionary(element, depth, out);
    if (std::strcmp(name, "array") == 0) {
        out = PlistValue::makeArray();
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            // The slot is made first and filled in place, so nested values are not copied.
            out.array.emplace_back();
            if (!readXmlValue(child, depth + 1, out.array.back()))
                return false;
        }
        return true;
    }
    if (std::strcmp(name, "string") == 0) {
        // Whitespace is preserved while parsing, so the text is taken as stored. An empty element
        // gives "".
        out = PlistValue::makeString(element->GetText() ? element->GetText() : "");
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        out = PlistValue::makeInteger(0);
        return parseIntegerText(element->GetText(), out.integer);
    }
    if (std::strcmp(name, "real") == 0) {
        out = PlistValue::makeReal(0);
        return parseRealText(element->GetText(), out.real);
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        // Booleans are read by element name alone, and any content is ignored.
        out = PlistValue::makeBoolean(name[0] == 't');
        return true;
    }
    if (std::strcmp(name, "data") == 0 || std::strcmp(name, "date") == 0) {
        // Data and dates are accepted but become Other, which the engine converter drops.
        out = PlistValue();
        return true;
    }
    return false;
}

void writeXmlValue(tinyxml2::XMLPrinter& printer, const PlistValue& value)
{
    switch (value.type) {
    case PlistValue::Type::Dictionary:
        printer.OpenElement("dict");
        for (const auto& entry : value.dictionary) {
            // An Other value is skipped together with its key, so keys and values stay paired.
            // Other items in arrays write nothing.
            if (entry.second.type == PlistValue::Type::Other)
                continue;
            printer.OpenElement("key");
            printer.PushText(entry.first.c_str());
            printer.CloseElement();
            writeXmlValue(printer, entry.second);
        }
        printer.CloseElement();
        break;
    case PlistValue::Type::Array:
        printer.OpenElement("array");
        for (const auto& item : value.array)
            writeXmlValue(printer, item);
        printer.CloseElement();
        break;
    case PlistValue::Type::String:
        printer.OpenElement("string");
        // An empty string is written as an element with no text, which readXmlValue reads back as
        // "".
        if (!value.string.empty())
            printer.PushText(value.string.c_str());
        printer.CloseElement();
        break;
    case PlistValue::Type::Integer:
    case PlistValue::Type::Real:
        printer.OpenElement(value.type == PlistValue::Type::Integer ? "integer" : "real");
        printer.PushText(value.numberText().c_str());
        printer.CloseElement();
        break;
    case PlistValue::Type::Boolean:
        printer.OpenElement(value.boolean ? "true" : "false");
        printer.CloseElement();
        break;
    case PlistValue::Type::Other:
        break;
    }
}

// ---- binary ----

class BinaryReader
{
  public:
    BinaryReader(const unsigned char* data, size_t length, const char* source)
        : m_data(data), m_length(length), m_source(source), m_textBudget(binaryTextBudget(length))
    {
    }

    bool read(PlistValue& out)
    {
        // A binary list is the 8-byte magic, the objects, an offset table and a 32-byte trailer.
        // Anything shorter than the magic plus the trailer is refused.
        if (m_length < 8 + 32 || std::memcmp(m_data, "bplist00", 8) != 0)
            return false;
        const unsigned char* trailer = m_data + m_length - 32;
        // Trailer layout: byte 6 is the size of an offset-table entry and byte 7 the size of an
        // object reference, followed by big-endian 64-bit values for the object count, the top
        // object index and the offset table's offset.
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        uint64_t objectCount = readUnsigned(trailer + 8, 8);
        uint64_t top = readUnsigned(trailer + 16, 8);
        uint64_t tableOffset = readUnsigned(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return false;
        size_t objectsEnd = m_length - 32;
        // The offset table must start after the magic, end before the trailer and hold all
        // objectCount entries, and top must name one of those entries.
        if (objectCount == 0 || top >= objectCount || tableOffset < 8 || tableOffset > objectsEnd ||
            objectCount > (objectsEnd - tableOffset) / m_offsetSize)
            return false;
        m_objectCount = objectCount;
        m_table = m_data + tableOffset;
        // Objects must lie before the offset table, so every later bound check ends at
        // tableOffset.
        m_objectsEnd = size_t(tableOffset);
        if (readObject(top, 0, out))
            return true;
        // Only budget refusals are logged; malformed lists fail silently.
        if (m_overBudget)
            CCLogError("Property list '%s': expands past %zu values or %zu bytes of text; refused", m_source,
                       kMaxBinaryValues, m_textBudget);
        return false;
    }

  private:
    static uint64_t readUnsigned(const unsigned char* p, size_t size)
    {
        // Big-endian: the bytes 0x01 0x2C give 300.
        uint64_t v = 0;
        for (size_t i = 0; i < size; ++i)
            v = v << 8 | p[i];
        return v;
    }

    // Written as a subtraction so that a huge size cannot overflow the sum.
    bool has(size_t offset, uint64_t size) const { return offset <= m_objectsEnd && size <= m_objectsEnd - offset; }

    // Element count of a sized object: the marker's low nibble or a following integer.
    bool readCount(size_t& offset, unsigned lowNibble, uint64_t& count) const
    {
        // Counts below 15 sit in the marker; 0xF means an integer object follows. For example,
        // 0x5F then 0x11 0x01 0x2C reads a 2-byte integer, 300, and advances the offset by 3.
        if (lowNibble != 0xF) {
            count = lowNibble;
            return true;
        }
        if (!has(offset, 1) || (m_data[offset] >> 4) != 0x1)
            return false;
        size_t size = size_t(1) << (m_data[offset] & 0xF);
        if (size > 8 || !has(offset + 1, size))
            return false;
        count = readUnsigned(m_data + offset + 1, size);
        offset += 1 + size;
        return true;
    }

    // Every element is at least one more value, so a count beyond the budget is refused
    // before anything is reserved for it (counts beyond the file are refused earlier, as
    // malformed, which also keeps their products from overflowing).
    bool withinBudget(uint64_t count) { return spend(count <= kMaxBinaryValues - m_values); }

    // Charged before the text is copied, so a refused string costs nothing.
    bool chargeText(uint64_t storedBytes)
    {
        // m_text never exceeds the budget, so the subtraction cannot wrap.
        if (!spend(storedBytes <= m_textBudget - m_text))
            return false;
        m_text += size_t(storedBytes);
        return true;
    }

    bool spend(bool within)
    {
        // The flag is sticky: once any limit is hit, read logs the refusal wherever the failure
        // surfaces.
        m_overBudget = m_overBudget || !within;
        return within;
    }

    bool readRef(size_t at, uint64_t& ref) const
    {
        ref = readUnsigned(m_data + at, m_refSize);
        // References index the offset table, whose size read already checked, so an in-range
        // reference always names an entry inside the file.
        return ref < m_objectCount;
    }

    bool readObject(uint64_t index, int depth, PlistValue& out)
    {
        // Every visit counts, so an object shared by many references is charged each time, which
        // bounds expansion through sharing. The depth limit also stops reference cycles.
        if (depth > CCPropertyList::kMaxDepth || !spend(++m_values <= kMaxBinaryValues))
            return false;
        uint64_t start = readUnsigned(m_table + index * m_offsetSize, m_offsetSize);
        // The object must start past the magic and before the offset table.
        if (start < 8 || start >= m_objectsEnd)
            return false;
        size_t offset = size_t(start);
        unsigned marker = m_data[offset++];
        unsigned low = marker & 0xF;
        switch (marker >> 4) {
        case 0x0:
            // Only 0x08 (false) and 0x09 (true) are accepted. Any other marker in this group
            // fails.
            if (marker != 0x08 && marker != 0x09)
                return false;
            out = PlistValue::makeBoolean(marker == 0x09);
            return true;
        case 0x1: {
            size_t size = size_t(1) << low;
            // low 0..4 selects 1, 2, 4, 8 or 16 bytes. For example, 4 bytes of FF give 4294967295,
            // but 8 bytes of FF give -1 through the signed cast.
            if (low > 4 || !has(offset, size))
                return false;
            // 16-byte integers keep their low 64 bits; 8-byte ones are signed.
            uint64_t v = readUnsigned(m_data + offset + (size > 8 ? size - 8 : 0), size > 8 ? 8 : size);
            out = PlistValue::makeInteger(int64_t(v));
            return true;
        }
        case 0x2:
            return readReal(offset, low, out);
        case 0x3:
            out = PlistValue();
            // A date is marker 0x33 plus 8 bytes and becomes Other.
            return marker == 0x33 && has(offset, 8);
        case 0x4:
        case 0x8:
        case 0xC:
            // Data (0x4), UID (0x8) and set (0xC) objects are accepted as Other without their
            // contents being read.
            out = PlistValue();
            return true;
        case 0x5:
        case 0x6:
            return readString(offset, low, marker >> 4 == 0x6, out);
        case 0xA:
            return readArray(offset, low, depth, out);
        case 0xD:
            return readDictionary(offset, low, depth, out);
        default:
            return false;
        }
    }

    bool readReal(size_t offset, unsigned low, PlistValue& out) const
    {
        if (low == 2 && has(offset, 4)) {
            // The big-endian bits are read as an integer and then copied into the float's bytes.
            // The double case below does the same.
            uint32_t bits = uint32_t(readUnsigned(m_data + offset, 4));
            float f;
            std::memcpy(&f, &bits, 4);
            out = PlistValue::makeReal(f);
            return true;
        }
        if (low == 3 && has(offset, 8)) {
            uint64_t bits = readUnsigned(m_data + offset, 8);
            double d;
            std::memcpy(&d, &bits, 8);
            out = PlistValue::makeReal(d);
            return true;
        }
        return false;
    }

    bool readString(size_t offset, unsigned low, bool utf16, PlistValue& out)
    {
        uint64_t count = 0;
        // Counts beyond the object area are refused before doubling for UTF-16, so the product
        // cannot overflow.
        if (!readCount(offset, low, count) || count > m_objectsEnd)
            return false;
        const uint64_t stored = utf16 ? count * 2 : count;
        // Text is charged as stored, two bytes per UTF-16 unit, not as the UTF-8 it produces.
        if (!has(offset, stored) || !chargeText(stored))
            return false;
        out = PlistValue::makeString("");
        const unsigned char* p = m_data + offset;
        if (!utf16) {
            out.string.assign(reinterpret_cast<const char*>(p), size_t(count));
            return true;
        }
        for (uint64_t i = 0; i < count; ++i) {
            uint32_t unit = uint32_t(p[2 * i]) << 8 | p[2 * i + 1];
            // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600.
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
                uint32_t low16 = uint32_t(p[2 * i + 2]) << 8 | p[2 * i + 3];
                if (low16 >= 0xDC00 && low16 < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low16 - 0xDC00);
                    ++i;
                }
            }
            if (unit >= 0xD800 && unit < 0xE000)
                unit = 0xFFFD; // an unpaired surrogate
            appendUtf8(out.string, unit);
        }
        return true;
    }

    static void appendUtf8(std::string& s, uint32_t cp)
    {
        // Code points here never exceed 0x10FFFF, the largest a surrogate pair can form.
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | cp >> 6);
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | cp >> 12);
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | cp >> 18);
            s += char(0x80 | (cp >> 12 & 0x3F));
            s += char(0x80 | (cp >> 6 & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }

    bool readArray(size_t offset, unsigned low, int depth, PlistValue& out)
    {
        uint64_t count = 0;
        // The whole reference list must fit in the object area, and the count must fit the value
        // budget, before reserve allocates for it.
        if (!readCount(offset, low, count) || count > m_objectsEnd || !has(offset, count * m_refSize) ||
            !withinBudget(count))
            return false;
        out = PlistValue::makeArray();
        out.array.reserve(size_t(count));
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t ref = 0;
            out.array.emplace_back();
            if (!readRef(offset + size_t(i) * m_refSize, ref) || !readObject(ref, depth + 1, out.array.back()))
                return false;
        }
        return true;
    }

    bool readDictionary(size_t offset, unsigned low, int depth, PlistValue& out)
    {
        uint64_t count = 0;
        if (!readCount(offset, low, count) || count > m_objectsEnd || !has(offset, count * 2 * m_refSize) ||
            !withinBudget(count))
            return false;
        out = PlistValue::makeDictionary();
        out.dictionary.reserve(size_t(count));
        // Key references come first, then value references. With count 2 and 1-byte references,
        // keys sit at offset and offset+1, values at offset+2 and offset+3.
        size_t values = offset + size_t(count) * m_refSize;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t keyRef = 0, valueRef = 0;
            PlistValue key, value;
            if (!readRef(offset + size_t(i) * m_refSize, keyRef) || !readObject(keyRef, depth + 1, key) ||
                key.type != PlistValue::Type::String)
                return false;
            if (!readRef(values + size_t(i) * m_refSize, valueRef) || !readObject(valueRef, depth + 1, value))
                return false;
            out.dictionary.emplace_back(std::move(key.string), std::move(value));
        }
        return true;
    }

    const unsigned char* m_data;
    size_t m_length;
    const char* m_source;
    const size_t m_textBudget;
    size_t m_text = 0;
    bool m_overBudget = false;
    const unsigned char* m_table = nullptr;
    size_t m_objectsEnd = 0;
    uint64_t m_objectCount = 0;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    size_t m_values = 0;
};

const char* const kInMemory = "(in memory)";

bool readXml(const char* text, size_t length, PlistValue& out, const char* source)
{
    if (!text || length == 0)
        return false;
    // Every '<' counts as a tag, whatever follows it.
    if (size_t(std::count(text, text + length, '<')) > kMaxXmlTags) {
        CCLogError("Property list '%s': more than %zu tags; refused", source, kMaxXmlTags);
        return false;
    }
    // Entities are processed and whitespace is kept, so string values keep their leading and
    // trailing spaces.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text, length) != tinyxml2::XML_SUCCESS || !document.RootElement())
        return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    // The plist wrapper is optional: a bare dict or array root is read directly, and an empty
    // <plist/> fails.
    if (std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    return root && readXmlValue(root, 0, out);
}

// Either encoding; `source` names the list in the log line of a refusal.
bool parseNamed(const unsigned char* data, size_t length, PlistValue& out, const char* source)
{
    if (!data)
        return false;
    // Data starting with the binary magic goes to BinaryReader; everything else is tried as XML.
    if (length >= 8 && std::memcmp(data, "bplist00", 8) == 0)
        return BinaryReader(data, length, source).read(out);
    return readXml(reinterpret_cast<const char*>(data), length, out, source);
}

} // namespace

PlistValue PlistValue::makeString(const std::string& text)
{
    PlistValue v;
    v.type = Type::String;
    v.string = text;
    return v;
}

PlistValue PlistValue::makeInteger(int64_t value)
{
    PlistValue v;
    v.type = Type::Integer;
    v.integer = value;
    return v;
}

PlistValue PlistValue::makeReal(double value)
{
    PlistValue v;
    v.type = Type::Real;
    v.real = value;
    return v;
}

PlistValue PlistValue::makeBoolean(bool value)
{
    PlistValue v;
    v.type = Type::Boolean;
    v.boolean = value;
    return v;
}

PlistValue PlistValue::makeArray()
{
    PlistValue v;
    v.type = Type::Array;
    return v;
}

PlistValue PlistValue::makeDictionary()
{
    PlistValue v;
    v.type = Type::Dictionary;
    return v;
}

std::string PlistValue::numberText() const
{
    char buffer[40];
    switch (type) {
    case Type::Integer:
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(integer));
        return buffer;
    case Type::Boolean:
        return boolean ? "1" : "0";
    case Type::Real:
        // Finds the shortest %g precision that reads back as the same double: 0.1 stops at 1 digit
        // and 1.0/3 needs 16. NaN never compares equal to itself, so the isnan test stops it at 1.
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, real);
            if (std::strtod(buffer, nullptr) == real || std::isnan(real))
                break;
        }
        return buffer;
    default:
        return "";
    }
}

const PlistValue* PlistValue::find(const std::string& key) const
{
    // Searched from the back, so with duplicate keys the last one wins.
    for (auto it = dictionary.rbegin(); it != dictionary.rend(); ++it) {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

bool CCPropertyList::parse(const unsigned char* data, size_t length, PlistValue& out)
{
    return parseNamed(data, length, out, kInMemory);
}

bool CCPropertyList::parseXml(const char* text, size_t length, PlistValue& out)
{
    return readXml(text, length, out, kInMemory);
}

bool CCPropertyList::parseBinary(const unsigned char* data, size_t length, PlistValue& out)
{
    return data && BinaryReader(data, length, kInMemory).read(out);
}

bool CCPropertyList::readFile(const std::string& path, PlistValue& out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    bool ok = true;
    // Reads in 64 KiB chunks, so a file larger than kMaxFileSize fails before its whole content is
    // held.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > kMaxFileSize) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ok = ok && !std::ferror(file);
    std::fclose(file);
    // The path doubles as the name used in refusal log lines.
    return ok && parseNamed(bytes.data(), bytes.size(), out, path.c_str());
}

std::string CCPropertyList::toXml(const PlistValue& root)
{
    tinyxml2::XMLPrinter printer;
    // Writes the XML declaration without a byte-order mark.
    printer.PushHeader(false, true);
    printer.OpenElement("plist");
    printer.PushAttribute("version", "1.0");
    writeXmlValue(printer, root);
    printer.CloseElement();
    // CStrSize counts the terminating null, which is left out of the string.
    return std::string(printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
}

bool CCPropertyList::writeFile(const std::string& path, const PlistValue& root, unsigned int mode)
{
    std::string xml = toXml(root);
    return ccWriteFileAtomically(path, xml.data(), xml.size(), mode_t(mode));
}

} // namespace engine
