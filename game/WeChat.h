// WeChat: the game's platform class for sharing a text, a screenshot of the current screen or
// a news item (title, link, bundle picture) through the sharing service's share sheet. Its
// class methods are reached from the scripts by name through LuaOC. Share results are only
// logged. The registration key and app id are settings (AppInfo). Main thread only.
#pragma once

#include <string>

class WeChat
{
  public:
    // Registers init_wechat, share_wechat_text:, share_wechat_image, share_wechat_news:,
    // share_alert and getImageFromView under "WeChat".
    static void registerClass();

    // The running scene drawn off-screen and saved as "resPic.jpg" in the update folder;
    // returns its full path, or the empty text when it could not be made.
    static std::string getImageFromView();
};
