// JQMsgUserV: the system message's layout and drawing.
#include "kits/channel/JQMsgUserV.h"

#include <algorithm>

#include "host/ui/Canvas.h"
#include "host/ui/TextMeasurer.h"
#include "kits/channel/JQDeviceHandle.h"
#include "kits/channel/JQResourceHandle.h"

using namespace host::ui;

namespace {

// Sizes in points for one device class, in the order the two initialisers below give them. folder
// is the resource prefix for the logo and close images.
struct Metrics
{
    float panelWidth, panelHeight, header, contentWidth, picture, textLimit, linkHeight, close, radius;
    float titleFont, textFont, linkFont;
    const char* folder;
};

bool tablet()
{
    return JQDeviceHandle::deviceType() == JQDeviceHandle::kTablet;
}

const Metrics& metrics()
{
    // For the phone: a 291 by 291 panel, a 45-point header band, 259 of content width, a 89-point
    // picture and a text cap of 135.
    static const Metrics phone{291, 291, 45, 259, 89, 135, 35, 34, 3, 16, 12, 18, "User/iPhone/"};
    static const Metrics pad{709, 362, 66, 647, 99, 155, 47, 55, 6, 20, 14, 22, "User/iPad/"};
    return tablet() ? pad : phone;
}

// A missing key yields an empty string. An absent field therefore shows blank, and an absent link
// or picture flag leaves that part out.
std::string value(const JQMsgUserV::Message& message, const char* key)
{
    const auto found = message.find(key);
    return found == message.end() ? std::string() : found->second;
}

Size fitted(const Label& label)
{
    // The text is measured with width 0, unlike the message body, which layoutSubviews measures
    // against contentWidth.
    return TextMeasurer::current().measure(label.text(), label.font(), 0);
}

} // namespace

JQMsgUserV::JQMsgUserV()
{
    const Metrics& m = metrics();
    setAccessId("JQMsgUserV");
    setFlexibleSize(true);
    // Half-transparent black dims whatever lies beneath the panel.
    setBackgroundColor(Color::rgb(0, 0, 0, 0.5f));
    heading_ = make<Label>();
    heading_->setText("消息中心");
    heading_->setTextColor(Color::rgb(38, 38, 38));
    heading_->setFont(Font::system(m.titleFont));
    addSubview(heading_);
    logo_ = make<ImageView>(JQResourceHandle::imageAt(std::string(m.folder) + "msglogo.png"));
    addSubview(logo_);
    title_ = make<Label>();
    title_->setTextColor(Color::rgb(38, 38, 38));
    title_->setFont(Font::system(m.titleFont));
    title_->setAccessId("JQMsgUserV.title");
    addSubview(title_);
    text_ = make<Label>();
    text_->setTextColor(Color::rgb(84, 84, 84));
    text_->setFont(Font::system(m.textFont));
    text_->setNumberOfLines(0);
    text_->setAccessId("JQMsgUserV.text");
    addSubview(text_);
    closeBtn_ = make<Button>();
    closeBtn_->setBackgroundImage(JQResourceHandle::imageAt(std::string(m.folder) + "messageclose.png"));
    closeBtn_->setAccessId("JQMsgUserV.closeBtn");
    addSubview(closeBtn_);
}

void JQMsgUserV::setMsgData(const std::shared_ptr<const Message>& message)
{
    // Only a pointer that is the same is skipped. A new pointer to equal content still refills the
    // view.
    if (message == msgData_)
        return;
    msgData_ = message;
    fill();
}

void JQMsgUserV::fill()
{
    const Metrics& m = metrics();
    const Message empty;
    // Without a message, the view fills from an empty map: a blank title, a text of only the
    // four-space indent, and no picture or link.
    const Message& message = msgData_ ? *msgData_ : empty;
    title_->setText(value(message, "msg_name"));
    text_->setText("    " + value(message, "msg_detail"));
    // The picture and link views are dropped and rebuilt on each fill. A message without them
    // therefore leaves none behind from the previous one.
    if (picture_)
        picture_->removeFromSuperview();
    picture_.reset();
    // A picture view exists only when msg_pic_url is exactly "1". It starts with no image until
    // showMsgImage supplies one.
    if (value(message, "msg_pic_url") == "1") {
        picture_ = make<ImageView>(nullptr);
        picture_->setAccessId("JQMsgUserV.picture");
        addSubview(picture_);
    }
    if (gotoWeb_)
        gotoWeb_->removeFromSuperview();
    gotoWeb_.reset();
    if (!value(message, "msg_tourl").empty()) {
        gotoWeb_ = make<JQClickButton>();
        gotoWeb_->setTitle("立即前往");
        gotoWeb_->setFont(m.linkFont);
        gotoWeb_->setBackgroundColor(Color::rgb(46, 204, 113));
        gotoWeb_->setShadowColor(Color::rgb(32, 132, 65));
        gotoWeb_->setOffset(3);
        gotoWeb_->setOfftype(3);
        gotoWeb_->setCornerRadiusValue(4);
        gotoWeb_->setAccessId("JQMsgUserV.gotoWeb");
        addSubview(gotoWeb_);
    }
    // Keeps the close button above any picture or link view that was just added.
    bringSubviewToFront(closeBtn_.get());
    setNeedsLayout();
}

