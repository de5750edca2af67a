// JQUserChecks: the user centre's local checks.
#include "kits/channel/JQUserChecks.h"

namespace {

// The code point starting at `i` of valid or invalid UTF-8 (an invalid byte counts as itself);
// `i` moves past it.
char32_t nextCodePoint(const std::string& text, size_t& i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // A lead byte from F0 up expects 3 continuation bytes, from E0 up 2, and from C0 up 1. A stray
    // continuation byte (80–BF) or ASCII byte stands alone as one code point.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three and 0x07 for
    // four.
    char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
        const unsigned char next = static_cast<unsigned char>(text[i]);
        // A byte that is not a continuation byte is left unconsumed, so it starts the next code
        // point.
        if ((next & 0xC0) != 0x80)
            break;
        point = (point << 6) | (next & 0x3F);
    }
    return point;
}

size_t unitsOf(char32_t point)
{
    // Code points beyond the basic plane take a surrogate pair. "a😀" therefore counts 3 units.
    return point >= 0x10000 ? 2 : 1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A first character that passes `first`, then letters, digits or underscores only. Names can
// come from replies: plain code, no backtracking matcher.
template <typename First> bool isWord(const std::string& text, First first)
{
    if (text.empty() || !first(text[0]))
        return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!isLetter(text[i]) && !isDigit(text[i]) && text[i] != '_')
            return false;
    return true;
}

// 11 digits starting with 1.
bool isMobileNumber(const std::string& text)
{
    if (text.size() != 11 || text[0] != '1')
        return false;
    for (char c : text)
        if (!isDigit(c))
            return false;
    return true;
}

} // namespace

size_t utf16Length(const std::string& text)
{
    size_t units = 0;
    for (size_t i = 0; i < text.size();)
        units += unitsOf(nextCodePoint(text, i));
    return units;
}

std::string utf16Tail(const std::string& text, size_t from)
{
    size_t units = 0, i = 0;
    while (i < text.size() && units < from)
        units += unitsOf(nextCodePoint(text, i));
    // From "a😀b" with from = 2: after 'a' the count is 1, after the emoji it is 3, and the result
    // is "b". A start that falls inside a pair skips the whole code point, and a shorter text
    // gives an empty string.
    return units < from ? std::string() : text.substr(i);
}

std::optional<std::string> checkName(const std::string& name)
{
    if (name.empty())
        return std::string("用户名不能为空！");
    const size_t length = utf16Length(name);
    // The length is counted in UTF-16 units and must be between 5 and 20 inclusive.
    if (length < 5)
        return std::string("用户名不能小于5位");
    if (length > 20)
        return std::string("用户名不能大于20位");
    // The name must be a letter followed by letters, digits or underscores, or an 11-digit number
    // starting with 1.
    if (isWord(name, isLetter) || isMobileNumber(name))
        return std::nullopt;
    return std::string("用户名格式错误！");
}

std::optional<std::string> checkPwd(const std::string& password)
{
    for (size_t i = 0; i < password.size();) {
        const char32_t point = nextCodePoint(password, i);
        // A space or a CJK ideograph (4E00–9FA5) is reported before emptiness or length, so "ab
        // 12" gets the format message.
        if (point == U' ' || (point >= 0x4E00 && point <= 0x9FA5))
            return std::string("密码格式错误");
    }
    if (password.empty())
        return std::string("密码不能为空！");
    const size_t length = utf16Length(password);
    // Passwords of 5 to 20 units pass.
    if (length <= 4)
        return std::string("密码长度少于5位数");
    if (length >= 21)
        return std::string("密码长度大于20位数");
    return std::nullopt;
}

std::optional<std::string> checkInviteCode(const std::string& code)
{
    if (code.empty())
        return std::string("请输入邀请码");
    // size() counts bytes, but isWord accepts ASCII only, so here bytes and units agree.
    if (code.size() <= 32 && isWord(code, [](char c) { return isLetter(c) || isDigit(c); }))
        return std::nullopt;
    return std::string("邀请码格式错误");
}
