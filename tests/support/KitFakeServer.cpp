// The kits' fake services (see KitFakeServer.h).
#include "tests/support/KitFakeServer.h"

#include <openssl/evp.h>
#include <openssl/provider.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <optional>
#include <cctype>
#include <stdexcept>

namespace testsupport {

namespace {

using rapidjson::Document;
using rapidjson::Value;

// The values the kit ships with; a scenario's "keys" replace them.
const char kAccountKey[] = "k$2Wq!7Z";
// Sixteen hex digits, the length decrypt demands of an IV; decrypt reads them as eight bytes, two
// digits per byte.
const char kIV[] = "5e1b9d07c3a6f248";
const char kStartReportKey[] = "tQ3vN8pLe";
const char kEventReportKey[] = "gU5kD2mZh";

// Reads a member of a JSON object as text. A string is returned as it is, and an integer that fits
// 64 bits is returned in decimal. Anything else, a missing member or a value that is no object
// gives the fallback.
std::string text(const Value& object, const char* key, const std::string& otherwise = std::string())
{
    if (!object.IsObject())
        return otherwise;
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        return otherwise;
    if (found->value.IsString())
        return found->value.GetString();
    if (found->value.IsInt64())
        return std::to_string(found->value.GetInt64());
    return otherwise;
}

std::string serialise(const Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Gives 0 to 15 for a hex digit in either case and -1 for any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Turns each "%" followed by two hex digits into one byte, for example "%41" becomes 65 ('A'). A
// "%" without two valid digits after it is copied unchanged, and "+" stays "+".
std::string percentDecoded(const std::string& escaped)
{
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        // The check i + 2 < size makes sure both digits exist before they are read.
        if (escaped[i] == '%' && i + 2 < escaped.size() && hexValue(escaped[i + 1]) >= 0 &&
            hexValue(escaped[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(escaped[i + 1]) * 16 + hexValue(escaped[i + 2]));
            i += 2;
        } else {
            out += escaped[i];
        }
    }
    return out;
}

// Splits "k=v&k=v" text into a map of raw, undecoded pairs. A pair without "=" gets an empty
// value, a later duplicate key replaces the earlier one, and empty input gives an empty map. For
// example, "a=1&b&a=3" gives {a:"3", b:""}.
std::map<std::string, std::string> splitPairs(const std::string& plain)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < plain.size()) {
        size_t amp = plain.find('&', start);
        if (amp == std::string::npos)
            amp = plain.size();
        const std::string pair = plain.substr(start, amp - start);
        const size_t equals = pair.find('=');
        // When there is no "=", equals is npos, so substr(0, npos) makes the whole pair the key.
        fields[pair.substr(0, equals)] = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        start = amp + 1;
    }
    return fields;
}

// Returns the undecoded value of key, or empty when the key is absent, so an absent key and an
// empty value look the same.
std::string queryValue(const std::string& query, const std::string& key)
{
    for (const auto& field : splitPairs(query))
        if (field.first == key)
            return field.second;
    return std::string();
}

// Every built-in answer goes through here, so each carries the JSON content type; the status
// defaults to 200.
HttpReply jsonReply(const std::string& body, int status = 200)
{
    HttpReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.push_back("Content-Type: application/json; charset=utf-8");
    return reply;
}

} // namespace

// The scenario document, the request log and the counters for new accounts, all guarded by mutex,
// which answer holds while it handles a request.
struct KitFakeServer::State
{
    std::mutex mutex;
    Document scenario;
    std::vector<KitFakeRecord> records;
    // Numbers the names of fast-login guests, starting at guest1.
    int nextGuest = 1;
    // Numbers created accounts. The first gets token "tok1000", guid "g1000" and passport "p1000".
    int nextId = 1000;

