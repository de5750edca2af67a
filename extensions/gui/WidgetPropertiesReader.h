// Turns the widget nodes of a parsed layout file into widgets: the class-name lookup and, per
// widget kind, the properties applied in the file format's order.
#pragma once

#include <set>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/CCObject.h"

namespace engine {
namespace extension {
class UIWidget;

// directory + name (normal form) for a file the layout file `fileName` names; false for a name
// that is no text or empty, and (with a log line) for one that would leave the game.
bool layoutFilePath(const std::string& directory, const std::string& fileName, const rapidjson::Value& name,
                    std::string& path);

class WidgetPropertiesReader : public CCObject
{
  public:
    virtual UIWidget* createWidgetFromDocument(const rapidjson::Value& document, const std::string& fileDirectory,
                                               const char* fileName) = 0;
    virtual UIWidget* buildWidget(const rapidjson::Value& node) = 0;

  protected:
    std::string m_fileDirectory;
    std::string m_fileName;
};

class WidgetPropertiesReader0300 : public WidgetPropertiesReader
{
  public:
    using Options = rapidjson::Value;

    UIWidget* createWidgetFromDocument(const rapidjson::Value& document, const std::string& fileDirectory,
                                       const char* fileName) override;
    UIWidget* buildWidget(const rapidjson::Value& node) override;
    virtual void applyCommonProperties(UIWidget* widget, const Options& options);
    virtual void applyColorProperties(UIWidget* widget, const Options& options);
    virtual void applyButtonProperties(UIWidget* widget, const Options& options);
    virtual void applyCheckBoxProperties(UIWidget* widget, const Options& options);
    virtual void applyImageViewProperties(UIWidget* widget, const Options& options);
    virtual void applyLabelProperties(UIWidget* widget, const Options& options);
    virtual void applyLabelAtlasProperties(UIWidget* widget, const Options& options);
    virtual void applyLabelBMFontProperties(UIWidget* widget, const Options& options);
    virtual void applyLoadingBarProperties(UIWidget* widget, const Options& options);
    virtual void applySliderProperties(UIWidget* widget, const Options& options);
    virtual void applyTextFieldProperties(UIWidget* widget, const Options& options);
    virtual void applyPanelProperties(UIWidget* widget, const Options& options);
    virtual void applyPageViewProperties(UIWidget*, const Options&) {}
    virtual void applyScrollViewProperties(UIWidget* widget, const Options& options);
    virtual void applyListViewProperties(UIWidget*, const Options&) {}

    // fileDirectory + the reference's "path", by the rules of layoutFilePath.
    bool filePath(const Options& reference, std::string& path) const;

  private:
    // Logs a widget node left out for its class name (empty: none), once per file and name.
    void reportUnknownKind(const std::string& className);
    void applyLayoutParameter(UIWidget* widget, const Options& options);
    // Runs the image reference `key` of options through loader(name, texType) by the image rule.
    template <class Loader> void loadImage(const Options& options, const char* key, Loader loader) const;

    // "file\nclass name" of the unknown kinds already logged.
    std::set<std::string> m_reportedKinds;
};

} // namespace extension
} // namespace engine
