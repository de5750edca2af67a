// Compositing the toolkit's windows over the game's frame with GL ES 2, saving and
// restoring every piece of GL state it touches, and routing input to the key window.
#include "host/ui/ScreenOverlay.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>

#include "host/AlertView.h"
#include "host/ui/AlertView.h"
#include "host/ui/Keyboard.h"
#include "host/ui/TextField.h"
#include "host/ui/WindowOverlayView.h"

namespace host::ui {

namespace {

// The single overlay, created by install and destroyed by uninstall.
std::unique_ptr<ScreenOverlay> s_overlay;

constexpr GLenum kVertexArrayBinding = 0x85B5; // GL_VERTEX_ARRAY_BINDING_OES

// Passes clip-space positions through and hands texture coordinates to the fragment shader, which
// samples the canvas unchanged.
const char kVertexShader[] = "attribute vec2 a_pos;\n"
                             "attribute vec2 a_uv;\n"
                             "varying vec2 v_uv;\n"
                             "void main() { v_uv = a_uv; gl_Position = vec4(a_pos, 0.0, 1.0); }\n";
const char kFragmentShader[] = "precision mediump float;\n"
                               "varying vec2 v_uv;\n"
                               "uniform sampler2D u_tex;\n"
                               "void main() { gl_FragColor = texture2D(u_tex, v_uv); }\n";

// Returns the shader, or 0 after logging and deleting it when compilation fails; callers treat 0
// as failure.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::fprintf(stderr, "ui: overlay shader does not compile\n");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

using BindVertexArray = void (*)(GLuint);

// The GL state the overlay's draw changes, read before and put back after.
struct SavedGLState
{
    GLint program = 0, activeTexture = 0, texture = 0, arrayBuffer = 0, vertexArray = 0, unpack = 4;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLboolean blend = 0, depth = 0, stencil = 0, scissor = 0, cull = 0;
    GLint attribEnabled[2] = {0, 0};
    // Set only when the vertex-array extension and its entry point exist; restore rebinds a vertex
    // array only when it is set.
    BindVertexArray bindVertexArray = nullptr;

    void save()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // Unit 0 is made active before reading the 2D binding, because the overlay binds its
        // texture on unit 0 and restore puts that unit's binding back.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        if (SDL_GL_ExtensionSupported("GL_OES_vertex_array_object")) {
            bindVertexArray = reinterpret_cast<BindVertexArray>(SDL_GL_GetProcAddress("glBindVertexArrayOES"));
            if (bindVertexArray) {
                glGetIntegerv(kVertexArrayBinding, &vertexArray);
                // Unbinding the game's vertex array makes the attribute changes below land in the
                // default vertex array, leaving the game's untouched.
                bindVertexArray(0);
            }
        }
        // Only attributes 0 and 1 are saved, the two the overlay program binds.
        for (GLuint i = 0; i < 2; ++i)
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled[i]);
    }

    static void setEnabled(GLenum cap, GLboolean on)
    {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
    }

    void restore() const
    {
        // Attribute enables are restored before the game's vertex array is rebound, so they apply
        // to the default array the overlay changed.
        for (GLuint i = 0; i < 2; ++i) {
            if (attribEnabled[i])
                glEnableVertexAttribArray(i);
            else
                glDisableVertexAttribArray(i);
        }
        if (bindVertexArray)
            bindVertexArray(static_cast<GLuint>(vertexArray));
        setEnabled(GL_BLEND, blend);
        setEnabled(GL_DEPTH_TEST, depth);
        setEnabled(GL_STENCIL_TEST, stencil);
        setEnabled(GL_SCISSOR_TEST, scissor);
        setEnabled(GL_CULL_FACE, cull);
        // All four factors go back, since drawOverFrame's glBlendFunc overwrites both the colour
        // and the alpha pair.
        glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Rebinds unit 0's texture while unit 0 is still active from upload, and only then
        // restores the active unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glUseProgram(static_cast<GLuint>(program));
    }
};

