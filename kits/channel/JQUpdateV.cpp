// JQUpdateV: the update prompt's layout.
#include "kits/channel/JQUpdateV.h"

#include "kits/channel/JQBaseWindow.h"
#include "kits/channel/JQDeviceHandle.h"

using namespace host::ui;

namespace {

// Sizes of one device kind.
struct Metrics
{
    float boxHeight, titleY, titleHeight, infoHeight, buttonWidth, buttonHeight, rightInset, bottomInset, gap, radius;
    float titleFont, infoFont;
};

const Metrics& metrics()
{
    // The values follow the Metrics field order. For the phone: box height 105, title at y 10 and
    // 20 high, info 40 high, buttons 80×30, right inset 95, bottom inset 38, gap 15, radius 3,
    // fonts 16 and 14.
    static const Metrics phone{105, 10, 20, 40, 80, 30, 95, 38, 15, 3, 16, 14};
    static const Metrics tablet{210, 5, 40, 80, 140, 50, 170, 68, 30, 6, 35, 30};
    // The device type is read on every call. Fonts therefore follow the type at construction,
    // while frames follow the type at each layout.
    return JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet ? tablet : phone;
}

// Both prompt buttons share this style: white title on blue. Only the title and the access id
// differ.
std::shared_ptr<Button> promptButton(const std::string& title, const std::string& id)
{
    auto button = make<Button>();
    button->setTitle(title);
    button->setTitleColor(Color::rgb(255, 255, 255));
    button->setBackgroundColor(Color::rgb(52, 152, 219));
    button->setAccessId(id);
    return button;
}

} // namespace

JQUpdateV::JQUpdateV()
{
    setAccessId("JQUpdateV");
    _vContent = make<View>();
    _vContent->setBackgroundColor(Color::rgb(255, 255, 255));
    _vContent->setCornerRadius(3);
    _vContent->setBorder(1, Color::rgb(128, 128, 128));
    addSubview(_vContent);
    _lblTitle = make<Label>();
    _lblTitle->setText("   更新提示");
    _lblTitle->setTextColor(Color::rgb(76, 101, 189));
    _lblTitle->setFont(Font::system(metrics().titleFont));
    _lblTitle->setAccessId("JQUpdateV.lblTitle");
    _vContent->addSubview(_lblTitle);
    _lblServerInfo = make<Label>();
    _lblServerInfo->setFont(Font::system(metrics().infoFont));
    _lblServerInfo->setNumberOfLines(0);
    _lblServerInfo->setAccessId("JQUpdateV.lblServerInfo");
    _vContent->addSubview(_lblServerInfo);
    _btnCancel = promptButton("取消", "JQUpdateV.btnCancel");
    _vContent->addSubview(_btnCancel);
    _btnUpdate = promptButton("更新", "JQUpdateV.btnUpdate");
    _vContent->addSubview(_btnUpdate);
    // Creating the prompt hides the kit window's waiting overlay.
    JQBaseWindow::instance().hideCustomAlertView();
}

void JQUpdateV::show(const std::string& text, bool update, bool cancel)
{
    _lblServerInfo->setText("          " + text);
    _btnUpdate->setHidden(!update);
    _btnCancel->setHidden(!cancel);
    // Layout is forced at once so that the cancel button's position matches the buttons' new
    // hidden state.
    setNeedsLayout();
    layoutIfNeeded();
}

void JQUpdateV::showOnlyUpdateWithInfo(const std::string& text)
{
    show(text, true, false);
}

void JQUpdateV::showUpdateAndCancelWithInfo(const std::string& text)
{
    show(text, true, true);
}

void JQUpdateV::showOnlyCancelWithInfo(const std::string& text)
{
    show(text, false, true);
}

void JQUpdateV::layoutSubviews()
{
    if (superview())
        setFrame(superview()->bounds());
    const Metrics& m = metrics();
    const float width = frame().width();
    _vContent->setFrame(Rect(0, 0, width, m.boxHeight));
    _lblTitle->setFrame(Rect(0, m.titleY, width, m.titleHeight));
    _lblServerInfo->setFrame(Rect(0, _lblTitle->frame().maxY(), width, m.infoHeight));
    // The update button is anchored from the right and bottom edges. On a 375-wide phone it sits
    // at x = 375 − 95 = 280 and y = 105 − 38 = 67, sized 80×30.
    const Rect update(width - m.rightInset, m.boxHeight - m.bottomInset, m.buttonWidth, m.buttonHeight);
    _btnUpdate->setFrame(update);
    // The cancel button sits left of update by one button width plus the gap; on the phone that is
    // 280 − 95 = 185. When update is hidden, cancel takes its place.
    _btnCancel->setFrame(_btnUpdate->isHidden() ? update : update.offset(-(m.buttonWidth + m.gap), 0));
    _btnUpdate->setCornerRadius(m.radius);
    _btnCancel->setCornerRadius(m.radius);
}
