// JQReplyReader: type-checked reads of service replies.
#include "kits/channel/JQReplyReader.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "extensions/gui/JsonDictionaryHelper.h"

std::shared_ptr<const rapidjson::Document> JQReplyReader::parse(const std::string& bytes, const char* kit,
                                                                const std::string& what)
{
    // The engine's bounded reader: a reply comes from the network, so its nesting is refused
    // past a fixed depth instead of being followed down the stack.
    auto document = std::make_shared<rapidjson::Document>();
    std::string error;
    if (!engine::extension::parseJsonDocument(*document, bytes.data(), bytes.size(), error)) {
        engine::CCLogError("%s: %s refused: %s", kit, what.c_str(), error.c_str());
        return nullptr;
    }
    // Valid JSON is still refused when its top is an array, string or number, so callers can read
    // members off the root.
    if (!document->IsObject()) {
        engine::CCLogError("%s: %s refused: not a JSON object", kit, what.c_str());
        return nullptr;
    }
    return document;
}

namespace {

// Returns null for a null or non-object container and for an absent key, so typed reads chain
// through missing levels without checks.
const rapidjson::Value* member(const rapidjson::Value* object, const char* key)
{
    if (!object || !object->IsObject())
        return nullptr;
    const auto found = object->FindMember(key);
    return found == object->MemberEnd() ? nullptr : &found->value;
}

} // namespace

std::optional<long long> JQReplyReader::parseInteger(const std::string& text)
{
    // An empty or all-blank text has no digits and reads as none.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const char* start = text.c_str() + first;
    char* end = nullptr;
    // Cleared so that ERANGE reflects this call only: "99999999999999999999" reads as none, not as
    // the clamped maximum.
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE)
        return std::nullopt;
    // Only trailing blanks may follow the number: " 42 " gives 42, while "42px" and "4 2" give
    // none.
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return value;
}

std::optional<long long> JQReplyReader::integer(const rapidjson::Value* object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->IsInt64())
        return value->GetInt64();
    if (value->IsDouble()) {
        const double number = value->GetDouble();
        // A double counts only if it is whole and within about ±9.2e18, which keeps the cast
        // inside long long: 3.0 reads as 3, while 3.5 and 1e19 read as none.
        if (number >= -9.2e18 && number <= 9.2e18 && number == static_cast<double>(static_cast<long long>(number)))
            return static_cast<long long>(number);
        return std::nullopt;
    }
    // So "15" and " 15 " both read as 15.
    if (value->IsString())
        return parseInteger(std::string(value->GetString(), value->GetStringLength()));
    return std::nullopt;
}

std::optional<std::string> JQReplyReader::text(const rapidjson::Value* object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    if (!value)
        return std::nullopt;
    if (value->IsString())
        return std::string(value->GetString(), value->GetStringLength());
    // An id sent as 1001 or as "1001" reads as the same text; doubles, booleans and null read as
    // none.
    if (value->IsInt64())
        return std::to_string(value->GetInt64());
    return std::nullopt;
}

std::string JQReplyReader::textOr(const rapidjson::Value* object, const char* key, const std::string& fallback)
{
    // Missing keys and wrong types both give the fallback.
    return text(object, key).value_or(fallback);
}

const rapidjson::Value* JQReplyReader::object(const rapidjson::Value* object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value && value->IsObject() ? value : nullptr;
}

const rapidjson::Value* JQReplyReader::array(const rapidjson::Value* object, const char* key)
{
    const rapidjson::Value* value = member(object, key);
    return value && value->IsArray() ? value : nullptr;
}

bool JQReplyReader::isFilledObject(const rapidjson::Value* value)
{
    // Null, a non-object and {} are all false.
    return value && value->IsObject() && value->MemberCount() > 0;
}