// Whether a window has anything to show: a window of its own, or content on the game's.
bool showsSomething(const Window& window)
{
    if (!window.passesTouchesThrough())
        return true;
    for (const View::Ref& child : window.subviews()) {
        if (child->isHidden())
            continue;
        // A visible child counts when it paints a background or holds subviews; an empty, clear
        // child does not.
        if (!child->backgroundColor().isClear() || !child->subviews().empty())
            return true;
    }
    return false;
}

} // namespace

// The game window passes touches through, has an empty root controller, and is made key and
// visible at creation.
ScreenOverlay::ScreenOverlay() : gameWindow_(std::make_shared<Window>())
{
    gameWindow_->setPassesTouchesThrough(true);
    gameWindow_->setAccessId("game");
    gameWindow_->setRootViewController(std::make_shared<ViewController>());
    gameWindow_->makeKeyAndVisible();
}

ScreenOverlay::~ScreenOverlay() = default;

ScreenOverlay& ScreenOverlay::install()
{
    // Created once; later calls only install the same overlay as the frame overlay again.
    if (!s_overlay) {
        s_overlay.reset(new ScreenOverlay());
        // The host's alerts show as the toolkit's, over the game at its size, rather than as
        // the system's small message box.
        host::setAlertPresenter([](const host::Alert& alert) {
            make<AlertView>(alert.title, alert.message, alert.button, std::vector<std::string>())->show();
        });
    }
    host::FrameOverlay::install(s_overlay.get());
    return *s_overlay;
}

void ScreenOverlay::uninstall()
{
    if (!s_overlay)
        return;
    // The frame overlay is left alone when another one was installed since.
    if (host::FrameOverlay::installed() == s_overlay.get())
        host::FrameOverlay::install(nullptr);
    host::setAlertPresenter(nullptr);
    // Called while the context is still current; its GL objects go here.
    s_overlay->releaseGLObjects();
    s_overlay.reset();
}

void ScreenOverlay::releaseGLObjects()
{
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (program_)
        glDeleteProgram(program_);
    // Zeroing the sizes makes the next upload allocate a full texture again.
    texture_ = program_ = 0;
    textureWidth_ = textureHeight_ = 0;
}

bool ScreenOverlay::render(Canvas& canvas)
{
    bool drawn = false;
    static std::vector<Window*> visible; // main thread only; the storage stays for later frames
    // Only windows that show something are laid out and drawn, so the game window alone leaves
    // drawn false.
    Window::visibleWindowsByLevel(visible);
    for (Window* window : visible) {
        if (!showsSomething(*window))
            continue;
        window->layoutIfNeeded();
        window->drawTree(canvas);
        drawn = true;
    }
    return drawn;
}

void ScreenOverlay::drawOverFrame(int widthPx, int heightPx)
{
    const Rect screen = Window::screenBounds();
    if (widthPx <= 0 || heightPx <= 0 || screen.isEmpty())
        return;
    // Pixels per point from the width: a 1280-pixel surface over a 640-point screen gives 2.
    const float scale = widthPx / screen.width();
    // The canvas is rebuilt on a change of size or scale; otherwise it is cleared only when the
    // last frame drew into it, so idle frames skip the clear.
    if (!canvas_ || canvas_->width() != widthPx || canvas_->height() != heightPx || canvas_->scale() != scale)
        canvas_ = std::make_unique<Canvas>(widthPx, heightPx, scale);
    else if (canvasDrawn_)
        canvas_->clear(Color::clear()); // a window-sized clear costs millions of instructions
    Canvas& canvas = *canvas_;
    canvasDrawn_ = render(canvas);
    // With nothing drawn, no GL state is touched and the game's frame stays as it is.
    if (!canvasDrawn_)
        return;
    SavedGLState saved;
    // save also unbinds the game's vertex array, so it must run before upload and the attribute
    // setup.
    saved.save();
    upload(canvas);
    // A failed shader build leaves program_ 0; upload then returns before touching textures,
    // nothing is drawn, and the saved state is still restored.
    if (program_) {
        glViewport(0, 0, widthPx, heightPx);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the canvas is premultiplied
        glUseProgram(program_);
        // The sampler reads unit 0, where upload bound the canvas texture.
        glUniform1i(glGetUniformLocation(program_, "u_tex"), 0);
        // Buffer 0 makes the attribute pointers below read the static client arrays.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // Top row of the canvas at the top of the screen.
        static const GLfloat positions[] = {-1, 1, 1, 1, -1, -1, 1, -1};
        static const GLfloat uvs[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, uvs);
        // Four strip vertices make the two triangles covering the viewport.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    saved.restore();
}

void ScreenOverlay::upload(const Canvas& canvas)
{
    // Built on the first upload and kept until releaseGLObjects; a failed build is tried again on
    // the next drawn frame.
    if (!program_) {
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vs || !fs)
            return;
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glBindAttribLocation(program_, 0, "a_pos");
        glBindAttribLocation(program_, 1, "a_uv");
        glLinkProgram(program_);
        // Linked shaders can be deleted; the program keeps them until it is deleted itself.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            std::fprintf(stderr, "ui: overlay program does not link\n");
            glDeleteProgram(program_);
            program_ = 0;
            return;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    if (!texture_)
        glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Four bytes per RGBA pixel keeps every row 4-byte aligned, matching the canvas rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A size change allocates the texture anew and sets its parameters, which stay with the
    // texture object; same-size frames only replace the pixels.
    if (textureWidth_ != canvas.width() || textureHeight_ != canvas.height()) {
        // Nearest filtering suits the canvas, which matches the viewport pixel for pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, canvas.width(), canvas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     canvas.pixels().data());
        textureWidth_ = canvas.width();
        textureHeight_ = canvas.height();
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, canvas.width(), canvas.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        canvas.pixels().data());
    }
}

