// EAGLView: see the header.
#include "engine/platform/ios/EAGLView.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCES2Renderer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTextInputDispatcher.h"
#include "host/Accelerometer.h"
#include "host/Device.h"
#include "host/FrameOverlay.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "host/TextInput.h"

namespace engine {

const char* const kEAGLColorFormatRGB565 = "EAGLColorFormat565";
const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

namespace {

// Set by viewWithSurface to each view it makes and cleared only by that view's destructor, so
// destroying an older view after a newer one was made leaves the newer one shared and registered.
EAGLView* s_sharedView = nullptr;

constexpr GLenum kGLRGB565 = 0x8D62;
constexpr GLenum kGLRGBA8 = 0x8058;
// The platform's small system font size, which the caret keeps above the keyboard.
constexpr float kSmallSystemFontSize = 12.0f;
// How far one arrow key tilts the device, in g.
constexpr double kTilt = 0.5;

// One bit per arrow key, so held keys combine; Left and Up held together give 1 | 4 = 5.
enum TiltKey : unsigned int { kTiltLeft = 1, kTiltRight = 2, kTiltUp = 4, kTiltDown = 8 };

// Zero for every key but the four arrows, which is how onKey tells tilt keys from the rest.
unsigned int tiltBit(int32_t keycode)
{
    switch (keycode) {
    case SDLK_LEFT:
        return kTiltLeft;
    case SDLK_RIGHT:
        return kTiltRight;
    case SDLK_UP:
        return kTiltUp;
    case SDLK_DOWN:
        return kTiltDown;
    default:
        return 0;
    }
}

// Scales origin and size alike, per axis; (10, 20, 100, 50) with sx 2 and sy 0.5 gives (20, 10,
// 200, 25).
CCRect scaled(const CCRect& r, float sx, float sy)
{
    return CCRect(r.origin.x * sx, r.origin.y * sy, r.size.width * sx, r.size.height * sy);
}

void swapSize(CCSize* size)
{
    std::swap(size->width, size->height);
}

} // namespace

std::unique_ptr<EAGLView> EAGLView::viewWithSurface(host::GLSurface* layer, const char* pixelFormat, GLenum depthFormat,
                                                    bool preserveBackbuffer, bool multiSampling,
                                                    unsigned int numberOfSamples)
{
    // The fields setupSurface reads are filled before it runs, and a null pixel format falls back
    // to RGB565.
    std::unique_ptr<EAGLView> view(new EAGLView());
    view->m_pixelFormat = pixelFormat ? pixelFormat : kEAGLColorFormatRGB565;
    view->m_depthFormat = depthFormat;
    view->m_preserveBackbuffer = preserveBackbuffer;
    view->m_multiSampling = multiSampling;
    view->m_requestedSamples = numberOfSamples;
    // On failure the view is dropped before it becomes shared or a listener, so nothing is left
    // pointing at it.
    if (!view->setupSurface(layer))
        return nullptr;
    s_sharedView = view.get();
    view->m_contentScaleFactor = host::Device::current().scale;
    const float scale = view->m_contentScaleFactor;
    // Bounds are the layer's pixel size in points; a 1280×720 layer at scale 2 gives 640×360.
    view->m_bounds = CCRect(0, 0, layer->width() / scale, layer->height() / scale);
    view->m_frame = view->m_bounds;
    view->m_originalRect = view->m_frame;
    // After the resize, m_size holds the renderer's backing size in pixels, the base of every
    // view-to-surface conversion.
    view->m_renderer->resizeFromLayer(layer);
    view->m_size = view->m_renderer->backingSize();
    host::RunLoop::main().setInputListener(view.get());
    // Between the loop's calls into the engine, nothing of the engine is running: what
    // scripts let go of is deleted there.
    host::RunLoop::main().setAfterDispatch(ccDestroyObjectsScriptsReleased);
    host::RunLoop::main().setSurfaceSize(layer->width(), layer->height()); // places finger events
    return view;
}

EAGLView* EAGLView::sharedEGLView()
{
    return s_sharedView;
}

EAGLView::~EAGLView()
{
    // Only the shared view clears the run loop's hooks, because only it was installed in them.
    if (s_sharedView == this) {
        s_sharedView = nullptr;
        host::RunLoop::main().setInputListener(nullptr);
        host::RunLoop::main().setAfterDispatch(nullptr);
    }
}

bool EAGLView::setupSurface(host::GLSurface* layer)
{
    m_renderer = CCES2Renderer::create(layer, m_depthFormat, convertPixelFormat(m_pixelFormat), m_multiSampling,
                                       m_requestedSamples);
    if (!m_renderer) {
        CCLogError("OpenGL ES 2.O is required.");
        return false;
    }
    // The renderer may not honour the request, so the flag is replaced by what it actually set up.
    m_multiSampling = m_renderer->multiSampling();
    return true;
}

GLenum EAGLView::convertPixelFormat(const char* pixelFormat)
{
    // Only an exact text match of the RGB565 name picks RGB565; null or any other text, the RGBA8
    // name included, gives RGBA8, so a caller may pass its own copy of either string.
    return pixelFormat && std::strcmp(pixelFormat, kEAGLColorFormatRGB565) == 0 ? kGLRGB565 : kGLRGBA8;
}

int EAGLView::getWidth() const
{
    // Points back to pixels, truncated; 640.4 points at scale 2 gives 1280.
    return static_cast<int>(m_bounds.size.width * m_contentScaleFactor);
}

int EAGLView::getHeight() const
{
    return static_cast<int>(m_bounds.size.height * m_contentScaleFactor);
}

host::GLSurface* EAGLView::context() const
{
    return m_renderer->context();
}

void EAGLView::setContentScaleFactor(float factor)
{
    // Zero and negative factors are ignored, which also keeps the division below finite.
    if (factor <= 0.0f)
        return;
    // The surface keeps its pixels; the bounds in points follow the new scale.
    m_bounds.size = CCSize(m_bounds.size.width * m_contentScaleFactor / factor,
                           m_bounds.size.height * m_contentScaleFactor / factor);
    // Stored only after the bounds used the old factor; in the other order the size would never
    // change. 640 points at scale 2 become 1280 at scale 1.
    m_contentScaleFactor = factor;
}

void EAGLView::layoutSubviews()
{
    // The renderer resizes from the current context's surface; frame origins are kept, only sizes
    // follow.
    m_renderer->resizeFromLayer(context());
    m_size = m_renderer->backingSize();
    // The bounds follow a surface the window's user resized.
    m_bounds.size = CCSize(m_size.width / m_contentScaleFactor, m_size.height / m_contentScaleFactor);
    m_frame.size = m_bounds.size;
    m_originalRect.size = m_bounds.size;
    CCDirector* director = CCDirector::sharedDirector();
    // A layout before the director has a GL view draws nothing.
    if (director->getOpenGLView())
        director->renderFrame();
}

void EAGLView::swapBuffers()
{
    // The overlay draws after the game's frame and before present, so it lies on top of that
    // frame.
    if (host::FrameOverlay* overlay = host::FrameOverlay::installed())
        overlay->drawOverFrame(static_cast<int>(m_size.width), static_cast<int>(m_size.height));
    context()->present();
}

CCPoint EAGLView::convertPointFromViewToSurface(const CCPoint& point) const
{
    // Relative to the bounds' origin; with bounds 640×360 at (0, 0) and a 1280×720 surface, (100,
    // 50) maps to (200, 100).
    return CCPoint((point.x - m_bounds.origin.x) / m_bounds.size.width * m_size.width,
                   (point.y - m_bounds.origin.y) / m_bounds.size.height * m_size.height);
}

CCRect EAGLView::convertRectFromViewToSurface(const CCRect& rect) const
{
    const CCPoint origin = convertPointFromViewToSurface(rect.origin);
    // The size uses the same per-axis ratios as the point conversion of the origin.
    return CCRect(origin.x, origin.y, rect.size.width * m_size.width / m_bounds.size.width,
                  rect.size.height * m_size.height / m_bounds.size.height);
}

// ---------------------------------------------------------------------------------------
// Touches

// A touch that begins while the keyboard is shown first lets the keyboard go, then goes on to
// the game as any other: the tap that ends typing also presses what it landed on.
void EAGLView::touchesBegan(int count, const int64_t ids[], const float xs[], const float ys[])
{
    if (m_isKeyboardShown)
        handleTouchesAfterKeyboardShow();
    // The count is capped, so an event with 12 touches passes as 10.
    CCEGLView::sharedOpenGLView()->deliverTouchesBegan(std::min(count, kMaxTouchesPerEvent), ids, xs, ys);
}

void EAGLView::touchesMoved(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCEGLView::sharedOpenGLView()->deliverTouchesMoved(std::min(count, kMaxTouchesPerEvent), ids, xs, ys);
}

void EAGLView::touchesEnded(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCEGLView::sharedOpenGLView()->deliverTouchesEnded(std::min(count, kMaxTouchesPerEvent), ids, xs, ys);
}

void EAGLView::touchesCancelled(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCEGLView::sharedOpenGLView()->deliverTouchesCancelled(std::min(count, kMaxTouchesPerEvent), ids, xs, ys);
}

void EAGLView::handleTouchesAfterKeyboardShow()
{
    for (EAGLSubview* view : m_subviews) {
        // Only the first subview named "CustomUITextField" that holds focus resigns; the loop
        // stops there.
        if (std::strcmp(view->className(), "CustomUITextField") == 0 && view->isFirstResponder()) {
            view->resignFirstResponder();
            return;
        }
    }
}

void EAGLView::addSubview(EAGLSubview* view)
{
    // Null and already listed views are ignored, so each view appears at most once; the list does
    // not own them.
    if (view && std::find(m_subviews.begin(), m_subviews.end(), view) == m_subviews.end())
        m_subviews.push_back(view);
}

void EAGLView::removeSubview(EAGLSubview* view)
{
    // Removes every entry equal to view; an absent view leaves the list unchanged.
    m_subviews.erase(std::remove(m_subviews.begin(), m_subviews.end(), view), m_subviews.end());
}

// ---------------------------------------------------------------------------------------
// Text input

bool EAGLView::canBecomeFirstResponder()
{
    // Asking clears any composition in progress, even when the answer is no.
    m_hasMarkedText = false;
    m_markedText.clear();
    return !m_isUseUITextField;
}

bool EAGLView::becomeFirstResponder()
{
    // Cleared before the check, so the check here resets marked text and then passes.
    m_isUseUITextField = false;
    if (!canBecomeFirstResponder())
        return false;
    // Already focused: text input is not started again and no second pair of notifications goes
    // out.
    if (m_firstResponder)
        return true;
    m_firstResponder = true;
    host::TextInput::start();
    postKeyboardNotifications(true);
    return true;
}

bool EAGLView::resignFirstResponder()
{
    // Set even when the view had no focus, so canBecomeFirstResponder answers false until the next
    // becomeFirstResponder.
    m_isUseUITextField = true;
    if (!m_firstResponder)
        return true;
    m_firstResponder = false;
    // Stops text input, then posts the hide pair, the reverse of becomeFirstResponder's start and
    // show.
    host::TextInput::stop();
    postKeyboardNotifications(false);
    return true;
}

void EAGLView::insertText(const char* utf8)
{
    // Typed text ends composition; the marked text is dropped, not sent.
    m_hasMarkedText = false;
    m_markedText.clear();
    // Null is ignored; the length passed is in bytes, so a multi-byte UTF-8 character counts more
    // than one.
    if (utf8)
        CCTextInputDispatcher::sharedInstance()->sendInsertText(utf8, static_cast<int>(std::strlen(utf8)));
}

void EAGLView::deleteBackward()
{
    m_hasMarkedText = false;
    m_markedText.clear();
    CCTextInputDispatcher::sharedInstance()->sendDeleteBackward();
}

void EAGLView::setMarkedText(const char* utf8)
{
    // Null or empty text ends composition instead of marking an empty string.
    m_hasMarkedText = utf8 && *utf8;
    m_markedText = m_hasMarkedText ? utf8 : "";
}

void EAGLView::unmarkText()
{
    if (!m_hasMarkedText)
        return;
    // Moved out before the state is cleared, so it is sent once and the view holds no marked text
    // while the dispatcher runs.
    const std::string text = std::move(m_markedText);
    m_hasMarkedText = false;
    m_markedText.clear();
    CCTextInputDispatcher::sharedInstance()->sendInsertText(text.c_str(), static_cast<int>(text.size()));
}

// ---------------------------------------------------------------------------------------
// Keyboard

void EAGLView::setKeyboardFrame(const CCRect& frameInView)
{
    // Once set, this frame is used for every later show and hide; nothing here returns to the
    // default.
    m_keyboardFrame = frameInView;
    m_hasKeyboardFrame = true;
}

CCRect EAGLView::keyboardFrame() const
{
    if (m_hasKeyboardFrame)
        return m_keyboardFrame;
    const CCSize view = m_frame.size;
    // A frame 480 points high gives (0, 264, width, 216).
    return CCRect(0, view.height - kDefaultKeyboardHeight, view.width, kDefaultKeyboardHeight);
}

void EAGLView::postKeyboardNotifications(bool show)
{
    const CCRect shown = keyboardFrame();
    CCRect hidden = shown;
    hidden.origin.y = m_frame.size.height; // just below the screen
    KeyboardNotification notification;
    notification.duration = kKeyboardAnimationDuration;
    // Showing slides from just below the screen to the keyboard frame; hiding runs the same two
    // frames the other way.
    notification.beginFrame = show ? hidden : shown;
    notification.endFrame = show ? shown : hidden;
    notification.name = show ? KeyboardNotificationName::WillShow : KeyboardNotificationName::WillHide;
    // Will and did go out back to back, since the simulated keyboard does not animate.
    onUIKeyboardNotification(notification);
    notification.name = show ? KeyboardNotificationName::DidShow : KeyboardNotificationName::DidHide;
    onUIKeyboardNotification(notification);
}

void EAGLView::onUIKeyboardNotification(const KeyboardNotification& notification)
{
    CCRect begin = notification.beginFrame;
    CCRect end = notification.endFrame;
    CCSize viewSize = m_frame.size;

    // Into the portrait frame with the origin at the bottom left.
    switch (host::statusBarOrientation()) {
    case host::InterfaceOrientation::Portrait:
        // Flips y to a bottom-left origin; view height 480 and a frame at y 264 with height 216
        // give y 0.
        begin.origin.y = viewSize.height - begin.origin.y - begin.size.height;
        end.origin.y = viewSize.height - end.origin.y - end.size.height;
        break;
    case host::InterfaceOrientation::PortraitUpsideDown:
        // Upside down mirrors x only.
        begin.origin.x = viewSize.width - (begin.origin.x + begin.size.width);
        end.origin.x = viewSize.width - (end.origin.x + end.size.width);
        break;
    case host::InterfaceOrientation::LandscapeRight:
        // Landscape: widths and heights trade places; LandscapeRight also swaps the origin's axes.
        swapSize(&begin.size);
        swapSize(&end.size);
        swapSize(&viewSize);
        std::swap(begin.origin.x, begin.origin.y);
        std::swap(end.origin.x, end.origin.y);
        break;
    case host::InterfaceOrientation::LandscapeLeft: {
        swapSize(&begin.size);
        swapSize(&end.size);
        swapSize(&viewSize);
        // LandscapeLeft keeps the old x to flip it against the swapped view height as the new y.
        const float beginX = begin.origin.x;
        const float endX = end.origin.x;
        begin.origin.x = begin.origin.y;
        begin.origin.y = viewSize.height - beginX - begin.size.height;
        end.origin.x = end.origin.y;
        end.origin.y = viewSize.height - endX - end.size.height;
        break;
    }
    }

    // Points to pixels, then pixels to design points.
    begin = scaled(begin, m_contentScaleFactor, m_contentScaleFactor);
    end = scaled(end, m_contentScaleFactor, m_contentScaleFactor);
    CCEGLView* glView = CCEGLView::sharedOpenGLView();
    const float viewportY = glView->getViewPortRect().origin.y;
    if (viewportY < 0.0f) {
        begin.origin.y += viewportY;
        begin.size.height -= viewportY;
        end.size.height -= viewportY;
    }
    // Pixels to design points by the GL view's scale; a scale of 2 halves every coordinate.
    begin = scaled(begin, 1.0f / glView->getScaleX(), 1.0f / glView->getScaleY());
    end = scaled(end, 1.0f / glView->getScaleX(), 1.0f / glView->getScaleY());

    CCKeyboardNotificationInfo info;
    info.begin = begin;
    info.end = end;
    info.duration = notification.duration;
    CCTextInputDispatcher* dispatcher = CCTextInputDispatcher::sharedInstance();
    switch (notification.name) {
    case KeyboardNotificationName::WillShow:
        // Kept as received, in view points, so doAnimationWhenAnotherEditBeClicked can replay it
        // through this same conversion.
        setKeyboardShowNotification(&notification);
        dispatcher->sendKeyboardWillShow(info);
        break;
    case KeyboardNotificationName::DidShow:
        dispatcher->sendKeyboardDidShow(info);
        // The caret is a zero-height line a small font's height above the keyboard; view height
        // 480 and end y 0 with height 216 give 480 − (0 + 216 + 12) = 252.
        m_caretRect = end;
        m_caretRect.origin.y = viewSize.height - (end.origin.y + end.size.height + kSmallSystemFontSize);
        m_caretRect.size.height = 0;
        // Set only once DidShow is handled, so touches before that do not make a native field
        // resign.
        m_isKeyboardShown = true;
        break;
    case KeyboardNotificationName::WillHide:
        dispatcher->sendKeyboardWillHide(info);
        break;
    case KeyboardNotificationName::DidHide:
        // The caret is reset before the dispatcher hears DidHide.
        m_caretRect = CCRect();
        dispatcher->sendKeyboardDidHide(info);
        m_isKeyboardShown = false;
        break;
    }
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    (void)duration; // frames move at once on this host
    // Negative distances count as 0; design points become view points by the GL view's y scale
    // over the content scale, so 100 at scale Y 2 and content scale 2 stays 100.
    distance = std::max(distance, 0.0f) * CCEGLView::sharedOpenGLView()->getScaleY() / m_contentScaleFactor;
    // Each call starts from the original frame, so repeated calls do not add up.
    m_frame = m_originalRect;
    switch (host::statusBarOrientation()) {
    case host::InterfaceOrientation::Portrait:
        // Moves toward the top of the screen, which is a different axis and sign for each
        // orientation.
        m_frame.origin.y -= distance;
        break;
    case host::InterfaceOrientation::PortraitUpsideDown:
        m_frame.origin.y += distance;
        break;
    case host::InterfaceOrientation::LandscapeRight:
        m_frame.origin.x += distance;
        break;
    case host::InterfaceOrientation::LandscapeLeft:
        m_frame.origin.x -= distance;
        break;
    }
}

void EAGLView::doAnimationWhenAnotherEditBeClicked()
{
    if (m_hasKeyboardShowNotification) {
        // Passed as a copy, because handling WillShow stores into the same member it would be
        // reading from.
        const KeyboardNotification again = m_keyboardShowNotification;
        onUIKeyboardNotification(again);
    }
}

const KeyboardNotification* EAGLView::keyboardShowNotification() const
{
    // Points into the view; it lasts while the view lives and changes with the next store.
    return m_hasKeyboardShowNotification ? &m_keyboardShowNotification : nullptr;
}

void EAGLView::setKeyboardShowNotification(const KeyboardNotification* notification)
{
    // Passing null forgets the stored notification.
    m_hasKeyboardShowNotification = notification != nullptr;
    if (notification)
        m_keyboardShowNotification = *notification;
}

// ---------------------------------------------------------------------------------------
// Host input

void EAGLView::onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[])
{
    // While the overlay takes input the game hears no new touches; ends still reach it, so a
    // touch that began on the game before the overlay took over gives its slot back.
    // A touch that begins on one of the overlay's views over the game's window stays the
    // overlay's until it ends.
    host::FrameOverlay* overlay = host::FrameOverlay::installed();
    // The overlay gets the surface size in pixels to place its views.
    const int w = static_cast<int>(m_size.width), h = static_cast<int>(m_size.height);
    bool toOverlay = overlay && overlay->takesInput();
    // Only the event's first touch decides whether the whole event goes to the overlay.
    if (overlay && !toOverlay && count > 0) {
        auto tracked = std::find(m_overlayTouches.begin(), m_overlayTouches.end(), ids[0]);
        // A new touch landing on the overlay's views starts being tracked; others keep the
        // tracking they had.
        if (phase == host::TouchPhase::Began && overlay->takesTouchAt(xs[0], ys[0], w, h))
            tracked = m_overlayTouches.insert(m_overlayTouches.end(), ids[0]);
        toOverlay = tracked != m_overlayTouches.end();
        // A tracked touch that ends is forgotten, so its id may later begin on the game.
        if (toOverlay && (phase == host::TouchPhase::Ended || phase == host::TouchPhase::Cancelled))
            m_overlayTouches.erase(tracked);
    }
    if (toOverlay) {
        overlay->onTouches(phase, count, ids, xs, ys, w, h);
        if (phase == host::TouchPhase::Began || phase == host::TouchPhase::Moved)
            return;
    }
    switch (phase) {
    case host::TouchPhase::Began:
        touchesBegan(count, ids, xs, ys);
        break;
    case host::TouchPhase::Moved:
        touchesMoved(count, ids, xs, ys);
        break;
    case host::TouchPhase::Ended:
        touchesEnded(count, ids, xs, ys);
        break;
    case host::TouchPhase::Cancelled:
        touchesCancelled(count, ids, xs, ys);
        break;
    }
}