    // The scenario's "keys" entry named name, or the kit's default when "keys" or that entry is
    // missing.
    std::string key(const char* name, const char* otherwise)
    {
        const auto keys = scenario.FindMember("keys");
        return keys == scenario.MemberEnd() ? otherwise : text(keys->value, name, otherwise);
    }

    // Replaces a missing or non-array "accounts" with an empty array, so callers can always
    // iterate over it and push onto it.
    Value& accounts()
    {
        if (!scenario.HasMember("accounts") || !scenario["accounts"].IsArray()) {
            scenario.RemoveMember("accounts");
            scenario.AddMember("accounts", Value(rapidjson::kArrayType), scenario.GetAllocator());
        }
        return scenario["accounts"];
    }

    // The first account whose field equals wanted. An empty wanted never matches, so a request
    // without that field finds no account.
    Value* account(const std::string& field, const std::string& wanted)
    {
        for (Value& entry : accounts().GetArray())
            if (!wanted.empty() && text(entry, field.c_str()) == wanted)
                return &entry;
        return nullptr;
    }

    // The reply a scenario route gives, when it has one for this route.
    bool routeReply(const std::string& route, HttpReply& reply)
    {
        // A route is keyed by the recorded route, for example "user/login", "report" or
        // "advert/client.start". A route reply takes precedence over every built-in answer.
        const auto routes = scenario.FindMember("routes");
        if (routes == scenario.MemberEnd() || !routes->value.IsObject() || !routes->value.HasMember(route.c_str()))
            return false;
        const Value& given = routes->value[route.c_str()];
        const auto body = given.FindMember("body");
        // A string body is sent as written and any other JSON body is serialised; without a body
        // the reply is empty but still marked JSON.
        reply = jsonReply(body == given.MemberEnd() ? ""
                          : body->value.IsString()  ? body->value.GetString()
                                                    : serialise(body->value));
        if (given.HasMember("status") && given["status"].IsInt())
            reply.status = given["status"].GetInt();
        if (given.HasMember("delayMs") && given["delayMs"].IsInt())
            reply.delayMillis = given["delayMs"].GetInt();
        // "bad" selects a faulty reply: "truncated" and "close" only set flags on the reply, while
        // "garbage" swaps in a body that is not JSON.
        const std::string bad = text(given, "bad");
        reply.truncated = bad == "truncated";
        reply.noReply = bad == "close";
        if (bad == "garbage")
            reply.body = "<html>not json";
        if (given.HasMember("location"))
            reply.headers.push_back("Location: " + text(given, "location"));
        return true;
    }
};

namespace {

// Builds one account service reply {"code", "msg", "data"}.
class UserReply
{
  public:
    // Starts every reply with the code, the message and an empty "data" object, which set then
    // fills.
    explicit UserReply(int code, const std::string& msg = std::string()) : m_document(rapidjson::kObjectType)
    {
        auto& a = m_document.GetAllocator();
        m_document.AddMember("code", code, a);
        m_document.AddMember("msg", Value(msg.c_str(), a), a);
        m_document.AddMember("data", Value(rapidjson::kObjectType), a);
    }
    UserReply& set(const char* key, const std::string& value)
    {
        auto& a = m_document.GetAllocator();
        // AddMember does not look for an existing member, so setting the same key twice leaves two
        // members.
        m_document["data"].AddMember(Value(key, a), Value(value.c_str(), a), a);
        return *this;
    }
    UserReply& set(const char* key, Value& value)
    {
        auto& a = m_document.GetAllocator();
        // The allocator-taking Value constructor deep-copies value into this document, so the
        // caller's value stays its own.
        m_document["data"].AddMember(Value(key, a), Value(value, a), a);
        return *this;
    }
    rapidjson::MemoryPoolAllocator<>& allocator() { return m_document.GetAllocator(); }
    std::string text() const { return serialise(m_document); }

