// JQUserErrorUtil: failure texts and records.
#include "kits/channel/JQUserErrorUtil.h"

std::string JQUserErrorUtil::getCodeStr(long long code)
{
    switch (code) {
    case -1:
    case 404:
        return "网络异常";
    case 501:
        return "获取用户列表失败";
    default:
        return kNone;
    }
}

std::string JQUserErrorUtil::failureText(long long code, const std::string& replyMsg)
{
    const std::string text = getCodeStr(code);
    // failureText(404, "x") gives "网络异常"; failureText(200, "x") gives "x".
    return text == kNone ? replyMsg : text;
}

JQUserMsg::Ref JQUserErrorUtil::errorBackMsg(const std::string& msg, const std::string& code)
{
    JQUserMsg::Ref record = JQUserMsg::make();
    record->msg = msg;
    // An empty code becomes "0".
    record->code = code.empty() ? "0" : code;
    return record;
}
