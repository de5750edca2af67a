// Names that layout and armature files give for other files, loaded from a script: names that
// climb out of the game folder are refused (and logged) before anything outside is opened.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTextureCache.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "game/PageText.h"
#include "tests/armature/armature_support.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void copyFile(const std::string& from, const std::string& to)
{
    std::ofstream(to, std::ios::binary) << readFile(from);
}

// `text` with every `key` replaced by `value`.
std::string replaced(std::string text, const std::string& key, const std::string& value)
{
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string appResource(const std::string& name)
{
    return std::string(APP_RESOURCES) + "/" + name;
}

// A game folder on the search paths ("res", with the files its names may reach) beside a folder
// holding the same files ("outside"), which no name may reach.
class LuaConfinement : public armaturetest::ArmatureTest
{
  protected:
    // Runs the base SetUp first, since the registration below uses its Lua state L. The lambda
    // initialises a function-local static, so the extension and game modules are registered once
    // per process, while the assertion checks that stored result on every test.
    void SetUp() override
    {
        armaturetest::ArmatureTest::SetUp();
        static const bool registered = [this] {
            installGameExtensionLuaModules();
            return registerGameLuaModule(L) == 1;
        }();
        ASSERT_TRUE(registered);
        // Two folders sit side by side in a fresh temporary root. From a file in res/ui,
        // "../../outside" climbs past res into the sibling folder.
        const std::string root = testsupport::makeTempDir("confinement");
        m_resources = root + "/res";
        m_outside = root + "/outside";
        // The empty entry makes res itself, and it comes first because mkdir does not create
        // parents. Each subfolder then holds the naming files that the tests write.
        for (const char* folder : {"", "/ui", "/arm", "/sheets", "/anims", "/fonts", "/fx", "/maps"})
            mkdir((m_resources + folder).c_str(), 0700);
        mkdir(m_outside.c_str(), 0700);
        // The hero sheet is rewritten so that it names x.png, which is the image copied next to it
        // in both folders.
        const std::string sheet = replaced(readFile(armaturetest::hero("hero.plist")), "hero.png", "x.png");
        // Both folders get identical files, so a refused name would still find a real file
        // outside. Only the OpenWatch can then show that nothing there was opened.
        for (const std::string& folder : {m_resources, m_outside}) {
            copyFile(armaturetest::hero("hero.png"), folder + "/x.png");
            std::ofstream(folder + "/x.plist") << sheet;
            copyFile(appResource("fonts/pixel.png"), folder + "/pixel.png");
            copyFile(appResource("particles/ember.png"), folder + "/ember.png");
            copyFile(appResource("tilemap/tiles.png"), folder + "/tiles.png");
            // This vertex/fragment pair is reached only by the shader case, through the names
            // "fx/../tint" and "../outside/tint".
            std::ofstream(folder + "/tint.vsh") << "attribute vec4 a_position;\n"
                                                   "void main() { gl_Position = CC_MVPMatrix * a_position; }\n";
            std::ofstream(folder + "/tint.fsh") << "void main() { gl_FragColor = vec4(1.0); }\n";
        }
        // p.plist exists only outside, so the armature's display entry in the first test has
        // nothing inside the game to fall back on.
        copyFile(armaturetest::hero("hero.plist"), m_outside + "/p.plist");
        // Resource names such as 'ui/layout.json' resolve under res only while it is on the search
        // paths. TearDown drops it again.
        CCFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    }
    void TearDown() override
    {
        // Teardown clears the lookup dictionary the last test loads, drops the search path, then
        // purges the frame and texture caches. This keeps frames and textures loaded from this
        // test's res out of the next test. The base TearDown runs last, mirroring SetUp.
        CCFileUtils::sharedFileUtils()->setLookupDictionary(nullptr);
        CCFileUtils::sharedFileUtils()->dropSearchPath(m_resources.c_str());
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        CCTextureCache::sharedTextureCache()->removeAllTextures();
        armaturetest::ArmatureTest::TearDown();
    }
    // Names are relative to res, so write("ui/layout.json", …) lands where the script's
    // 'ui/layout.json' resolves.
    void write(const std::string& name, const std::string& content)
    {
        std::ofstream(m_resources + "/" + name, std::ios::binary) << content;
    }

    std::string m_resources;
    std::string m_outside;
};

TEST_F(LuaConfinement, LayoutAndArmatureFilesOpenNothingOutsideTheResourceFolder)
{
    // From ui/layout.json, both the sheet in "textures" and the image path climb two levels and
    // reach the outside folder.
    write("ui/layout.json",
          R"({"textures": ["../../outside/x.plist"], "designWidth": 10, "designHeight": 10,
              "widgetTree": {"classname": "ImageView", "options": {"name": "image",
                "fileNameData": {"resourceType": 0, "path": "../../outside/x.png"}}}})");
    // The armature refers to the outside folder twice: once by its config file path and once by a
    // display's plist. That display has displayType 2, so the plist is read while the armature is
    // built.
    write("arm/a.json",
          R"({"config_file_path": ["../../outside/x.png"],
              "armature_data": [{"name": "a", "bone_data": [{"name": "b",
                "display_data": [{"displayType": 2, "plist": "../../outside/p.plist"}]}]}],
              "animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 2, "mov_bone_data":
                [{"name": "b", "frame_data": [{"dr": 2, "dI": 0}]}]}]}]})");
    // The watch starts after SetUp has filled the outside folder. Only files opened during the
    // loads below are reported.
    const testsupport::OpenWatch watch(m_outside);
    ASSERT_TRUE(watch.valid());
    // stderr is captured only around the script, so the log holds just the lines that the loads
    // write.
    testing::internal::CaptureStderr();
    const std::string failure =
        run("widget = GUIReader:shareReader():widgetFromJsonFile('ui/layout.json')\n"
            "CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('arm/a.json')\n"
            "armature = CCArmature:create('a')");
    const std::string log = testing::internal::GetCapturedStderr();
    // An empty failure means the script ran to its end: refusing a name does not make the load
    // raise.
    ASSERT_EQ(failure, "");
    // The widget and the armature are still built, with the refused files simply left out.
    EXPECT_EQ(eval("widget:getName() .. ' ' .. tolua.type(armature)"), "image CCArmature");
    EXPECT_EQ(watch.opened(), "");
    // Each of the four refused names must be logged, quoted exactly as the file gave it.
    for (const char* refused : {"layout file: 'ui/layout.json' names a file outside the game ('../../outside/x.plist')",
                                "layout file: 'ui/layout.json' names a file outside the game ('../../outside/x.png')",
                                "Armature: 'arm/a.json' names a file outside the game ('../../outside/x.png')",
                                "Armature: 'arm/a.json' names a file outside the game ('../../outside/p.plist')"})
        EXPECT_NE(log.find(refused), std::string::npos) << refused << "\n" << log;
}

} // namespace

