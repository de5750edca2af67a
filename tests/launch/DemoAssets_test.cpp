// The shipped demo's assets: every file its scripts name is in the resources folder in the
// format its name says, and loads in the client without a load failure in the log. A broken
// asset (a description overwritten by an image, a shrunk font page) fails here, not on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/launch/DemoClient.h"

namespace {

const std::string kResources = KIT_SETTINGS_DIR;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The quoted file names in the demo's scripts ("images/sheet.plist", "star.png", ...). A name
// joined to a folder chosen at run time (`storage .. "update/banner.png"`, from the update
// package) is not a shipped asset.
std::set<std::string> namedFiles()
{
    const std::regex quoted("\"([A-Za-z0-9_./-]+\\.(png|fnt|plist|tmx|json|xml|wav))\"");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kResources + "/lua")) {
        if (entry.path().extension() != ".lua")
            continue;
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), quoted); it != std::sregex_iterator(); ++it) {
            const std::string before = text.substr(0, it->position());
            const size_t last = before.find_last_not_of(" ");
            if (last == std::string::npos || last < 1 || before.compare(last - 1, 2, "..") != 0)
                names.insert((*it)[1]);
        }
    }
    return names;
}

// Sheets' frames are named without a folder; so are the controls' images in extensions/.
bool isFrameOrControlImage(const std::string& name)
{
    for (const char* sheet : {"images/sheet.plist", "ui/widgets.plist", "armature/hero.plist"})
        if (readFile(kResources + "/" + sheet).find("<key>" + name + "</key>") != std::string::npos)
            return true;
    return std::filesystem::exists(kResources + "/extensions/" + name);
}

uint32_t bigEndian(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The font's page is the size its description gives.
void expectFontPageMatches(const std::string& path)
{
    const std::string text = readFile(path);
    std::smatch size, page;
    ASSERT_TRUE(std::regex_search(text, size, std::regex("scaleW=(\\d+) scaleH=(\\d+)"))) << path;
    ASSERT_TRUE(std::regex_search(text, page, std::regex("file=\"([^\"]+)\""))) << path;
    const std::string image = readFile(std::filesystem::path(path).parent_path() / page[1].str());
    ASSERT_GE(image.size(), 24u) << page[1];
    EXPECT_EQ(bigEndian(image, 16), static_cast<uint32_t>(std::stoi(size[1]))) << page[1];
    EXPECT_EQ(bigEndian(image, 20), static_cast<uint32_t>(std::stoi(size[2]))) << page[1];
}

TEST(DemoAssets, EveryFileTheScriptsNameHasTheFormatItsNameSays)
{
    const struct
    {
        const char* extension;
        const char* start;
    } formats[] = {{".png", "\x89PNG\r\n\x1a\n"},
                   {".fnt", "info "},
                   {".plist", "<?xml"},
                   {".tmx", "<?xml"},
                   {".xml", "<?xml"},
                   {".json", "{"},
                   {".wav", "RIFF"}};
    const std::set<std::string> names = namedFiles();
    EXPECT_GT(names.size(), 20u);
    for (const std::string& name : names) {
        if (name.find('/') == std::string::npos) {
            EXPECT_TRUE(isFrameOrControlImage(name)) << name;
            continue;
        }
        const std::string path = kResources + "/" + name;
        const std::string bytes = readFile(path);
        for (const auto& format : formats) {
            if (std::filesystem::path(name).extension() == format.extension) {
                EXPECT_EQ(bytes.rfind(format.start, 0), 0u) << name << " is not a " << format.extension << " file";
            }
        }
        if (std::filesystem::path(name).extension() == ".fnt")
            expectFontPageMatches(path);
    }
}

// Loads each named file through the engine's reader for its kind and reports the result.
std::string loaderScript(const std::set<std::string>& names)
{
    std::string script = R"(
local function load(name)
    local kind = name:match("%.(%w+)$")
    if kind == "png" then return CCTextureCache:sharedTextureCache():addImage(name) ~= nil end
    if kind == "fnt" then
        local label = CCLabelBMFont:create("SCORE", name)
        return label ~= nil and label:getContentSize().width > 0
    end
    if kind == "tmx" then return CCTMXTiledMap:create(name) ~= nil end
    if kind == "json" then return GUIReader:shareReader():widgetFromJsonFile(name) ~= nil end
    if kind == "plist" and name:match("^particles/") then return CCParticleSystemQuad:create(name) ~= nil end
    if kind == "plist" then
        CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile(name)
        return true
    end
    local file = io.open(CCFileUtils:sharedFileUtils():fullPathForFilename(name), "rb")
    return file ~= nil and #file:read(4) == 4
end
for _, name in ipairs({
)";
    for (const std::string& name : names)
        if (name.find('/') != std::string::npos)
            script += "    \"" + name + "\",\n";
    script += R"(}) do
    CCLuaLog("check: " .. name .. " " .. tostring(load(name)))
end
)";
    return script;
}

TEST(DemoAssets, EveryFileTheScriptsNameLoadsWithoutAFailure)
{
    const std::set<std::string> names = namedFiles();
    const demotest::ClientRun run = demotest::runScript("demo-assets", loaderScript(names), 2);
    demotest::expectCleanRun(run);
    for (const std::string& name : names) {
        if (name.find('/') != std::string::npos) {
            EXPECT_NE(run.output.find("check: " + name + " true"), std::string::npos) << name << "\n" << run.output;
        }
    }
    for (const char* failure : {"cannot load", "cannot be loaded", "no image name given"})
        EXPECT_EQ(run.output.find(failure), std::string::npos) << failure << "\n" << run.output;
}

} // namespace
