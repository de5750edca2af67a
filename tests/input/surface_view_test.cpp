// The GL view on a real host surface: viewport and scissor in points, the surface view and its
// renderer, taps injected through the host run loop arriving at engine delegates in design
// points, the simulated keyboard with its text input and notifications, the arrow keys
// tilting the accelerometer, and the text field on the keyboard path.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCES2Renderer.h"
#include "engine/platform/ios/EAGLView.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTextFieldTTF.h"
#include "engine/runtime/CCTextInputDispatcher.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "host/Accelerometer.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "host/TextInput.h"
#include "tests/input/InputTestSupport.h"
#include "tests/support/HostEvents.h"

using namespace engine;
using inputtest::IMERecorder;
using inputtest::log;
using inputtest::TouchRecorder;
using Log = std::vector<std::string>;

namespace {

std::unique_ptr<host::GLSurface> g_surface;

class SurfaceView : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        std::string error;
        g_surface = host::GLSurface::create(640, 1136, &error); // the default device: 320 x 568 points at 2x
        ASSERT_TRUE(g_surface) << error;
        CCEGLView* view = CCEGLView::sharedOpenGLView();
        view->setSurface(g_surface.get());
        CCDirector::sharedDirector()->attachGLView(view);
        // A 640 x 960 design on the 640 x 1136 surface with show-all takes the smaller of the
        // scales 640/640 = 1 and 1136/960 ≈ 1.18, so the scale is 1 and the 960-pixel-high
        // viewport is centred with (1136 - 960) / 2 = 88 pixels above and below. The later tests
        // rely on that 88-pixel offset.
        view->setDesignResolutionSize(640, 960, kResolutionShowAll);
    }
    static void TearDownTestSuite()
    {
        // The shared view is detached before the surface is reset, so the view is not left holding
        // the surface that reset frees.
        CCEGLView::sharedOpenGLView()->setSurface(nullptr);
        g_surface.reset();
    }
    void SetUp() override
    {
        log().clear();
        delegate = new TouchRecorder("delegate");
        // The recorder is registered at priority 0 and swallows what it claims, so every tap the
        // tests inject is logged as "delegate …".
        dispatcher()->registerTargetedDelegate(delegate, 0, true);
    }
    void TearDown() override
    {
        // The keyboard is closed first, so a test that opened it does not leave host text input
        // active for the next test.
        CCEGLView::sharedOpenGLView()->setKeyboardOpen(false);
        dispatcher()->unregisterAllDelegates();
        // The pool is drained before the final release, so autoreleased objects holding the
        // delegate let it go first.
        CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
        delegate->release();
    }
    static CCTouchDispatcher* dispatcher() { return CCDirector::sharedDirector()->getTouchDispatcher(); }

    static void click(int x, int y) { testsupport::click(x, y); }
    // A left-button press at (x, y) moved by (dx, dy) before it is let go.
    static void drag(int x, int y, int dx, int dy)
    {
        // The press, the motion and the release all go through the host run loop. The motion event
        // carries only the new position, not the button.
        SDL_Event e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        host::RunLoop::main().dispatchEvent(e);
        e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x + dx;
        e.motion.y = y + dy;
        host::RunLoop::main().dispatchEvent(e);
        e = {};
        e.type = SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x + dx;
        e.button.y = y + dy;
        host::RunLoop::main().dispatchEvent(e);
    }
    static void key(SDL_Keycode code, bool down = true)
    {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        host::RunLoop::main().dispatchEvent(e);
    }
    static void text(Uint32 type, const char* utf8)
    {
        SDL_Event e = {};
        e.type = type;
        // Committed text and in-progress composition live in different members of the event union.
        // The copy is truncated to that member's buffer.
        if (type == SDL_TEXTINPUT)
            SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
        else
            SDL_strlcpy(e.edit.text, utf8, sizeof(e.edit.text));
        host::RunLoop::main().dispatchEvent(e);
    }

    TouchRecorder* delegate = nullptr;
};

