/*
 * Provides an account form view with a light grey background, plus free helpers the account
 * screens share to build and place their controls. Layout choices depend on two inputs, tablet or
 * phone and the status bar's portrait or landscape state, combined by jqLayoutCase. jqStackRows
 * and jqBottomButtonFrame position controls from a JQFormMetrics. The factory functions return
 * styled buttons, labels and prompt fields, with sizes scaled up on tablets.
 */
#include "kits/channel/JQAccountView.h"

#include "host/Accelerometer.h"
#include "kits/channel/JQKitSettings.h"
#include "kits/channel/JQResourceHandle.h"

using host::ui::Color;
using host::ui::Rect;

JQAccountView::JQAccountView()
{
    setBackgroundColor(Color::rgb(236, 236, 236));
}

bool JQAccountView::isPortrait()
{
    // Reads the status bar's orientation, the one the interface is drawn in.
    const host::InterfaceOrientation o = host::statusBarOrientation();
    return o == host::InterfaceOrientation::Portrait || o == host::InterfaceOrientation::PortraitUpsideDown;
}

host::ui::View* JQAccountView::findFirstResponder()
{
    for (JQPromptTextField* field : textFields())
        if (field && field->isFirstResponder())
            return field;
    return nullptr;
}

Rect JQAccountView::findFirstResponderRect()
{
    host::ui::View* field = findFirstResponder();
    // The field's frame is converted by convertRect into the superview's coordinates; a zero rect
    // means no field is editing.
    return field ? convertRect(field->frame(), superview()) : Rect();
}

void JQAccountView::maskBottomCorners()
{
    setCornerRadius(3);
    setRoundedCorners(host::ui::CornerBottomLeft | host::ui::CornerBottomRight);
}

int jqLayoutCase()
{
    // 0 is phone portrait, 1 phone landscape, 2 tablet portrait, 3 tablet landscape.
    return (jqIsTablet() ? 2 : 0) + (JQAccountView::isPortrait() ? 0 : 1);
}

void jqStackRows(const host::ui::View& form, std::initializer_list<host::ui::View*> rows, const JQFormMetrics& m)
{
    // E.g. inset 10, top 20, form width 300, rowHeight 40 and gap 8 give a first row of
    // (10,20,280,40), and the next row starts at y 68.
    Rect row(m.inset, m.top, form.frame().width() - 2 * m.inset, m.rowHeight);
    for (host::ui::View* view : rows) {
        // Prompt fields take the row as their content display frame instead of through setFrame.
        if (auto* field = dynamic_cast<JQPromptTextField*>(view))
            field->setContentDisplayFrame(row);
        else
            view->setFrame(row);
        row = row.offset(0, m.rowHeight + m.gap);
    }
}

Rect jqBottomButtonFrame(const host::ui::View& view, const JQFormMetrics& m)
{
    const Rect& f = view.frame();
    // E.g. height 400, buttonHeight 44 and bottomMargin 16 place the button at y 340, full width
    // less both insets.
    return Rect(m.inset, f.height() - m.buttonHeight - m.bottomMargin, f.width() - 2 * m.inset, m.buttonHeight);
}

std::shared_ptr<JQClickButton> jqClickButton(const std::string& title, JQButtonScheme scheme, float fontSize)
{
    struct Colours
    {
        Color face, shadow;
    };
    static const Colours schemes[] = {
        {Color::rgb(42, 133, 210), Color::rgb(29, 90, 144)},
        {Color::rgb(231, 76, 60), Color::rgb(161, 35, 30)},
        {Color::rgb(187, 187, 187), Color::rgb(145, 145, 145)},
        {Color::rgb(46, 204, 113), Color::rgb(32, 132, 65)},
    };
    // The scheme's value indexes four colour pairs, so it must be one of the first four
    // enumerators.
    const Colours& c = schemes[static_cast<int>(scheme)];
    auto button = host::ui::make<JQClickButton>();
    button->setTitle(title);
    button->setFont(fontSize);
    button->setBackgroundColor(c.face);
    button->setShadowColor(c.shadow);
    button->setOffset(3);
    button->setOfftype(3);
    button->setCornerRadiusValue(4);
    return button;
}

float jqFieldIconSide()
{
    return jqIsTablet() ? 32.0f : 20.0f;
}

float jqFieldFontSize()
{
    return jqIsTablet() ? 30.0f : 15.0f;
}

std::shared_ptr<JQPromptTextField> jqPromptField(const JQFieldStyle& style)
{
    // An empty icon name gives a null image without any lookup.
    host::ui::ImageRef icon = style.icon.empty() ? nullptr : JQResourceHandle::imageAt(style.icon);
    auto field = std::make_shared<JQPromptTextField>(icon, host::ui::Size{style.iconSide, style.iconSide});
    field->setTextFont(host::ui::Font::system(style.fontSize));
    field->setPlaceholder(style.placeholder);
    field->setSecureTextEntry(style.secure);
    field->setKeyboardType(style.keyboard);
    return field;
}

std::shared_ptr<host::ui::Button> jqCodeButton(const std::string& title)
{
    auto button = host::ui::make<host::ui::Button>();
    button->setTitle(title);
    button->setTitleColor(Color::rgb(0, 0, 0));
    button->setBackgroundColor(Color::rgb(221, 234, 195));
    button->setBorder(1, Color::rgb(188, 202, 167));
    button->setTitleFont(host::ui::Font::system(jqIsTablet() ? 20.0f : 11.0f));
    return button;
}

std::shared_ptr<host::ui::Label> jqLabel(const std::string& text, float fontSize)
{
    auto label = host::ui::make<host::ui::Label>();
    label->setText(text);
    label->setFont(host::ui::Font::system(fontSize));
    return label;
}

std::string jqServiceNumber()
{
    return JQKitSettings::value(JQKitSettings::kServiceNumber);
}
