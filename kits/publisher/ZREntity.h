// The records the publisher's services answer with: the logged-in user (ZREntity), a generic
// reply (ZRDataEntity) and a version reply (ZRVersionEntity). Each is built from a reply map
// with entityWithDictionary; a field of the wrong type reads as absent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <rapidjson/document.h>

// A parsed reply: a JSON object, or null.
using ZRReply = std::shared_ptr<const rapidjson::Document>;

class ZREntity
{
  public:
    using Ref = std::shared_ptr<ZREntity>;

    // A new user parsed from the reply's "data" map; empty for no reply or no "data".
    static Ref entityWithDictionary(const rapidjson::Value* reply);
    void parseDictionary(const rapidjson::Value* reply);

    // Id, token and name all present.
    bool isValid() const { return uId && zrsso && uName; }
    // Forgets the person, token, name, address and id (the flag and numbers stay).
    void clear();

    int32_t retCode = 0;
    std::optional<std::string> retMsg;
    std::optional<std::string> uId;
    std::optional<std::string> uName;
    std::optional<std::string> ipv4;
    int32_t indulge = 0;
    std::optional<std::string> zrsso;
    std::optional<std::string> zrperson;
    bool isNew = false;
};

class ZRDataEntity
{
  public:
    using Ref = std::shared_ptr<ZRDataEntity>;

    static Ref entityWithDictionary(const rapidjson::Value* reply);
    // Also sets the kit's last error code and message from the reply.
    void parseDictionary(const rapidjson::Value* reply);

    int32_t retcode = 0;
    std::optional<std::string> retmsg;
    // The reply's "data" map or list written as JSON text; none for other values.
    std::optional<std::string> data;
};

class ZRVersionEntity
{
  public:
    using Ref = std::shared_ptr<ZRVersionEntity>;

    static Ref entityWithDictionary(const rapidjson::Value* reply);
    void parseDictionary(const rapidjson::Value* reply);

    std::optional<std::string> lastVersion;
    std::optional<std::string> updateUrl;
    // Only a number (or boolean) counts; the text "1" leaves it NO.
    bool forceUpdate = false;
};
