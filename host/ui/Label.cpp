/*
 * Draws the background, then the text within the frame, shrinking the font to fit the bounds and
 * line limit when adjusting is on.
 */
#include "host/ui/Label.h"

#include "host/ui/Canvas.h"
#include "host/ui/TextMeasurer.h"

namespace host::ui {

void Label::draw(Canvas& canvas)
{
    View::draw(canvas);
    const Rect box(0, 0, frame().width(), frame().height());
    const Font font = adjusts_ ? TextMeasurer::current().fittingFont(text_, font_, box.size, lines_) : font_;
    canvas.drawText(text_, box, font, textColor_, alignment_, lines_);
}

} // namespace host::ui