// Every reader of names that files give for other files, driven from a script: a name that climbs
// with ".." but stays in the game loads; one that climbs out is refused with one log line and
// nothing outside is opened. In the templates @NAME@ stands for the name, @FILE@ for the naming
// file's resource name and @FULL@ for its full path.
TEST_F(LuaConfinement, EveryReaderLoadsNamesInsideTheGameAndRefusesNamesOutside)
{
    const struct
    {
        // Label shown by SCOPED_TRACE to tell which case failed.
        const char* reader;
        const char* file; // where the template is written, without ".in"/".out" before its extension
        // The template, in which @NAME@ stands for the name under test.
        std::string content;
        // A name that climbs with ".." but resolves inside res. For example, "../x.png" from
        // sheets/ reaches res/x.png.
        const char* inside;
        // A name that resolves into the outside folder.
        const char* outside;
        // The script that makes the reader read the file.
        const char* load;
        const char* loaded; // a Lua expression, "true" after the inside name loaded
        // The log line expected exactly once for the outside name and never for the inside one.
        const char* refusal;
    } cases[] = {
        {"sprite sheet", "sheets/s.plist", replaced(readFile(armaturetest::hero("hero.plist")), "hero.png", "@NAME@"),
         "../x.png", "../../outside/x.png",
         "CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile('@FILE@')",
         "CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('body.png') ~= nil",
         "SpriteFrameCache: '@FILE@' names a texture outside the game ('@NAME@'); ignored"},
        {"animations", "anims/a.plist",
         "<plist><dict><key>animations</key><dict><key>walk</key><dict><key>delayPerUnit</key><real>0.1</real>"
         "<key>frames</key><array><dict><key>spriteframe</key><string>body.png</string><key>delayUnits</key>"
         "<real>1</real></dict></array></dict></dict><key>properties</key><dict><key>format</key><integer>2"
         "</integer><key>spritesheets</key><array><string>@NAME@</string></array></dict></dict></plist>",
         "anims/../x.plist", "../outside/x.plist",
         "CCAnimationCache:sharedAnimationCache():addAnimationsWithFile('@FILE@')",
         "CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('body.png') ~= nil",
         "AnimationCache: 'animation dictionary' names a sprite sheet outside the game ('@NAME@'); ignored"},
        {"bitmap font", "fonts/f.fnt", replaced(readFile(appResource("fonts/pixel.fnt")), "pixel.png", "@NAME@"),
         "../pixel.png", "../../outside/pixel.png", "label = CCLabelBMFont:create('AB', '@FILE@')",
         "label:getTexture() ~= nil", "Bitmap font: '@FILE@' names a page image outside the game ('@NAME@'); ignored"},
        {"char-map label", "fonts/c.plist",
         "<plist><dict><key>textureFilename</key><string>@NAME@</string><key>itemWidth</key><integer>24"
         "</integer><key>itemHeight</key><integer>32</integer><key>firstChar</key><integer>48</integer>"
         "</dict></plist>",
         "../pixel.png", "../../outside/pixel.png", "label = CCLabelAtlas:create('12', '@FILE@')", "label ~= nil",
         "Char-map label: '@FULL@' names a texture outside the game ('@NAME@'); ignored"},
        // A particle description's texture moves into the description's folder; written elsewhere
        // with backslashes, its name may still climb.
        {"particles", "fx/p.plist", replaced(readFile(appResource("particles/ember.plist")), "ember.png", "@NAME@"),
         "..\\ember.png", "..\\..\\outside\\ember.png", "fx = CCParticleSystemQuad:create('@FILE@')",
         "fx:getTexture() ~= nil", "ParticleSystem: '@FULL@' names a texture outside the game ('@NAME@'); ignored"},
        {"layout", "ui/l.json",
         R"({"designWidth": 64, "designHeight": 32, "widgetTree": {"classname": "ImageView", "options":
             {"name": "image", "fileNameData": {"resourceType": 0, "path": "@NAME@"}}}})",
         "../x.png", "../../outside/x.png", "widget = GUIReader:shareReader():widgetFromJsonFile('@FILE@')",
         "widget:getContentSize().width == 64",
         "layout file: '@FILE@' names a file outside the game ('@NAME@'); ignored"},
        {"armature", "arm/a.json",
         R"({"config_file_path": ["@NAME@"], "armature_data": [{"name": "a", "bone_data": [{"name": "b"}]}]})",
         "../x.png", "../../outside/x.png",
         "CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('@FILE@')",
         "CCSpriteFrameCache:sharedSpriteFrameCache():spriteFrameByName('body.png') ~= nil",
         "Armature: '@FILE@' names a file outside the game ('@NAME@'); ignored"},
        {"tile map", "maps/m.tmx", replaced(readFile(appResource("tilemap/meadow.tmx")), "tiles.png", "@NAME@"),
         "../tiles.png", "../../outside/tiles.png", "map = CCTMXTiledMap:create('@FILE@')", "map ~= nil",
         "TMX: '@FULL@' names a file outside the game ('@NAME@'); ignored"},
        // A shader is named by the script itself, relative to the search paths.
        {"shader", "", "", "fx/../tint", "../outside/tint", "program = GFShaderManager:addShaderProgram('@NAME@')",
         "program ~= nil", "GFShaderManager: refused shader name '@NAME@'"},
    };
    const testsupport::OpenWatch watch(m_outside);
    ASSERT_TRUE(watch.valid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reader);
        // The purge runs once per reader, before the outside run. Frames found by `loaded` after
        // the inside run therefore come from this reader's inside load.
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
        for (const bool inside : {false, true}) {
            const std::string name = inside ? c.inside : c.outside;
            std::string file = c.file;
            // The shader case has no file. Its name goes straight into the script.
            if (!file.empty()) {
                // The suffix goes before the last dot. For example, "sheets/s.plist" becomes
                // "sheets/s.out.plist" and then "sheets/s.in.plist", so the two runs read
                // different files.
                file.insert(file.rfind('.'), inside ? ".in" : ".out");
                write(file, replaced(c.content, "@NAME@", name));
            }
            // The placeholders are filled in a fixed order: @NAME@, then @FULL@, then @FILE@. For
            // the bitmap font's outside run, the load becomes "label =
            // CCLabelBMFont:create('fonts/f.out.fnt')". For the shader, @FULL@ would become
            // m_resources + "/".
            const auto filled = [&](const std::string& text) {
                return replaced(replaced(replaced(text, "@NAME@", name), "@FULL@", m_resources + "/" + file), "@FILE@",
                                file);
            };
            testing::internal::CaptureStderr();
            const std::string failure = run(filled(c.load));
            const std::string log = testing::internal::GetCapturedStderr();
            // Neither run may raise, whether its name is loaded or refused.
            EXPECT_EQ(failure, "");
            if (inside) {
                // Only the inside name has to load. The outside run is judged by its log line
                // alone.
                EXPECT_EQ(eval(c.loaded), "true") << log;
            }
            // A name that climbs but stays inside must not be logged, and one that leaves must be
            // logged exactly once.
            EXPECT_EQ(testsupport::countOf(log, filled(c.refusal)), inside ? 0u : 1u) << filled(c.refusal) << "\n"
                                                                                      << log;
        }
    }
    // The watch is checked only once, after every reader has run both names.
    EXPECT_EQ(watch.opened(), "");
}

