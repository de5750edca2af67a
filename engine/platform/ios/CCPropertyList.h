// Property lists: the typed value tree of a property-list file, its readers (XML and
// binary encodings) and its XML writer. The file utilities convert these trees to and
// from engine containers; the settings store keeps its typed values in one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct PlistValue {
    // Other covers the kinds the engine does not use (data, dates, uids, sets).
    enum class Type { Dictionary, Array, String, Integer, Real, Boolean, Other };

    Type type = Type::Other;
    std::string string;
    int64_t integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<PlistValue> array;
    std::vector<std::pair<std::string, PlistValue>> dictionary;  // in file order

    static PlistValue makeString(const std::string& text);
    static PlistValue makeInteger(int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBoolean(bool value);
    static PlistValue makeArray();
    static PlistValue makeDictionary();

    bool isNumber() const { return type == Type::Integer || type == Type::Real || type == Type::Boolean; }
    // A number's text: decimal digits for integers, 1 or 0 for booleans, the shortest text
    // that reads back to the same double for reals.
    std::string numberText() const;
    // The value under key in a dictionary (the last one when a key repeats), or null.
    const PlistValue* find(const std::string& key) const;
};

class CCPropertyList {
public:
    // Nesting deeper than this is refused by both readers.
    static constexpr int kMaxDepth = 100;

    // Reads either encoding (binary when the data starts with "bplist00").
    static bool parse(const unsigned char* data, size_t length, PlistValue& out);
    static bool parseXml(const char* text, size_t length, PlistValue& out);
    static bool parseBinary(const unsigned char* data, size_t length, PlistValue& out);
    // Reads the file at path (used as given); false when missing or malformed.
    static bool readFile(const std::string& path, PlistValue& out);

    static std::string toXml(const PlistValue& root);
    // Writes the XML form atomically; reports whether the file was written.
    static bool writeFile(const std::string& path, const PlistValue& root, unsigned int mode = 0644);
};

}  // namespace engine
