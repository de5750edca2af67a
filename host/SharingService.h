// Stand-in for the social-sharing client and the WeChat client library the game's sharing
// class drives: it records the registration and every share sheet it is asked to show, and
// reports WeChat as installed only when configured so. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

enum ShareMediaType { kShareMediaText = 0, kShareMediaImage = 1, kShareMediaNews = 2 };
// States a share result reports.
enum ShareState { kShareSucceeded = 1, kShareFailed = 2 };

struct ShareContent
{
    std::string content;
    std::string defaultContent;
    std::string imagePath; // empty: an image made from an empty or missing path
    std::string title;
    std::string url;
    std::string description;
    int mediaType = kShareMediaText;
};

// state, then the error's code and description for a failed share.
using ShareResultHandler = std::function<void(int state, int errorCode, const std::string& errorDescription)>;

class SharingService
{
  public:
    static void registerApp(const std::string& appKey);
    static void connectWeChat(const std::string& appId);
    static bool isRegistered();
    static bool isWeChatConnected();

    static bool isWeChatInstalled();
    static void setWeChatInstalled(bool installed);

    // Records the content and reports the configured outcome (success unless set otherwise).
    static void showShareSheet(const ShareContent& content, const ShareResultHandler& result);
    static void setNextResult(int state, int errorCode = 0, const std::string& errorDescription = "");

    static std::vector<ShareContent> sharedContents();
    // Back to the start: nothing registered, shared or installed.
    static void reset();
};

} // namespace host
