// The page a system message links to, shown as the container's content. The platform's page
// is opened outside the game (http and https only); the view keeps the address and shows it.
#pragma once

#include <memory>
#include <string>

#include "host/ui/Label.h"
#include "kits/channel/JQContainerV.h"

class JQMesWebView : public host::ui::View, public JQContainerSubviewProtocol
{
  public:
    JQMesWebView();
    const char* className() const override { return "JQMesWebView"; }

    // Whether the address was a web address and was handed on.
    bool loadRequest(const std::string& url);
    const std::string& url() const { return url_; }

    host::ui::View* findFirstResponder() override { return nullptr; }
    // A fixed rectangle, not converted to the container's coordinates.
    host::ui::Rect findFirstResponderRect() override { return host::ui::Rect(1, 1, 100, 0.8f * frame().height()); }

    void layoutSubviews() override;

  private:
    std::string url_;
    std::shared_ptr<host::ui::Label> address_;
};