  private:
    Document m_document;
};

// The reply to a successful login for an account. token_key is the account's token plus "-key",
// and tel_binded_status is "1" only when the account has a phone.
UserReply loginData(const Value& account)
{
    UserReply reply(1);
    reply.set("user_name", text(account, "user_name"))
        .set("guid", text(account, "guid"))
        .set("token", text(account, "token"))
        .set("token_key", text(account, "token") + "-key")
        .set("passport_id", text(account, "passport_id"))
        .set("tel_binded_status", text(account, "phone").empty() ? "0" : "1")
        .set("user_tel", text(account, "phone"));
    Value subs(rapidjson::kArrayType);
    // A missing or non-array "subs" becomes an empty list rather than an omitted member.
    if (account.HasMember("subs") && account["subs"].IsArray())
        subs.CopyFrom(account["subs"], reply.allocator());
    reply.set("sub_guid_list", subs);
    return reply;
}

std::string field(const std::map<std::string, std::string>& fields, const char* key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

// Removes the member first so that setting it replaces the old value instead of adding a
// duplicate.
void setText(Value& object, const char* key, const std::string& value, rapidjson::MemoryPoolAllocator<>& a)
{
    object.RemoveMember(key);
    object.AddMember(Value(key, a), Value(value.c_str(), a), a);
}

// The scenario's code for the phone under "smsCodes". It is empty for an empty phone or when there
// is none, so SendPhoneVerifyCode fails for unknown phones.
std::string smsCode(const Document& scenario, const std::string& phone)
{
    const auto codes = scenario.FindMember("smsCodes");
    return codes == scenario.MemberEnd() || phone.empty() ? std::string() : text(codes->value, phone.c_str());
}

} // namespace

// The account service's answer to one action, from the scenario's accounts and codes.
static std::string userReply(KitFakeServer::State& state, const std::string& action,
                             const std::map<std::string, std::string>& f)
{
    // Accounts live in the scenario document, so changes made here (registration, phone binding,
    // passwords) persist for later requests to the same server.
    auto& a = state.scenario.GetAllocator();
    const std::string name = field(f, "user_name");
    Value* account = state.account("user_name", name);
    // phone_num takes precedence; phone_end is used only when phone_num is absent or empty.
    const std::string phone = field(f, "phone_num").empty() ? field(f, "phone_end") : field(f, "phone_num");
    // An empty or missing verify_code never matches, even against an empty expected code.
    const bool codeMatches =
        !field(f, "verify_code").empty() && field(f, "verify_code") == smsCode(state.scenario, phone);
    // Appends a new account and returns a reference to the array's last element, since PushBack
    // moves entry out. The reference lasts only until the next push onto the accounts.
    auto create = [&](const std::string& user, const std::string& password) -> Value& {
        const std::string id = std::to_string(state.nextId++);
        Value entry(rapidjson::kObjectType);
        setText(entry, "user_name", user, a);
        setText(entry, "password", password, a);
        setText(entry, "token", "tok" + id, a);
        setText(entry, "guid", "g" + id, a);
        setText(entry, "passport_id", "p" + id, a);
        state.accounts().PushBack(entry, a);
        return state.accounts()[state.accounts().Size() - 1];
    };
    // "1" as soon as any account exists, guest or registered.
    if (action == "CheckVistorExist")
        return UserReply(1).set("exist", state.accounts().Empty() ? "0" : "1").text();
    if (action == "getusernameexist")
        return UserReply(1).set("exist", account ? "1" : "0").text();
    if (action == "register") {
        // Code 7 for a taken or empty name. Otherwise the password is stored percent-decoded,
        // matching how login compares it.
        if (account || name.empty())
            return UserReply(7, "用户名已存在").text();
        return loginData(create(name, percentDecoded(field(f, "user_password")))).text();
    }
    if (action == "fastlogin") {
        // Guests get an empty password, so only their token lets them log in again.
        UserReply reply = loginData(create("guest" + std::to_string(state.nextGuest++), ""));
        return reply.set("force_registe_warn", "0").text();
    }
    if (action == "login") {
        // Either the account's current token or its password logs the user in; a missing account
        // fails both checks.
        const bool tokenOk = account && !field(f, "token").empty() && field(f, "token") == text(*account, "token");
        const bool passwordOk = account && percentDecoded(field(f, "user_password")) == text(*account, "password");
        return tokenOk || passwordOk ? loginData(*account).text() : UserReply(2, "用户名或密码错误").text();
    }
    if (action == "GetSubUserList")
        return account ? loginData(*account).text() : UserReply(12, "账号不存在").text();
    if (action == "SubUserlogin") {
        if (!account)
            return UserReply(12, "账号不存在").text();
        // Without a sub_guid the account's own guid is used.
        const std::string sub = field(f, "sub_guid").empty() ? text(*account, "guid") : field(f, "sub_guid");
        return UserReply(1)
            .set("guid", sub)
            .set("token_key", text(*account, "token") + "-key")
            .set("user_name", name)
            .text();
    }
    if (action == "SendPhoneVerifyCode")
        return smsCode(state.scenario, phone).empty() ? UserReply(0, "手机号码错误").text() : UserReply(1).text();
    if (action == "verifyphoneverifycode")
        return codeMatches ? UserReply(1).text() : UserReply(0, "验证码错误").text();
    if (action == "bindtelephone") {
        if (!codeMatches || !account)
            return UserReply(0, "验证码错误").text();
        setText(*account, "phone", phone, a);
        return UserReply(1).set("user_tel", phone).text();
    }
    // Looked up only after the actions above have returned, because only the recovery actions find
    // the account by phone rather than by name.
    Value* byPhone = state.account("phone", phone);
    if (action == "getbackuserpassword") {
        if (!byPhone)
            return UserReply(0, "手机号码未绑定").text();
        setText(*byPhone, "password", percentDecoded(field(f, "new_password")), a);
        return UserReply(1).text();
    }
    if (action == "getbackusername")
        return byPhone ? UserReply(1).set("user_name", text(*byPhone, "user_name")).text()
                       : UserReply(0, "手机号码未绑定").text();
    // The old password is compared after percent-decoding, the same way login compares it.
    if (action == "ModifyUserPassword") {
        if (!account || percentDecoded(field(f, "user_password")) != text(*account, "password"))
            return UserReply(3, "原密码错误").text();
        setText(*account, "password", field(f, "new_password"), a);
        return UserReply(1).text();
    }
    if (action == "GetUserNameListByDevice") {
        UserReply reply(1);
        Value list(rapidjson::kArrayType);
        // Every account's name in creation order, guests included, whatever device the request
        // names.
        for (const Value& entry : state.accounts().GetArray())
            list.PushBack(Value(text(entry, "user_name").c_str(), reply.allocator()), reply.allocator());
        return reply.set("list", list).text();
    }
    // Any action not handled above gets a bare success.
    return UserReply(1).text(); // logout, IsRefered, ReferAccount and anything new
}

// The fields of a multipart form body: each part's name and content.
static std::map<std::string, std::string> formFields(const std::string& body, const std::string& boundary)
{
    // Each field's name ends at the first quote after name=". Its value runs from the blank line
    // to the next "\r\n--boundary". A duplicate name keeps the last value.
    std::map<std::string, std::string> fields;
    const std::string marker = "Content-Disposition: form-data; name=\"";
    for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker, at + 1)) {
        const size_t nameStart = at + marker.size();
        const size_t nameEnd = body.find('"', nameStart);
        const size_t valueStart = body.find("\r\n\r\n", nameStart);
        const size_t valueEnd = body.find("\r\n--" + boundary, valueStart);
        // A part that is not terminated ends the scan, and parts before it are kept.
        if (nameEnd == std::string::npos || valueStart == std::string::npos || valueEnd == std::string::npos)
            break;
        fields[body.substr(nameStart, nameEnd - nameStart)] = body.substr(valueStart + 4, valueEnd - valueStart - 4);
    }
    return fields;
}

