// The view of the toolkit: a rectangle in its superview with subviews drawn over it, a
// background, corners, a border, opacity and clipping; a layout pass; hit testing and
// touches that go up the superview chain until a view takes them; an access id that tests
// find views by. Transitions are recorded, not animated: every change shows at once.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Geometry.h"

namespace host::ui {

class Canvas;
class Window;

// A touch as a view sees it: where it is on its window.
struct Touch
{
    Point windowPoint;
};

// A transition added to a view's layer ("push" from "fromLeft" ...), kept for inspection.
struct Transition
{
    std::string type;
    std::string subtype;
    float duration = 0.0f;
};

class View : public std::enable_shared_from_this<View>
{
  public:
    using Ref = std::shared_ptr<View>;

    explicit View(const Rect& frame = Rect());
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // The class name shown by dumps.
    virtual const char* className() const { return "UIView"; }

    // Geometry, in the superview's coordinates; bounds start at the content offset.
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return Rect(contentOffset().x, contentOffset().y, frame_.width(), frame_.height()); }
    virtual Point contentOffset() const { return {}; }
    Point center() const { return {frame_.midX(), frame_.midY()}; }
    void setCenter(Point center);
    // A view that follows its superview's size: its frame becomes the superview's bounds
    // whenever they change.
    void setFlexibleSize(bool flexible) { flexibleSize_ = flexible; }

    // The tree. A view added elsewhere leaves its old superview first.
    View* superview() const { return superview_; }
    const std::vector<Ref>& subviews() const { return subviews_; }
    void addSubview(const Ref& view);
    void insertSubview(const Ref& view, size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOf(const View* ancestor) const;
    // The window the view lies in, or null.
    Window* window() const;
    Ref ref() { return shared_from_this(); }

    // Look.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    const Color& backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(const Color& color) { backgroundColor_ = color; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips) { clipsToBounds_ = clips; }
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius) { cornerRadius_ = radius; }
    // Which corners the radius rounds (CornerAll by default).
    unsigned roundedCorners() const { return roundedCorners_; }
    void setRoundedCorners(unsigned corners) { roundedCorners_ = corners; }
    float borderWidth() const { return borderWidth_; }
    const Color& borderColor() const { return borderColor_; }
    void setBorder(float width, const Color& color);
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool enabled) { userInteraction_ = enabled; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessId() const { return accessId_; }
    void setAccessId(const std::string& id) { accessId_ = id; }

    // Layout: a view marked for layout runs layoutSubviews on the next pass.
    void setNeedsLayout() { needsLayout_ = true; }
    bool needsLayout() const { return needsLayout_; }
    // Runs the pending layout of this view and of every view below it.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}

    // Draws this view's own content in its bounds (background, border); subclasses add theirs.
    virtual void draw(Canvas& canvas);
    // Draws the view and its subviews with the canvas origin at the superview's origin.
    void drawTree(Canvas& canvas);

    // The deepest visible, touchable view under a point in this view's coordinates.
    virtual View* hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Touches go up the superview chain until a view handles them.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);

    // The keyboard focus (see Keyboard): only text fields take it.
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    bool isFirstResponder() const;

    // Coordinate conversion; a null view means the coordinates of the topmost ancestor.
    Point convertPoint(Point point, const View* to) const;
    Rect convertRect(const Rect& rect, const View* to) const;
    // A window point in this view's coordinates.
    Point locationOf(const Touch& touch) const;

    void addTransition(const Transition& transition) { transitions_.push_back(transition); }
    const std::vector<Transition>& transitions() const { return transitions_; }

    // The texts a dump shows for this view (label and button titles, field text).
    virtual std::string dumpTexts() const { return {}; }

  protected:
    virtual void didMoveToSuperview() {}

  private:
    Point originInRoot() const;
    void adoptFlexibleSizes();

    Rect frame_;
    View* superview_ = nullptr;
    std::vector<Ref> subviews_;
    bool hidden_ = false;
    float alpha_ = 1.0f;
    Color backgroundColor_;
    bool clipsToBounds_ = false;
    float cornerRadius_ = 0.0f;
    unsigned roundedCorners_ = CornerAll;
    float borderWidth_ = 0.0f;
    Color borderColor_ = Color::rgb(0, 0, 0);
    bool userInteraction_ = true;
    bool flexibleSize_ = false;
    bool needsLayout_ = true;
    int tag_ = 0;
    std::string accessId_;
    std::vector<Transition> transitions_;
};

// Makes a view of type T (a View) with the given constructor arguments.
template <typename T, typename... Args> std::shared_ptr<T> make(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

} // namespace host::ui
