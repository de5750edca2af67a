// The sub-account picker: the names of a passport's sub-accounts as buttons on swipeable
// pages (two rows per page), the page dots, a confirm button and a tick box. It keeps the
// choice and the tick; the user centre wires the confirm button and sets the tick's label.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/ImageView.h"
#include "host/ui/PageControl.h"
#include "host/ui/ScrollView.h"
#include "kits/channel/JQAccountView.h"

class JQLoginSubIDV : public JQAccountView
{
  public:
    // Name buttons carry this tag plus their index.
    static constexpr int kNameTagBase = 1000;

    explicit JQLoginSubIDV(std::vector<std::string> subIDData = {});
    const char* className() const override { return "JQLoginSubIDV"; }

    // Chooses the name of the button (tag 1000 + index).
    void subIdClick(host::ui::Button& button);
    // Flips the tick box.
    void changeSelectimage();
    // The dots follow the page the scroll view came to rest on.
    void scrollViewDidEndDecelerating(host::ui::ScrollView& scrollView);

    bool isSelect() const { return isSelect_; }
    void setIsSelect(bool select) { isSelect_ = select; }
    // The index of the chosen name; -1 when none.
    int selectIndex() const { return selectIndex_; }
    void setSelectIndex(int index) { selectIndex_ = index; }
    const std::vector<std::string>& subIDDagta() const { return subIDDagta_; }
    host::ui::Label& titleL() { return *titleL_; }
    host::ui::Label& btomL() { return *btomL_; }
    host::ui::ScrollView& scrollSubId() { return *scrollSubId_; }
    JQClickButton& clickBtn() { return *clickBtn_; }
    host::ui::PageControl& scrollPage() { return *scrollPage_; }
    host::ui::Button& selectBtn() { return *selectBtn_; }
    host::ui::ImageView& selectImage() { return *selectImage_; }
    // The name button of the index, or null.
    host::ui::Button* nameButton(size_t index) const;

    void layoutSubviews() override;

  private:
    struct Metrics;
    static const Metrics& metrics();
    void layoutNameButtons(const Metrics& m, float contentWidth);

    host::ui::Button* beforClickBtn_ = nullptr;
    bool isSelect_ = false;
    std::vector<std::string> subIDDagta_;
    std::shared_ptr<host::ui::Label> titleL_;
    std::shared_ptr<host::ui::Label> btomL_;
    std::shared_ptr<host::ui::ScrollView> scrollSubId_;
    std::vector<std::shared_ptr<host::ui::Button>> nameButtons_;
    std::shared_ptr<JQClickButton> clickBtn_;
    std::shared_ptr<host::ui::PageControl> scrollPage_;
    std::shared_ptr<host::ui::Button> selectBtn_;
    std::shared_ptr<host::ui::ImageView> selectImage_;
    int selectIndex_ = -1;
};
