// System messages: which message of a reply is chosen, the repeat rules against the local
// message table on the manual clock, links and the token they may carry, the areas that
// answer, and the message view.
#include "tests/channel/AccountKitTest.h"

#include <stdlib.h>
#include <time.h>

#include "host/Clock.h"
#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQContentInfo.h"
#include "kits/channel/JQMesWebView.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQMsgUserV.h"
#include "kits/channel/JQReplyReader.h"

namespace {

using channeltest::ChannelAccountTest;

using channeltest::content;

// Builds one message object as JSON text: id fills msg_id and also msg_name as "name-<id>", type
// becomes the numeric msg_type, and rule becomes the msg_repeat_way string. extra is spliced in
// raw before the closing brace, so it must begin with a comma. For example, message("a", 4, "1")
// has msg_name "name-a", msg_type 4 and msg_tourl_type 1.
std::string message(const char* id, int type, const char* rule, const std::string& extra = "", int linkType = 1)
{
    return std::string(R"({"msg_id":")") + id + R"(","msg_type":)" + std::to_string(type) + R"(,"msg_name":"name-)" +
           id + R"(","msg_detail":"detail","msg_repeat_way":")" + rule + R"(","msg_tourl_type":)" +
           std::to_string(linkType) + extra + "}";
}

// Parses a whole reply and lets JQMessageHandle::checkValueMap pick at most one message; an empty
// optional means nothing is to be shown.
std::optional<JQMessageHandle::Message> choose(const std::string& reply)
{
    const auto document = JQReplyReader::parse(reply, "channel kit", "message reply");
    return JQMessageHandle::checkValueMap(document.get());
}

std::string chosenName(const std::string& reply)
{
    const auto chosen = choose(reply);
    return chosen ? chosen->at("msg_name") : "<none>";
}

