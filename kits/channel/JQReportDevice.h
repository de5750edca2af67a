// The device fields of the channel kit's usage reports, read at the moment of the report.
#pragma once

#include <string>

struct JQReportDevice
{
    std::string appid;  // bundle identifier
    std::string appver; // build version
    std::string channel;
    std::string udid;
    std::string devmac;
    std::string idfa;
    std::string osVer;
    std::string jailbreak; // "y" or "n"
    std::string telcom;    // carrier code "," network kind
    std::string screenR;   // "<width>*<height>" in pixels

    static JQReportDevice current();
    // The report's address on a log service: "/report.php?crypt=" and the escaped payload.
    static std::string reportURL(const char* serviceKey, const std::string& payload);
};
