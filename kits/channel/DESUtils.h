// The channel kit's encodings and device records: DES-CBC with Base64 text, MD5 text, the
// sorted key=value text of request fields, percent-escaping, the device identifiers, the
// channel id and the run-time record file. Class operations only; any thread (the files
// assume one writer at a time).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

// The kit's version, sent by its requests and reports and kept in its database.
constexpr const char* kJQSDKVersion = "1.7.3";

class DESUtils
{
  public:
    using Fields = std::map<std::string, std::string>;

    // Loads DES-CBC from the cryptography library's legacy provider; false (with a log line
    // saying why) when it is unavailable, after which every encryption gives none. The kit
    // calls it at start-up; the cipher operations call it on first use.
    static bool loadCipher();

    // DES-CBC with PKCS#7 padding under the first 8 bytes of `key` (zero-padded when shorter)
    // and the configured IV, as Base64 text. None, logging "DES加密失败", when the cipher text
    // would exceed 1024 bytes or the cipher fails.
    static std::optional<std::string> encryptUseDES(const std::string& plain, const std::string& key);
    // The reverse; none (silently) for bad Base64, a wrong key or padding, more than 1024
    // cipher bytes, or a plain text that is not UTF-8.
    static std::optional<std::string> decryptUseDES(const std::string& base64, const std::string& key);

    // MD5 of the bytes as 32 upper-case hexadecimal digits.
    static std::string getMD5(const std::string& text);
    // Keys in byte order, "key=value" pairs joined by "&", nothing escaped.
    static std::string getMD5Str(const Fields& fields);
    // Every byte but ASCII letters, digits and "-._~" as "%XX" (upper-case).
    static std::string encodeToPercentEscapeStringUser(const std::string& text);
    static std::string encodeToPercentEscapeString(const std::string& text);
    // The value of one hexadecimal digit of either case; -1 for any other character.
    static int hexDigitValue(char c);

    // The hardware address of the first network interface that has one, as "0A-1B-2C-3D-4E-5F";
    // empty when there is none.
    static std::string macaddress();
    // The advertising identifier; empty below system version 6.
    static std::string getDeviceIDFA();
    // The MAC address text below system version 6, else the advertising identifier.
    static std::string getSystemUdid();
    // The shared device id, else the Library folder's device id file, else getSystemUdid().
    static std::string getDeviceFileUdid();
    // "channelId" of the bundle's "JQ_Channel.plist"; empty without one.
    static std::string getChannel();
    static std::string getAppid();
    // Writes a non-empty id into Documents/JQChannel.txt when the file holds anything else.
    static void makeChannel(const std::string& channelId);
    static bool isExistFile(const std::string& path);

    // Documents/TimeStatistics.txt: appends "&T" (or starts "0&T"), T the clock's whole seconds.
    static void writeBackTime();
    // The record's two parts ("150" alone reads as "150", "0"); none for no file, empty text or
    // any other count. The file is then restarted with T alone.
    static std::optional<std::pair<std::string, std::string>> readTimeRecord();
};