TEST_F(SurfaceView, SurfaceViewAndRendererDescribeTheHostWindow)
{
    EAGLView* view = EAGLView::sharedEGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CCEGLView::sharedOpenGLView()->isGLReady());
    EXPECT_EQ(CCEGLView::sharedOpenGLView()->getSurface(), g_surface.get());
    EXPECT_EQ(view->getWidth(), 640);
    EXPECT_EQ(view->getHeight(), 1136);
    // The bounds are in points: 640 pixels at 2x give 320.
    EXPECT_FLOAT_EQ(view->bounds().size.width, 320);
    EXPECT_FLOAT_EQ(view->surfaceSize().height, 1136);
    // A view point is doubled to reach the surface: (160, 284) becomes (320, 568).
    const CCPoint surfacePoint = view->convertPointFromViewToSurface(CCPoint(160, 284));
    EXPECT_FLOAT_EQ(surfacePoint.x, 320);
    EXPECT_FLOAT_EQ(surfacePoint.y, 568);
    EXPECT_EQ(EAGLView::convertPixelFormat(kEAGLColorFormatRGB565), 0x8D62u);
    EXPECT_EQ(EAGLView::convertPixelFormat(kEAGLColorFormatRGBA8), 0x8058u);
    // The description begins with the class name and an address, then ends with the pixel size.
    EXPECT_EQ(view->renderer()->description().find("<CCES2Renderer | 0x"), 0u);
    EXPECT_NE(view->renderer()->description().find("size = 640x1136>"), std::string::npos);
    EXPECT_TRUE(view->renderer()->resizeFromLayer(g_surface.get())); // the window's framebuffer is complete
}

TEST_F(SurfaceView, ViewportAndScissorInPointsLandInsideTheLetterbox)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().height, 960); // the design size reached the director
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    // The viewport height of 960 and y offset of 88 come from the show-all fit described in the
    // suite setup.
    EXPECT_EQ(box[1], 88);
    EXPECT_EQ(box[3], 960);

    view->setScissorInPoints(10.7f, 20, 100, 50);
    glEnable(GL_SCISSOR_TEST);
    EXPECT_TRUE(view->isScissorOn());
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // x is 10.7 at scale 1 and is cut to the integer 10, not rounded.
    EXPECT_EQ(box[0], 10); // truncated
    // The design y of 20 plus the 88-pixel letterbox band gives 108.
    EXPECT_EQ(box[1], 108);
    const CCRect back = view->getScissorRectInPoints();
    // Reading the rectangle back subtracts the 88 offset and divides by the scale, so the point
    // values come back as given.
    EXPECT_FLOAT_EQ(back.origin.y, 20);
    EXPECT_FLOAT_EQ(back.size.width, 100);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_FALSE(view->isScissorOn());

    // Sizes far past int's range saturate: GL clamps the viewport to its largest instead of
    // refusing a wrapped, negative one.
    GLint largest[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    view->setViewPortInPoints(0, 0, 1e12f, 1e12f);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], largest[0]);
    EXPECT_EQ(box[3], largest[1]);
    // The full viewport is restored so later tests see the letterboxed one again.
    CCDirector::sharedDirector()->applyFullViewport();
}

TEST_F(SurfaceView, FramesAndDesignSizesWithoutAPixelViewportLeaveTheViewAsItWas)
{
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const CCSize before = view->getDesignResolutionSize();
    // A width past int's range and a NaN width both give no usable pixel viewport, so each call is
    // dropped and the earlier design size stays.
    view->setDesignResolutionSize(4e9f, 1, kResolutionNoBorder);
    view->setDesignResolutionSize(std::nanf(""), 960, kResolutionShowAll);
    EXPECT_EQ(view->getDesignResolutionSize().width, before.width);
    EXPECT_EQ(view->getDesignResolutionSize().height, before.height);
    EXPECT_EQ(CCDirector::sharedDirector()->getWinSize().height, before.height);
    const CCSize frame = view->getFrameSize();
    // A frame width of 2^32 is rejected in the same way.
    view->setFrameSize(4294967296.0f, 100);
    EXPECT_EQ(view->getFrameSize().width, frame.width);
}

