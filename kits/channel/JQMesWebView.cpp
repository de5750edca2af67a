// JQMesWebView: the message's linked page.
#include "kits/channel/JQMesWebView.h"

#include "kits/channel/JQUrlOpener.h"

using namespace host::ui;

JQMesWebView::JQMesWebView()
{
    setAccessId("JQMesWebView");
    setBackgroundColor(Color::rgb(255, 255, 255));
    address_ = make<Label>();
    address_->setNumberOfLines(0);
    address_->setFont(Font::system(12));
    address_->setTextColor(Color::rgb(84, 84, 84));
    address_->setAccessId("JQMesWebView.address");
    addSubview(address_);
}

bool JQMesWebView::loadRequest(const std::string& url)
{
    // Anything but an http or https address is refused before the stored address or the label
    // changes.
    if (!JQUrlOpener::isWebAddress(url))
        return false;
    url_ = url;
    address_->setText(url);
    // The result is whether the opener took the address; the label shows it either way.
    return JQUrlOpener::openURL(url);
}

void JQMesWebView::layoutSubviews()
{
    // The address fills the view less a 10-point margin on each side.
    address_->setFrame(Rect(10, 10, bounds().width() - 20, bounds().height() - 20));
}