class MessagesTest : public ChannelAccountTest
{
  protected:
    void SetUp() override
    {
        ChannelAccountTest::SetUp();
        // The daily repeat rule depends on the local day, so TZ is pinned to UTC and tzset
        // applied; the previous value is kept first so TearDown can put it back.
        const char* zone = getenv("TZ");
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        // Puts back the earlier TZ, or removes the variable if none was set, and calls tzset again
        // so later tests see the machine's zone.
        if (savedZone_)
            setenv("TZ", savedZone_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ChannelAccountTest::TearDown();
    }

  private:
    // TZ as it was before SetUp; empty when the variable was not set at all.
    std::optional<std::string> savedZone_;
};

TEST_F(MessagesTest, SmallestTypeIsChosenTheEarliestAmongEquals)
{
    // The types are 4, 2 and 2: the smallest type, 2, wins, and between the two 2s the first one
    // listed, b, is taken.
    EXPECT_EQ(chosenName("{\"data\":[" + message("a", 4, "1") + "," + message("b", 2, "1") + "," +
                         message("c", 2, "1") + "]}"),
              "name-b");
    EXPECT_EQ(chosenName("{\"data\":[" + message("a", 1, "1") + "," + message("b", 2, "1") + "]}"), "name-a");
    // data may be a single object instead of an array; that object is then the only candidate.
    EXPECT_EQ(chosenName("{\"data\":" + message("a", 9, "1") + "}"), "name-a");
    // Each of these yields no message: an empty array, a string, an empty object, a non-object
    // element, an element without a repeat rule, or no data at all.
    for (const char* none : {R"({"flag":"n","data":[]})", R"({"data":""})", R"({"data":[]})", R"({"data":{}})",
                             R"({"data":[1]})", R"({"data":"x"})", R"({"data":[{"msg_name":"no rule"}]})", "{}"})
        EXPECT_EQ(chosenName(none), "<none>") << none;
    // Even the only message is dropped when its repeat rule is not one the handler knows.
    EXPECT_EQ(chosenName("{\"data\":[" + message("a", 1, "9") + "]}"), "<none>") << "an unknown rule";
}

TEST_F(MessagesTest, RepeatRulesKeyOnPassportAndDay)
{
    startFake();
    // As the expectations below show, rule "3" lets a message show once per day and rule "2" lets
    // it show once only.
    const std::string daily = "{\"data\":" + message("d", 1, "3") + "}";
    const std::string once = "{\"data\":" + message("o", 1, "2") + "}";
    host::Clock::useManual(1700000000LL * 1000000); // 2023-11-14 22:13 UTC
    content().set("passport_id", "p1");
    // The first showing is recorded for passport p1, so the second request on the same day chooses
    // nothing.
    EXPECT_EQ(chosenName(daily), "name-d");
    EXPECT_EQ(chosenName(daily), "<none>");
    // The clock starts at 22:13:20 UTC, so one hour later it is 23:13:20, still the same day. A
    // second hour reaches 00:13:20 on the next day.
    host::Clock::advanceSeconds(3600);
    EXPECT_EQ(chosenName(daily), "<none>") << "still the same day";
    host::Clock::advanceSeconds(3600);
    EXPECT_EQ(chosenName(daily), "name-d") << "the next day";

    EXPECT_EQ(chosenName(once), "name-o");
    EXPECT_EQ(chosenName(once), "<none>");
    // The once-only record is kept per passport: p2 has none yet, so o shows again.
    content().set("passport_id", "p2");
    EXPECT_EQ(chosenName(once), "name-o");
    // Without a passport there is no record yet for this case, so o shows once more. The next
    // request then finds that record.
    content().remove("passport_id");
    EXPECT_EQ(chosenName(once), "name-o");
    EXPECT_EQ(chosenName(once), "<none>") << "without a passport the device counts";
}

TEST_F(MessagesTest, LinksCarryTheTokenOnlyToTheChannelOverHttps)
{
    startFake(); // the channel's services are on 127.0.0.1
    // This token is what a link that qualifies carries as tk=K.
    content().set("token_key", "K");
    struct Case
    {
        const char* link;
        int type;
        const char* shown;
    } cases[] = {
        {"https://127.0.0.1/n", 2, "https://127.0.0.1/n?g=com.example.kit&tk=K"},
        {"https://127.0.0.1:8443/n?a=1", 2, "https://127.0.0.1:8443/n?a=1&g=com.example.kit&tk=K"},
        {"https://127.0.0.1/n", 1, "https://127.0.0.1/n"},
        {"http://127.0.0.1/n", 2, "http://127.0.0.1/n"},
        {"https://elsewhere.example/n", 2, "https://elsewhere.example/n"},
        {"https://127.0.0.1.elsewhere.example/n", 2, "https://127.0.0.1.elsewhere.example/n"},
        {"javascript:alert(1)", 2, nullptr},
        {"", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto chosen =
            choose("{\"data\":" + message("l", 1, "1", std::string(R"(,"msg_tourl":")") + c.link + "\"", c.type) + "}");
        // The message is still chosen when its link is refused; only msg_tourl is affected.
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->count("msg_tourl") ? chosen->at("msg_tourl") : "<none>", c.shown ? c.shown : "<none>");
    }
}

TEST_F(MessagesTest, PictureOfTheDeviceKind)
{
    startFake();
    const std::string reply =
        "{\"data\":" + message("p", 1, "1", R"(,"msg_pic_url":"http://x/phone.png","msg_pic_ipad_url":"")") + "}";
    auto chosen = choose(reply);
    ASSERT_TRUE(chosen);
    // In the chosen message msg_pic_url turns into the flag "1", while the phone picture's address
    // is stored in content under usermsg_pic_url. The empty tablet address is not used on the
    // default phone device.
    EXPECT_EQ(chosen->at("msg_pic_url"), "1");
    EXPECT_EQ(contentText("usermsg_pic_url"), "http://x/phone.png");
    EXPECT_EQ(chosen->at("msg_detail"), "detail");
    EXPECT_EQ(chosen->at("msg_tourl_type"), "1");
}

TEST_F(MessagesTest, OnlyAreaSevenAnswers)
{
    // The fake answers every sdkway request with this one message.
    startFake("{\"messages\":[" + message("m", 1, "1") + "]}");
    // Area 5 is requested before area 7; only area 7 may produce a reply.
    JQMessageHandle::requestMessageWithTarget(recorder(), "5");
    JQMessageHandle::requestMessageWithTarget(recorder(), "7");
    const JQUserMsg::Ref msg = reply();
    ASSERT_TRUE(msg);
    // code "1" marks a message that is to be shown.
    EXPECT_EQ(msg->code, "1");
    EXPECT_TRUE(msg->isShowMessage);
    EXPECT_EQ(msg->messageData->at("msg_name"), "name-m");
    // Waiting until both requests reach the fake ensures area 5 was really sent, so its missing
    // reply is not just a request still on its way.
    ASSERT_TRUE(settle([&] { return fake->recordsOf("sdkway").size() == 2; }));
    // Runs any completions still queued, so a late reply to area 5 would be in replies before they
    // are counted.
    driver.drainMain();
    EXPECT_EQ(replies.size(), 1u);
    EXPECT_TRUE(delegateCalls.empty());
    auto records = fake->recordsOf("sdkway");
    // The two requests can reach the fake in either order, so they are swapped until area 5 comes
    // first.
    if (records[0].fields.at("msg_area") != "5")
        std::swap(records[0], records[1]);
    const auto& fields = records[0].fields;
    EXPECT_EQ(fields.at("msg_area"), "5");
    EXPECT_EQ(fields.at("device"), "iphone");
    EXPECT_EQ(fields.at("sdkver"), "1.7.3");

    // The synchronous form gives nothing for area 5 and code "1" for area 7.
    EXPECT_FALSE(JQMessageHandle::requestMessageWithArea("5"));
    EXPECT_EQ(JQMessageHandle::requestMessageWithArea("7")->code, "1");
}

TEST_F(MessagesTest, NoMessageEndsTheLogin)
{
    startFake();
    content().set("token_key", "t");
    // The window is shown first so the test can see the no-message path hide it.
    JQBaseWindow::instance().show();
    // The default fake has no message, so the kit ends the login itself: it hides the window and
    // tells the delegate login with the token t.
    JQMessageHandle::requestMessageWithTarget(recorder(), "7");
    ASSERT_TRUE(settle([&] { return !delegateCalls.empty(); }));
    EXPECT_EQ(delegateCalls, std::vector<std::string>{"login:t"});
    EXPECT_TRUE(JQBaseWindow::instance().isHidden());
    // The game-login variant ends with gameLoginSuc instead. Neither request puts anything into
    // replies.
    JQMessageHandle::requestGameLoginMessageWithTarget(recorder(), "7");
    ASSERT_TRUE(settle([&] { return delegateCalls.size() == 2; }));
    EXPECT_EQ(delegateCalls.back(), "gameLoginSuc");
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(JQMessageHandle::requestMessageWithArea("7")->code, "0");
    // A fake that closes the connection on sdkway gives code "0" as well, so a failed request
    // looks the same as no message.
    startFake(R"({"routes":{"sdkway":{"bad":"close"}}})");
    EXPECT_EQ(JQMessageHandle::requestMessageWithArea("7")->code, "0");
}

TEST_F(MessagesTest, MessageViewFillsAndLaysOutThePanel)
{
    auto root = std::make_shared<host::ui::View>(host::ui::Rect(0, 0, 480, 320));
    auto view = std::make_shared<JQMsgUserV>();
    root->addSubview(view);
    view->setMsgData(std::make_shared<JQMsgUserV::Message>(JQMsgUserV::Message{
        {"msg_name", "公告"}, {"msg_detail", "内容"}, {"msg_pic_url", "1"}, {"msg_tourl", "https://x/y"}}));
    root->layoutIfNeeded();
    EXPECT_EQ(view->frame(), host::ui::Rect(0, 0, 480, 320));
    // The 291×291 panel is centred in the 480×320 root: (480 − 291) / 2 = 94.5 and (320 − 291) / 2
    // = 14.5.
    EXPECT_EQ(view->panel(), host::ui::Rect(94.5f, 14.5f, 291, 291));
    ASSERT_TRUE(view->gotoWeb());
    EXPECT_EQ(view->gotoWeb()->title(), "立即前往");
    // The 142-wide button is centred in the panel: 94.5 + (291 − 142) / 2 = 169.
    EXPECT_EQ(view->gotoWeb()->frame(), host::ui::Rect(169, 257.5f, 142, 35));
    ASSERT_TRUE(view->pictureView());
    // The picture is 32 narrower than the panel.
    EXPECT_EQ(view->pictureView()->frame().width(), 259);
    // The 34×34 close button overhangs the panel's top-right corner, at x = 94.5 + 291 − 27.2 =
    // 358.3 and y = 14.5 − 6.8 = 7.7.
    EXPECT_EQ(view->closeBtn().frame(), host::ui::Rect(94.5f + 291 - 27.2f, 14.5f - 6.8f, 34, 34));
    auto* text = dynamic_cast<host::ui::Label*>(testsupport::KitDriver::find(view.get(), "JQMsgUserV.text"));
    ASSERT_TRUE(text);
    // The detail text is indented by four leading spaces.
    EXPECT_EQ(text->text(), "    内容");
    // The text's height is bounded by 135 − 89 − 9 = 37.
    EXPECT_LE(text->frame().height(), 135 - 89 - 9);

    // A message with only a name has neither a link nor a picture flag, so both views are removed.
    // showMsgImage is then called with no image and must return normally.
    view->setMsgData(std::make_shared<JQMsgUserV::Message>(JQMsgUserV::Message{{"msg_name", "b"}}));
    EXPECT_FALSE(view->gotoWeb());
    EXPECT_FALSE(view->pictureView());
    view->showMsgImage(nullptr);
}

TEST_F(MessagesTest, MessagePageOpensOnlyWebAddresses)
{
    JQMesWebView page;
    // A file address is refused and nothing reaches the opener; an https address is handed to it
    // unchanged.
    EXPECT_FALSE(page.loadRequest("file:///etc/passwd"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(page.loadRequest("https://example.com/news"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/news"});
    page.setFrame(host::ui::Rect(0, 0, 300, 200));
    // For a 300×200 page the responder rectangle is a fixed 100×160 at (1, 1), and there is no
    // first responder.
    EXPECT_EQ(page.findFirstResponderRect(), host::ui::Rect(1, 1, 100, 160));
    EXPECT_EQ(page.findFirstResponder(), nullptr);
}

} // namespace
