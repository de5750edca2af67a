/*
 * Resolves each shown value from its per-state map through pick, then draws the background image
 * over the bounds, the image centred at its own size, and the title on top, in that order.
 */
#include "host/ui/Button.h"

#include "host/ui/Canvas.h"

namespace host::ui {

template <typename T> T Button::pick(const std::map<unsigned, T>& values, T fallback) const
{
    // The exact combined state is tried first, then normal: a button both highlighted and selected
    // (state 5) with only a highlighted title set shows the normal title, not the highlighted one.
    auto it = values.find(state());
    if (it == values.end())
        it = values.find(StateNormal);
    return it == values.end() ? fallback : it->second;
}

std::string Button::currentTitle() const
{
    return pick(titles_, std::string());
}

// Unlike currentTitle, there is no fallback to the normal state: a state with no title of its own
// gives an empty string.
std::string Button::titleForState(unsigned state) const
{
    auto it = titles_.find(state);
    return it == titles_.end() ? std::string() : it->second;
}

Color Button::currentTitleColor() const
{
    return pick(titleColors_, Color::rgb(255, 255, 255));
}

ImageRef Button::currentImage() const
{
    return pick(images_, ImageRef());
}

ImageRef Button::currentBackgroundImage() const
{
    return pick(backgrounds_, ImageRef());
}

void Button::draw(Canvas& canvas)
{
    View::draw(canvas);
    const Rect box(0, 0, frame().width(), frame().height());
    if (const ImageRef background = currentBackgroundImage())
        canvas.drawImage(*background, box);
    if (const ImageRef image = currentImage()) {
        const Size size = image->size();
        canvas.drawImage(
            *image, Rect((box.width() - size.width) / 2, (box.height() - size.height) / 2, size.width, size.height));
    }
    canvas.drawText(currentTitle(), box, font_, currentTitleColor(), TextAlignment::Center, titleLines_);
}

} // namespace host::ui