void EAGLView::onKey(int32_t keycode, bool down)
{
    host::FrameOverlay* overlay = host::FrameOverlay::installed();
    // While the overlay takes input, every key, the arrows included, goes only to it.
    if (overlay && overlay->takesInput()) {
        overlay->onKey(keycode, down);
        return;
    }
    // Arrow keys tilt on both press and release, focused or not.
    if (tiltBit(keycode)) {
        tiltAccelerometer(keycode, down);
        return;
    }
    // Only presses while the engine holds the keyboard act, and only Backspace and the two Enter
    // keys.
    if (!down || !m_firstResponder)
        return;
    if (keycode == SDLK_BACKSPACE)
        deleteBackward();
    else if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER)
        insertText("\n");
}

void EAGLView::onTextInput(const char* utf8)
{
    host::FrameOverlay* overlay = host::FrameOverlay::installed();
    if (overlay && overlay->takesInput()) {
        overlay->onTextInput(utf8);
        return;
    }
    // Text reaches the dispatcher only while the engine holds the keyboard.
    if (m_firstResponder)
        insertText(utf8);
}

void EAGLView::onTextEditing(const char* utf8)
{
    // Each composition update replaces the marked text; without focus it is dropped.
    if (m_firstResponder)
        setMarkedText(utf8);
}

void EAGLView::tiltAccelerometer(int32_t keycode, bool down)
{
    const unsigned int bit = tiltBit(keycode);
    m_tiltKeys = down ? (m_tiltKeys | bit) : (m_tiltKeys & ~bit);
    // Opposite keys cancel: Left and Right held together give x 0.
    const double x = ((m_tiltKeys & kTiltRight) ? kTilt : 0.0) - ((m_tiltKeys & kTiltLeft) ? kTilt : 0.0);
    const double y = ((m_tiltKeys & kTiltUp) ? kTilt : 0.0) - ((m_tiltKeys & kTiltDown) ? kTilt : 0.0);
    // z completes a vector of length 1 g pointing down; x 0.5 and y 0.5 give z ≈ −0.707, no keys
    // give (0, 0, −1).
    const double z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
    host::Accelerometer::shared().inject(x, y, z);
}

} // namespace engine