TEST_F(SurfaceView, TapThroughTheHostArrivesInDesignPoints)
{
    // The values are static because onBegan takes a capture-less lambda, which can reach statics
    // but not locals.
    static CCPoint inView, location;
    delegate->onBegan = [](TouchRecorder* self) {
        inView = self->lastTouch->getLocationInView();
        location = self->lastTouch->getLocation();
    };
    click(100, 200); // design (100, 200 - 88) in view orientation, y flipped for GL
    EXPECT_EQ(log(), (Log{"delegate began 0", "delegate ended 0"}));
    EXPECT_FLOAT_EQ(inView.x, 100);
    EXPECT_FLOAT_EQ(inView.y, 112);
    // The director's GL conversion goes through the inverse of the 3-D projection.
    EXPECT_NEAR(location.x, 100, 0.75);
    // GL space flips y inside the 960-point design height: 960 - 112 = 848.
    EXPECT_NEAR(location.y, 960 - 112, 0.75);

    // A finger (normalised position, 64-bit id) takes the same path.
    log().clear();
    SDL_Event e = {};
    e.type = SDL_FINGERDOWN;
    // An id wider than 32 bits still maps to touch slot 0, as the log shows.
    e.tfinger.fingerId = 0x123456789ALL;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    host::RunLoop::main().dispatchEvent(e);
    // The same event is reused, so the finger-up event carries the same id and position as the
    // finger-down event.
    e.type = SDL_FINGERUP;
    host::RunLoop::main().dispatchEvent(e);
    EXPECT_EQ(log(), (Log{"delegate began 0", "delegate ended 0"}));
    // Normalised positions scale by the surface: 0.5 × 640 = 320, and 0.5 × 1136 = 568, minus the
    // 88 offset, gives 480.
    EXPECT_FLOAT_EQ(inView.x, 320);
    EXPECT_FLOAT_EQ(inView.y, 480);
}

TEST_F(SurfaceView, SimulatedKeyboardCarriesTextAndLetsTapsReachTheEngine)
{
    IMERecorder field("field");
    ASSERT_TRUE(field.attachWithIME());
    CCEGLView::sharedOpenGLView()->setKeyboardOpen(true);
    EXPECT_TRUE(host::TextInput::isActive());
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    // The default keyboard, 216 points at the bottom, in design points from the bottom left.
    EXPECT_FLOAT_EQ(field.lastInfo.end.origin.y, 0);
    // The keyboard is 320 × 216 points. Doubled to pixels at scale 1, that is 640 × 432 design
    // points.
    EXPECT_FLOAT_EQ(field.lastInfo.end.size.width, 640);
    EXPECT_FLOAT_EQ(field.lastInfo.end.size.height, 432);
    // The begin frame lies one keyboard height below the bottom edge, from where the keyboard
    // slides up.
    EXPECT_FLOAT_EQ(field.lastInfo.begin.origin.y, -432);
    EXPECT_FLOAT_EQ(field.lastInfo.duration, 0.25f);

    drag(100, 200, 20, 20); // a drag begun under the keyboard reaches the engine whole
    text(SDL_TEXTINPUT, "né");
    text(SDL_TEXTEDITING, "ka");
    // Editing text is held as marked text; only unmarking it delivers "ka" to the field, as the
    // log shows.
    EXPECT_EQ(*EAGLView::sharedEGLView()->markedText(), "ka");
    EAGLView::sharedEGLView()->unmarkText(); // the composition is confirmed
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    // The 'a' key adds nothing to the log; only the backspace and return keys turn into a delete
    // and a newline.
    key(SDLK_a); // plain keys arrive as text, not as keys
    CCEGLView::sharedOpenGLView()->setKeyboardOpen(false);
    EXPECT_FALSE(host::TextInput::isActive());
    // The notices bracket everything: willShow and didShow come when the keyboard opens, the touch
    // and text events in between, and willHide and didHide when it closes.
    EXPECT_EQ(log(), (Log{"field attached", "field willShow", "field didShow", "delegate began 0", "delegate moved 0",
                          "delegate ended 0", "field insert né", "field insert ka", "field delete", "field insert \n",
                          "field willHide", "field didHide"}));
    // On hiding, the end frame moves back below the bottom, one keyboard height down.
    EXPECT_FLOAT_EQ(field.lastInfo.end.origin.y, -432);

    log().clear();
    text(SDL_TEXTINPUT, "late"); // keyboard closed: the view does not take text
    click(100, 200);
    EXPECT_EQ(log(), (Log{"delegate began 0", "delegate ended 0"}));
}

