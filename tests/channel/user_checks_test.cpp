// The user centre's local checks of names, passwords and invitation codes, and the UTF-16
// counting they share.
#include <gtest/gtest.h>

#include "kits/channel/JQUserChecks.h"

namespace {

struct Case
{
    const char* text;
    // Null means the check must return nothing, meaning the text passes.
    const char* message; // null: passes
};

void expectCases(std::optional<std::string> (*check)(const std::string&), std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        // value_or("<passes>") turns an unexpected pass into a readable mismatch instead of an
        // exception.
        const auto got = check(c.text);
        if (c.message)
            EXPECT_EQ(got.value_or("<passes>"), c.message) << c.text;
        else
            EXPECT_FALSE(got) << c.text << ": " << got.value_or("");
    }
}

TEST(UserChecks, Names)
{
    const std::string twenty(20, 'a');
    const std::string twentyOne(21, 'a');
    // Accepted names are either 11 digits starting with 13 or 5 to 20 letters, digits and
    // underscores not led by a digit. "1381234567" has 10 digits and "138123456789" has 12, so
    // both fail.
    expectCases(checkName, {
                               {"13812345678", nullptr},
                               {"newbie88", nullptr},
                               {"a_b_c", nullptr},
                               {twenty.c_str(), nullptr},
                               {"", "用户名不能为空！"},
                               {"abcd", "用户名不能小于5位"},
                               {twentyOne.c_str(), "用户名不能大于20位"},
                               {"23812345678", "用户名格式错误！"},
                               {"9abcd", "用户名格式错误！"},
                               {"1381234567", "用户名格式错误！"},
                               {"138123456789", "用户名格式错误！"},
                               {"abc-d", "用户名格式错误！"},
                               {"用户名字好", "用户名格式错误！"},
                               {"用户名字", "用户名不能小于5位"},
                           });
}

TEST(UserChecks, Passwords)
{
    const std::string twenty(20, 'x');
    const std::string twentyOne(21, 'x');
    // Spaces and ideographs fail on format; the length limits are 5 to 20.
    expectCases(checkPwd, {
                              {"abcde", nullptr},
                              {twenty.c_str(), nullptr},
                              {"ab cd1", "密码格式错误"},
                              {"密码abc12", "密码格式错误"},
                              {"a b", "密码格式错误"},
                              {"", "密码不能为空！"},
                              {"abc1", "密码长度少于5位数"},
                              {twentyOne.c_str(), "密码长度大于20位数"},
                              // Four characters outside the ideograph range, eight UTF-16 units.
                              {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", nullptr},
                              {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "密码长度少于5位数"},
                          });
}

TEST(UserChecks, InvitationCodes)
{
    const std::string max(32, '7');
    const std::string tooLong(33, '7');
    // Codes of 1 to 32 characters pass. A leading underscore or a space fails on format.
    expectCases(checkInviteCode, {
                                     {"Lucky_7", nullptr},
                                     {max.c_str(), nullptr},
                                     {"7", nullptr},
                                     {"", "请输入邀请码"},
                                     {tooLong.c_str(), "邀请码格式错误"},
                                     {"_abc", "邀请码格式错误"},
                                     {"ab c", "邀请码格式错误"},
                                 });
}

TEST(UserChecks, Utf16TailsAndLengths)
{
    // The tail drops the first 4 UTF-16 units: "15800001111" keeps its last 7. A string of 4 units
    // or fewer gives an empty result.
    EXPECT_EQ(utf16Tail("15800001111", 4), "0001111");
    EXPECT_EQ(utf16Tail("1580", 4), "");
    EXPECT_EQ(utf16Tail("139", 4), "");
    EXPECT_EQ(utf16Tail("", 4), "");
    // The two ideographs and "12" make up the 4 dropped units, leaving "345".
    EXPECT_EQ(utf16Tail("号码12345", 4), "345");
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u);
    EXPECT_EQ(utf16Length("号码"), 2u);
}

} // namespace
