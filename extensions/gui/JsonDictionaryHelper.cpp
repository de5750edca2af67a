/*
 * Reads typed members of parsed JSON values by key and by array index, and parses text into a
 * document under a nesting limit. Each lookup goes through memberObject, which returns one shared
 * static null value when a member is missing. Most getters then go through present, which maps
 * that null, or a member holding JSON null, to a null pointer so that the getter returns its
 * default. parseJsonDocument runs a rapidjson Reader in iterative mode through
 * DepthLimitedHandler. The handler forwards every event to the document and counts open objects
 * and arrays, stopping the parse once kMaxJsonDepth is passed.
 */
#include "extensions/gui/JsonDictionaryHelper.h"

#include <cstdio>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace engine {
namespace extension {

// Created on the first call and never deleted. The local static makes that first construction
// happen once, even with concurrent callers.
JsonDictionaryHelper* JsonDictionaryHelper::instance() {
    static JsonDictionaryHelper* helper = new JsonDictionaryHelper();
    return helper;
}

// A default-constructed Value is JSON null. Handing out a reference to this one static lets
// lookups return a reference without allocating anything.
const rapidjson::Value& JsonDictionaryHelper::nullValue() {
    static const rapidjson::Value null;
    return null;
}

const rapidjson::Value& JsonDictionaryHelper::memberObject(const rapidjson::Value& value, const char* key) const {
    // A non-object value or a null key reads as absent before FindMember, which requires an
    // object, is reached.
    if (!value.IsObject() || !key) return nullValue();
    const auto member = value.FindMember(key);
    return member == value.MemberEnd() ? nullValue() : member->value;
}

bool JsonDictionaryHelper::containsKey(const rapidjson::Value& value, const char* key) const {
    return value.IsObject() && key && value.FindMember(key) != value.MemberEnd();
}

const rapidjson::Value* JsonDictionaryHelper::present(const rapidjson::Value& value, const char* key) const {
    const rapidjson::Value& member = memberObject(value, key);
    // A member holding JSON null looks the same here as a missing one; containsKey is what tells
    // them apart.
    return member.IsNull() ? nullptr : &member;
}

int JsonDictionaryHelper::intValue(const rapidjson::Value& value, const char* key, int def) const {
    const rapidjson::Value* member = present(value, key);
    // Only values rapidjson reports as Int are read, so 3.0, 3000000000 and "3" all give def.
    return member && member->IsInt() ? member->GetInt() : def;
}

float JsonDictionaryHelper::floatValue(const rapidjson::Value& value, const char* key, float def) const {
    const rapidjson::Value* member = present(value, key);
    if (!member || !member->IsNumber()) return def;
    // IsNumber guarantees one branch matches; the final one is reached only by integers above the
    // int64 range. Large integers lose precision as float: 16777217 reads as 16777216.
    if (member->IsDouble()) return static_cast<float>(member->GetDouble());
    if (member->IsInt()) return static_cast<float>(member->GetInt());
    if (member->IsUint()) return static_cast<float>(member->GetUint());
    if (member->IsInt64()) return static_cast<float>(member->GetInt64());
    return static_cast<float>(member->GetUint64());
}

bool JsonDictionaryHelper::boolValue(const rapidjson::Value& value, const char* key, bool def) const {
    const rapidjson::Value* member = present(value, key);
    // Example: with def true, a member holding 1 gives false, and only a missing or null member
    // gives true.
    return member ? member->IsTrue() : def;
}

const char* JsonDictionaryHelper::stringValue(const rapidjson::Value& value, const char* key, const char* def) const {
    const rapidjson::Value* member = present(value, key);
    return member && member->IsString() ? member->GetString() : def;
}

int JsonDictionaryHelper::arraySize(const rapidjson::Value& value, const char* key, int def) const {
    const rapidjson::Value* member = present(value, key);
    // An empty array gives 0, not def.
    return member && member->IsArray() ? static_cast<int>(member->Size()) : def;
}

const rapidjson::Value& JsonDictionaryHelper::objectAt(const rapidjson::Value& value, const char* key,
                                                       int index) const {
    const rapidjson::Value& array = memberObject(value, key);
    // A negative index is rejected before the cast, because -1 cast to SizeType would wrap to a
    // huge value; the unsigned comparison then covers the upper end.
    if (!array.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= array.Size()) return nullValue();
    return array[static_cast<rapidjson::SizeType>(index)];
}

const char* JsonDictionaryHelper::stringAt(const rapidjson::Value& value, const char* key, int index,
                                           const char* def) const {
    const rapidjson::Value& element = objectAt(value, key, index);
    // A missing array, an out-of-range index and a non-string element all give def, since objectAt
    // returns the shared null.
    return element.IsString() ? element.GetString() : def;
}

namespace {
// Passes every event on to the document while counting the nesting; refuses to go deeper than
// the limit.
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : m_document(document) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool b) { return m_document.Bool(b); }
    bool Int(int i) { return m_document.Int(i); }
    bool Uint(unsigned u) { return m_document.Uint(u); }
    bool Int64(int64_t i) { return m_document.Int64(i); }
    bool Uint64(uint64_t u) { return m_document.Uint64(u); }
    bool Double(double d) { return m_document.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return m_document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return m_document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return m_document.Key(s, n, copy); }
    // Depth is checked before the document sees the event, so a refused level never enters it.
    // Scalars add no nesting and need no check.
    bool StartObject() { return enter() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType n) { return leave() && m_document.EndObject(n); }
    bool StartArray() { return enter() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType n) { return leave() && m_document.EndArray(n); }

