// Software canvas: coverage-based filling of (rounded) rectangles, borders as the difference
// of two shapes, nearest-neighbour image scaling and source-over blending of premultiplied
// pixels.
#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/ui/TextMeasurer.h"

namespace host::ui {

namespace {

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// How much of the pixel [px, px + 1) x [py, py + 1) a rounded rectangle (device pixels)
// covers: the overlap of the pixel with the box, cut by the corner arcs at the pixel centre.
float coverage(int px, int py, float x0, float y0, float x1, float y1, float radius, unsigned corners)
{
    // Overlap of the pixel with the box along each axis, clamped to 0..1: a box starting at x0 =
    // 10.25 gives pixel 10 an ox of 0.75, and a pixel wholly outside gives 0.
    const float ox = clamp01(std::min(px + 1.0f, x1) - std::max(float(px), x0));
    const float oy = clamp01(std::min(py + 1.0f, y1) - std::max(float(py), y0));
    float cover = ox * oy;
    if (cover <= 0.0f || radius <= 0.0f)
        return cover;
    const float cx = px + 0.5f, cy = py + 0.5f;
    // A pixel is in a corner zone only when its centre lies within radius of both a vertical and a
    // horizontal edge; elsewhere the straight-edge overlap stands.
    const bool left = cx<x0 + radius, right = cx> x1 - radius;
    const bool top = cy<y0 + radius, bottom = cy> y1 - radius;
    unsigned corner = 0;
    float ccx = 0, ccy = 0;
    if (top && left)
        corner = CornerTopLeft, ccx = x0 + radius, ccy = y0 + radius;
    else if (top && right)
        corner = CornerTopRight, ccx = x1 - radius, ccy = y0 + radius;
    else if (bottom && left)
        corner = CornerBottomLeft, ccx = x0 + radius, ccy = y1 - radius;
    else if (bottom && right)
        corner = CornerBottomRight, ccx = x1 - radius, ccy = y1 - radius;
    // corner stays 0 outside the corner zones, and a corner missing from the mask stays square; in
    // both cases the plain overlap is returned.
    if (!(corners & corner))
        return cover;
    const float d = std::hypot(cx - ccx, cy - ccy);
    // Coverage ramps over one pixel across the arc: a centre exactly on the arc (d equal to
    // radius) gives 0.5, half a pixel inside gives 1, half a pixel outside gives 0.
    return std::min(cover, clamp01(radius - d + 0.5f));
}

} // namespace

// Negative sizes become 0 and a non-positive scale becomes 1; the clip starts as the whole canvas
// in pixels and can only shrink from there.
Canvas::Canvas(int widthPx, int heightPx, float scale)
    : width_(std::max(widthPx, 0)), height_(std::max(heightPx, 0)), scale_(scale > 0 ? scale : 1.0f),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0)
{
    state_.clipX1 = width_;
    state_.clipY1 = height_;
}

std::vector<uint8_t> Canvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // A fully transparent pixel returns zeros directly, which also avoids dividing by a zero alpha
    // below.
    if (p[3] == 0)
        return {0, 0, 0, 0};
    // Un-premultiplies with rounding: 64 stored at alpha 128 gives (64·255 + 64) / 128 = 128; min
    // caps any channel stored above its alpha.
    auto straight = [&](uint8_t c) { return static_cast<uint8_t>(std::min(255, (c * 255 + p[3] / 2) / p[3])); };
    return {straight(p[0]), straight(p[1]), straight(p[2]), p[3]};
}

void Canvas::clear(const Color& color)
{
    // Components are premultiplied by the clamped alpha before they are stored, matching what
    // blend writes.
    const float a = clamp01(color.alpha);
    const uint8_t px[4] = {uint8_t(std::lround(clamp01(color.red) * a * 255)),
                           uint8_t(std::lround(clamp01(color.green) * a * 255)),
                           uint8_t(std::lround(clamp01(color.blue) * a * 255)), uint8_t(std::lround(a * 255))};
    for (size_t i = 0; i < pixels_.size(); i += 4)
        std::copy(px, px + 4, &pixels_[i]);
}

void Canvas::save()
{
    saved_.push_back(state_);
}

void Canvas::restore()
{
    // An unbalanced restore leaves the current state unchanged.
    if (saved_.empty())
        return;
    state_ = saved_.back();
    saved_.pop_back();
}

void Canvas::translate(float dx, float dy)
{
    state_.tx += dx;
    state_.ty += dy;
}

void Canvas::clip(const Rect& rect)
{
    // Rounds outward to whole pixels (floor at the start, ceil at the end), so a partly covered
    // edge pixel stays drawable; the max and min below only ever narrow the existing clip.
    const int x0 = static_cast<int>(std::floor((rect.x() + state_.tx) * scale_));
    const int y0 = static_cast<int>(std::floor((rect.y() + state_.ty) * scale_));
    const int x1 = static_cast<int>(std::ceil((rect.maxX() + state_.tx) * scale_));
    const int y1 = static_cast<int>(std::ceil((rect.maxY() + state_.ty) * scale_));
    state_.clipX0 = std::max(state_.clipX0, x0);
    state_.clipY0 = std::max(state_.clipY0, y0);
    state_.clipX1 = std::min(state_.clipX1, x1);
    state_.clipY1 = std::min(state_.clipY1, y1);
}

