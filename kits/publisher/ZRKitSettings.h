// The publisher kit's settings: one file in the bundle, "PublisherKit.plist", found through the
// search paths (update folder first). It holds the hosts of the publisher's services, each
// under a key that a location may override with "<key>.<location>" (so several locations can
// share a host), the hosts common to every location, and the trusted authorities. Read once, on
// first use; any thread may read.
#pragma once

#include <string>

class ZRKitSettings
{
  public:
    // Hosts chosen per location.
    static constexpr const char* kWebLoginHost = "webLoginHost";
    static constexpr const char* kAccountHost = "accountHost";
    static constexpr const char* kCenterHost = "centerHost";
    static constexpr const char* kAdvertReportHost = "advertReportHost";
    static constexpr const char* kTrackingHost = "trackingHost";
    static constexpr const char* kPushHost = "pushHost";
    // Hosts common to every location.
    static constexpr const char* kCommunityHost = "communityHost";
    static constexpr const char* kVersionHost = "versionHost";
    static constexpr const char* kAdvertServiceHost = "advertServiceHost";
    static constexpr const char* kTrustedAuthorities = "trustedAuthoritiesFile";

    // A setting's text; empty when missing.
    static std::string value(const std::string& key);
    // The host of a service for the location: "<key>.<location>", else "<key>"; with a scheme
    // (https unless the value names http or https) and one trailing "/"; empty when unset.
    static std::string host(const std::string& key, const std::string& location);

    // Replaces one value (tests, and tools pointing the kit at a local server).
    static void set(const std::string& key, const std::string& value);
    // Forgets what was read and set; the next use reads the file again.
    static void reload();
};
