// Names that one resource file gives for another: joined to the naming file's folder, put in
// normal form and kept only inside the root that folder lies under.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// rfind gives npos when the path has no slash, and npos + 1 wraps to 0, so a bare name such as "x"
// comes back whole.
std::string baseName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

} // namespace

TEST(ResourceName, NormalFormReadsBackslashesAndTakesBackClimbs)
{
    // Each row pairs a raw path with its expected normal form.
    const struct
    {
        const char* path;
        const char* normal;
    } cases[] = {
        {"a/b/../c.png", "a/c.png"}, {"a\\.\\b//c.png", "a/b/c.png"},
        {"../a/../../x", "../../x"}, {"a/..", ""},
        {"/a/../../x", "/x"},        {"/", "/"},
    };
    // Backslashes count as slashes, and "." and doubled slashes drop out. A ".." cancels the step
    // before it, or is kept when nothing is left to cancel: "../a/../../x" keeps the first "..",
    // cancels "a", then keeps one more, giving "../../x". Under a leading slash, climbs above the
    // root are dropped, so "/a/../../x" gives "/x". A path that cancels out entirely, such as
    // "a/..", gives "".
    for (const auto& c : cases)
        EXPECT_EQ(ccNormalResourcePath(c.path), c.normal) << c.path;
}

TEST(ResourceName, NamesStayInsideTheRootTheirFolderLiesUnder)
{
    const std::string game = testsupport::makeTempDir("resource-name-game");
    const std::string update = testsupport::makeTempDir("resource-name-update");
    // other is never added as a search path, so folders under it lie under no root.
    const std::string other = testsupport::makeTempDir("resource-name-other");
    CCFileUtils::sharedFileUtils()->addSearchPath(update.c_str());
    CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());
    const struct
    {
        std::string folder;
        std::string name;
        std::string path; // "" for a refused name
    } cases[] = {
        // Relative folders: the result is found through the search paths.
        {"maps/", "tiles.png", "maps/tiles.png"},
        {"maps/", "../tilesets/grass.png", "tilesets/grass.png"},
        {"maps/", "..\\tilesets\\grass.png", "tilesets/grass.png"},
        {"", "a/../b.png", "b.png"},
        {"maps/", "../../x.png", ""},
        {"", "a/../../x", ""},
        {"maps/", "..\\..\\x.png", ""},
        {"maps/", "..", ""},
        {"maps/", "", ""},
        {"maps/", "/etc/passwd", ""},
        {"maps/", "\\share\\x.png", ""},
        {"", "~/x.png", ""},
        {"maps/", std::string("a.png\0../x", 10), ""},
        // Absolute folders: inside a search path, that path is the root.
        {game + "/maps/", "../tileset.png", game + "/tileset.png"},
        {game + "/maps/", "../../x.png", ""},
        {game + "/maps/", "../../" + baseName(game) + "/x.png", game + "/x.png"},
        {update + "/maps/", "../x.png", update + "/x.png"},
        {update + "/maps/", "../../" + baseName(game) + "/x.png", ""},
        // Under no root the folder is its own.
        {other + "/maps/", "tiles.png", other + "/maps/tiles.png"},
        {other + "/maps/", "../tiles.png", ""},
    };
    // An empty result means the name was refused. Going out of a root and back into the same one
    // is accepted: game/maps + "../../<game's base name>/x.png" gives game/x.png. The same name
    // from update/maps lands in a different root and is refused. The ten-byte std::string keeps
    // its "\0../x" tail, so the check sees the whole name rather than stopping at the zero.
    for (const auto& c : cases)
        EXPECT_EQ(ccContainedResourcePath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
    // These are EXPECTs, not ASSERTs, so these lines always run and the shared file utils lose the
    // temporary folders before later tests.
    CCFileUtils::sharedFileUtils()->dropSearchPath(game.c_str());
    CCFileUtils::sharedFileUtils()->dropSearchPath(update.c_str());
}

TEST(ResourceName, ARefusedNameIsLoggedOnceWithTheNameAsRead)
{
    testing::internal::CaptureStderr();
    // The explicit length 13 keeps the bytes after the zero, so the refused name reaches the log
    // in full.
    EXPECT_EQ(ccResourcePathInFolder("maps/", std::string("../../x.png\0y", 13), "TMX", "maps/m.tmx", "a file"), "");
    // An accepted name resolves to "x.png" and writes nothing, so the capture holds exactly one
    // line.
    EXPECT_EQ(ccResourcePathInFolder("maps/", "../x.png", "TMX", "maps/m.tmx", "a file"), "x.png");
    // The log names the tag, the naming file and the name as read, with its zero byte shown as the
    // two characters backslash and 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Engine: TMX: 'maps/m.tmx' names a file outside the game ('../../x.png\\0y'); ignored\n");
    // ccFolderOf keeps everything up to and including the last slash, and gives "" when there is
    // none.
    EXPECT_EQ(ccFolderOf("maps/m.tmx"), "maps/");
    EXPECT_EQ(ccFolderOf("m.tmx"), "");
}
