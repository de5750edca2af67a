// Layout parameters: the margins and placement hints a layout container reads from each
// child. Plain data objects; the placement itself lives in UILayout.
#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace engine {
namespace extension {

// The constructor takes left, top, right, bottom in that order. UIListViewEx passes (0, m, 0, 0)
// to set a top margin and (m, 0, 0, 0) to set a left margin.
struct UIWidgetMargin {
    float left = 0, top = 0, right = 0, bottom = 0;
    UIWidgetMargin() = default;
    UIWidgetMargin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
};

// getParameterType reports one of these values. UIListViewEx looks up a child's parameter by
// LAYOUT_PARAMETER_LINEAR.
enum {
    LAYOUT_PARAMETER_NONE = 0,
    LAYOUT_PARAMETER_LINEAR = 1,
    LAYOUT_PARAMETER_RELATIVE = 2,
};

// UIListViewEx maps its own gravity to LEFT, RIGHT or CENTER_HORIZONTAL for a vertical list, and
// to TOP, BOTTOM or CENTER_VERTICAL for a horizontal one. Any other gravity leaves the stored
// value unchanged.
enum {
    LINEAR_GRAVITY_NONE = 0,
    LINEAR_GRAVITY_LEFT,
    LINEAR_GRAVITY_TOP,
    LINEAR_GRAVITY_RIGHT,
    LINEAR_GRAVITY_BOTTOM,
    LINEAR_GRAVITY_CENTER_VERTICAL,
    LINEAR_GRAVITY_CENTER_HORIZONTAL,
};

enum {
    RELATIVE_ALIGN_NONE = 0,
    RELATIVE_ALIGN_PARENT_TOP_LEFT,
    RELATIVE_ALIGN_PARENT_TOP_CENTER,
    RELATIVE_ALIGN_PARENT_TOP_RIGHT,
    RELATIVE_ALIGN_PARENT_LEFT_CENTER,
    RELATIVE_CENTER_IN_PARENT,
    RELATIVE_ALIGN_PARENT_RIGHT_CENTER,
    RELATIVE_ALIGN_PARENT_BOTTOM_LEFT,
    RELATIVE_ALIGN_PARENT_BOTTOM_CENTER,
    RELATIVE_ALIGN_PARENT_BOTTOM_RIGHT,
    RELATIVE_ABOVE_LEFT,
    RELATIVE_ABOVE_CENTER,
    RELATIVE_ABOVE_RIGHT,
    RELATIVE_LEFT_OF_TOP,
    RELATIVE_LEFT_OF_CENTER,
    RELATIVE_LEFT_OF_BOTTOM,
    RELATIVE_RIGHT_OF_TOP,
    RELATIVE_RIGHT_OF_CENTER,
    RELATIVE_RIGHT_OF_BOTTOM,
    RELATIVE_BELOW_LEFT,
    RELATIVE_BELOW_CENTER,
    RELATIVE_BELOW_RIGHT,
};

// The type is fixed when the object is constructed, and only a subclass can supply it because the
// constructor is protected.
class UILayoutParameter : public CCObject {
public:
    void setMargin(const UIWidgetMargin& margin) { m_margin = margin; }
    const UIWidgetMargin& getMargin() const { return m_margin; }
    int getParameterType() const { return m_parameterType; }

protected:
    explicit UILayoutParameter(int type) : m_parameterType(type) {}

private:
    UIWidgetMargin m_margin;
    int m_parameterType;
};

class UILinearLayoutParameter : public UILayoutParameter {
public:
    static UILinearLayoutParameter* create();
    void setGravity(int gravity) { m_gravity = gravity; }
    int getGravity() const { return m_gravity; }

private:
    // The constructor is private, so create() is the only way to get one, and the object arrives
    // autoreleased.
    UILinearLayoutParameter() : UILayoutParameter(LAYOUT_PARAMETER_LINEAR) {}
    int m_gravity = LINEAR_GRAVITY_NONE;
};

class UIRelativeLayoutParameter : public UILayoutParameter {
public:
    static UIRelativeLayoutParameter* create();
    void setAlign(int align) { m_align = align; }
    int getAlign() const { return m_align; }
    // A null name is stored as an empty string, so the getter never returns null. The returned
    // pointer stays valid only until the next set.
    void setRelativeToWidgetName(const char* name) { m_relativeToWidgetName = name ? name : ""; }
    const char* getRelativeToWidgetName() const { return m_relativeToWidgetName.c_str(); }
    void setRelativeName(const char* name) { m_relativeName = name ? name : ""; }
    const char* getRelativeName() const { return m_relativeName.c_str(); }
    // Working flag of the relative layout's passes.
    void setPlaced(bool placed) { m_placed = placed; }
    bool isPlaced() const { return m_placed; }

private:
    UIRelativeLayoutParameter() : UILayoutParameter(LAYOUT_PARAMETER_RELATIVE) {}
    int m_align = RELATIVE_ALIGN_NONE;
    std::string m_relativeToWidgetName;
    std::string m_relativeName;
    // Starts false. The relative layout's passes set and read it through setPlaced and isPlaced.
    bool m_placed = false;
};

}  // namespace extension
}  // namespace engine