// Page text may come from a server: an image tag's name goes through the same rule.
TEST_F(LuaConfinement, PageTextImageTagsStayInsideTheGame)
{
    // The width of the one image the script's `text` shows (0 when it shows none).
    const auto imageWidth = [this] {
        // The global is read back as a PageText. It is null when `text` is absent or not of that
        // type.
        const PageText* text = luatest::global<PageText>(L, "text");
        // The result is -1 unless `text` holds exactly one element. The check for 0 below
        // therefore needs one element of zero width, not an empty text.
        return text && text->getElements().size() == 1 ? text->getElements()[0].size.width : -1.f;
    };
    const testsupport::OpenWatch watch(m_outside);
    ASSERT_TRUE(watch.valid());
    // "ui/../x.png" climbs and comes back into res. The width of 64 is that of the copied hero
    // image.
    ASSERT_EQ(run("text = PageText:create(); text:parse('[i ui/../x.png]')"), "");
    EXPECT_EQ(imageWidth(), 64.f);
    // Both a relative climb and an absolute path into the outside folder must be refused.
    for (const std::string& name : {std::string("../outside/x.png"), m_outside + "/x.png"}) {
        testing::internal::CaptureStderr();
        // The name is spliced between single quotes inside the Lua string, so it must contain no
        // quote.
        ASSERT_EQ(run("text = PageText:create(); text:parse('[i " + name + "]')"), "");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(imageWidth(), 0.f) << name;
        EXPECT_EQ(testsupport::countOf(log, "PageText: 'page text' names an image outside the game ('" + name +
                                                "'); ignored"),
                  1u)
            << log;
    }
    EXPECT_EQ(watch.opened(), "");
}

