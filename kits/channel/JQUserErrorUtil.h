// The kit's own texts for failed account requests.
#pragma once

#include <string>

#include "kits/channel/JQUserMsg.h"

class JQUserErrorUtil
{
  public:
    // The marker for a code without a text of the kit's own.
    static constexpr const char* kNone = "none";
    // -1 and 404 "网络异常", 501 "获取用户列表失败", anything else kNone.
    static std::string getCodeStr(long long code);
    // The code's text, or `replyMsg` when the kit has none for it.
    static std::string failureText(long long code, const std::string& replyMsg);
    // A failure record: the text, and the code text or "0" when that is empty.
    static JQUserMsg::Ref errorBackMsg(const std::string& msg, const std::string& code = std::string());
};
