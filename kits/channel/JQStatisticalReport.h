// The channel kit's event reports (start, registration, login, logout) to its second log
// service: the device fields and the caller's entries as sorted text, encrypted and escaped.
#pragma once

#include <map>
#include <optional>
#include <string>

class JQStatisticalReport
{
  public:
    static void initReport(const std::string& result);
    static void registerReport(const std::string& result, const std::string& uid);
    static void userloginReport(const std::string& result, const std::string& uid);
    static void userlogoutReport(const std::string& result, const std::string& uid);

    // The escaped payload of the device fields with `entries` on top; none when it cannot be
    // encrypted.
    static std::optional<std::string> makeTJSDKData(const std::map<std::string, std::string>& entries);
    static void request(const std::string& payload);
};
