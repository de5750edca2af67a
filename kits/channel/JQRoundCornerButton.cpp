/*
 * Makes the kit's two button kinds: rounded-corner buttons with a grey border and black title, and
 * a hyperlink-coloured button.
 */
#include "kits/channel/JQRoundCornerButton.h"

using host::ui::Color;

std::shared_ptr<JQRoundCornerButton> JQRoundCornerButton::buttonWithRoundingCorners(unsigned corners, float radius)
{
    auto button = std::make_shared<JQRoundCornerButton>();
    // The rounded shape masks the button and carries the border.
    button->setRoundedCorners(corners & host::ui::CornerAll);
    button->setCornerRadius(radius);
    button->setClipsToBounds(true);
    button->setBorder(1.0f, Color::rgb(171, 171, 171));
    button->setTitleColor(Color::rgb(0, 0, 0));
    return button;
}

JQHyperlinkButton::JQHyperlinkButton(const host::ui::Rect& frame) : Button(frame)
{
    setTitleColor(Color::rgb(50, 110, 180));
}
