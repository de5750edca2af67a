// The common ground of the user centre's content views: the grey background, the two bottom
// corners rounded under the title bar, the orientation they lay out by, the container protocol
// over their text fields, and the makers of the controls they share (push buttons in the
// kit's colour schemes, icon fields, SMS code buttons, plain labels).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/Label.h"
#include "kits/channel/JQClickButton.h"
#include "kits/channel/JQContainerV.h"
#include "kits/channel/JQKitLayout.h"
#include "kits/channel/JQPromptTextField.h"

class JQAccountView : public host::ui::View, public JQContainerSubviewProtocol
{
  public:
    JQAccountView();

    // The first of the view's text fields being edited, or null.
    host::ui::View* findFirstResponder() override;
    // That field's frame in the superview's coordinates; the zero rectangle when none.
    host::ui::Rect findFirstResponderRect() override;

    // Portrait or upside-down portrait; every other orientation lays out as landscape.
    static bool isPortrait();

  protected:
    // The text fields, in the order the protocol looks at them.
    virtual std::vector<JQPromptTextField*> textFields() { return {}; }
    // Rounds the two bottom corners (the title bar above rounds the top ones); each layout
    // starts with it.
    void maskBottomCorners();
};

// Which of the four layouts applies: 0 phone portrait, 1 phone landscape, 2 tablet portrait,
// 3 tablet landscape.
int jqLayoutCase();

// The metrics most account forms lay out by: rows of width W - 2 × inset from the top, and a
// button of that width at the bottom.
struct JQFormMetrics
{
    float inset, top, rowHeight, gap, buttonHeight, bottomMargin;
};
// Places the views (fields through their content frame) one under the other from the form's
// top, a row high and a gap apart.
void jqStackRows(const host::ui::View& form, std::initializer_list<host::ui::View*> rows, const JQFormMetrics& m);
// The form's bottom button in the view.
host::ui::Rect jqBottomButtonFrame(const host::ui::View& view, const JQFormMetrics& m);

// Colour schemes of the kit's push buttons.
enum class JQButtonScheme { Blue, Red, Grey, Green };

// A push button with the title, the scheme, offset 3 upwards and corner radius 4.
std::shared_ptr<JQClickButton> jqClickButton(const std::string& title, JQButtonScheme scheme, float fontSize);

// A field with the named icon (none when the name is empty) of the side, the text font, the
// placeholder and secure entry as asked.
struct JQFieldStyle
{
    std::string icon;
    float iconSide = 0.0f;
    float fontSize = 15.0f;
    std::string placeholder;
    bool secure = false;
    int keyboard = 0;
};
std::shared_ptr<JQPromptTextField> jqPromptField(const JQFieldStyle& style);

// The keyboard kind of number fields.
constexpr int kJQNumberPadKeyboard = 4;
// Icon side and text font of the fields on this device.
float jqFieldIconSide();
float jqFieldFontSize();

// The SMS code button: black title on (221, 234, 195) with a 1-point border.
std::shared_ptr<host::ui::Button> jqCodeButton(const std::string& title);

// A label on a clear background in the system font of the size.
std::shared_ptr<host::ui::Label> jqLabel(const std::string& text, float fontSize);

// The channel's customer-service number that ends the help lines.
std::string jqServiceNumber();
