// The channel kit's settings: one file in the bundle, "ChannelKit.plist", found through the
// search paths (update folder first): the base addresses of the channel's services, the cipher
// keys and IV, where the shared device id is looked for, the trusted authorities and the
// request time-out; plus the application's identifier, build version and display name from
// its information list ("AppInfo.plist") and the channel id of its channel file. Read once, on first use (the kit's
// start-up on the main thread); afterwards any thread may read. Values are never logged.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace engine {
struct PlistValue;
}

class JQKitSettings
{
  public:
    // Keys of the settings file.
    static constexpr const char* kUserService = "userServiceURL";
    static constexpr const char* kUpdateService = "updateServiceURL";
    static constexpr const char* kMessageService = "messageServiceURL";
    static constexpr const char* kStartLogService = "startLogServiceURL";
    static constexpr const char* kEventLogService = "eventLogServiceURL";
    static constexpr const char* kAccountKey = "accountKey";
    static constexpr const char* kCipherIV = "cipherIV";
    static constexpr const char* kStartReportKey = "startReportKey";
    static constexpr const char* kEventReportKey = "eventReportKey";
    static constexpr const char* kSharedDeviceIdFile = "sharedDeviceIdFile";
    static constexpr const char* kSharedDeviceIdFolder = "sharedDeviceIdFolder";
    static constexpr const char* kTrustedAuthorities = "trustedAuthoritiesFile";
    static constexpr const char* kRequestTimeout = "requestTimeoutSeconds";
    // The customer-service number the account screens' help lines end with.
    static constexpr const char* kServiceNumber = "serviceNumber";
    // Keys of the information list, kept beside the settings.
    static constexpr const char* kBundleIdentifier = "bundleIdentifier";
    static constexpr const char* kBundleVersion = "bundleVersion";
    static constexpr const char* kBundleDisplayName = "bundleDisplayName";
    // The channel id of the bundle's channel file ("JQ_Channel.plist"), kept beside them too.
    static constexpr const char* kChannelId = "channelId";

    // A setting's text; empty when missing.
    static std::string value(const std::string& key);
    // A service's base address without a trailing "/": the value as it stands when it names
    // http or https, else "https://" and the value; empty when the setting is empty.
    static std::string serviceURL(const std::string& key);
    // The request time-out in seconds (30 when missing or not a positive number).
    static double requestTimeoutSeconds();

    // Replaces one value (tests, and tools pointing the kit at a local server).
    static void set(const std::string& key, const std::string& value);
    // Forgets what was read; the next use reads the files again.
    static void reload();

    // The text settings of a property-list dictionary (numbers as their text; other kinds and
    // anything but a dictionary are left out).
    static std::map<std::string, std::string> readSettings(const engine::PlistValue& root);
    static std::map<std::string, std::string> readSettings(const unsigned char* data, size_t size);
};
