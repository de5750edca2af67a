/*
 * Makes a controller's view lazily and keeps a tree of child controllers. view() calls loadView
 * once, falls back to a plain view when it returns null, then calls viewDidLoad. Parents own
 * children through shared references; parent_ is a raw back pointer.
 */
#include "host/ui/ViewController.h"

#include <algorithm>

namespace host::ui {

const View::Ref& ViewController::view()
{
    if (!view_) {
        view_ = loadView();
        if (!view_)
            view_ = make<View>();
        viewDidLoad();
    }
    return view_;
}

View::Ref ViewController::loadView()
{
    return make<View>();
}

// A child leaves its old parent first, so adding one already here moves it to the end.
void ViewController::addChildViewController(const Ref& child)
{
    if (!child || child.get() == this)
        return;
    child->removeFromParentViewController();
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController()
{
    if (!parent_)
        return;
    // Keeps this controller alive while the parent's list drops its reference.
    const Ref keep = shared_from_this();
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    parent_ = nullptr;
}

} // namespace host::ui
