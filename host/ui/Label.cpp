#include "host/ui/Label.h"

#include "host/ui/Canvas.h"

namespace host::ui {

void Label::draw(Canvas& canvas)
{
    View::draw(canvas);
    canvas.drawText(text_, Rect(0, 0, frame().width(), frame().height()), font_, textColor_, alignment_, lines_);
}

} // namespace host::ui