// The publisher's account and user-centre services ("act=" requests): the external-account
// login accepts the channel's login token of a scenario account (its "token" plus "-key");
// none for the acts answered with a plain success.
static std::optional<std::string> publisherReply(KitFakeServer::State& state, const std::string& act,
                                                 const std::map<std::string, std::string>& f)
{
    // checkSign must be a JSON object with "token". That token may be an account's own token or
    // its token_key, that is, token plus "-key". The first account that matches wins.
    if (act == "user.thirdpartylogin") {
        Document sign;
        const std::string signText = field(f, "checkSign");
        sign.Parse(signText.c_str(), signText.size());
        // checkSign that is not valid JSON gives an empty token, which matches no account.
        const std::string token = !sign.HasParseError() && sign.IsObject() ? text(sign, "token") : std::string();
        for (const Value& account : state.accounts().GetArray()) {
            const std::string own = text(account, "token");
            if (token.empty() || (token != own && token != own + "-key"))
                continue;
            Document reply(rapidjson::kObjectType);
            auto& a = reply.GetAllocator();
            const std::string guid = text(account, "guid"), name = text(account, "user_name");
            Value inner(rapidjson::kObjectType), data(rapidjson::kObjectType);
            inner.AddMember("sid", Value(guid.c_str(), a), a).AddMember("username", Value(name.c_str(), a), a);
            data.AddMember("uid", Value(guid.c_str(), a), a)
                .AddMember("uname", Value(name.c_str(), a), a)
                .AddMember("ZR_SSO", Value(("sso-" + guid).c_str(), a), a)
                .AddMember("isnew", "false", a)
                .AddMember("data", inner, a);
            reply.AddMember("retcode", 0, a).AddMember("retmsg", "ok", a).AddMember("data", data, a);
            return serialise(reply);
        }
        // Reached when no account matches or the token is empty.
        return std::string("{\"retcode\":2,\"retmsg\":\"token invalid\"}");
    }
    if (act == "User.getServersList")
        return std::string("{\"retcode\":0,\"data\":[{\"rid\":\"1\",\"name\":\"Local\"}]}");
    // nullopt means the act has no built-in answer, and answer replies {"retcode":0}.
    return std::nullopt;
}

