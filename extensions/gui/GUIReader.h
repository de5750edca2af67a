// Reads UI layout files: JSON documents describing a widget tree with its properties and the
// sprite sheets it uses. Each file is parsed once and kept; every read builds a new tree.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {
class CCDictionary;

namespace extension {
class UIWidget;
class WidgetPropertiesReader0300;

class GUIReader : public CCObject {
public:
    ~GUIReader() override;
    static GUIReader* shareReader();
    // Gives up the shared reader; the next shareReader makes a new one.
    static void purgeGUIReader();
    void prepareToPurge() {}

    // The root widget (autoreleased), or null when the file cannot be read or gives no widget.
    UIWidget* widgetFromJsonFile(const char* fileName);
    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for texts shorter than 7 characters.
    int getVersionInteger(const char* text) const;
    void storeFileDesignSize(const char*, const CCSize&) {}
    CCSize getFileDesignSize(const char*) const { return CCSize(0, 0); }

private:
    GUIReader();
    // Parses the file's bytes into its cache entry and loads its sprite sheets.
    void parseDocument(const char* fileName, const unsigned char* bytes, unsigned long size,
                       std::unique_ptr<rapidjson::Document>& entry);

    std::string m_fileDirectory;
    CCDictionary* m_fileDesignSizes = nullptr;
    std::unique_ptr<WidgetPropertiesReader0300> m_propertiesReader;
    std::map<std::string, std::unique_ptr<rapidjson::Document>> m_documentCache;
};

}  // namespace extension
}  // namespace engine
