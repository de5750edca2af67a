// Utils: the game's loose helpers for the scripts: a blocking HTTP GET and queued
// fire-and-forget GETs, a depth sort of a node's children, sprite sheets kept for good, clock
// texts, MD5 digests, hexadecimal parsing, the device's address and model, and a web page over
// the running game. Main thread (the queued GETs run on their own worker).
#pragma once

#include <string>

namespace engine {
class CCNode;
}

class Utils
{
  public:
    static constexpr long kConnectTimeoutSeconds = 5;
    // The blocking GET holds the main thread: settings (AppInfo) bound its whole transfer
    // and the body it keeps.
    static constexpr const char* kGetTimeoutSetting = "connectByAddressTimeoutSeconds";
    static constexpr const char* kGetMaxBytesSetting = "connectByAddressMaxBytes";
    static constexpr double kDefaultGetTimeoutSeconds = 10;
    static constexpr double kDefaultGetMaxBytes = 4 << 20;

    // The text as given: no conversion is done.
    static std::string GBKToUTF8(const std::string& text);
    static std::string UTF8ToGBK(const std::string& text);

    // The reply's body after a blocking GET on the calling thread; what arrived (usually
    // nothing) when the transfer fails, and nothing for a body larger than the setting allows.
    static std::string GetConnectByAddress(const std::string& url);
    // Queues a GET whose reply is discarded; returns at once.
    static void sendDataByHttp(const std::string& url);

    // Reorders the children in place: lower z-order first; equal z-orders from the highest y
    // to the lowest, so lower nodes cover higher ones. Stable. Null or fewer than two
    // children: nothing. The node's next sort by z-order and arrival undoes it.
    static void sortAllChildrenWithYZ(engine::CCNode* node);

    // Loads the sheet's frames and keeps every one of them for the rest of the process.
    static void loadPlistForever(const std::string& plist);

    // "" below 0, "mm:ss" below an hour, "hh:mm:ss" (hours not limited to two digits) after.
    static std::string getStandardTime(int seconds);
    // 32 lower-case hexadecimal digits.
    static std::string getMD5(const std::string& text);
    // What follows the hexadecimal number at the start of the text (as strtol with base 16
    // reads it); the whole text when it does not start with one.
    static std::string get16(const std::string& text);

    static std::string getMacAddress();
    static std::string getPhoneModel();

    // Adds the web page layer for the URL to the running scene at z-order 1000; nothing
    // without a running scene.
    static void openUrlIn(const std::string& url);
};
