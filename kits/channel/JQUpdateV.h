// The update prompt's view: a white box at the top of the kit window with the title, the
// service's text and the "取消" and "更新" buttons, sized for phone or tablet.
#pragma once

#include <memory>
#include <string>

#include "host/ui/Button.h"
#include "host/ui/Label.h"

class JQUpdateV : public host::ui::View
{
  public:
    // Hides the kit window's waiting overlay.
    JQUpdateV();
    const char* className() const override { return "JQUpdateV"; }

    // The message is the text after ten spaces; the named buttons show, the other hides.
    void showOnlyUpdateWithInfo(const std::string& text);
    void showUpdateAndCancelWithInfo(const std::string& text);
    void showOnlyCancelWithInfo(const std::string& text);

    host::ui::Button& btnCancel() { return *_btnCancel; }
    host::ui::Button& btnUpdate() { return *_btnUpdate; }
    host::ui::View& content() { return *_vContent; }
    host::ui::Label& title() { return *_lblTitle; }
    host::ui::Label& serverInfo() { return *_lblServerInfo; }

    void layoutSubviews() override;

  private:
    void show(const std::string& text, bool update, bool cancel);

    std::shared_ptr<host::ui::View> _vContent;
    std::shared_ptr<host::ui::Label> _lblTitle;
    std::shared_ptr<host::ui::Label> _lblServerInfo;
    std::shared_ptr<host::ui::Button> _btnCancel;
    std::shared_ptr<host::ui::Button> _btnUpdate;
};
