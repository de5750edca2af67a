// MyCloseButton: the strokes are drawn as one coverage mask, so where they cross they are
// not blended twice.
#include "kits/publisher/MyCloseButton.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Canvas.h"

using namespace host::ui;

namespace {

constexpr float kStrokeWidth = 3.0f;
const Point kStrokes[2][2] = {{{7, 7}, {18, 19}}, {{18, 7}, {7, 19}}};

// Distance from p to the segment a-b.
float distanceToSegment(Point p, Point a, Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

MyCloseButton::MyCloseButton(const Rect& frame) : Button(frame) {}

void MyCloseButton::draw(Canvas& canvas)
{
    Button::draw(canvas);
    drawCross(canvas);
}

void MyCloseButton::drawCross(Canvas& canvas)
{
    const float scale = canvas.scale();
    const int side = static_cast<int>(std::ceil(kSide * scale));
    if (maskScale_ != scale) {
        mask_.assign(static_cast<size_t>(side) * side * 4, 0);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const Point p{(x + 0.5f) / scale, (y + 0.5f) / scale};
                float distance = distanceToSegment(p, kStrokes[0][0], kStrokes[0][1]);
                distance = std::min(distance, distanceToSegment(p, kStrokes[1][0], kStrokes[1][1]));
                // Butt ends are not worth the code at this size; the edge is smoothed over a pixel.
                const float coverage = std::clamp((kStrokeWidth / 2 - distance) * scale + 0.5f, 0.0f, 1.0f);
                std::fill_n(&mask_[(static_cast<size_t>(y) * side + x) * 4], 4,
                            static_cast<uint8_t>(std::lround(coverage * 255)));
            }
        }
        maskScale_ = scale;
    }
    canvas.blendPixels(mask_.data(), side, side, Point{0, 0}, Color::rgb(255, 255, 255));
}
