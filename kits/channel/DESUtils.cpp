// DESUtils: the cipher on OpenSSL's EVP interface, the texts and the device records.
#include "kits/channel/DESUtils.h"

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "host/Clock.h"
#include "host/DeviceFacts.h"
#include "host/DeviceInfo.h"
#include "kits/channel/JQKitFiles.h"
#include "kits/channel/JQKitSettings.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Limit on cipher bytes in both directions; with PKCS#7 padding, encryption accepts at most 1023
// plain bytes.
constexpr size_t kMaxCipherBytes = 1024;
constexpr size_t kBlock = 8;
const char kTimeRecordFile[] = "TimeStatistics.txt";
const char kChannelTextFile[] = "JQChannel.txt";

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// DES-CBC, fetched once with the legacy and default providers loaded; null when unavailable.
const EVP_CIPHER* desCipher()
{
    // Kept for the life of the process (the library's own clean-up at exit releases them).
    static EVP_CIPHER* cipher = nullptr;
    static OSSL_PROVIDER* legacy = nullptr;
    static OSSL_PROVIDER* standard = nullptr;
    static std::once_flag once;
    // call_once runs the loads and fetch once even with concurrent first callers; a failure is
    // remembered too, so later calls return null without retrying.
    std::call_once(once, [] {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        standard = OSSL_PROVIDER_load(nullptr, "default");
        // The fetch is attempted only when both providers loaded.
        if (legacy && standard)
            cipher = EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
        if (!cipher) {
            char reason[256] = "";
            // Takes the oldest queued OpenSSL error into the log line.
            ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
            engine::CCLogError("channel kit: DES-CBC is unavailable; OpenSSL's legacy provider did not load (%s)",
                               reason);
        }
    });
    return cipher;
}

// The configured IV: 16 hexadecimal digits; false otherwise.
bool cipherIV(unsigned char iv[kBlock])
{
    const std::string text = JQKitSettings::value(JQKitSettings::kCipherIV);
    if (text.size() != 2 * kBlock)
        return false;
    for (size_t i = 0; i < kBlock; ++i) {
        // Each byte comes from two digits, high first: text starting "0A" gives iv[0] = 0*16 + 10
        // = 10.
        const int high = DESUtils::hexDigitValue(text[2 * i]), low = DESUtils::hexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        iv[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

// One pass of the cipher over `input`; none on any failure or a result over the limit.
std::optional<std::string> runCipher(const std::string& input, const std::string& keyText, bool encrypt)
{
    const EVP_CIPHER* cipher = desCipher();
    unsigned char iv[kBlock];
    if (!cipher || !cipherIV(iv))
        return std::nullopt;
    unsigned char key[kBlock] = {};
    // Only the first 8 key bytes count; a shorter key is zero-filled, so a 3-byte key equals the
    // same 3 bytes followed by NULs.
    for (size_t i = 0; i < kBlock && i < keyText.size(); ++i)
        key[i] = static_cast<unsigned char>(keyText[i]);
    const size_t outSize = input.size() + kBlock;
    // Encryption output is the input rounded up past the next block boundary: 5 bytes give outSize
    // 13 and 8 cipher bytes, 8 give 16, 1024 give 1032 and are refused. Decryption checks the
    // input size itself.
    if ((encrypt ? outSize - outSize % kBlock : input.size()) > kMaxCipherBytes)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> context(EVP_CIPHER_CTX_new());
    // Input plus one block covers both the update and the final output, including a whole padding
    // block.
    std::vector<unsigned char> out(outSize);
    int written = 0, last = 0;
    // Any failing step, including a padding mismatch detected by the final call under a wrong key,
    // yields none.
    if (!context || EVP_CipherInit_ex2(context.get(), cipher, key, iv, encrypt ? 1 : 0, nullptr) != 1 ||
        EVP_CipherUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
        // Clears the error queue so a later log line or other OpenSSL caller does not read this
        // stale error.
        ERR_clear_error();
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + last));
}

std::string base64Encode(const std::string& bytes)
{
    // Four characters per started group of three bytes, plus room for the terminator
    // EVP_EncodeBlock writes; the resize then drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Standard alphabet with "=" padding and nothing else (no line breaks, no spaces); none otherwise.
std::optional<std::string> base64Decode(const std::string& text)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // digits counts the characters before the trailing "=" run; for empty text npos+1 wraps to 0.
    const size_t digits = text.find_last_not_of('=') + 1;
    const size_t padding = text.size() - digits;
    // Any character outside the alphabet within the digit part is rejected, including an "=" in
    // mid-text.
    if (text.size() % 4 != 0 || padding > 2 || text.find_first_not_of(kAlphabet) < digits)
        return std::nullopt;
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so they are trimmed: "TWE=" decodes to 3
    // bytes, minus 1 padding leaves 2.
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

// Accepts only well-formed UTF-8: lead bytes for up to four bytes, continuation bytes 10xxxxxx, no
// overlong forms, no surrogates and nothing past U+10FFFF.
bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned min = 0, code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The sequence's last byte sits at i + extra, so that index must be below the size.
        if (i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // min rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum 0x80.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The major number of the system version ("10.0" is 10, "5.1" is 5).
long systemMajorVersion()
{
    // strtol stops at the first dot; an empty or non-numeric version gives 0, which counts as
    // below 6.
    return std::strtol(host::DeviceFacts::systemVersion().c_str(), nullptr, 10);
}

std::string hexText(const unsigned char* bytes, size_t size, const char* separator)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // The separator goes between bytes only: bytes 0x0A, 0x1B with "-" give "0A-1B".
        if (i && separator)
            text += separator;
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string documentsPath(const std::string& name)
{
    return engine::CCFileUtilsIOS::documentsDirectory() + name;
}

std::string nowSecondsText()
{
    return std::to_string(host::Clock::now().seconds);
}

} // namespace

bool DESUtils::loadCipher()
{
    return desCipher() != nullptr;
}

std::optional<std::string> DESUtils::encryptUseDES(const std::string& plain, const std::string& key)
{
    const std::optional<std::string> cipherBytes = runCipher(plain, key, true);
    if (!cipherBytes) {
        engine::CCLogError("DES加密失败");
        return std::nullopt;
    }
    return base64Encode(*cipherBytes);
}

std::optional<std::string> DESUtils::decryptUseDES(const std::string& base64, const std::string& key)
{
    const std::optional<std::string> cipherBytes = base64Decode(base64);
    // DES cipher text is whole blocks, so empty or misaligned input is refused before the cipher
    // runs.
    if (!cipherBytes || cipherBytes->empty() || cipherBytes->size() % kBlock != 0)
        return std::nullopt;
    std::optional<std::string> plain = runCipher(*cipherBytes, key, false);
    // The UTF-8 check also rejects output that decrypted with valid padding but is not text.
    if (!plain || !isUtf8(*plain))
        return std::nullopt;
    return plain;
}

std::string DESUtils::getMD5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    return hexText(digest, length, nullptr);
}

std::string DESUtils::getMD5Str(const Fields& fields)
{
    std::string text;
    bool first = true;
    // std::map iterates in key byte order, so b=2 and a=1 give "a=1&b=2".
    for (const auto& field : fields) {
        if (!first)
            text += '&';
        first = false;
        text += field.first + "=" + field.second;
    }
    return text;
}

std::string DESUtils::encodeToPercentEscapeStringUser(const std::string& text)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Letters, digits and -._~ pass through; any other byte, including each byte of a
        // multi-byte character, is escaped, so a space becomes %20.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            escaped += ch;
        } else {
            escaped += '%';
            escaped += kDigits[c >> 4];
            escaped += kDigits[c & 0x0F];
        }
    }
    return escaped;
}

