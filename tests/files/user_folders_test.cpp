// The key that names a game's user folders: a bundle identifier names them only when it is
// safe as one folder name; otherwise, and without one, the game folder's own key does.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ios/UserFolders.h"

namespace {

using engine::UserFolders;

// keyFor returns the identifier when it passes isSafeIdentifier and folderKey(game) otherwise. The
// cases bound the rule: 128 characters pass and 129 fail; empty, "." and "..", any slash, an
// embedded NUL, a space and non-ASCII bytes fail. Whichever key results must itself pass the
// check.
TEST(UserFolderKey, OnlyASafeIdentifierNamesTheFolder)
{
    const std::string game = "/games/probe";
    const struct
    {
        std::string identifier;
        bool used;
    } cases[] = {{"com.example.game", true},
                 {"A_b-9.x", true},
                 {std::string(128, 'a'), true},
                 {"", false},
                 {".", false},
                 {"..", false},
                 {"../elsewhere", false},
                 {"com/example", false},
                 {"/absolute", false},
                 {std::string("com\0x", 5), false},
                 {std::string(129, 'a'), false},
                 {"with space", false},
                 {"\xc3\xa9t\xc3\xa9", false}};
    for (const auto& c : cases) {
        const std::string key = UserFolders::keyFor(c.identifier, game);
        EXPECT_EQ(key, c.used ? c.identifier : UserFolders::folderKey(game)) << c.identifier;
        EXPECT_TRUE(UserFolders::isSafeIdentifier(key)) << key;
    }
}

// A folder key starts with the folder's last name with unsafe characters replaced by '_', then
// '-': "My Game!" gives "My_Game_-". Trailing slashes and "." or ".." parts don't change it, while
// another parent folder does. Root, non-ASCII, ".." and over-long names still give safe keys.
TEST(UserFolderKey, AFolderKeyIsOneSafeNameStableForItsFolderAndDistinctForOthers)
{
    const std::string named = UserFolders::folderKey("/games/My Game!");
    EXPECT_EQ(named.compare(0, 9, "My_Game_-"), 0) << named;
    EXPECT_EQ(named, UserFolders::folderKey("/games/My Game!/"));
    EXPECT_EQ(named, UserFolders::folderKey("/games/./x/../My Game!"));
    EXPECT_NE(named, UserFolders::folderKey("/other/My Game!"));
    for (const std::string& folder : {std::string("/"), std::string("/games/\xc3\xa9t\xc3\xa9"), std::string("/.."),
                                      "/games/" + std::string(300, 'n')})
        EXPECT_TRUE(UserFolders::isSafeIdentifier(UserFolders::folderKey(folder))) << folder;
}

} // namespace
