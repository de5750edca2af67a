// Parsing of the publisher's reply records.
#include "kits/publisher/ZREntity.h"

#include <limits>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/DUVedoroza.h"
#include "kits/publisher/ZRUtils.h"

namespace {

// Missing or out-of-range integers read as 0. For example, 3000000000 exceeds INT32_MAX and
// becomes 0, and -5 stays -5.
int32_t clampedCode(const rapidjson::Value* object, const char* key)
{
    const long long value = JQReplyReader::integer(object, key).value_or(0);
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

ZREntity::Ref ZREntity::entityWithDictionary(const rapidjson::Value* reply)
{
    auto entity = std::make_shared<ZREntity>();
    entity->parseDictionary(reply);
    return entity;
}

// With no reply, or a reply that is not an object, the record keeps its current fields.
void ZREntity::parseDictionary(const rapidjson::Value* reply)
{
    if (!reply || !reply->IsObject())
        return;
    const rapidjson::Value* data = JQReplyReader::object(reply, "data");
    // Without a "data" map the user fields keep their previous values.
    if (!data) {
        ZRUtils::logError("[ZREntity parseDictionary] no data");
        return;
    }
    uId = JQReplyReader::text(data, "uid");
    ipv4 = JQReplyReader::text(data, "ipv4");
    indulge = clampedCode(data, "indulge");
    uName = JQReplyReader::text(data, "uname");
    zrsso = JQReplyReader::text(data, "ZR_SSO");
    zrperson = JQReplyReader::text(data, "ZR_PERSON");
    // isNew is reset on every parse. Only the string "true" sets it, so a JSON boolean true leaves
    // it false.
    isNew = false;
    const auto fresh = data->FindMember("isnew");
    if (fresh != data->MemberEnd() && fresh->value.IsString() && std::string(fresh->value.GetString()) == "true")
        isNew = true;
}

void ZREntity::clear()
{
    zrperson.reset();
    zrsso.reset();
    uName.reset();
    ipv4.reset();
    uId.reset();
}

ZRDataEntity::Ref ZRDataEntity::entityWithDictionary(const rapidjson::Value* reply)
{
    auto entity = std::make_shared<ZRDataEntity>();
    entity->parseDictionary(reply);
    return entity;
}

// The kit's last error code and message are updated before this record's fields, even when "data"
// is missing.
void ZRDataEntity::parseDictionary(const rapidjson::Value* reply)
{
    if (!reply || !reply->IsObject())
        return;
    DUVedoroza& kit = DUVedoroza::sharedInstance();
    kit.setLastErrorCodePrivate(clampedCode(reply, "retcode"));
    kit.setLastErrorMsgPrivate(JQReplyReader::textOr(reply, "retmsg"));
    const auto found = reply->FindMember("data");
    // An object or array is written back as compact JSON text. A scalar or absent "data" leaves
    // the field unchanged.
    if (found != reply->MemberEnd() && (found->value.IsObject() || found->value.IsArray())) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        found->value.Accept(writer);
        data = std::string(buffer.GetString(), buffer.GetSize());
    }
    retcode = clampedCode(reply, "retcode");
    retmsg = JQReplyReader::text(reply, "retmsg");
}

ZRVersionEntity::Ref ZRVersionEntity::entityWithDictionary(const rapidjson::Value* reply)
{
    auto entity = std::make_shared<ZRVersionEntity>();
    entity->parseDictionary(reply);
    return entity;
}

void ZRVersionEntity::parseDictionary(const rapidjson::Value* reply)
{
    if (!reply || !reply->IsObject())
        return;
    lastVersion = JQReplyReader::text(reply, "last_version");
    updateUrl = JQReplyReader::text(reply, "update_url");
    const auto found = reply->FindMember("force_update");
    // Accepts a true boolean or a non-zero number. For example, 1 and 0.5 give true, while 0 and
    // "1" give false.
    forceUpdate = found != reply->MemberEnd() &&
                  ((found->value.IsBool() && found->value.GetBool()) ||
                   (found->value.IsNumber() && found->value.GetDouble() != 0));
}
