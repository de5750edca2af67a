// The kit's texts per language.
#include "kits/publisher/Tips.h"

namespace {

// One row per slot, carrying that slot's text in the three languages.
struct Text
{
    int slot;
    const char* chinese;
    const char* german;
    const char* english;
};

const Text kTexts[] = {
    {Tips::kNetworkUnavailable, "网络暂不可用，请稍后尝试.",
     "Internet-Verbindung nicht vorhanden, versucht es später erneut.",
     "Network is not available. Please try again later."},
    {Tips::kNotLoggedIn, "请设置用户基本信息或登陆用户账号.",
     "Bitte Account Infomationen eingeben oder ins Account einloggen.", "Please Login."},
    {Tips::kNoServerId, "请设置服务器分服ID.", "Bitte Server ID einstellen.", "Please init the server info."},
    {Tips::kNotInitialised, "请初始化平台信息.", "Bitte Startseite Infomation initialisieren.", "Please init the SDK."},
    {Tips::kEmptyNameOrPassword, "用户名与密码不可为空", "Account und Passwort darf nicht leer sein.",
     "Username or Password is invalid"},
};

} // namespace

Tips& Tips::instance()
{
    static Tips tips;
    return tips;
}

void Tips::update(const std::string& language)
{
    // Codes match exactly and case-sensitively, so "ZH" or "zh-CN" get the English texts.
    const bool chinese = language == "zh" || language == "cn" || language == "test" || language == "cn-tolp";
    const bool german = language == "de";
    // Every slot is emptied first, so texts set through setTip are lost on each update and slots
    // missing from kTexts stay empty.
    slots_.fill(std::string());
    for (const Text& text : kTexts)
        slots_[static_cast<size_t>(text.slot)] = chinese ? text.chinese : german ? text.german : text.english;
}

const std::string& Tips::tip(int slot) const
{
    static const std::string none;
    // A slot out of range gets a reference to one static empty string.
    return slot >= 0 && slot < kSlots ? slots_[static_cast<size_t>(slot)] : none;
}

void Tips::setTip(int slot, const std::string& text)
{
    if (slot >= 0 && slot < kSlots)
        slots_[static_cast<size_t>(slot)] = text;
}
