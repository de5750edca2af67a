// AdCloseButton.
#include "kits/publisher/AdCloseButton.h"

#include "host/ui/Canvas.h"

using namespace host::ui;

AdCloseButton::AdCloseButton()
{
    setAlpha(kOpacity);
}

void AdCloseButton::draw(Canvas& canvas)
{
    Button::draw(canvas);
    // With kSide s, the disc fills an (s − 2)-point square. A corner radius of half its side makes
    // it a circle.
    const float inset = 1.0f, diameter = kSide - 2 * inset;
    canvas.fillRect(Rect(inset, inset, diameter, diameter), Color::white(0.3f), diameter / 2);
    drawCross(canvas);
}
