// Reading the JSON replies of the channel's services with every field type-checked: a field
// of the wrong type reads as absent.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <rapidjson/document.h>

class JQReplyReader
{
  public:
    // The reply parsed; null when it is no JSON object or nests deeper than the engine's JSON
    // reader allows (kMaxJsonDepth levels), with one error line: "<kit>: <what> refused: why".
    static std::shared_ptr<const rapidjson::Document> parse(const std::string& bytes, const char* kit,
                                                            const std::string& what);
    // An integer given as a number or as numeric text (surrounding spaces allowed).
    static std::optional<long long> integer(const rapidjson::Value* object, const char* key);
    // Text given as a string, or an integer written in decimal.
    static std::optional<std::string> text(const rapidjson::Value* object, const char* key);
    static std::string textOr(const rapidjson::Value* object, const char* key, const std::string& fallback = {});
    // Members of the kind asked for, else null.
    static const rapidjson::Value* object(const rapidjson::Value* object, const char* key);
    static const rapidjson::Value* array(const rapidjson::Value* object, const char* key);
    // An object with at least one member.
    static bool isFilledObject(const rapidjson::Value* value);
    // A text holding an integer; none otherwise.
    static std::optional<long long> parseInteger(const std::string& text);
};
