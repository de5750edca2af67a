// The panel of two large icon buttons with captions that the account-help and the account
// settings pages share: its layout and its drawing.
#pragma once

#include <memory>
#include <string>

#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Label.h"

// A custom button showing the named image.
std::shared_ptr<host::ui::Button> jqIconButton(const std::string& image);
// A centred caption in the font of the icon captions.
std::shared_ptr<host::ui::Label> jqCaption(const std::string& text);

struct JQIconPanelParts
{
    host::ui::Button& left;
    host::ui::Label& leftCaption;
    host::ui::Button& right;
    host::ui::Label& rightCaption;
    // Width of the right caption, centred under its button; 0: as wide as the button.
    float rightCaptionWidth = 0.0f;
};

// Places the panel centred horizontally in the view at the top, the left button on its
// quarter line, the right one centred on its three-quarter line, each caption 10 under its
// button; returns the panel.
host::ui::Rect jqLayoutIconPanel(const host::ui::View& view, float top, host::ui::Size panel,
                                 const JQIconPanelParts& parts);
// A rounded panel of the colour with a grey line down its centre.
void jqDrawIconPanel(host::ui::Canvas& canvas, const host::ui::Rect& panel, const host::ui::Color& fill);
