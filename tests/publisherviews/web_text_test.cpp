// Texts of the publisher kit's web pages: percent escapes, the login page's "js-oc" commands
// and page origins.
#include <gtest/gtest.h>

#include "kits/publisher/ZRWebText.h"

namespace {

// Spaces, non-ASCII (as UTF-8 bytes), quotes and angle brackets are escaped, while an existing %41
// is kept. Decoding accepts either hex case and keeps malformed escapes such as %zz or a trailing
// %4 as text. It gives nullopt only when the decoded bytes are not UTF-8.
TEST(WebText, PercentEscapes)
{
    EXPECT_EQ(ZRWebText::escapedForURL("http://h/p?a=b c&n=你"), "http://h/p?a=b%20c&n=%E4%BD%A0");
    EXPECT_EQ(ZRWebText::escapedForURL("x?q=%41\"<>"), "x?q=%41%22%3C%3E") << "existing escapes stay";
    EXPECT_EQ(ZRWebText::percentDecoded("%E4%BD%A0%e5%a5%bd"), std::optional<std::string>("你好"));
    EXPECT_EQ(ZRWebText::percentDecoded("100%zz%4"), std::optional<std::string>("100%zz%4"));
    EXPECT_EQ(ZRWebText::percentDecoded("%FF%FE"), std::nullopt) << "not UTF-8 once decoded";
}

TEST(WebText, BridgeCommands)
{
    struct Case
    {
        const char* address;
        bool command;
        const char* name;
        const char* payload;
    };
    // The prefix must be "js-oc:" in lower case. The name ends at the next colon, and everything
    // after it, further colons included, is the percent-decoded payload. A payload that does not
    // decode leaves the command with an empty payload.
    const Case cases[] = {
        {"https://h/x", false, "", ""},
        {"js-oc", false, "", ""},
        {"JS-OC:zrWebLogin:x", false, "", ""},
        {"js-oc:", true, "", ""},
        {"js-oc:zrWebLogin:", true, "zrWebLogin", ""},
        {"js-oc:zrWebLogin", true, "zrWebLogin", ""},
        {"js-oc:morvikShowMessage:%E4%BD%A0%E5%A5%BD", true, "morvikShowMessage", "你好"},
        {"js-oc:zrWebLogin:{\"a\":\"b:c\"}", true, "zrWebLogin", "{\"a\":\"b:c\"}"},
        {"js-oc:other:x:y", true, "other", "x:y"},
        {"js-oc:cmd:%FF", true, "cmd", ""},
    };
    for (const Case& c : cases) {
        const auto command = ZRWebText::bridgeCommand(c.address);
        ASSERT_EQ(command.has_value(), c.command) << c.address;
        if (command) {
            EXPECT_EQ(command->command, c.name) << c.address;
            EXPECT_EQ(command->payload, c.payload) << c.address;
        }
    }
}

TEST(WebText, Origins)
{
    // The scheme and host are lower-cased and the default port 80 or 443 is added. User info, path
    // and fragment are dropped, and a bracketed IPv6 host is kept. Other schemes, or no host, give
    // "".
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/?act=webpage.main", "http://127.0.0.1:8080"},
        {"HTTPS://Login.Example/x", "https://login.example:443"},
        {"http://h", "http://h:80"},
        {"http://user@h:81#x", "http://h:81"},
        {"https://[::1]/p", "https://[::1]:443"},
        {"js-oc:zrWebLogin:x", ""},
        {"about:blank", ""},
        {"ftp://h/", ""},
        {"http:///path", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRWebText::origin(c.first), c.second) << c.first;
}

} // namespace