    bool tooDeep() const { return m_tooDeep; }

private:
    bool enter() {
        // With a limit of 64, the 64th nested level passes. The 65th sets m_tooDeep and returns
        // false, and the reader then stops with a termination error.
        if (++m_depth <= kMaxJsonDepth) return true;
        m_tooDeep = true;
        return false;
    }
    bool leave() {
        // Leaving never fails; the limit applies only on the way in.
        --m_depth;
        return true;
    }

    rapidjson::Document& m_document;
    int m_depth = 0;
    // Kept because a depth abort and a syntax error both come back as an ordinary parse error.
    bool m_tooDeep = false;
};


// Feeds the document through the depth check, as Document::Populate expects of a generator.
struct DepthLimitedParse {
    const char* text;
    size_t length;
    rapidjson::ParseResult result;
    bool tooDeep = false;

    // Populate calls this with the document and takes the built value only when it returns true.
    bool operator()(rapidjson::Document& document) {
        DepthLimitedHandler handler(document);
        rapidjson::MemoryStream stream(text, length);
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        tooDeep = handler.tooDeep();
        return !result.IsError();
    }
};
}  // namespace

bool parseJsonDocument(rapidjson::Document& document, const char* text, size_t length, std::string& error) {
    // Reset first so that a failed parse never leaves the earlier content behind.
    document.SetNull();
    // A null text becomes empty input, which the reader reports as an empty-document error instead
    // of reading through a null pointer.
    DepthLimitedParse parse{text ? text : "", text ? length : 0, {}};
    document.Populate(parse);
    if (!parse.result.IsError()) return true;
    // Nulled again so that a failure always ends with a null document, whatever Populate left.
    document.SetNull();
    // snprintf truncates a longer message instead of overflowing the buffer.
    char buffer[160];
    // A depth abort carries the reader's generic termination code, so the limit itself is named
    // instead.
    if (parse.tooDeep)
        std::snprintf(buffer, sizeof buffer, "nesting deeper than %d at offset %zu", kMaxJsonDepth,
                      parse.result.Offset());
    else
        std::snprintf(buffer, sizeof buffer, "%s at offset %zu", rapidjson::GetParseError_En(parse.result.Code()),
                      parse.result.Offset());
    error = buffer;
    return false;
}

}  // namespace extension
}  // namespace engine
