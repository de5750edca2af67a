// The version-update prompt: the game hands over its version number, the version service is
// asked (on a background queue) for the application's latest version, and when the two
// differ an alert offers the update page; a forced update comes back at every return to the
// foreground. The kept reply, version and forced flag are written on the background queue
// and read on the main thread, under one lock.
#pragma once

#include <string>

#include "kits/publisher/ZREntity.h"

class ZRVersionPrompt
{
  public:
    static constexpr const char* kTitle = "版本更新";
    static constexpr const char* kSkip = "跳过";
    static constexpr const char* kUpgrade = "升级";

    // Nothing for an empty version; otherwise listens for the return to the foreground and
    // starts the query on the background queue.
    static void appVersionUpdateWithVersionNumber(const std::string& versionNumber);
    // Decides on a reply (on the calling thread) and shows the alert on the main queue.
    static void handleAppVersionUpdateByInfo(const ZRReply& info, const std::string& versionNumber);
    // A forced update prompts again; otherwise the prompt stops listening.
    static void applicationWillEnterForeground();

    // Whether the last reply forced the update.
    static bool isForced();
    // Forgets the kept reply and stops listening (tests).
    static void reset();
};
