/*
 * Paints the spinner as one still ring of twelve dots whose opacity fades clockwise from the top
 * spoke; nothing here moves between frames, since draw only checks the animating flag.
 */
#include "host/ui/ActivityIndicator.h"

#include <cmath>

#include "host/ui/Canvas.h"

namespace host::ui {

ActivityIndicator::ActivityIndicator(Style style, const Rect& frame) : View(frame), style_(style) {}

void ActivityIndicator::draw(Canvas& canvas)
{
    View::draw(canvas);
    if (!animating_)
        return;
    // Twelve spokes fading round the ring, as a still picture of the spinning wheel.
    const float size = std::min(frame().width(), frame().height());
    const float cx = frame().width() / 2, cy = frame().height() / 2;
    const float dot = std::max(1.0f, size / 8);
    // For an 80-point square frame, dot is 10 and radius 35, so each dot's centre lies 35 points
    // from the middle and its outer edge just meets the frame.
    const float radius = size / 2 - dot / 2;
    const Color base = style_ == Style::Gray ? Color::rgb(128, 128, 128) : Color::rgb(255, 255, 255);
    for (int i = 0; i < 12; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 6;
        const float x = cx + std::sin(angle) * radius, y = cy - std::cos(angle) * radius;
        canvas.fillRect(Rect(x - dot / 2, y - dot / 2, dot, dot), base.withAlpha(1.0f - i / 14.0f), dot / 2);
    }
}

} // namespace host::ui
