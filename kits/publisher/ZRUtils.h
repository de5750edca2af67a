// The publisher kit's class operations: building its HTTP requests (query or multipart form),
// the kit log (with secrets masked), digests, device identity and facts, text helpers, the
// small persisted storage list, the shared name and the interface address tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ios/CCPropertyList.h"
#include "host/HttpClient.h"
#include "host/PlatformValue.h"
#include "kits/publisher/ZREntity.h"

// Request parameters, in the order they were added; no operation sorts them.
using ZRParams = std::vector<std::pair<std::string, std::string>>;

// A request ready to send: the method, URL, header lines, body and time-out.
struct ZRURLRequest
{
    std::string url;
    std::string httpMethod = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 180;

    // The header's value, or none.
    std::optional<std::string> header(const std::string& name) const;
    // The host client's form: TLS checked against the kit's authorities, replies capped, and a
    // status of 400 or more failing the transfer.
    host::HttpRequest httpRequest() const;
};

class ZRUtils
{
  public:
    static constexpr const char* kBoundary = "3i2ndDfv2rTHiSisAbouNdArYfORhtTPEefj3q2f";
    static constexpr const char* kVersion = "1.5.1.1";
    static constexpr const char* kLogPrefix = "[Morvik.FrameWork]";
    static constexpr double kRequestTimeoutSeconds = 180;
    // Replies larger than this fail.
    static constexpr uint64_t kMaxReplyBytes = 4u << 20;
    static constexpr int kMaxInterfaces = 32;

    // --- Requests
    // POST: the URL as given with the multipart body; any other method: a GET of
    // serializeURL. An accept text that is not empty becomes the "Accept" header.
    static ZRURLRequest getRequest(const std::string& url, const ZRParams& params, const std::string& httpMethod,
                                   const std::string& accept);
    static std::string encodePostBody(const ZRParams& params);
    // The URL, "&" or "?", and key=value items joined by "&" (values escaped, keys as given).
    static std::string serializeURL(const std::string& url, const ZRParams& params, const std::string& httpMethod);
    // Items joined by "&", each taken only with exactly one "="; a later key replaces an earlier.
    static std::map<std::string, std::string> decodeURL(const std::string& text);
    // Sends on the calling thread; the reply body, or none when the transfer failed.
    static std::optional<std::string> sendSync(const std::string& url, const ZRParams& params,
                                               const std::string& httpMethod);
    // A reply's JSON text parsed: valid UTF-8, nested at most kMaxReplyDepth levels; null
    // otherwise, with one error line "publisher kit: <what> refused: why" (always written: the
    // kit's own log may be off).
    static ZRReply parseJSON(const std::string& bytes, const std::string& what);
    // The same for a reply that must be a JSON object.
    static ZRReply parseJSONObject(const std::string& bytes, const std::string& what);
    static constexpr int kMaxReplyDepth = 64;
    // UTF-8 percent-escaping of everything but letters, digits, "-._~" and `alsoKept`.
    static std::string escapeValue(const std::string& text, const char* alsoKept = "");
    // Lowercase hexadecimal digits of the bytes.
    static std::string hexText(const std::string& bytes);

    // --- Log
    static void enableLog(bool enabled);
    static bool isLogEnable();
    // One line, prefixed, only while the log is on; secrets in it are masked. Information goes
    // to the engine's log (standard output), failures and refusals to its error log (standard
    // error), by the engine's rule.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The text with the values of secret fields (passwords, tokens, sign-on and sign texts)
    // replaced by "********", in query, JSON and form-part forms.
    static std::string redacted(const std::string& text);

    // --- Digests
    // Lowercase hexadecimal MD5 of the bytes.
    static std::string md5(const std::string& text);
    // The same; none for a missing or empty text.
    static std::optional<std::string> stringFromMD5(const std::optional<std::string>& text);

    // --- Device identity and facts
    // The per-user device identifier store's value, made on first use.
    static std::string uniqueGlobalDeviceIdentifier();
    // The first non-loopback interface's hardware address as "0a:1b:2c:3d:4e:5f"; none without one.
    static std::optional<std::string> macaddress();
    static std::string macText(const uint8_t* bytes);
    // MD5 of the MAC address text followed by the bundle identifier.
    static std::string uniqueDeviceIdentifier();
    static std::optional<std::string> getIdfa() { return std::nullopt; }
    static std::optional<std::string> getIdfv() { return std::nullopt; }
    static bool isIPad();
    static bool isNetAvailable();
    // "WIFI", "MOBILE" or the empty text.
    static std::string getNetWork();
    // Mobile country code followed by mobile network code.
    static std::string getArea();
    static std::string getPackageName();
    static std::string getVersion();
    static std::string getDocumentsDirectory();
    // Milliseconds since 1970 with six decimals.
    static std::string getTimeStampString();

    // --- Texts
    // The query parameter's value (percent escapes removed), or none.
    static std::optional<std::string> getParamValueFromUrl(const std::string& url, const std::string& name);
    static std::string stringOutputForDictionary(const rapidjson::Value& map);
    static std::string getString(const std::string& text) { return text; }
    // YES unless the value is a text of length above 0.
    static bool isEmpty(const host::PlatformValue& value);
    static bool compareTwoStringsAreTheSameWithStringA(const host::PlatformValue& a, const host::PlatformValue& b);

    // --- Storage list (Documents/zr_platform_storage.plist, written atomically, mode 0600)
    static std::string getZRStorageFilePath();
    static std::optional<engine::PlistValue> getZRStorage();
    static bool updateZRStorage(const engine::PlistValue& map);
    static bool updateZRStorage(const engine::PlistValue& value, const std::string& key);

    // --- Shared name (the per-user pasteboard "_ZRSDK_SHARED_DATA")
    static std::string getSharedName();
    static void setSharedName(const std::string& name);
    // The per-user folder shared by the applications of this user, ending in "/".
    static std::string sharedFolder();

    // --- Interface tables
    static void InitAddresses();
    static void FreeAddresses();
    static void GetIPAddresses();
    static void GetHWAddresses();
    // The IP text of the second interface found up; empty when there is none.
    static std::string deviceIPAdress();
    // Entries filled so far (at most kMaxInterfaces).
    static int addressCount();
    static std::string interfaceName(int index);
    static std::string interfaceMac(int index);

    // The text as a toast at the kit's default position.
    static void iZRToast(const std::string& text, int ms);
};
