// A view controller: owns a view, made on first use (loadView), and child controllers.
#pragma once

#include <memory>
#include <vector>

#include "host/ui/View.h"

namespace host::ui {

class ViewController : public std::enable_shared_from_this<ViewController>
{
  public:
    using Ref = std::shared_ptr<ViewController>;

    virtual ~ViewController() = default;
    virtual const char* className() const { return "UIViewController"; }

    // The controller's view, loaded on the first call.
    const View::Ref& view();
    bool isViewLoaded() const { return view_ != nullptr; }

    void addChildViewController(const Ref& child);
    void removeFromParentViewController();
    const std::vector<Ref>& childViewControllers() const { return children_; }
    ViewController* parentViewController() const { return parent_; }

    // The interface is about to turn to the status bar's new orientation; the window then
    // lays the controller's view out again for it.
    virtual void willRotate() {}

  protected:
    // Makes the view (a plain view by default); called once.
    virtual View::Ref loadView();
    virtual void viewDidLoad() {}

  private:
    View::Ref view_;
    std::vector<Ref> children_;
    ViewController* parent_ = nullptr;
};

} // namespace host::ui