KitFakeServer::KitFakeServer(const std::string& scenario, bool tls) : m_state(std::make_unique<State>())
{
    // The constructor throws when the scenario is not a JSON object, so a scenario with a typo
    // fails at construction rather than in the first request.
    m_state->scenario.Parse(scenario.c_str(), scenario.size());
    if (m_state->scenario.HasParseError() || !m_state->scenario.IsObject())
        throw std::runtime_error("the scenario is no JSON object");
    if (tls) {
        TestCertificateAuthority authority;
        m_authorityPem = authority.certificatePem();
        m_identity = std::make_unique<TlsIdentity>(authority.issue("127.0.0.1"));
    }
    m_server = std::make_unique<HttpTestServer>(m_identity.get());
    // The handler captures this, so the server object must not outlive the fake server; members
    // are destroyed in reverse order of declaration.
    m_server->setHandler([this](const HttpTestRequest& request) { return answer(request); });
}

KitFakeServer::~KitFakeServer() = default;

std::string KitFakeServer::baseURL() const
{
    return m_server->url("");
}

int KitFakeServer::port() const
{
    return m_server->port();
}

std::vector<KitFakeRecord> KitFakeServer::records() const
{
    // Returns a copy taken under the lock, so callers can read it while requests keep arriving.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->records;
}

// Keeps records whose route matches exactly, for example "user/login".
std::vector<KitFakeRecord> KitFakeServer::recordsOf(const std::string& route) const
{
    std::vector<KitFakeRecord> chosen;
    for (const KitFakeRecord& record : records())
        if (record.route == route)
            chosen.push_back(record);
    return chosen;
}

