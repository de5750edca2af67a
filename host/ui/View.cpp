// View tree, layout pass, drawing walk and hit testing.
#include "host/ui/View.h"

#include <algorithm>

#include "host/ui/Canvas.h"
#include "host/ui/Keyboard.h"
#include "host/ui/Window.h"

namespace host::ui {

View::View(const Rect& frame) : frame_(frame) {}

// Children may outlive this view through other references, so their back pointers are nulled
// rather than left dangling.
View::~View()
{
    if (Keyboard::responder() == this)
        Keyboard::forget(this);
    for (const Ref& child : subviews_)
        child->superview_ = nullptr;
}

// Only a size change marks the view for layout and resizes flexible children; a pure move changes
// nothing else.
void View::setFrame(const Rect& frame)
{
    const bool resized = frame.size != frame_.size;
    frame_ = frame;
    if (resized) {
        needsLayout_ = true;
        adoptFlexibleSizes();
    }
}

void View::adoptFlexibleSizes()
{
    for (const Ref& child : subviews_)
        if (child->flexibleSize_)
            child->setFrame(Rect(0, 0, frame_.width(), frame_.height()));
}

void View::setCenter(Point center)
{
    setFrame(Rect(center.x - frame_.width() / 2, center.y - frame_.height() / 2, frame_.width(), frame_.height()));
}

void View::setBorder(float width, const Color& color)
{
    borderWidth_ = width;
    borderColor_ = color;
}

void View::addSubview(const Ref& view)
{
    insertSubview(view, subviews_.size());
}

// Rejects null, the view itself and any ancestor of this view, since adding one would make a
// cycle. The index is clamped after the view leaves its old superview: index 10 with 3 subviews
// appends at 3.
void View::insertSubview(const Ref& view, size_t index)
{
    if (!view || view.get() == this || isDescendantOf(view.get()))
        return;
    const Ref keep = view; // removal below may drop the last other reference
    if (keep->superview_)
        keep->removeFromSuperview();
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), keep);
    keep->superview_ = this;
    if (keep->flexibleSize_)
        keep->setFrame(Rect(0, 0, frame_.width(), frame_.height()));
    keep->didMoveToSuperview();
}

// Focus inside the subtree is resigned before detaching, and the local reference keeps the view
// alive through the erase so didMoveToSuperview runs on a live object.
void View::removeFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return;
    if (Keyboard::responder() && Keyboard::responder()->isDescendantOf(this))
        Keyboard::responder()->resignFirstResponder();
    const Ref keep = shared_from_this();
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    superview_ = nullptr;
    didMoveToSuperview();
}

// Rotates the view to the end, where it draws last and is hit-tested first; the others keep their
// order: [a, b, c] with b becomes [a, c, b].
void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref& v) { return v.get() == view; });
    if (it != subviews_.end())
        std::rotate(it, it + 1, subviews_.end());
}

// [a, b, c] with c becomes [c, a, b].
void View::sendSubviewToBack(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const Ref& v) { return v.get() == view; });
    if (it != subviews_.end())
        std::rotate(subviews_.begin(), it, it + 1);
}

// The view counts as its own descendant, since the walk starts at this.
bool View::isDescendantOf(const View* ancestor) const
{
    for (const View* v = this; v; v = v->superview_)
        if (v == ancestor)
            return true;
    return false;
}

Window* View::window() const
{
    for (const View* v = this; v; v = v->superview_)
        if (auto* w = dynamic_cast<const Window*>(v))
            return const_cast<Window*>(w);
    return nullptr;
}

// The flag is cleared before layoutSubviews so that it may mark the view again for the next pass;
// parents lay out before children, so frames a parent sets are used by its children in the same
// pass.
void View::layoutIfNeeded()
{
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    // A copy: layout may add or remove subviews.
    const std::vector<Ref> children = subviews_;
    for (const Ref& child : children)
        child->layoutIfNeeded();
}

void View::draw(Canvas& canvas)
{
    const Rect box(0, 0, frame_.width(), frame_.height());
    canvas.fillRect(box, backgroundColor_, cornerRadius_, roundedCorners_);
    if (borderWidth_ > 0.0f)
        canvas.strokeRect(box, borderColor_, borderWidth_, cornerRadius_, roundedCorners_);
}

// A hidden or fully transparent view skips its whole subtree; save and restore keep the
// translation, opacity and clip from reaching siblings. Children draw in subviews order, later
// ones on top, shifted by this view's content offset.
void View::drawTree(Canvas& canvas)
{
    if (hidden_ || alpha_ <= 0.0f)
        return;
    canvas.save();
    canvas.translate(frame_.x(), frame_.y());
    canvas.multiplyOpacity(alpha_);
    if (clipsToBounds_)
        canvas.clip(Rect(0, 0, frame_.width(), frame_.height()));
    if (!canvas.isClippedOut()) {
        draw(canvas);
        const Point offset = contentOffset();
        canvas.translate(-offset.x, -offset.y);
        for (const Ref& child : subviews_)
            child->drawTree(canvas);
    }
    canvas.restore();
}

bool View::pointInside(Point point) const
{
    return bounds().contains(point);
}

// Children are tried front to back, matching the drawing order. The point moves into the child's
// bounds, which start at its content offset: a child at x 50 with offset 100 turns point 60 into
// 110. Alpha below 0.01 counts as untouchable.
View* View::hitTest(Point point)
{
    if (hidden_ || alpha_ < 0.01f || !userInteraction_ || !pointInside(point))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* child = it->get();
        const Point inChild{point.x - child->frame_.x() + child->contentOffset().x,
                            point.y - child->frame_.y() + child->contentOffset().y};
        if (View* hit = child->hitTest(inChild))
            return hit;
    }
    return this;
}

// Overriding any of these stops the touch at that view; the default hands it to the superview.
void View::touchesBegan(const Touch& touch)
{
    if (superview_)
        superview_->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (superview_)
        superview_->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (superview_)
        superview_->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch)
{
    if (superview_)
        superview_->touchesCancelled(touch);
}

bool View::isFirstResponder() const
{
    return Keyboard::responder() == this;
}

// The topmost ancestor's own frame and offset are not added. A view at (10, 20) inside a view at
// (0, 100) scrolled by (0, 50) gets (10, 70).
Point View::originInRoot() const
{
    // The origin of this view's bounds in the topmost ancestor's coordinates.
    Point p;
    for (const View* v = this; v->superview_; v = v->superview_) {
        p.x += v->frame_.x() - v->contentOffset().x;
        p.y += v->frame_.y() - v->contentOffset().y;
    }
    return p;
}

// Both origins are taken relative to each view's own topmost ancestor, so the result only holds
// for views in the same tree.
Point View::convertPoint(Point point, const View* to) const
{
    const Point from = originInRoot();
    const Point target = to ? to->originInRoot() : Point{};
    return {point.x + from.x - target.x, point.y + from.y - target.y};
}

Rect View::convertRect(const Rect& rect, const View* to) const
{
    const Point p = convertPoint(rect.origin, to);
    return Rect(p.x, p.y, rect.width(), rect.height());
}

// The touch's window point is taken as being in the topmost ancestor's coordinates.
Point View::locationOf(const Touch& touch) const
{
    const Point origin = originInRoot();
    return {touch.windowPoint.x - origin.x, touch.windowPoint.y - origin.y};
}

} // namespace host::ui
