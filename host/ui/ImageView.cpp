/*
 * Draws the view's background, then stretches its image over the whole frame.
 */
#include "host/ui/ImageView.h"

#include "host/ui/Canvas.h"

namespace host::ui {

void ImageView::draw(Canvas& canvas)
{
    View::draw(canvas);
    if (image_)
        canvas.drawImage(*image_, Rect(0, 0, frame().width(), frame().height()));
}

} // namespace host::ui