bool KitFakeServer::decrypt(const std::string& base64, const std::string& key, const std::string& ivHex,
                            std::string& plain)
{
    // Each provider is loaded once per process. In OpenSSL 3, DES is available only through the
    // "legacy" provider, and "default" is loaded explicitly so that it stays available as well.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    if (!legacy || !standard || base64.empty() || base64.size() % 4 != 0 || ivHex.size() != 16)
        return false;
    // Base64 yields three bytes per four characters. EVP_DecodeBlock counts the padding as zero
    // bytes, so those are subtracted afterwards. For example, "AAAAAA==" decodes to 6 bytes, minus
    // 2 for the padding, leaving 4.
    std::string bytes(base64.size() / 4 * 3, '\0');
    const int decoded =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                        reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (decoded < 0)
        return false;
    const size_t padding = base64[base64.size() - 1] == '=' ? (base64[base64.size() - 2] == '=' ? 2 : 1) : 0;
    bytes.resize(static_cast<size_t>(decoded) - padding);
    unsigned char keyBytes[8] = {}, iv[8];
    // The key uses the first eight bytes of the key text; a shorter key is padded with zero bytes.
    std::copy_n(key.begin(), std::min<size_t>(8, key.size()), keyBytes);
    for (int i = 0; i < 8; ++i)
        iv[i] = static_cast<unsigned char>(hexValue(ivHex[2 * i]) * 16 + hexValue(ivHex[2 * i + 1]));
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Eight spare bytes leave room for the final block that EVP_DecryptFinal_ex writes.
    std::string out(bytes.size() + 8, '\0');
    int written = 0, last = 0;
    // EVP_DecryptFinal_ex checks the block padding, so a wrong key usually fails here. That
    // failure is what lets answer try a second key for reports.
    const bool ok =
        cipher && context && EVP_DecryptInit_ex2(context, cipher, keyBytes, iv, nullptr) == 1 &&
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &written,
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) == 1 &&
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(&out[written]), &last) == 1;
    EVP_CIPHER_CTX_free(context);
    EVP_CIPHER_free(cipher);
    // On failure plain is not touched, so the caller's earlier value stays.
    if (!ok)
        return false;
    out.resize(static_cast<size_t>(written + last));
    plain = out;
    return true;
}