void Canvas::multiplyOpacity(float opacity)
{
    // Opacities multiply down the stack: 0.5 inside 0.5 gives 0.25, and restore brings back the
    // earlier value.
    state_.opacity *= clamp01(opacity);
}

bool Canvas::isClippedOut() const
{
    return state_.clipX1 <= state_.clipX0 || state_.clipY1 <= state_.clipY0 || state_.opacity <= 0.0f;
}

void Canvas::blend(int x, int y, float r, float g, float b, float a)
{
    // Source over, premultiplied: dst = src + dst × (1 − src alpha).
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Example: half-transparent red (r 0.5, a 0.5) over opaque white gives 0.5·255 + 255·0.5 = 255
    // red and 0 + 127.5, rounded to 128, green and blue, with alpha 255.
    const float keep = 1.0f - a;
    p[0] = static_cast<uint8_t>(std::lround(std::min(255.0f, r * 255.0f + p[0] * keep)));
    p[1] = static_cast<uint8_t>(std::lround(std::min(255.0f, g * 255.0f + p[1] * keep)));
    p[2] = static_cast<uint8_t>(std::lround(std::min(255.0f, b * 255.0f + p[2] * keep)));
    p[3] = static_cast<uint8_t>(std::lround(std::min(255.0f, a * 255.0f + p[3] * keep)));
}

