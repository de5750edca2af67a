// A software canvas: an RGBA pixel buffer that the view tree draws itself into. Drawing is
// in points through the current translation, clipped to the current clip rectangle and faded
// by the current opacity; save() and restore() keep that state on a stack. Shapes are
// anti-aliased at their edges and rounded corners.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/ui/Geometry.h"
#include "host/ui/Image.h"

namespace host::ui {

// What one drawText call drew, in canvas points: the rectangle it was given, the bounds of
// the lines it drew, the clip in force, and whether lines beyond maxLines were left out.
struct TextRun
{
    std::string text;
    Rect box;
    Rect ink;
    Rect clip;
    bool linesDropped = false;
};

class Canvas
{
  public:
    // A transparent canvas of the given pixel size; `scale` pixels per point.
    Canvas(int widthPx, int heightPx, float scale = 1.0f);

    int width() const { return width_; }
    int height() const { return height_; }
    float scale() const { return scale_; }
    // Premultiplied RGBA, top row first.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // One pixel as straight (not premultiplied) RGBA 0..255; zeros outside the canvas.
    std::vector<uint8_t> pixel(int x, int y) const;

    // Fills every pixel, ignoring clip and opacity.
    void clear(const Color& color);

    void save();
    void restore();
    void translate(float dx, float dy);
    // Narrows the clip to a rectangle in current coordinates.
    void clip(const Rect& rect);
    void multiplyOpacity(float opacity);
    float opacity() const { return state_.opacity; }
    // Whether nothing drawn now can show (empty clip or no opacity).
    bool isClippedOut() const;

    void fillRect(const Rect& rect, const Color& color, float radius = 0.0f, unsigned corners = CornerAll);
    // A border of the given width inside the rectangle.
    void strokeRect(const Rect& rect, const Color& color, float lineWidth, float radius = 0.0f,
                    unsigned corners = CornerAll);
    // The image scaled into the rectangle.
    void drawImage(const Image& image, const Rect& rect);
    // Text wrapped into the rectangle's width (at most maxLines lines; 0 for any), aligned
    // horizontally and centred vertically in the rectangle, through the current measurer.
    void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                  TextAlignment alignment, int maxLines);

    // Tells the observer of every text drawn from now on (layout checks measure with it).
    void setTextObserver(std::function<void(const TextRun&)> observer) { textObserver_ = std::move(observer); }

    // Blends premultiplied RGBA pixels with their top left corner at a point (current
    // coordinates), tinted by a colour's components and opacity (for glyph masks drawn white).
    void blendPixels(const uint8_t* rgba, int w, int h, Point topLeft, const Color& tint);

  private:
    struct State
    {
        float tx = 0.0f, ty = 0.0f;                         // points
        int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0; // pixels, half-open
        float opacity = 1.0f;
    };
    void blend(int x, int y, float r, float g, float b, float a);
    void fillShape(const Rect& rect, const Color& color, float radius, unsigned corners, const Rect* hole,
                   float holeRadius);
    void reportText(const std::string& text, const Rect& box, const Rect& ink, bool linesDropped) const;

    int width_, height_;
    float scale_;
    std::vector<uint8_t> pixels_;
    State state_;
    std::vector<State> saved_;
    std::function<void(const TextRun&)> textObserver_;
};

} // namespace host::ui