TEST_F(SurfaceView, TouchThatBeganBeforeTheKeyboardStillEnds)
{
    IMERecorder field("field");
    field.attachWithIME();
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // This is a press at (0, 0) that begins touch slot 0 while the keyboard is still closed.
    host::RunLoop::main().dispatchEvent(e);
    CCEGLView::sharedOpenGLView()->setKeyboardOpen(true);
    e.type = SDL_MOUSEBUTTONUP;
    host::RunLoop::main().dispatchEvent(e);
    // The end is delivered, or the slot would stay taken.
    EXPECT_EQ(log(),
              (Log{"field attached", "delegate began 0", "field willShow", "field didShow", "delegate ended 0"}));
}

TEST_F(SurfaceView, ConfiguredKeyboardFrameInLandscapeRight)
{
    IMERecorder field("field");
    EAGLView* view = EAGLView::sharedEGLView();
    // The frame is given in portrait points, with x = 320 - 162 = 158.
    view->setKeyboardFrame(CCRect(320 - 162, 0, 162, 568)); // a keyboard along the right edge
    host::setStatusBarOrientation(host::InterfaceOrientation::LandscapeRight);
    CCEGLView::sharedOpenGLView()->setKeyboardOpen(true);
    // Portrait is restored right after opening. The notice was already computed in landscape, and
    // later tests expect portrait.
    host::setStatusBarOrientation(host::InterfaceOrientation::Portrait);
    // Sizes swap, then x and y: the keyboard is 568 x 162 points at (0, 158), doubled to pixels.
    EXPECT_FLOAT_EQ(field.lastInfo.end.origin.x, 0);
    EXPECT_FLOAT_EQ(field.lastInfo.end.origin.y, 316);
    EXPECT_FLOAT_EQ(field.lastInfo.end.size.width, 1136);
    EXPECT_FLOAT_EQ(field.lastInfo.end.size.height, 324);
    CCEGLView::sharedOpenGLView()->setKeyboardOpen(false);
    // The default frame is put back: a keyboard 216 points high along the bottom of the 320 × 568
    // screen.
    view->setKeyboardFrame(CCRect(0, 568 - 216, 320, 216));
}

TEST_F(SurfaceView, ArrowKeysTiltTheAccelerometer)
{
    struct Readings : CCAccelerometerDelegate
    {
        // Each reading is copied, so the test sees the latest one.
        void onAcceleration(CCAcceleration* a) override { last = *a; }
        CCAcceleration last;
    } readings;
    CCDirector::sharedDirector()->getAccelerometer()->attachDelegate(&readings);
    key(SDLK_RIGHT);
    EXPECT_DOUBLE_EQ(readings.last.x, 0.5);
    // The right arrow tilts x to 0.5, and z = -√(1 - 0.5²) = -√0.75 keeps the vector at unit
    // length.
    EXPECT_NEAR(readings.last.z, -std::sqrt(0.75), 1e-12);
    key(SDLK_UP);
    EXPECT_DOUBLE_EQ(readings.last.y, 0.5);
    key(SDLK_RIGHT, false);
    key(SDLK_UP, false);
    // Releasing both arrows returns the reading to flat, (0, 0, -1).
    EXPECT_DOUBLE_EQ(readings.last.x, 0);
    EXPECT_DOUBLE_EQ(readings.last.z, -1);
    // The delegate is detached because readings lives on the stack and is gone after the test.
    CCDirector::sharedDirector()->getAccelerometer()->attachDelegate(nullptr);
}

} // namespace

namespace {

// A text field on the real keyboard path: secure entry, UTF-8 editing, Return detaching.
class TextField : public SurfaceView
{
  protected:
    void SetUp() override
    {
        SurfaceView::SetUp();
        // The placeholder "name" is what the label shows while the field is empty.
        field = CCTextFieldTTF::textFieldWithPlaceHolder("name", "Helvetica", 20);
        ASSERT_NE(field, nullptr);
        // The retain keeps the field alive through the pool drain that the base TearDown runs.
        field->retain();
    }
    void TearDown() override
    {
        // The field is detached before it is released, so the dispatcher is not left with it as
        // the attached delegate.
        field->detachWithIME();
        field->release();
        SurfaceView::TearDown();
    }
    // What the label shows, which may be the placeholder or the mask.
    std::string shown() { return field->CCLabelTTF::getString(); }