// Input goes to the toolkit only when a shown key window does not pass touches through.
bool ScreenOverlay::takesInput() const
{
    const Window* key = Window::keyWindow();
    return key && !key->isHidden() && !key->passesTouchesThrough();
}

bool ScreenOverlay::takesTouchAt(float x, float y, int surfaceWidthPx, int surfaceHeightPx) const
{
    Window* key = Window::keyWindow();
    if (!key || key->isHidden() || surfaceWidthPx <= 0 || surfaceHeightPx <= 0)
        return false;
    const Rect screen = Window::screenBounds();
    // Surface pixels become screen points: x 640 on a 1280-pixel surface over a 640-point screen
    // is x 320.
    View* hit = key->hitTest(Point{x * screen.width() / surfaceWidthPx, y * screen.height() / surfaceHeightPx});
    const ViewController::Ref& root = key->rootViewController();
    // A touch that hits only the key window, its root controller's view, or a WindowOverlayView is
    // left to the game.
    return hit && hit != key && !(root && hit == root->view().get()) && !dynamic_cast<WindowOverlayView*>(hit);
}

void ScreenOverlay::onTouches(TouchPhase phase, int count, const int64_t ids[], const float xs[], const float ys[],
                              int surfaceWidthPx, int surfaceHeightPx)
{
    Window* key = Window::keyWindow();
    const Rect screen = Window::screenBounds();
    if (!key || surfaceWidthPx <= 0 || surfaceHeightPx <= 0)
        return;
    // Each touch goes to the key window, converted as in takesTouchAt, without a hit check.
    for (int i = 0; i < count; ++i) {
        const Point point{xs[i] * screen.width() / surfaceWidthPx, ys[i] * screen.height() / surfaceHeightPx};
        key->sendTouch(phase, ids[i], point);
    }
}

void ScreenOverlay::onTextInput(const char* utf8)
{
    // Typed text reaches the responder only when it is a TextField and the text is not null.
    if (auto* field = dynamic_cast<TextField*>(Keyboard::responder()); field && utf8)
        field->insertText(utf8);
}

void ScreenOverlay::onKey(int32_t keycode, bool down)
{
    auto* field = dynamic_cast<TextField*>(Keyboard::responder());
    // Only presses act; releases, and keys without a text field responder, are dropped.
    if (!down || !field)
        return;
    // Backspace deletes and Return or keypad Enter presses return; other keys do nothing here.
    if (keycode == SDLK_BACKSPACE)
        field->deleteBackward();
    else if (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER)
        field->pressReturn();
}

} // namespace host::ui