void Canvas::fillShape(const Rect& rect, const Color& color, float radius, unsigned corners, const Rect* hole,
                       float holeRadius)
{
    // Colour alpha and layer opacity are combined once here; coverage then scales the result per
    // pixel.
    const float alpha = clamp01(color.alpha) * state_.opacity;
    if (alpha <= 0.0f || rect.isEmpty() || isClippedOut())
        return;
    const float x0 = (rect.x() + state_.tx) * scale_, y0 = (rect.y() + state_.ty) * scale_;
    const float x1 = (rect.maxX() + state_.tx) * scale_, y1 = (rect.maxY() + state_.ty) * scale_;
    // The radius is capped at half the shorter side: a 20 by 10 pixel rectangle asked for radius 8
    // is rounded with 5, which gives a pill shape.
    const float r = std::min(radius * scale_, std::min(x1 - x0, y1 - y0) / 2);
    float hx0 = 0, hy0 = 0, hx1 = 0, hy1 = 0, hr = 0;
    if (hole) {
        hx0 = (hole->x() + state_.tx) * scale_, hy0 = (hole->y() + state_.ty) * scale_;
        hx1 = (hole->maxX() + state_.tx) * scale_, hy1 = (hole->maxY() + state_.ty) * scale_;
        // Clamped at zero because strokeRect passes radius − lineWidth, which is negative when the
        // border is wider than the corner radius.
        hr = std::max(0.0f, std::min(holeRadius * scale_, std::min(hx1 - hx0, hy1 - hy0) / 2));
    }
    // The loop spans the shape's bounding pixels inside the clip; since the clip never leaves the
    // canvas, blend needs no bounds check.
    const int px0 = std::max(state_.clipX0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(state_.clipY0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(state_.clipX1, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(state_.clipY1, static_cast<int>(std::ceil(y1)));
    for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
            float cover = coverage(px, py, x0, y0, x1, y1, r, corners);
            if (hole && cover > 0.0f && hx1 > hx0 && hy1 > hy0)
                cover = std::max(0.0f, cover - coverage(px, py, hx0, hy0, hx1, hy1, hr, corners));
            if (cover <= 0.0f)
                continue;
            const float a = alpha * cover;
            // Colour components are multiplied by the final alpha, so blend receives premultiplied
            // values.
            blend(px, py, clamp01(color.red) * a, clamp01(color.green) * a, clamp01(color.blue) * a, a);
        }
    }
}

void Canvas::fillRect(const Rect& rect, const Color& color, float radius, unsigned corners)
{
    fillShape(rect, color, radius, corners, nullptr, 0.0f);
}

void Canvas::strokeRect(const Rect& rect, const Color& color, float lineWidth, float radius, unsigned corners)
{
    if (lineWidth <= 0.0f)
        return;
    // When the rectangle is narrower or shorter than twice the line width, the inner size goes
    // negative, the hole is skipped, and the whole rectangle is filled.
    const Rect inner(rect.x() + lineWidth, rect.y() + lineWidth, rect.width() - 2 * lineWidth,
                     rect.height() - 2 * lineWidth);
    // An inner radius of radius − lineWidth keeps the border the same thickness around the corner
    // arcs as along the straight edges.
    fillShape(rect, color, radius, corners, &inner, radius - lineWidth);
}

void Canvas::drawImage(const Image& image, const Rect& rect)
{
    if (image.width <= 0 || image.height <= 0 || rect.isEmpty() || isClippedOut())
        return;
    const float x0 = (rect.x() + state_.tx) * scale_, y0 = (rect.y() + state_.ty) * scale_;
    const float w = rect.width() * scale_, h = rect.height() * scale_;
    const int px0 = std::max(state_.clipX0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(state_.clipY0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(state_.clipX1, static_cast<int>(std::ceil(x0 + w)));
    const int py1 = std::min(state_.clipY1, static_cast<int>(std::ceil(y0 + h)));
    const float opacity = state_.opacity;
    for (int py = py0; py < py1; ++py) {
        // Nearest neighbour from the pixel centre: a 10-pixel-wide image in a 20-pixel-wide
        // rectangle maps device pixel 5 to (5.5 / 20) · 10 = 2.75, so source column 2; min keeps
        // the last row and column in range.
        const int sy = std::min(image.height - 1, static_cast<int>((py + 0.5f - y0) / h * image.height));
        if (sy < 0)
            continue;
        for (int px = px0; px < px1; ++px) {
            const int sx = std::min(image.width - 1, static_cast<int>((px + 0.5f - x0) / w * image.width));
            if (sx < 0)
                continue;
            const uint8_t* s = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 4];
            if (s[3] == 0)
                continue;
            const float k = opacity / 255.0f;
            // Source pixels go into blend unchanged apart from opacity, so the image's pixels are
            // used as premultiplied.
            blend(px, py, s[0] * k, s[1] * k, s[2] * k, s[3] * k);
        }
    }
}

void Canvas::blendPixels(const uint8_t* rgba, int w, int h, Point topLeft, const Color& tint)
{
    if (!rgba || w <= 0 || h <= 0 || isClippedOut())
        return;
    // The origin is rounded to a whole device pixel, so the buffer is copied one to one and never
    // resampled.
    const int ox = static_cast<int>(std::lround((topLeft.x + state_.tx) * scale_));
    const int oy = static_cast<int>(std::lround((topLeft.y + state_.ty) * scale_));
    // Tint alpha, layer opacity and the 0..255 to 0..1 conversion are folded into a single factor.
    const float k = clamp01(tint.alpha) * state_.opacity / 255.0f;
    // The starting row and column skip whatever lies before the clip: with ox at −3 and clipX0 at
    // 0, x starts at 3, so ox + x never falls below the clip.
    for (int y = std::max(0, state_.clipY0 - oy); y < h && oy + y < state_.clipY1; ++y) {
        for (int x = std::max(0, state_.clipX0 - ox); x < w && ox + x < state_.clipX1; ++x) {
            const uint8_t* s = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (s[3] == 0)
                continue;
            blend(ox + x, oy + y, s[0] * clamp01(tint.red) * k, s[1] * clamp01(tint.green) * k,
                  s[2] * clamp01(tint.blue) * k, s[3] * k);
        }
    }
}

void Canvas::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                      TextAlignment alignment, int maxLines)
{
    if (text.empty() || color.isClear() || isClippedOut())
        return;
    const TextMeasurer& measurer = TextMeasurer::current();
    // The same cleaned string is wrapped, drawn and reported, so the observer sees exactly the
    // text that was laid out.
    const std::string valid = validUtf8(text);
    std::vector<std::string> lines = measurer.wrap(valid, font, rect.width());
    // For example, five wrapped lines with maxLines 2 keeps the first two and reports that lines
    // were dropped.
    const bool dropped = maxLines > 0 && static_cast<int>(lines.size()) > maxLines;
    if (dropped)
        lines.resize(maxLines);
    const float lineHeight = measurer.lineHeight(font);
    // Centred even when the text overflows: three 20-point lines in a 40-point rectangle start 10
    // points above it and end 10 points below.
    const float top = rect.y() + (rect.height() - lineHeight * lines.size()) / 2;
    // left and right start reversed, at maxX and x, so the first line's extent replaces them.
    float y = top, left = rect.maxX(), right = rect.x();
    for (const std::string& line : lines) {
        const float w = measurer.lineWidth(line, font);
        float x = rect.x();
        if (alignment == TextAlignment::Center)
            x += (rect.width() - w) / 2;
        else if (alignment == TextAlignment::Right)
            x += rect.width() - w;
        measurer.drawLine(*this, line, {x, y}, font, color);
        left = std::min(left, x);
        right = std::max(right, x + w);
        y += lineHeight;
    }
    if (textObserver_)
        reportText(valid, rect, Rect(left, top, std::max(0.0f, right - left), y - top), dropped);
}

void Canvas::reportText(const std::string& text, const Rect& box, const Rect& ink, bool linesDropped) const
{
    const State& s = state_;
    // The pixel clip is divided back into points, while box and ink have the current translation
    // added, so all three rectangles reach the observer in canvas points.
    const Rect clip(s.clipX0 / scale_, s.clipY0 / scale_, (s.clipX1 - s.clipX0) / scale_,
                    (s.clipY1 - s.clipY0) / scale_);
    textObserver_(TextRun{text, box.offset(s.tx, s.ty), ink.offset(s.tx, s.ty), clip, linesDropped});
}

} // namespace host::ui