// The file-name lookup dictionary may come with an update: the names it gives go through the
// same rule, and an entry naming a file outside the game is ignored.
TEST_F(LuaConfinement, LookupDictionaryNamesStayInsideTheGame)
{
    // There are three entries: one that climbs but stays inside, one that climbs out, and one
    // absolute path into the outside folder.
    write("lookup.plist", "<plist><dict><key>metadata</key><dict><key>version</key><integer>1</integer></dict>"
                          "<key>filenames</key><dict><key>inside.png</key><string>ui/../x.png</string>"
                          "<key>climbs.png</key><string>../outside/x.png</string>"
                          "<key>absolute.png</key><string>" +
                              m_outside + "/x.png</string></dict></dict></plist>");
    const testsupport::OpenWatch watch(m_outside);
    ASSERT_TRUE(watch.valid());
    testing::internal::CaptureStderr();
    ASSERT_EQ(run("CCFileUtils:sharedFileUtils():loadFilenameLookupDictionaryFromFile('lookup.plist')"), "");
    const std::string log = testing::internal::GetCapturedStderr();
    // "inside.png" maps to ui/../x.png, which resolves to res/x.png, so the sprite gets the copied
    // image's width.
    EXPECT_EQ(eval("CCSprite:create('inside.png'):getContentSize().width"), "64");
    const struct
    {
        const char* key;
        std::string mapped;
    } refused[] = {{"climbs.png", "../outside/x.png"}, {"absolute.png", m_outside + "/x.png"}};
    for (const auto& r : refused) {
        // A refused entry is not mapped to anything loadable, so creating a sprite by its key
        // yields nil.
        EXPECT_EQ(eval(std::string("CCSprite:create('") + r.key + "') == nil"), "true") << r.key;
        // The message quotes both the key and the mapped name as the dictionary gave them.
        EXPECT_EQ(testsupport::countOf(log, std::string("File lookup dictionary: '") + r.key +
                                                "' names a file outside the game ('" + r.mapped + "'); ignored"),
                  1u)
            << log;
    }
    // This holds even though two of the dictionary's names point at real files outside.
    EXPECT_EQ(watch.opened(), "");
}