HttpReply KitFakeServer::answer(const HttpTestRequest& request)
{
    State& state = *m_state;
    // The lock covers the whole request, so records and changes to the accounts arrive in a
    // consistent order.
    std::lock_guard<std::mutex> lock(state.mutex);
    KitFakeRecord record;
    record.method = request.method;
    record.path = request.path;
    record.query = request.query;
    // plain starts as the raw body and stays that way unless decryption succeeds.
    record.plain = request.body;
    const std::string iv = state.key("iv", kIV);
    const std::string userAction = queryValue(request.query, "r");
    // For example, "/index.php?r=user/login" is recorded as route "user/login"; the body is
    // decrypted with the account key.
    if (request.path == "/index.php" && userAction.compare(0, 5, "user/") == 0) {
        record.route = userAction;
        record.decrypted = decrypt(request.body, state.key("account", kAccountKey), iv, record.plain);
    } else if (request.path == "/report.php") {
        record.route = "report";
        // Reports carry their payload in the "crypt" query value. The start-report key is tried
        // first and the event-report key only if that fails.
        const std::string payload = percentDecoded(queryValue(request.query, "crypt"));
        record.decrypted = decrypt(payload, state.key("startReport", kStartReportKey), iv, record.plain) ||
                           decrypt(payload, state.key("eventReport", kEventReportKey), iv, record.plain);
    } else if (!queryValue(request.query, "act").empty()) {
        // For example, "act=user.thirdpartylogin" becomes "advert/user.thirdpartylogin", whatever
        // the path is.
        record.route = "advert/" + queryValue(request.query, "act");
    } else if (request.path == "/zavaz") {
        record.route = "zavaz";
    } else if (request.path == "/sysmsg/sdkway") {
        record.route = "sdkway";
    } else {
        record.route = request.path;
    }
    record.fields = splitPairs(record.plain);
    // The header is looked up only under the lower-case name "content-type".
    const auto type = request.headers.find("content-type");
    const std::string formType = "multipart/form-data; boundary=";
    // A multipart body replaces the fields taken from plain. An empty body takes the fields from
    // the query instead, decoded.
    if (type != request.headers.end() && type->second.compare(0, formType.size(), formType) == 0)
        record.fields = formFields(request.body, type->second.substr(formType.size()));
    else if (request.body.empty())
        for (const auto& pair : splitPairs(request.query))
            record.fields[pair.first] = percentDecoded(pair.second);
    // The request is logged before any reply is chosen, so requests answered by scenario routes or
    // faults are recorded too.
    state.records.push_back(record);

    HttpReply reply;
    if (state.routeReply(record.route, reply))
        return reply;
    if (record.route.compare(0, 5, "user/") == 0)
        return jsonReply(userReply(state, record.route.substr(5), record.fields));
    if (record.route == "report")
        return jsonReply("{\"code\":1}");
    if (record.route == "zavaz") {
        const auto update = state.scenario.FindMember("update");
        // Without a scenario "update", the reply says there is no update and gives an empty server
        // version.
        return jsonReply(update == state.scenario.MemberEnd() ? "{\"result\":{\"code\":0},\"svrver\":\"\"}"
                                                              : serialise(update->value));
    }
    if (record.route == "sdkway") {
        const auto messages = state.scenario.FindMember("messages");
        if (messages == state.scenario.MemberEnd())
            return jsonReply("{\"flag\":\"n\"}");
        // The scenario's "messages" are embedded unchanged under "data", with flag "y"; without
        // them the flag is "n".
        return jsonReply("{\"flag\":\"y\",\"data\":" + serialise(messages->value) + "}");
    }
    if (record.route == "advert/client.start") {
        // The scenario's "banners", or an empty list when none are given.
        const auto banners = state.scenario.FindMember("banners");
        return jsonReply("{\"retcode\":0,\"data\":" +
                         (banners == state.scenario.MemberEnd() ? std::string("[]") : serialise(banners->value)) + "}");
    }
    if (record.route.compare(0, 7, "advert/") == 0)
        return jsonReply(publisherReply(state, record.route.substr(7), record.fields).value_or("{\"retcode\":0}"));
    // Images and pages are keyed by the request path, not the route; images are looked up first.
    for (const char* kind : {"images", "pages"}) {
        const auto table = state.scenario.FindMember(kind);
        if (table != state.scenario.MemberEnd() && table->value.IsObject() &&
            table->value.HasMember(request.path.c_str())) {
            reply.body = text(table->value, request.path.c_str());
            if (kind == std::string("images")) {
                std::string bytes(reply.body.size(), '\0');
                const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                                              reinterpret_cast<const unsigned char*>(reply.body.data()),
                                              static_cast<int>(reply.body.size()));
                // Counts the "=" among the last two characters to drop the zero bytes that
                // EVP_DecodeBlock adds for the padding. Invalid base64 gives an empty body.
                const size_t pad =
                    std::count(reply.body.end() - std::min<size_t>(2, reply.body.size()), reply.body.end(), '=');
                bytes.resize(n < 0 ? 0 : static_cast<size_t>(n) - pad);
                reply.body = bytes;
                reply.headers.push_back("Content-Type: image/png");
            } else {
                reply.headers.push_back("Content-Type: text/html; charset=utf-8");
            }
            return reply;
        }
    }
    // The publisher's services: an empty success.
    return jsonReply("{\"code\":0,\"msg\":\"\",\"data\":{}}");
}

} // namespace testsupport
