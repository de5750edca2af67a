// The font of a label's font name (see ccLabelFonts.h).
#include "engine/render/ccLabelFonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// 'fonts/Marker.ttf' asks for 'Marker'.
std::string reducedName(const std::string& fontName)
{
    std::string name = fontName;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

bool isFontFile(const fs::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

// The font files below a folder, in name order; none when it cannot be read.
std::vector<std::string> fontFilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isFontFile(it->path()))
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The game's font files, found again after the game folder or the search paths changed: the
// search paths first, in their order, then the game folder, as names are resolved.
void knowGameFonts()
{
    static std::mutex lock;
    static bool known = false;
    static unsigned knownChanges = 0;
    std::lock_guard<std::mutex> guard(lock);
    CCFileUtils* files = CCFileUtils::sharedFileUtils(); // made first: making it sets its search paths
    const unsigned changes = CCFileUtils::resourceRootChanges();
    if (known && changes == knownChanges)
        return;
    known = true;
    knownChanges = changes;
    host::TextFont::forgetGameFontFiles();
    std::vector<std::string> roots = *files->resourceRoots();
    std::rotate(roots.begin(), roots.begin() + 1, roots.end());
    std::set<fs::path> added;
    for (const std::string& root : roots) {
        for (const std::string& file : fontFilesBelow(root)) {
            std::error_code error;
            if (!added.insert(fs::weakly_canonical(file, error)).second)
                continue;
            if (!host::TextFont::addGameFontFile(file))
                CCLogError("Font: %s is no font file that can be read; left out", file.c_str());
        }
    }
}

} // namespace

std::unique_ptr<host::TextFont> ccOpenLabelFont(const char* fontName, int pixelSize)
{
    const std::string given = fontName ? fontName : "";
    const std::string name = reducedName(given);
    if (!name.empty()) {
        knowGameFonts();
        if (std::unique_ptr<host::TextFont> font = host::TextFont::open(name, pixelSize))
            return font;
    }
    std::unique_ptr<host::TextFont> font = host::TextFont::open("", pixelSize);
    if (font && !name.empty()) {
        const std::string face = font->familyName();
        if (name == given)
            CCLogError("Font: no font named '%s'; the text is drawn in %s", name.c_str(), face.c_str());
        else
            CCLogError("Font: no font named '%s' (font name '%s'); the text is drawn in %s", name.c_str(),
                       given.c_str(), face.c_str());
    }
    return font;
}

} // namespace engine
