// Names that one resource file gives for another stay inside the naming file's folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/ccResourceName.h"

using namespace engine;

TEST(ResourceName, OnlyRelativeNamesThatCannotClimbAreContained)
{
    const struct
    {
        std::string name;
        bool contained;
    } cases[] = {
        {"tiles.png", true},
        {"sheets/a.plist", true},
        {"a..b/c.png", true},
        {"..hidden.png", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\share\\x.png", false},
        {"../x.png", false},
        {"a/../../x.png", false},
        {"a/..", false},
        {"..\\..\\x.png", false},
        {"a\\..\\..\\x.png", false},
        {std::string("a.png\0../x", 10), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ccIsContainedResourceName(c.name), c.contained) << c.name;
}

TEST(ResourceName, PathInFolderIsEmptyForARefusedName)
{
    EXPECT_EQ(ccResourcePathInFolder("maps/", "tiles.png", "test", "maps/m.tmx", "a tileset image"), "maps/tiles.png");
    EXPECT_EQ(ccResourcePathInFolder("maps/", "../../x.png", "test", "maps/m.tmx", "a tileset image"), "");
    EXPECT_EQ(ccFolderOf("maps/m.tmx"), "maps/");
    EXPECT_EQ(ccFolderOf("m.tmx"), "");
}
