/*
 * Builds a tree of GUI widgets from a parsed JSON layout document. createWidgetFromDocument stores
 * the document's directory and file name, then buildWidget walks the "widgetTree" node
 * recursively. For each node it matches "classname" against a table of kinds, creates the widget,
 * applies its "options" and attaches the child nodes that could be built. Every apply method sets
 * the common properties first and the colour properties last, with the kind's own settings in
 * between. Image references go through loadImage, which resolves local files against the stored
 * directory, and each unknown kind is reported once per file.
 */
#include "extensions/gui/WidgetPropertiesReader.h"

#include <cstdio>
#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccResourceName.h"
#include "extensions/gui/JsonDictionaryHelper.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UICheckBox.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UIListViewEx.h"
#include "extensions/gui/UILoadingBar.h"
#include "extensions/gui/UIPageView.h"
#include "extensions/gui/UIScrollView.h"
#include "extensions/gui/UISlider.h"
#include "extensions/gui/UITextField.h"

namespace engine {
namespace extension {

namespace {
using Options = WidgetPropertiesReader0300::Options;

// Shorthand for the shared helper instance; the pointer is dereferenced without a check.
const JsonDictionaryHelper& json()
{
    return *JsonDictionaryHelper::instance();
}

// Keeps only the low eight bits, so out-of-range channel values wrap rather than clamp: 256 gives
// 0, 300 gives 44 and -1 gives 255.
unsigned char low8(int value)
{
    return static_cast<unsigned char>(value & 0xff);
}

// The widget kinds by class name, in the order names are compared.
struct WidgetKind
{
    // Compared with strcmp against the node's "classname", so the match is exact and
    // case-sensitive.
    const char* className;
    // Returns the new widget as a UIWidget; a null result makes buildWidget treat the kind as
    // unknown.
    UIWidget* (*create)();
    // Member of the reader that fills in the widget's properties; it is called through this
    // pointer on the current reader.
    void (WidgetPropertiesReader0300::*apply)(UIWidget*, const Options&);
};

// Adapts each widget class's static create to the one function-pointer type the table needs.
template <class Widget> UIWidget* make()
{
    return Widget::create();
}

using R = WidgetPropertiesReader0300;
// Searched from the top, stopping at the first match. Several names share a class and apply
// method: TextArea uses UILabel, TextButton uses UIButton and DragPanel uses UIScrollView.
const WidgetKind kWidgetKinds[] = {
    {"Button", make<UIButton>, &R::applyButtonProperties},
    {"CheckBox", make<UICheckBox>, &R::applyCheckBoxProperties},
    {"Label", make<UILabel>, &R::applyLabelProperties},
    {"LabelAtlas", make<UILabelAtlas>, &R::applyLabelAtlasProperties},
    {"LoadingBar", make<UILoadingBar>, &R::applyLoadingBarProperties},
    {"ScrollView", make<UIScrollView>, &R::applyScrollViewProperties},
    {"TextArea", make<UILabel>, &R::applyLabelProperties},
    {"TextButton", make<UIButton>, &R::applyButtonProperties},
    {"TextField", make<UITextField>, &R::applyTextFieldProperties},
    {"ImageView", make<UIImageView>, &R::applyImageViewProperties},
    {"Panel", make<UILayout>, &R::applyPanelProperties},
    {"Slider", make<UISlider>, &R::applySliderProperties},
    {"LabelBMFont", make<UILabelBMFont>, &R::applyLabelBMFontProperties},
    {"DragPanel", make<UIScrollView>, &R::applyScrollViewProperties},
    {"ListView", make<UIListViewEx>, &R::applyListViewProperties},
    {"PageView", make<UIPageView>, &R::applyPageViewProperties},
};

// Any missing inset key counts as 0, so a document with no insets gives an empty rectangle.
CCRect capInsets(const Options& options)
{
    return CCRect(json().floatValue(options, "capInsetsX", 0), json().floatValue(options, "capInsetsY", 0),
                  json().floatValue(options, "capInsetsWidth", 0), json().floatValue(options, "capInsetsHeight", 0));
}

// A text read only when its key is there; JSON null counts as no text.
const char* presentText(const Options& options, const char* key)
{
    return json().containsKey(options, key) ? json().stringValue(options, key, nullptr) : nullptr;
}

// Each channel 255 when its key is not there, 0 when it is JSON null.
ccColor3B presentColour(const Options& options, const char* r, const char* g, const char* b)
{
    auto channel = [&options](const char* key) {
        return low8(json().containsKey(options, key) ? json().intValue(options, key, 0) : 255);
    };
    return ccc3(channel(r), channel(g), channel(b));
}

// Lets callers set a size only when both dimensions are given, so one missing key never sets a
// side to 0.
bool hasBoth(const Options& options, const char* first, const char* second)
{
    return json().containsKey(options, first) && json().containsKey(options, second);
}
} // namespace

// ---------------------------------------------------------------- document and nodes

UIWidget* WidgetPropertiesReader0300::createWidgetFromDocument(const rapidjson::Value& document,
                                                               const std::string& fileDirectory, const char* fileName)
{
    // Both are kept in members because every node of this document needs them for path resolution
    // and messages; a null file name is stored as an empty string.
    m_fileDirectory = fileDirectory;
    m_fileName = fileName ? fileName : "";
    const float width = json().floatValue(document, "designWidth", 0);
    const float height = json().floatValue(document, "designHeight", 0);
    // Written as negations so that NaN also counts as an error. The message is only informative,
    // and reading goes on with the bad size.
    if (!(width > 0) || !(height > 0))
        std::fprintf(stderr, "Read design size error!\n");
    UIWidget* root = buildWidget(json().memberObject(document, "widgetTree"));
    if (!root)
        return nullptr;
    // The design size is a fallback: it is applied only when the root has no content size and is a
    // UILayout. For example, a 960 by 640 design with a root panel of width and height 0 gives a
    // 960 by 640 root.
    if (root->getContentSize().equals(CCSize(0, 0))) {
        if (auto* layout = dynamic_cast<UILayout*>(root))
            layout->setSize(CCSize(width, height));
    }
    return root;
}

UIWidget* WidgetPropertiesReader0300::buildWidget(const rapidjson::Value& node)
{
    const char* className = json().stringValue(node, "classname", nullptr);
    // An object without "classname" is reported under the empty name. Any other value, such as a
    // missing node, returns null silently.
    if (!className) {
        if (node.IsObject())
            reportUnknownKind("");
        return nullptr;
    }
    const Options& options = json().memberObject(node, "options");
    UIWidget* widget = nullptr;
    // Linear scan of the table. The break means at most one kind is created, and a null create
    // result falls through to the unknown-kind report below.
    for (const WidgetKind& kind : kWidgetKinds) {
        if (std::strcmp(className, kind.className) != 0)
            continue;
        widget = kind.create();
        if (widget)
            (this->*kind.apply)(widget, options);
        break;
    }
    // An unknown kind has nothing to hold its children: the whole subtree is left out.
    if (!widget) {
        reportUnknownKind(className);
        return nullptr;
    }
    // Children are built in array order. A child that comes back null is skipped, so its siblings
    // keep their relative order.
    const int children = json().arraySize(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        if (UIWidget* child = buildWidget(json().objectAt(node, "children", i)))
            widget->addChild(child);
    }
    // Runs after every child has been added, so the layout places the full set of children.
    if (auto* layout = dynamic_cast<UILayout*>(widget))
        layout->doLayout();
    return widget;
}

// The set persists in the reader across documents. The key joins file name and class name with a
// newline, so the same unknown kind in another file is reported again.
void WidgetPropertiesReader0300::reportUnknownKind(const std::string& className)
{
    // Documents are cached and read again (a list builds each item from one): each file tells
    // each unknown kind once.
    if (!m_reportedKinds.insert(m_fileName + '\n' + className).second)
        return;
    // The empty name is the marker buildWidget passes for a node without "classname".
    if (className.empty())
        CCLogError("layout file %s: a widget without a \"classname\" is left out with its children",
                   m_fileName.c_str());
    else
        CCLogError("layout file %s: widget kind '%s' is unknown; it is left out with its children", m_fileName.c_str(),
                   className.c_str());
}

// ---------------------------------------------------------------- image references

bool layoutFilePath(const std::string& directory, const std::string& fileName, const rapidjson::Value& name,
                    std::string& path)
{
    // Non-string or empty names fail before any lookup, and path is then left untouched.
    if (!name.IsString() || name.GetStringLength() == 0)
        return false;
    path = ccResourcePathInFolder(directory, std::string(name.GetString(), name.GetStringLength()), "layout file",
                                  fileName, "a file");
    // An empty resolved path is taken as failure, so callers pass null instead of an empty name.
    return !path.empty();
}

bool WidgetPropertiesReader0300::filePath(const Options& reference, std::string& path) const
{
    // The reference object holds the file name under "path", next to its "resourceType".
    return layoutFilePath(m_fileDirectory, m_fileName, json().memberObject(reference, "path"), path);
}

template <class Loader>
void WidgetPropertiesReader0300::loadImage(const Options& options, const char* key, Loader loader) const
{
    // Plist names are passed on exactly as written, while local names are resolved first and
    // become null if resolution fails. Any other resourceType value loads nothing, so the widget
    // keeps whatever texture it had.
    const Options& reference = json().memberObject(options, key);
    const int type = json().intValue(reference, "resourceType", 0);
    if (type == UI_TEX_TYPE_PLIST) {
        loader(json().stringValue(reference, "path", nullptr), UI_TEX_TYPE_PLIST);
    } else if (type == UI_TEX_TYPE_LOCAL) {
        std::string path;
        loader(filePath(reference, path) ? path.c_str() : nullptr, UI_TEX_TYPE_LOCAL);
    }
}

// ---------------------------------------------------------------- common and colour

void WidgetPropertiesReader0300::applyCommonProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    // Scale, rotation, visibility and size adaptation are changed only when their keys exist, so
    // the widget's own defaults survive. Other keys fall back to 0, false or "default" for the
    // name.
    if (h.containsKey(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(h.boolValue(options, "ignoreSize", false));
    // Size type, position type and the percentages are set before the absolute size and position.
    widget->setSizeType(h.intValue(options, "sizeType", 0));
    widget->setPositionType(h.intValue(options, "positionType", 0));
    widget->setSizePercent(CCPoint(h.floatValue(options, "sizePercentX", 0), h.floatValue(options, "sizePercentY", 0)));
    widget->setPositionPercent(
        CCPoint(h.floatValue(options, "positionPercentX", 0), h.floatValue(options, "positionPercentY", 0)));
    widget->setSize(CCSize(h.floatValue(options, "width", 0), h.floatValue(options, "height", 0)));
    widget->setTag(h.intValue(options, "tag", 0));
    widget->setActionTag(h.intValue(options, "actiontag", 0));
    widget->setTouchEnabled(h.boolValue(options, "touchAble", false));
    widget->setName(h.stringValue(options, "name", "default"));
    widget->setPosition(CCPoint(h.floatValue(options, "x", 0), h.floatValue(options, "y", 0)));
    if (h.containsKey(options, "scaleX"))
        widget->setScaleX(h.floatValue(options, "scaleX", 0));
    if (h.containsKey(options, "scaleY"))
        widget->setScaleY(h.floatValue(options, "scaleY", 0));
    if (h.containsKey(options, "rotation"))
        widget->setRotation(h.floatValue(options, "rotation", 0));
    if (h.containsKey(options, "visible"))
        widget->setVisible(h.boolValue(options, "visible", false));
    widget->setZOrder(h.intValue(options, "ZOrder", 0));
    // The layout parameter is applied last, after the widget's size and position are set.
    applyLayoutParameter(widget, h.memberObject(options, "layoutParameter"));
}

void WidgetPropertiesReader0300::applyLayoutParameter(UIWidget* widget, const Options& parameter)
{
    const auto& h = json();
    UILayoutParameter* result = nullptr;
    // Only linear and relative parameters are built; any other type returns without touching the
    // widget's layout parameter.
    switch (h.intValue(parameter, "type", 0)) {
    case LAYOUT_PARAMETER_LINEAR: {
        UILinearLayoutParameter* linear = UILinearLayoutParameter::create();
        linear->setGravity(h.intValue(parameter, "gravity", 0));
        result = linear;
        break;
    }
    case LAYOUT_PARAMETER_RELATIVE: {
        UIRelativeLayoutParameter* relative = UIRelativeLayoutParameter::create();
        relative->setRelativeName(h.stringValue(parameter, "relativeName", nullptr));
        relative->setRelativeToWidgetName(h.stringValue(parameter, "relativeToName", nullptr));
        relative->setAlign(h.intValue(parameter, "align", 0));
        result = relative;
        break;
    }
    default:
        return;
    }
    // The margin is read in the order left, top, right, down and is shared by both parameter
    // kinds.
    result->setMargin(UIWidgetMargin(h.floatValue(parameter, "marginLeft", 0), h.floatValue(parameter, "marginTop", 0),
                                     h.floatValue(parameter, "marginRight", 0),
                                     h.floatValue(parameter, "marginDown", 0)));
    widget->setLayoutParameter(result);
}

void WidgetPropertiesReader0300::applyColorProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    // Opacity changes only when present, while colour is always set, with each channel 255 if its
    // key is missing.
    if (h.containsKey(options, "opacity"))
        widget->setOpacity(low8(h.intValue(options, "opacity", 0)));
    widget->setColor(presentColour(options, "colorR", "colorG", "colorB"));
    // The default anchor depends on widget type: 0.5 on both axes for WidgetTypeWidget and 0 for
    // every other type. Each axis falls back separately.
    const float defaultAnchor = widget->getWidgetType() == WidgetTypeWidget ? 0.5f : 0.0f;
    auto anchor = [&](const char* key) {
        return h.containsKey(options, key) ? h.floatValue(options, key, 0) : defaultAnchor;
    };
    widget->setAnchorPoint(CCPoint(anchor("anchorPointX"), anchor("anchorPointY")));
    // Flip flags are always set, and false is used when they are missing.
    widget->setFlipX(h.boolValue(options, "flipX", false));
    widget->setFlipY(h.boolValue(options, "flipY", false));
}

// ---------------------------------------------------------------- containers

void WidgetPropertiesReader0300::applyPanelProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* panel = static_cast<UILayout*>(widget);
    // Scroll views come through here from applyScrollViewProperties, and for them the clipping
    // flag is not taken from the document.
    const bool scrolling = dynamic_cast<UIScrollView*>(widget) != nullptr;
    if (!scrolling)
        panel->setClippingEnable(h.boolValue(options, "clipAble", false));
    const bool scale9 = h.boolValue(options, "backGroundScale9Enable", false);
    panel->setBackGroundImageScale9Enabled(scale9);
    // Unlike presentColour, a missing background channel here reads as 0.
    auto colour = [&](const char* r, const char* g, const char* b) {
        return ccc3(low8(h.intValue(options, r, 0)), low8(h.intValue(options, g, 0)), low8(h.intValue(options, b, 0)));
    };
    const ccColor3B solid = colour("bgColorR", "bgColorG", "bgColorB");
    const ccColor3B start = colour("bgStartColorR", "bgStartColorG", "bgStartColorB");
    const ccColor3B end = colour("bgEndColorR", "bgEndColorG", "bgEndColorB");
    panel->setBackGroundColorVector(CCPoint(h.floatValue(options, "vectorX", 0), h.floatValue(options, "vectorY", 0)));
    const int opacity = h.intValue(options, "bgColorOpacity", 0);
    // The colour type is set first. Both the gradient and the solid colour are then stored
    // whatever the type is, and the type decides which one is used.
    panel->setBackGroundColorType(h.intValue(options, "colorType", 0));
    panel->setBackGroundColor(start, end);
    panel->setBackGroundColor(solid);
    panel->setBackGroundColorOpacity(opacity);
    loadImage(options, "backGroundImageData",
              [panel](const char* name, int type) { panel->setBackGroundImage(name, type); });
    // Cap insets are set only for a nine-slice background, after its image is loaded.
    if (scale9)
        panel->setBackGroundImageCapInsets(capInsets(options));
    panel->setLayoutType(h.intValue(options, "layoutType", 0));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyScrollViewProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    // Runs the panel steps first, which include the common and colour properties, and then the
    // scroll-specific ones.
    applyPanelProperties(widget, options);
    auto* scrollView = static_cast<UIScrollView*>(widget);
    scrollView->setInnerContainerSize(
        CCSize(h.floatValue(options, "innerWidth", 0), h.floatValue(options, "innerHeight", 0)));
    // Truncated to an int; a number no int holds is refused and the direction left as it is.
    const float direction = h.floatValue(options, "direction", 0);
    // A bare cast from a float outside int's range would be undefined behaviour. Inside the range
    // the value is truncated toward zero, so 1.9 becomes 1 and -0.5 becomes 0. NaN fails both
    // comparisons and is refused.
    if (direction >= -2147483648.0f && direction < 2147483648.0f)
        scrollView->setDirection(static_cast<int>(direction));
    else
        CCLogError("layout: scroll view direction %g refused", double(direction));
    scrollView->setBounceEnabled(h.boolValue(options, "bounceEnable", false));
    applyColorProperties(widget, options);
}

// ---------------------------------------------------------------- widget kinds

void WidgetPropertiesReader0300::applyButtonProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* button = static_cast<UIButton*>(widget);
    const bool scale9 = h.boolValue(options, "scale9Enable", false);
    // Nine-slice mode is set before the three textures load, and the insets and the nine-slice
    // size are set after them.
    button->setScale9Enabled(scale9);
    loadImage(options, "normalData", [button](const char* n, int t) { button->loadTextureNormal(n, t); });
    loadImage(options, "pressedData", [button](const char* n, int t) { button->loadTexturePressed(n, t); });
    loadImage(options, "disabledData", [button](const char* n, int t) { button->loadTextureDisabled(n, t); });
    if (scale9) {
        button->setCapInsets(capInsets(options));
        // The size replaces the one set by the common properties only when both nine-slice
        // dimensions are present.
        if (hasBoth(options, "scale9Width", "scale9Height"))
            button->setSize(CCSize(h.floatValue(options, "scale9Width", 0), h.floatValue(options, "scale9Height", 0)));
    }
    // A title colour channel with no key becomes 255.
    button->setTitleColor(presentColour(options, "textColorR", "textColorG", "textColorB"));
    if (h.containsKey(options, "fontSize"))
        button->setTitleFontSize(static_cast<float>(h.intValue(options, "fontSize", 0)));
    if (const char* font = presentText(options, "fontName"))
        button->setTitleFontName(font);
    // The title is set only when "text" holds a string.
    if (const char* text = h.stringValue(options, "text", nullptr))
        button->setTitleText(text);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyCheckBoxProperties(UIWidget* widget, const Options& options)
{
    applyCommonProperties(widget, options);
    auto* box = static_cast<UICheckBox*>(widget);
    // The five states load in turn. A state whose reference does not resolve gets a null name or
    // no call at all, depending on its resource type.
    loadImage(options, "backGroundBoxData", [box](const char* n, int t) { box->loadTextureBackGround(n, t); });
    loadImage(options, "backGroundBoxSelectedData",
              [box](const char* n, int t) { box->loadTextureBackGroundSelected(n, t); });
    loadImage(options, "frontCrossData", [box](const char* n, int t) { box->loadTextureFrontCross(n, t); });
    loadImage(options, "backGroundBoxDisabledData",
              [box](const char* n, int t) { box->loadTextureBackGroundDisabled(n, t); });
    loadImage(options, "frontCrossDisabledData",
              [box](const char* n, int t) { box->loadTextureFrontCrossDisabled(n, t); });
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyImageViewProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* image = static_cast<UIImageView*>(widget);
    loadImage(options, "fileNameData", [image](const char* n, int t) { image->loadTexture(n, t); });
    // A missing "scale9Enable" key forces nine-slice off rather than keeping the widget's current
    // mode.
    if (!h.containsKey(options, "scale9Enable")) {
        image->setScale9Enabled(false);
    } else {
        const bool scale9 = h.boolValue(options, "scale9Enable", false);
        image->setScale9Enabled(scale9);
        if (scale9) {
            // Here the nine-slice size is set before the cap insets, after the texture has loaded.
            if (hasBoth(options, "scale9Width", "scale9Height"))
                image->setSize(
                    CCSize(h.floatValue(options, "scale9Width", 0), h.floatValue(options, "scale9Height", 0)));
            image->setCapInsets(capInsets(options));
        }
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLabelProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* label = static_cast<UILabel*>(widget);
    // Touch scaling is always set and is off when the key is missing. The later settings apply
    // only when their keys exist.
    label->setTouchScaleChangeEnabled(h.boolValue(options, "touchScaleEnable", false));
    if (h.containsKey(options, "fontSize"))
        label->setFontSize(h.intValue(options, "fontSize", 0));
    if (const char* font = presentText(options, "fontName"))
        label->setFontName(font);
    // The text area is sized only when both dimensions are given.
    if (hasBoth(options, "areaWidth", "areaHeight"))
        label->setTextAreaSize(CCSize(h.floatValue(options, "areaWidth", 0), h.floatValue(options, "areaHeight", 0)));
    if (h.containsKey(options, "hAlignment"))
        label->setTextHorizontalAlignment(h.intValue(options, "hAlignment", 0));
    if (h.containsKey(options, "vAlignment"))
        label->setTextVerticalAlignment(h.intValue(options, "vAlignment", 0));
    if (const char* text = h.stringValue(options, "text", nullptr))
        label->setText(text);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLabelAtlasProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    const Options& reference = h.memberObject(options, "charMapFileData");
    // The atlas is set up only when all five keys are present, the char map is a local file and
    // its path resolves. Otherwise setProperty is never called and the atlas keeps its defaults.
    const bool complete = h.containsKey(options, "stringValue") && h.containsKey(options, "charMapFile") &&
                          h.containsKey(options, "itemWidth") && h.containsKey(options, "itemHeight") &&
                          h.containsKey(options, "startCharMap");
    std::string path;
    if (complete && h.intValue(reference, "resourceType", 0) == UI_TEX_TYPE_LOCAL && filePath(reference, path)) {
        static_cast<UILabelAtlas*>(widget)->setProperty(
            h.stringValue(options, "stringValue", nullptr), path.c_str(), h.intValue(options, "itemWidth", 0),
            h.intValue(options, "itemHeight", 0), h.stringValue(options, "startCharMap", nullptr));
    }
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLabelBMFontProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* label = static_cast<UILabelBMFont*>(widget);
    const Options& reference = h.memberObject(options, "fileNameData");
    std::string path;
    // Only local font files are used; a plist reference or a failed path leaves the font unset.
    if (h.intValue(reference, "resourceType", 0) == UI_TEX_TYPE_LOCAL && filePath(reference, path))
        label->setFntFile(path.c_str());
    if (const char* text = h.stringValue(options, "text", nullptr))
        label->setText(text);
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyLoadingBarProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* bar = static_cast<UILoadingBar*>(widget);
    loadImage(options, "textureData", [bar](const char* n, int t) { bar->loadTexture(n, t); });
    // Nine-slice mode is set after the texture loads. When it is on, the size is set again from
    // "width" and "height" after the cap insets.
    const bool scale9 = h.boolValue(options, "scale9Enable", false);
    bar->setScale9Enabled(scale9);
    if (scale9) {
        bar->setCapInsets(capInsets(options));
        bar->setSize(CCSize(h.floatValue(options, "width", 0), h.floatValue(options, "height", 0)));
    }
    // Direction and percent are always set, and each is 0 when its key is missing.
    bar->setDirection(h.intValue(options, "direction", 0));
    bar->setPercent(h.intValue(options, "percent", 0));
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applySliderProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* slider = static_cast<UISlider*>(widget);
    const bool scale9 = h.boolValue(options, "barTextureScale9Enable", false);
    slider->setScale9Enabled(scale9);
    // The bar texture is loaded only when "barFileName" exists, even though its reference is read
    // from "barFileNameData".
    if (h.containsKey(options, "barFileName")) {
        loadImage(options, "barFileNameData", [slider](const char* n, int t) { slider->loadBarTexture(n, t); });
        // The nine-slice width comes from "length", while the height is kept from the content size
        // the bar texture just produced.
        if (scale9)
            slider->setSize(CCSize(h.floatValue(options, "length", 0), slider->getContentSize().height));
    }
    loadImage(options, "ballNormalData", [slider](const char* n, int t) { slider->loadSlidBallTextureNormal(n, t); });
    loadImage(options, "ballPressedData", [slider](const char* n, int t) { slider->loadSlidBallTexturePressed(n, t); });
    loadImage(options, "ballDisabledData",
              [slider](const char* n, int t) { slider->loadSlidBallTextureDisabled(n, t); });
    // The percent is set between the ball textures and the progress-bar texture.
    slider->setPercent(h.intValue(options, "percent", 0));
    loadImage(options, "progressBarData", [slider](const char* n, int t) { slider->loadProgressBarTexture(n, t); });
    applyColorProperties(widget, options);
}

void WidgetPropertiesReader0300::applyTextFieldProperties(UIWidget* widget, const Options& options)
{
    const auto& h = json();
    applyCommonProperties(widget, options);
    auto* field = static_cast<UITextField*>(widget);
    // The placeholder, font and touch size are changed only when their keys exist.
    if (const char* placeHolder = presentText(options, "placeHolder"))
        field->setPlaceHolder(placeHolder);
    field->setText(h.stringValue(options, "text", nullptr));
    if (h.containsKey(options, "fontSize"))
        field->setFontSize(h.intValue(options, "fontSize", 0));
    if (const char* font = presentText(options, "fontName"))
        field->setFontName(font);
    if (hasBoth(options, "touchSizeWidth", "touchSizeHeight"))
        field->setTouchSize(
            CCSize(h.floatValue(options, "touchSizeWidth", 0), h.floatValue(options, "touchSizeHeight", 0)));
    // "maxLength" is read only when limiting is on, so a length given with the flag off is
    // ignored.
    const bool limited = h.boolValue(options, "maxLengthEnable", false);
    field->setMaxLengthEnabled(limited);
    if (limited)
        field->setMaxLength(h.intValue(options, "maxLength", 0));
    const bool password = h.boolValue(options, "passwordEnable", false);
    field->setPasswordEnabled(password);
    // The style text is changed only when password mode is on and the key is present; otherwise
    // the field keeps its own style.
    if (password) {
        if (const char* style = presentText(options, "passwordStyleText"))
            field->setPasswordStyleText(style);
    }
    applyColorProperties(widget, options);
}

} // namespace extension
} // namespace engine
