// Typed reads of the members of parsed JSON documents, shared by the file readers. A member
// that is missing, JSON null or of another kind than the getter reads counts as absent and
// gives the default (booleans excepted: any present value other than true reads as false), so
// a hostile file can never make a reader touch a value as the wrong kind.
#pragma once

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

namespace engine {
namespace extension {

class JsonDictionaryHelper {
public:
    static JsonDictionaryHelper* instance();

    // The member, or a shared null value when `value` is no object or has no such member.
    const rapidjson::Value& memberObject(const rapidjson::Value& value, const char* key) const;
    // True when `value` is an object with that member, also when the member is JSON null.
    bool containsKey(const rapidjson::Value& value, const char* key) const;
    int intValue(const rapidjson::Value& value, const char* key, int def) const;
    float floatValue(const rapidjson::Value& value, const char* key, float def) const;
    bool boolValue(const rapidjson::Value& value, const char* key, bool def) const;
    // The text lives as long as the document.
    const char* stringValue(const rapidjson::Value& value, const char* key, const char* def) const;
    int arraySize(const rapidjson::Value& value, const char* key, int def) const;
    const char* stringAt(const rapidjson::Value& value, const char* key, int index, const char* def) const;
    // Element `index` of the array member; the shared null value when out of range.
    const rapidjson::Value& objectAt(const rapidjson::Value& value, const char* key, int index) const;
    const rapidjson::Value& elementOfArrayMember(const rapidjson::Value& value, const char* key, int index) const {
        return objectAt(value, key, index);
    }

    static const rapidjson::Value& nullValue();

private:
    JsonDictionaryHelper() = default;
    // The member when present and not null, else null.
    const rapidjson::Value* present(const rapidjson::Value& value, const char* key) const;
};

// Deepest nesting of arrays and objects the readers accept.
constexpr int kMaxJsonDepth = 64;

// Parses `length` bytes into `document` without recursion. On a syntax error or nesting deeper
// than kMaxJsonDepth the document is left null and `error` says why and where.
bool parseJsonDocument(rapidjson::Document& document, const char* text, size_t length, std::string& error);

}  // namespace extension
}  // namespace engine