void JQMsgUserV::showMsgImage(const ImageRef& image)
{
    if (picture_)
        picture_->setImage(image);
}

void JQMsgUserV::layoutSubviews()
{
    // Takes the superview's bounds on every layout, so the dimmed layer covers the whole
    // superview.
    if (superview())
        setFrame(superview()->bounds());
    const Metrics& m = metrics();
    const Rect area = bounds();
    // Centres the panel. For example, a phone panel in a 375 by 667 area sits at x (375-291)/2 =
    // 42 and y (667-291)/2 = 188.
    panel_ = Rect(area.x() + (area.width() - m.panelWidth) / 2, area.y() + (area.height() - m.panelHeight) / 2,
                  m.panelWidth, m.panelHeight);

    const Size heading = fitted(*heading_);
    // The logo is shown at half its image's size. Without an image its size is zero.
    const Size logo = logo_->image() ? Size{logo_->image()->size().width / 2, logo_->image()->size().height / 2} : Size();
    const float logoX = panel_.x() + (panel_.width() - (heading.width + logo.width + 3)) / 2;
    const float logoY = panel_.y() + (45 - logo.height) / 2;
    logo_->setFrame(Rect(logoX, logoY, logo.width, logo.height));
    heading_->setFrame(Rect(logoX + logo.width + 5, logoY, heading.width, heading.height));

    const Size title = fitted(*title_);
    title_->setFrame(Rect(panel_.midX() - title.width / 2, panel_.y() + m.header + 13, title.width, title.height));

    const float x = panel_.x() + (panel_.width() - m.contentWidth) / 2;
    float top = title_->frame().maxY() + 9;
    // The text height is capped. A picture takes its own height plus the 9-point gap from that
    // cap; on a phone this leaves 135-(89+9) = 37.
    float limit = m.textLimit;
    if (picture_) {
        picture_->setFrame(Rect(x, top, m.contentWidth, m.picture));
        limit -= m.picture + 9;
        top = picture_->frame().maxY() + 9;
    }
    const float wrapped = TextMeasurer::current().measure(text_->text(), text_->font(), m.contentWidth).height;
    // The text gets its wrapped height, but never more than the cap, so longer text is cut off
    // there.
    text_->setFrame(Rect(x, top, m.contentWidth, std::min(wrapped, limit)));
    if (gotoWeb_)
        gotoWeb_->setFrame(Rect(panel_.midX() - 71, panel_.maxY() - 13 - m.linkHeight, 142, m.linkHeight));
    // The close button overhangs the panel's top-right corner by a fifth of its size. On a phone
    // (34) it sits at x = maxX-27.2 and y = panel y-6.8.
    closeBtn_->setFrame(Rect(panel_.maxX() - 0.8f * m.close, panel_.y() - 0.2f * m.close, m.close, m.close));
}

void JQMsgUserV::draw(Canvas& canvas)
{
    View::draw(canvas);
    const Metrics& m = metrics();
    // Draws a white header band with rounded top corners and a grey body with rounded bottom
    // corners, then a 1-point line where they meet.
    canvas.fillRect(Rect(panel_.x(), panel_.y(), panel_.width(), m.header), Color::rgb(255, 255, 255), m.radius,
                    CornerTopLeft | CornerTopRight);
    canvas.fillRect(Rect(panel_.x(), panel_.y() + m.header, panel_.width(), panel_.height() - m.header),
                    Color::rgb(238, 238, 238), m.radius, CornerBottomLeft | CornerBottomRight);
    canvas.fillRect(Rect(panel_.x(), panel_.y() + m.header, panel_.width(), 1), Color::rgb(209, 209, 209));
}
