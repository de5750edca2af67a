// EAGLView: the surface view. It stands on the host window (the GL surface) through its
// renderer, presents frames, and is the host's input listener: touches (mouse and fingers, in
// surface pixels) go to the GL view as raw touch arrays, typed text and the Backspace and
// Return keys go to the text-input dispatcher while the engine has the keyboard open, and the
// arrow keys tilt the accelerometer. The on-screen keyboard is simulated: opening and closing
// it posts will/did show/hide notifications with a configurable keyboard frame, which the view
// converts to design points for the text-input dispatcher. The last view created is the
// shared one the engine talks to.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "host/Input.h"

namespace host {
class GLSurface;
}

namespace engine {

class CCES2Renderer;

extern const char* const kEAGLColorFormatRGB565;
extern const char* const kEAGLColorFormatRGBA8;

// The packed depth-stencil format (24-bit depth, 8-bit stencil).
constexpr GLenum kGLDepth24Stencil8 = 0x88F0;

// The keyboard notifications the view hears, with frames in view points (origin top left).
enum class KeyboardNotificationName { WillShow, DidShow, WillHide, DidHide };

struct KeyboardNotification
{
    KeyboardNotificationName name = KeyboardNotificationName::WillShow;
    CCRect beginFrame;
    CCRect endFrame;
    float duration = 0.0f;
};

// A native view placed over the surface (the UI extensions' native edit field).
class EAGLSubview
{
  public:
    virtual ~EAGLSubview() = default;
    virtual const char* className() const = 0;
    virtual bool isFirstResponder() const = 0;
    virtual void resignFirstResponder() = 0;
};

class EAGLView : public host::InputListener
{
  public:
    // Touches after the tenth in one event are dropped.
    static constexpr int kMaxTouchesPerEvent = 10;
    // The simulated keyboard's height in points and how long it takes to slide.
    static constexpr float kDefaultKeyboardHeight = 216.0f;
    static constexpr float kKeyboardAnimationDuration = 0.25f;

    // A view over the host window, made the shared view and the main run loop's input
    // listener; null (after the assertion message) when the window has no GL ES 2 context.
    static std::unique_ptr<EAGLView> viewWithSurface(host::GLSurface* layer,
                                                     const char* pixelFormat = kEAGLColorFormatRGB565,
                                                     GLenum depthFormat = 0, bool preserveBackbuffer = false,
                                                     bool multiSampling = false, unsigned int numberOfSamples = 0);
    static EAGLView* sharedEGLView();
    ~EAGLView() override;

    // "EAGLColorFormat565" gives GL_RGB565; any other text GL_RGBA8_OES.
    static GLenum convertPixelFormat(const char* pixelFormat);

    // Surface size in pixels: bounds × content scale factor, truncated.
    int getWidth() const;
    int getHeight() const;
    // Bounds in points (origin 0, 0) and the frame the view occupies in its window.
    CCRect bounds() const { return m_bounds; }
    CCRect frame() const { return m_frame; }
    float contentScaleFactor() const { return m_contentScaleFactor; }
    void setContentScaleFactor(float factor);
    // Lays the view out again at once: new backing size, then one frame when the director
    // already shows a scene on this view.
    void setNeedsLayout() { layoutSubviews(); }
    void layoutSubviews();
    void swapBuffers();
    CCPoint convertPointFromViewToSurface(const CCPoint& point) const;
    CCRect convertRectFromViewToSurface(const CCRect& rect) const;
    CCSize surfaceSize() const { return m_size; }
    const char* pixelFormat() const { return m_pixelFormat; }
    GLenum depthFormat() const { return m_depthFormat; }
    host::GLSurface* context() const;
    CCES2Renderer* renderer() const { return m_renderer.get(); }
    bool multiSampling() const { return m_multiSampling; }
    void setMultiSampling(bool on) { m_multiSampling = on; }

    // Touches in surface pixels with the platform's ids.
    void touchesBegan(int count, const int64_t ids[], const float xs[], const float ys[]);
    void touchesMoved(int count, const int64_t ids[], const float xs[], const float ys[]);
    void touchesEnded(int count, const int64_t ids[], const float xs[], const float ys[]);
    void touchesCancelled(int count, const int64_t ids[], const float xs[], const float ys[]);
    // A touch began while the keyboard is shown: a native edit field that has the keyboard
    // lets it go.
    void handleTouchesAfterKeyboardShow();
    void addSubview(EAGLSubview* view);
    void removeSubview(EAGLSubview* view);

    // Keyboard focus. The view takes the keyboard only when the engine asks for it.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_firstResponder; }
    bool hasText() const { return false; }
    void insertText(const char* utf8);
    void deleteBackward();
    // Input-method composition: kept until confirmed (unmarkText) or replaced by typed text.
    void setMarkedText(const char* utf8);
    void unmarkText();
    const std::string* markedText() const { return m_hasMarkedText ? &m_markedText : nullptr; }
    CCRect caretRectForPosition() const { return m_caretRect; }

    // The simulated keyboard's frame in view points while shown; by default the bottom
    // kDefaultKeyboardHeight points across the whole width.
    void setKeyboardFrame(const CCRect& frameInView);
    CCRect keyboardFrame() const;
    void onUIKeyboardNotification(const KeyboardNotification& notification);
    // Posts will/did show (or hide) for the simulated keyboard; also used by native edit fields.
    void postKeyboardNotifications(bool show);
    // Moves the view up by `distance` design points above its original frame (no animation
    // on this host; the frame changes at once).
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Posts the stored keyboard-show notification again.
    void doAnimationWhenAnotherEditBeClicked();
    bool isKeyboardShown() const { return m_isKeyboardShown; }
    const KeyboardNotification* keyboardShowNotification() const;
    void setKeyboardShowNotification(const KeyboardNotification* notification);

    // host::InputListener
    void onTouches(host::TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[]) override;
    void onKey(int32_t keycode, bool down) override;
    void onTextInput(const char* utf8) override;
    void onTextEditing(const char* utf8) override;

  private:
    EAGLView() = default;
    bool setupSurface(host::GLSurface* layer);
    void tiltAccelerometer(int32_t keycode, bool down);

    std::unique_ptr<CCES2Renderer> m_renderer;
    const char* m_pixelFormat = kEAGLColorFormatRGB565;
    GLenum m_depthFormat = 0;
    bool m_preserveBackbuffer = false;
    bool m_multiSampling = false;
    unsigned int m_requestedSamples = 0;
    CCSize m_size;
    bool m_isUseUITextField = true;
    bool m_firstResponder = false;
    bool m_hasMarkedText = false;
    std::string m_markedText;
    CCRect m_caretRect;
    CCRect m_originalRect;
    CCRect m_bounds;
    CCRect m_frame;
    float m_contentScaleFactor = 1.0f;
    bool m_hasKeyboardFrame = false;
    CCRect m_keyboardFrame;
    bool m_hasKeyboardShowNotification = false;
    KeyboardNotification m_keyboardShowNotification;
    bool m_isKeyboardShown = false;
    std::vector<EAGLSubview*> m_subviews;
    unsigned int m_tiltKeys = 0;           // arrow keys held, one bit each
    std::vector<int64_t> m_overlayTouches; // touches that began on the overlay's views over the game
};

} // namespace engine