    CCTextFieldTTF* field = nullptr;
};

TEST_F(TextField, SecureEntryMasksEveryByteAndReturnDetaches)
{
    field->setSecureTextEntry(true);
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_TRUE(EAGLView::sharedEGLView()->isKeyboardShown());
    text(SDL_TEXTINPUT, "n");
    text(SDL_TEXTINPUT, "\xC3\xA9"); // é
    EXPECT_STREQ(field->getString(), "n\xC3\xA9");
    // "né" is two characters but three bytes, and the mask below counts bytes.
    EXPECT_EQ(field->getCharCount(), 2);
    EXPECT_EQ(shown(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2"); // one bullet per byte of "né"

    key(SDLK_BACKSPACE);
    // Backspace removes the whole two-byte é, not just its last byte.
    EXPECT_STREQ(field->getString(), "n");
    EXPECT_EQ(field->getCharCount(), 1);

    field->setSecureTextEntry(false);
    EXPECT_EQ(shown(), "n");
    CCTextInputDispatcher::sharedInstance()->sendInsertText("ab\ncd", 5);
    // Insertion stops at the newline: "ab" is appended, the newline detaches the field, and "cd"
    // is dropped.
    EXPECT_STREQ(field->getString(), "nab");
    EXPECT_EQ(CCTextInputDispatcher::sharedInstance()->attachedDelegate(), nullptr);
    // Detaching through Return also hides the keyboard.
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());
}

TEST_F(TextField, DeletingTheLastCharacterBringsThePlaceholderBack)
{
    EXPECT_EQ(shown(), "name");
    field->attachWithIME();
    field->insertText("\xE4\xB8\xAD", 3); // one 3-byte character
    EXPECT_EQ(shown(), "\xE4\xB8\xAD");
    field->deleteBackward();
    field->deleteBackward(); // empty: nothing
    EXPECT_STREQ(field->getString(), "");
    EXPECT_EQ(field->getCharCount(), 0);
    EXPECT_EQ(shown(), "name");
    // With no placeholder, an empty field shows an empty string.
    field->setPlaceHolder(nullptr);
    EXPECT_EQ(shown(), "");
}

// Returning true from a callback vetoes that step: refuseAttach blocks attaching, "no" and "\n"
// are refused, and every delete is refused.
struct Gatekeeper : CCTextFieldDelegate
{
    bool onTextFieldAttachWithIME(CCTextFieldTTF*) override { return refuseAttach; }
    bool onTextFieldInsertText(CCTextFieldTTF*, const char* text, int length) override
    {
        seen.push_back(std::string(text, length));
        // "ok\n" reaches this method as "ok" and then "\n", so only the newline is vetoed.
        return std::string(text, length) == "\n" || std::string(text, length) == "no";
    }
    bool onTextFieldDeleteBackward(CCTextFieldTTF*, const char* deleted, int length) override
    {
        seen.push_back("-" + std::string(deleted, length));
        return true;
    }
    bool refuseAttach = false;
    std::vector<std::string> seen;
};

TEST_F(TextField, DelegateCanVetoEachStep)
{
    Gatekeeper gate;
    field->setTextFieldDelegate(&gate);
    gate.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(EAGLView::sharedEGLView()->isKeyboardShown());
    gate.refuseAttach = false;
    ASSERT_TRUE(field->attachWithIME());
    field->insertText("no", 2);
    field->insertText("ok\n", 3); // the newline is taken over: still attached
    // The delete offers "k" to the delegate, which refuses it, so the text stays "ok".
    field->deleteBackward();
    EXPECT_STREQ(field->getString(), "ok");
    EXPECT_EQ(gate.seen, (std::vector<std::string>{"no", "ok", "\n", "-k"}));
    EXPECT_EQ(CCTextInputDispatcher::sharedInstance()->attachedDelegate(), field);
    // The delegate is cleared because gate lives on the stack.
    field->setTextFieldDelegate(nullptr);
}

} // namespace
