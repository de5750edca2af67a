/*
 * Creates image buttons and captions, places two of them with captions in a panel centred in a
 * view, and draws that panel. The rect that jqLayoutIconPanel returns is the rect jqDrawIconPanel
 * takes. Sizes switch between tablet and phone values through jqIsTablet().
 */
#include "kits/channel/JQIconPanel.h"

#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Rect;

std::shared_ptr<host::ui::Button> jqIconButton(const std::string& image)
{
    auto button = host::ui::make<host::ui::Button>();
    button->setImage(JQResourceHandle::imageAt(image));
    return button;
}

std::shared_ptr<host::ui::Label> jqCaption(const std::string& text)
{
    auto label = host::ui::make<host::ui::Label>();
    label->setText(text);
    label->setAlignment(host::ui::TextAlignment::Center);
    label->setFont(host::ui::Font::system(jqIsTablet() ? 20.0f : 11.0f));
    return label;
}

Rect jqLayoutIconPanel(const host::ui::View& view, float top, host::ui::Size panel, const JQIconPanelParts& parts)
{
    const bool tablet = jqIsTablet();
    const Rect p((view.frame().width() - panel.width) / 2, top, panel.width, panel.height);
    const float side = tablet ? 117.0f : 56.0f;
    const float y = p.y() + (tablet ? 25.0f : 20.0f);
    // 28 is half the 56-point phone icon, so the left icon centres on the quarter line. For
    // example, a 400-wide panel at x 0 puts the left icon at 72 and the right one at 272. On a
    // tablet, 58 against a 117-point icon sits half a point off centre.
    parts.left.setFrame(Rect(p.x() + p.width() / 4 - (tablet ? 58.0f : 28.0f), y, side, side));
    parts.right.setFrame(Rect(p.x() + 3 * p.width() / 4 - side / 2, y, side, side));
    const float captionY = y + side + 10, captionHeight = tablet ? 30.0f : 20.0f;
    parts.leftCaption.setFrame(Rect(parts.left.frame().x(), captionY, side, captionHeight));
    // The left caption always matches its button's width; only the right one can be widened.
    const float rightWidth = parts.rightCaptionWidth > 0 ? parts.rightCaptionWidth : side;
    parts.rightCaption.setFrame(Rect(parts.right.frame().midX() - rightWidth / 2, captionY, rightWidth, captionHeight));
    return p;
}

void jqDrawIconPanel(host::ui::Canvas& canvas, const Rect& panel, const host::ui::Color& fill)
{
    canvas.fillRect(panel, fill, 6);
    // The divider is 1 point wide at the panel's centre and stops 10 points short of the top and
    // bottom.
    canvas.fillRect(Rect(panel.midX(), panel.y() + 10, 1, panel.height() - 20), host::ui::Color::rgb(191, 191, 191));
}
