// The update check: asks the channel's update service whether a newer build exists and shows
// the optional or forced prompt in the kit window. Class operations; main thread.
#pragma once

#include <optional>
#include <string>

#include <rapidjson/document.h>

#include "kits/channel/JQUserMsg.h"

class JQUpdateHandle
{
  public:
    enum Outcome { kFailed = 0, kForced = 2, kOptional = 3, kCurrent = 4 };

    // Runs the whole check; the target receives the last-user login that may follow it.
    static void requestCheckUpdate(const JQTarget& target);
    // The request's form text.
    static std::string makeData();
    // The outcome of a parsed reply (null when there was none or it was no object).
    static Outcome checkUpdate(const rapidjson::Value* reply, bool error);
    // Whether the service's dot-separated version is newer than the local one.
    static bool isBigVersion(const std::string& local, const std::string& service);
    static void showUpdateWithMsg(const std::string& text);
    static void showUpdateAndCancelWithInfo(const std::string& text);
    static void cancelUpdate();
    static void updateApp();
    static void errorback();
    static void bringUpdateViewToFront();
};
