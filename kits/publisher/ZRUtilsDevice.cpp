// ZRUtils: digests, device identity and facts, text helpers, the storage list, the shared name
// and the interface address tables.
#include "kits/publisher/ZRUtils.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <array>
#include <chrono>
#include <random>

#include <openssl/evp.h>

#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "engine/platform/ios/UserFolders.h"
#include "game/AppInfo.h"
#include "host/DeviceFacts.h"
#include "host/DeviceInfo.h"
#include "kits/channel/DESUtils.h"
#include "kits/channel/JQKitFiles.h"
#include "kits/publisher/ZRHudView.h"

namespace {

const char kStorageFile[] = "zr_platform_storage.plist";
const char kDeviceIdFile[] = "ZRDeviceIdentifier";
const char kPasteboardFile[] = "_ZRSDK_SHARED_DATA";
// Device identifiers and shared names are short; anything longer in their files is not ours.
constexpr size_t kMaxStoredText = 4096;

struct AddressEntry
{
    // The interface name as getifaddrs reports it, with any ":" suffix cut off; GetHWAddresses
    // matches hardware addresses to entries by this name.
    std::string name;
    std::string ip;
    // The raw IPv4 address from sin_addr, kept in network byte order as getifaddrs gives it.
    uint32_t address = 0;
    // Filled only by GetHWAddresses, in uppercase hexadecimal, unlike the lowercase form of
    // macText.
    std::string mac;
};

struct AddressTables
{
    std::array<AddressEntry, ZRUtils::kMaxInterfaces> entries;
    // Only entries below this index hold data from the latest scan; the interface accessors return
    // the empty text for any index at or past it.
    int count = 0;
};

// One process-wide instance, built on first call, that every interface-table function reads and
// resets.
AddressTables& tables()
{
    static AddressTables instance;
    return instance;
}

// Yields the empty text both when the file cannot be read and when it holds more than
// kMaxStoredText bytes, so callers cannot tell a missing file from a refused one.
std::string readStoredText(const std::string& path)
{
    std::string text;
    if (!JQKitFiles::readText(path, text) || text.size() > kMaxStoredText)
        return std::string();
    return text;
}

// Builds 32 uppercase hexadecimal digits from std::random_device, with a dash before digits 8, 12,
// 16 and 20, giving groups of 8-4-4-4-12.
std::string newIdentifier()
{
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    static const char hex[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += hex[digit(device)];
    }
    return id;
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" is decoded only when two hexadecimal digits follow it: "a%2Fb" gives "a/b", while
        // "%G1" and a trailing "%4" stay as written; "+" is not turned into a space.
        if (text[i] == '%' && i + 2 < text.size() && DESUtils::hexDigitValue(text[i + 1]) >= 0 &&
            DESUtils::hexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(DESUtils::hexDigitValue(text[i + 1]) * 16 + DESUtils::hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// --- Digests

std::string ZRUtils::md5(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On digest failure the result is the empty text rather than a digest of anything.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return std::string();
    return hexText(std::string(reinterpret_cast<const char*>(digest), length));
}

std::optional<std::string> ZRUtils::stringFromMD5(const std::optional<std::string>& text)
{
    // Both a missing text and "" give none; any other text gives its 32-digit digest.
    if (!text || text->empty())
        return std::nullopt;
    return md5(*text);
}

// --- Device identity and facts

std::string ZRUtils::sharedFolder()
{
    return engine::UserFolders::sharedFolder();
}

std::string ZRUtils::uniqueGlobalDeviceIdentifier()
{
    // Reads the stored identifier first; only when that read yields nothing is a new one made,
    // written with JQKitFiles::writeText and returned as made, without reading it back.
    const std::string path = sharedFolder() + kDeviceIdFile;
    std::string id = readStoredText(path);
    if (!id.empty())
        return id;
    id = newIdentifier();
    JQKitFiles::writeText(path, id, true);
    return id;
}

std::string ZRUtils::macText(const uint8_t* bytes)
{
    // 17 characters for six two-digit pairs and five colons, plus the terminating NUL.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

std::optional<std::string> ZRUtils::macaddress()
{
    // Takes interfaces in the order networkInterfaces returns them and stops at the first one that
    // is not loopback and has a 6-byte address.
    for (const host::NetworkInterface& interface : host::DeviceInfo::networkInterfaces())
        if (!interface.loopback && interface.address.size() == 6)
            return macText(interface.address.data());
    log("Error: if_nametoindex error\n");
    return std::nullopt;
}

std::string ZRUtils::uniqueDeviceIdentifier()
{
    // Without a MAC address the digest covers the bundle identifier alone.
    return md5(macaddress().value_or(std::string()) + getPackageName());
}

bool ZRUtils::isIPad()
{
    return host::DeviceFacts::model() == "iPad";
}

bool ZRUtils::isNetAvailable()
{
    return host::DeviceFacts::isReachable();
}

std::string ZRUtils::getNetWork()
{
    // An unreachable network gives the empty text before the data network type is read.
    if (!host::DeviceFacts::isReachable())
        return std::string();
    const int indicator = host::DeviceFacts::dataNetworkType();
    if (indicator == 5)
        return "WIFI";
    return indicator >= 1 && indicator <= 4 ? "MOBILE" : std::string();
}

std::string ZRUtils::getArea()
{
    // The host states no mobile country code, only the network code.
    return host::DeviceFacts::mobileNetworkCode();
}

std::string ZRUtils::getPackageName()
{
    return AppInfo::value("bundleIdentifier");
}

std::string ZRUtils::getVersion()
{
    return AppInfo::value("bundleVersion");
}

std::string ZRUtils::getDocumentsDirectory()
{
    return engine::CCFileUtilsIOS::documentsDirectory();
}

std::string ZRUtils::getTimeStampString()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    char text[64];
    // "%f" prints six decimals, so 1500.25 ms becomes "1500.250000".
    std::snprintf(text, sizeof text, "%f", ms);
    return text;
}

// --- Texts

std::optional<std::string> ZRUtils::getParamValueFromUrl(const std::string& url, const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    // A trailing "=" on the name is accepted, so "id" and "id=" search for the same text.
    const std::string needle = name.back() == '=' ? name : name + "=";
    for (size_t at = url.find(needle); at != std::string::npos; at = url.find(needle, at + 1)) {
        // A match counts only at the start of the URL or after "?", "&" or "#": for "x?ab=1&b=2"
        // and name "b", the "b=" inside "ab=" is skipped and "2" is returned.
        if (at > 0 && url[at - 1] != '?' && url[at - 1] != '&' && url[at - 1] != '#')
            continue;
        const size_t start = at + needle.size();
        // The value runs to the next "&" or the end of the URL; a "#" does not end it.
        const size_t end = std::min(url.find('&', start), url.size());
        return percentDecoded(url.substr(start, end - start));
    }
    return std::nullopt;
}

std::string ZRUtils::stringOutputForDictionary(const rapidjson::Value& map)
{
    if (!map.IsObject())
        return std::string();
    std::string out;
    for (const auto& member : map.GetObject()) {
        // A nested object contributes its own lines without its key, and the newline below then
        // adds an empty line after them.
        if (member.value.IsObject()) {
            out += stringOutputForDictionary(member.value);
        } else {
            out += std::string(member.name.GetString(), member.name.GetStringLength()) + ": ";
            // Whole numbers that fit in 64 bits print without decimals; other numbers print
            // through std::to_string with six decimals, and arrays print as "(list)".
            if (member.value.IsString())
                out += std::string(member.value.GetString(), member.value.GetStringLength());
            else if (member.value.IsInt64())
                out += std::to_string(member.value.GetInt64());
            else if (member.value.IsNumber())
                out += std::to_string(member.value.GetDouble());
            else if (member.value.IsBool())
                out += member.value.GetBool() ? "1" : "0";
            else if (member.value.IsNull())
                out += "<null>";
            else
                out += "(list)";
        }
        out += "\n";
    }
    return out;
}

bool ZRUtils::isEmpty(const host::PlatformValue& value)
{
    // Every kind other than a text counts as empty, so a number or a null is empty here.
    return value.kind != host::PlatformValue::Kind::String || value.text.empty();
}

bool ZRUtils::compareTwoStringsAreTheSameWithStringA(const host::PlatformValue& a, const host::PlatformValue& b)
{
    // Two empty values are equal even when their kinds differ, for example a null and "".
    if (isEmpty(a) && isEmpty(b))
        return true;
    return a.kind == host::PlatformValue::Kind::String && b.kind == host::PlatformValue::Kind::String &&
           a.text == b.text;
}

// --- Storage list

std::string ZRUtils::getZRStorageFilePath()
{
    return getDocumentsDirectory() + kStorageFile;
}

std::optional<engine::PlistValue> ZRUtils::getZRStorage()
{
    engine::PlistValue root;
    // A missing or unreadable file, or a root that is not a dictionary, all give none.
    if (!engine::CCPropertyList::readFile(getZRStorageFilePath(), root) ||
        root.type != engine::PlistValue::Type::Dictionary)
        return std::nullopt;
    return root;
}

bool ZRUtils::updateZRStorage(const engine::PlistValue& map)
{
    if (map.type != engine::PlistValue::Type::Dictionary)
        return false;
    return engine::CCPropertyList::writeFile(getZRStorageFilePath(), map, 0600);
}

bool ZRUtils::updateZRStorage(const engine::PlistValue& value, const std::string& key)
{
    // Keeps the existing order: the first entry with the key is replaced in place, otherwise the
    // pair is appended; a file that is missing or not a dictionary starts from an empty dictionary
    // and is overwritten.
    engine::PlistValue map = getZRStorage().value_or(engine::PlistValue::makeDictionary());
    for (auto& entry : map.dictionary)
        if (entry.first == key) {
            entry.second = value;
            return updateZRStorage(map);
        }
    map.dictionary.emplace_back(key, value);
    return updateZRStorage(map);
}

// --- Shared name

std::string ZRUtils::getSharedName()
{
    // The same size limit as the device identifier applies, and a missing file gives the empty
    // text.
    return readStoredText(sharedFolder() + kPasteboardFile);
}

void ZRUtils::setSharedName(const std::string& name)
{
    JQKitFiles::writeText(sharedFolder() + kPasteboardFile, name, true);
}

// --- Interface tables

void ZRUtils::InitAddresses()
{
    // The entry counter restarts too, so later scans never run past the tables.
    tables() = AddressTables();
}

void ZRUtils::FreeAddresses()
{
    tables() = AddressTables();
}

void ZRUtils::GetIPAddresses()
{
    AddressTables& t = tables();
    // Names and IP addresses are cleared for all slots, but hardware addresses are left for
    // GetHWAddresses to clear.
    for (AddressEntry& entry : t.entries) {
        entry.name.clear();
        entry.ip.clear();
        entry.address = 0;
    }
    t.count = 0;
    ifaddrs* list = nullptr;
    // On failure the tables stay empty with a count of 0.
    if (::getifaddrs(&list) != 0) {
        std::fprintf(stderr, "ioctl error\n");
        return;
    }
    std::string previous;
    // Only IPv4 addresses of interfaces that are up are kept, at most kMaxInterfaces, in
    // getifaddrs order.
    for (ifaddrs* item = list; item && t.count < kMaxInterfaces; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET || !item->ifa_name)
            continue;
        std::string name = item->ifa_name;
        name = name.substr(0, name.find(':'));
        // An entry is skipped when its base name equals the last kept one, so several addresses
        // listed in a row for one interface yield a single entry.
        if (name == previous || !(item->ifa_flags & IFF_UP))
            continue;
        previous = name;
        const auto* address = reinterpret_cast<const sockaddr_in*>(item->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
        AddressEntry& entry = t.entries[static_cast<size_t>(t.count++)];
        entry.name = name;
        entry.ip = text;
        entry.address = address->sin_addr.s_addr;
    }
    ::freeifaddrs(list);
}

void ZRUtils::GetHWAddresses()
{
    AddressTables& t = tables();
    // Must run after GetIPAddresses: addresses are matched only against the names already in the
    // first count entries.
    for (AddressEntry& entry : t.entries)
        entry.mac.clear();
    for (const host::NetworkInterface& interface : host::DeviceInfo::networkInterfaces()) {
        if (interface.address.size() != 6)
            continue;
        char text[18];
        const uint8_t* b = interface.address.data();
        std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", b[0], b[1], b[2], b[3], b[4], b[5]);
        for (int i = 0; i < t.count; ++i) {
            AddressEntry& entry = t.entries[static_cast<size_t>(i)];
            // Each hardware address goes to the first entry with that name that has none yet.
            if (entry.name == interface.name && entry.mac.empty()) {
                entry.mac = text;
                break;
            }
        }
    }
}

std::string ZRUtils::deviceIPAdress()
{
    InitAddresses();
    GetIPAddresses();
    GetHWAddresses();
    // Index 1 is the second up IPv4 interface in getifaddrs order; with one or none the result is
    // empty.
    return addressCount() > 1 ? tables().entries[1].ip : std::string();
}

int ZRUtils::addressCount()
{
    return tables().count;
}

std::string ZRUtils::interfaceName(int index)
{
    return index >= 0 && index < tables().count ? tables().entries[static_cast<size_t>(index)].name : std::string();
}

std::string ZRUtils::interfaceMac(int index)
{
    return index >= 0 && index < tables().count ? tables().entries[static_cast<size_t>(index)].mac : std::string();
}

void ZRUtils::iZRToast(const std::string& text, int ms)
{
    ZRHudView::iZRToast(text, ms);
}