std::string DESUtils::encodeToPercentEscapeString(const std::string& text)
{
    return encodeToPercentEscapeStringUser(text);
}

int DESUtils::hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string DESUtils::macaddress()
{
    for (const host::NetworkInterface& interface : host::DeviceInfo::networkInterfaces()) {
        // Loopback interfaces and addresses not exactly 6 bytes long are skipped; the first match
        // in enumeration order wins.
        if (!interface.loopback && interface.address.size() == 6)
            return hexText(interface.address.data(), 6, "-");
    }
    return std::string();
}

std::string DESUtils::getDeviceIDFA()
{
    return systemMajorVersion() < 6 ? std::string() : host::DeviceInfo::advertisingIdentifier();
}

std::string DESUtils::getSystemUdid()
{
    return systemMajorVersion() < 6 ? macaddress() : getDeviceIDFA();
}

std::string DESUtils::getDeviceFileUdid()
{
    // Lookup order is the shared id, then the Library file, then the system id; an empty string at
    // any stage falls through to the next.
    const std::string shared = JQKitFiles::sharedDeviceId();
    if (!shared.empty())
        return shared;
    const std::string own = JQKitFiles::libraryDeviceId();
    if (!own.empty())
        return own;
    return getSystemUdid();
}

std::string DESUtils::getChannel()
{
    return JQKitSettings::value(JQKitSettings::kChannelId);
}

std::string DESUtils::getAppid()
{
    return JQKitSettings::value(JQKitSettings::kBundleIdentifier);
}

void DESUtils::makeChannel(const std::string& channelId)
{
    if (channelId.empty())
        return;
    const std::string path = documentsPath(kChannelTextFile);
    std::string current;
    // The file is rewritten only when it cannot be read or holds something else, so a repeated id
    // causes no write.
    if (JQKitFiles::readText(path, current) && current == channelId)
        return;
    JQKitFiles::writeText(path, channelId, false);
}

bool DESUtils::isExistFile(const std::string& path)
{
    return JQKitFiles::exists(path);
}

void DESUtils::writeBackTime()
{
    const std::string path = documentsPath(kTimeRecordFile);
    // Each run adds one "&T" field; the first creates "0&T", so a fresh file parses as two parts.
    if (JQKitFiles::exists(path))
        JQKitFiles::appendText(path, "&" + nowSecondsText());
    else
        JQKitFiles::writeText(path, "0&" + nowSecondsText(), false);
}

std::optional<std::pair<std::string, std::string>> DESUtils::readTimeRecord()
{
    const std::string path = documentsPath(kTimeRecordFile);
    std::string text;
    std::optional<std::pair<std::string, std::string>> record;
    if (JQKitFiles::readText(path, text) && !text.empty()) {
        std::vector<std::string> parts;
        // Splits on every "&": "0&150" gives two parts, "150" one, "0&150&200" three.
        for (size_t start = 0;;) {
            const size_t amp = text.find('&', start);
            parts.push_back(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
            if (amp == std::string::npos)
                break;
            start = amp + 1;
        }
        if (parts.size() == 2)
            record.emplace(parts[0], parts[1]);
        else if (parts.size() == 1)
            record.emplace(parts[0], "0");
    }
    // Restarting the file with the current time alone makes the next writeBackTime produce "T&T2",
    // a two-part record again; this runs even when nothing was read.
    JQKitFiles::writeText(path, nowSecondsText(), true);
    return record;
}
