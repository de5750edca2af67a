// The text-input dispatcher: registration for a delegate's life, attaching and detaching with
// vetoes, text routing to the attached delegate only, keyboard notices to everyone.
#include <gtest/gtest.h>

#include "engine/runtime/CCTextInputDispatcher.h"
#include "tests/input/InputTestSupport.h"

using namespace engine;
using inputtest::IMERecorder;
using inputtest::log;
using Log = std::vector<std::string>;

namespace {

class TextInputDispatch : public testing::Test
{
  protected:
    void SetUp() override { log().clear(); }
    // The dispatcher is a single shared instance. Each recorder registers with it for its own
    // lifetime, so state never carries over once a test's recorders are destroyed.
    CCTextInputDispatcher* dispatcher = CCTextInputDispatcher::sharedInstance();
};

TEST_F(TextInputDispatch, AttachingASecondDelegateDetachesTheFirstBeforehand)
{
    IMERecorder first("first"), second("second");
    EXPECT_TRUE(first.attachWithIME());
    // The first recorder receives its detach before the second is attached.
    EXPECT_TRUE(second.attachWithIME());
    EXPECT_EQ(dispatcher->attachedDelegate(), &second);
    EXPECT_EQ(log(), (Log{"first attached", "first detached", "second attached"}));

    log().clear();
    EXPECT_TRUE(second.attachWithIME()); // again: detached and attached once more
    EXPECT_EQ(log(), (Log{"second detached", "second attached"}));
    // Detaching fails for any delegate that is not the attached one, and changes nothing.
    EXPECT_FALSE(first.detachWithIME()); // not the attached one
    EXPECT_TRUE(second.detachWithIME());
    EXPECT_EQ(dispatcher->attachedDelegate(), nullptr);
}

TEST_F(TextInputDispatch, VetoesKeepTheCurrentState)
{
    IMERecorder stubborn("stubborn"), shy("shy");
    shy.canAttach = false;
    EXPECT_FALSE(shy.attachWithIME());
    EXPECT_TRUE(stubborn.attachWithIME());
    stubborn.canDetach = false;
    shy.canAttach = true;
    EXPECT_FALSE(shy.attachWithIME());
    EXPECT_FALSE(stubborn.detachWithIME());
    EXPECT_EQ(dispatcher->attachedDelegate(), &stubborn);
    EXPECT_EQ(log(), (Log{"stubborn attached"}));
}

TEST_F(TextInputDispatch, TextGoesToTheAttachedDelegateOnly)
{
    IMERecorder field("field"), other("other");
    // With nothing attached, the text is dropped.
    dispatcher->sendInsertText("lost", 4); // nobody attached
    field.attachWithIME();
    dispatcher->sendInsertText("héllo", 6);
    // A zero length and a null pointer are both ignored; neither reaches the field.
    dispatcher->sendInsertText("x", 0);
    dispatcher->sendInsertText(nullptr, 3);
    dispatcher->sendDeleteBackward();
    EXPECT_EQ(log(), (Log{"field attached", "field insert héllo", "field delete"}));
}

TEST_F(TextInputDispatch, DestroyingTheAttachedDelegateClearsTheAttachmentSilently)
{
    IMERecorder* field = new IMERecorder("field");
    field->attachWithIME();
    // Destruction clears the attachment without a detach notice, and later text goes nowhere.
    delete field;
    EXPECT_EQ(dispatcher->attachedDelegate(), nullptr);
    dispatcher->sendInsertText("a", 1);
    EXPECT_EQ(log(), (Log{"field attached"}));
}

TEST_F(TextInputDispatch, KeyboardNoticesReachEveryDelegateInRegistrationOrder)
{
    IMERecorder a("a"), b("b");
    CCKeyboardNotificationInfo info;
    info.end = CCRect(0, 0, 640, 432);
    info.duration = 0.25f;
    // Keyboard notices go to every registered delegate, attached or not, in the order the
    // recorders were constructed.
    dispatcher->sendKeyboardWillShow(info);
    dispatcher->sendKeyboardDidHide(info);
    EXPECT_EQ(log(), (Log{"a willShow", "b willShow", "a didHide", "b didHide"}));
    EXPECT_FLOAT_EQ(b.lastInfo.end.size.height, 432);
}

} // namespace
