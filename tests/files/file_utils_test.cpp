// Search paths, resolution directories, the full-path cache and the file-name lookup.
#include "tests/files/FilesTestSupport.h"

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"
#include "engine/platform/ios/CCFileUtilsIOS.h"

#include <atomic>
#include <thread>

using namespace engine;
using filestest::FilesTest;
using Strings = std::vector<std::string>;

namespace {

// Records every candidate asked for and finds none.
class RecordingFileUtils : public CCFileUtilsIOS {
public:
    // directory already holds the search path, the file's own folder and the resolution folder;
    // returning empty means not found, so every candidate is asked.
    std::string existingPathInDirectory(const std::string& directory, const std::string& filename) override
    {
        asked.push_back(directory + filename);
        return std::string();
    }
    Strings asked;
};

}  // namespace

// Each non-empty path gains a trailing slash, duplicates are kept and "" is appended when absent,
// so an empty list becomes {""}; addSearchPath appends after that "", and dropSearchPath of an
// absent name changes nothing.
TEST_F(FilesTest, SearchPathsAreNormalised)
{
    struct Case {
        Strings given;
        Strings expected;
    } cases[] = {
        {{"res"}, {"res/", ""}},
        {{""}, {""}},
        {{"/abs/dir"}, {"/abs/dir/", ""}},
        {{"a/", "b", "a"}, {"a/", "b/", "a/", ""}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        fu->replaceSearchPaths(c.given);
        EXPECT_EQ(fu->searchPaths(), c.expected);
    }
    fu->replaceSearchPaths({"res"});
    fu->addSearchPath("extra");
    EXPECT_EQ(fu->searchPaths(), (Strings{"res/", "", "extra/"}));
    fu->dropSearchPath("missing");
    EXPECT_EQ(fu->searchPaths(), (Strings{"res/", "", "extra/"}));
    fu->dropSearchPath("res");
    EXPECT_EQ(fu->searchPaths(), (Strings{"", "extra/"}));
}

// Non-empty entries gain a slash and "" is appended when absent, but addSearchResolutionsOrder
// adds "sd" as given, without a slash.
TEST_F(FilesTest, ResolutionDirectoriesGetTrailingSlash)
{
    struct Case {
        Strings given;
        Strings expected;
    } cases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"", "hd"}, {"", "hd/"}},
        {{"hd/", "sd"}, {"hd/", "sd/", ""}},
    };
    for (const Case& c : cases) {
        fu->replaceSearchResolutionsOrder(c.given);
        EXPECT_EQ(fu->searchResolutionsOrder(), c.expected);
    }
    fu->replaceSearchResolutionsOrder({""});
    fu->addSearchResolutionsOrder("sd");
    EXPECT_EQ(fu->searchResolutionsOrder(), (Strings{"", "sd"}));
}

// Three search paths (A/, B/ and the appended "") times three resolutions (hd/, "", sd) give nine
// candidates; the resolution goes between "ui/" and "x.png", so the slashless "sd" yields
// "ui/sdx.png".
TEST_F(FilesTest, CandidatesArePathTimesResolutionInOrder)
{
    RecordingFileUtils recorder;
    recorder.init();
    recorder.replaceSearchPaths({"A", "B"});
    recorder.replaceSearchResolutionsOrder({"hd", ""});
    recorder.addSearchResolutionsOrder("sd");
    // With no candidate found, the requested name comes back unchanged.
    EXPECT_EQ(recorder.fullPathForFilename("ui/x.png"), "ui/x.png");
    EXPECT_EQ(recorder.asked, (Strings{"A/ui/hd/x.png", "A/ui/x.png", "A/ui/sdx.png", "B/ui/hd/x.png", "B/ui/x.png",
                                       "B/ui/sdx.png", "ui/hd/x.png", "ui/x.png", "ui/sdx.png"}));
}

TEST_F(FilesTest, FirstSearchPathWinsAndFoundNamesStayCached)
{
    filestest::writeText(bundlePath("B/x.png"), "b");
    // A has no x.png yet, so the second path B supplies the answer.
    fu->replaceSearchPaths({"A", "B"});
    EXPECT_EQ(fu->fullPathForFilename("x.png"), bundlePath("B/x.png"));

    // A better match appearing later is not seen until the cache is emptied.
    filestest::writeText(bundlePath("A/x.png"), "a");
    EXPECT_EQ(fu->fullPathForFilename("x.png"), bundlePath("B/x.png"));
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("x.png"), bundlePath("A/x.png"));
}

// The miss returns the bare name, and because it is not cached the file written next is found.
TEST_F(FilesTest, MissesAreNotCached)
{
    EXPECT_EQ(fu->fullPathForFilename("later.png"), "later.png");
    filestest::writeText(bundlePath("later.png"), "x");
    EXPECT_EQ(fu->fullPathForFilename("later.png"), bundlePath("later.png"));
}

// {"hd"} becomes {"hd/", ""}, so the hd copy is tried first; {"", "hd"} puts the plain folder
// first.
TEST_F(FilesTest, HdDirectoryIsTriedBeforePlainWhenListedFirst)
{
    filestest::writeText(bundlePath("img/hd/a.png"), "hd");
    filestest::writeText(bundlePath("img/a.png"), "sd");
    fu->replaceSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu->fullPathForFilename("img/a.png"), bundlePath("img/hd/a.png"));
    fu->replaceSearchResolutionsOrder({"", "hd"});
    EXPECT_EQ(fu->fullPathForFilename("img/a.png"), bundlePath("img/a.png"));
}

// An absolute search path is used as is, an absolute name that is not found is returned unchanged,
// and a leading "~" counts as absolute.
TEST_F(FilesTest, AbsoluteSearchPathAndAbsoluteNames)
{
    std::string outside = testsupport::makeTempDir("outside");
    filestest::writeText(outside + "/o.txt", "o");
    fu->replaceSearchPaths({outside});
    EXPECT_EQ(fu->fullPathForFilename("o.txt"), outside + "/o.txt");
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file.png"), "/no/such/file.png");
    EXPECT_TRUE(fu->pathIsAbsolute("~/x"));
    EXPECT_FALSE(fu->pathIsAbsolute("x/y"));
}

TEST_F(FilesTest, LookupDictionaryMapsNames)
{
    filestest::writeText(bundlePath("b.png"), "b");
    CCDictionary* lookup = CCDictionary::create();
    lookup->setObject(CCString::create("b.png"), "a.png");
    lookup->setObject(CCString::create(""), "c.png");
    fu->setLookupDictionary(lookup);

    EXPECT_EQ(fu->fullPathForFilename("a.png"), bundlePath("b.png"));
    // A mapping to an empty string is treated like no mapping, as is a name with no entry.
    EXPECT_EQ(fu->lookupFilename("c.png"), "c.png");
    EXPECT_EQ(fu->lookupFilename("other.png"), "other.png");

    // The answer is cached under the requested name: removing the mapping empties the
    // cache, so the name is searched for as itself again.
    fu->setLookupDictionary(nullptr);
    EXPECT_EQ(fu->fullPathForFilename("a.png"), "a.png");
}

// The name is placed in the folder of the relative file, everything up to its last slash; with no
// slash the bare name is returned.
TEST_F(FilesTest, FullPathFromRelativeFile)
{
    struct Case {
        const char* name;
        const char* relative;
        const char* expected;
    } cases[] = {
        {"tiles.png", "maps/level1.tmx", "maps/tiles.png"},
        {"tiles.png", "level1.tmx", "tiles.png"},
        {"tiles.png", "/abs/maps/level1.tmx", "/abs/maps/tiles.png"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(fu->fullPathFromRelativeFile(c.name, c.relative), c.expected);

    CCDictionary* lookup = CCDictionary::create();
    lookup->setObject(CCString::create("tiles-hd.png"), "tiles.png");
    fu->setLookupDictionary(lookup);
    // The lookup applies before joining, so tiles.png turns into tiles-hd.png inside maps/.
    EXPECT_STREQ(fu->fullPathFromRelativeFile("tiles.png", "maps/level1.tmx"), "maps/tiles-hd.png");
}

TEST_F(FilesTest, LookupFileOfVersionOneIsLoadedOthersIgnored)
{
    // Builds an XML lookup file with the given metadata version and one mapping from a.png to
    // target.
    auto lookupFile = [](int version, const char* target) {
        return std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>metadata</key><dict><key>version</key><integer>") +
               std::to_string(version) +
               "</integer></dict><key>filenames</key><dict><key>a.png</key><string>" + target +
               "</string></dict></dict></plist>";
    };
    filestest::writeText(bundlePath("lookup1.plist"), lookupFile(1, "one.png"));
    filestest::writeText(bundlePath("lookup2.plist"), lookupFile(2, "two.png"));

    fu->loadFilenameLookupDictionaryFromFile("lookup1.plist");
    EXPECT_EQ(fu->lookupFilename("a.png"), "one.png");
    // Version 2 is ignored and a missing file changes nothing, so the version 1 mapping stays in
    // force.
    fu->loadFilenameLookupDictionaryFromFile("lookup2.plist");
    EXPECT_EQ(fu->lookupFilename("a.png"), "one.png");
    fu->loadFilenameLookupDictionaryFromFile("missing.plist");
    EXPECT_EQ(fu->lookupFilename("a.png"), "one.png");
}

TEST_F(FilesTest, PurgeStartsAgainFromInitialLists)
{
    fu->replaceSearchPaths({"res"});
    CCFileUtils::purgeFileUtils();
    // The old pointer belonged to the purged instance; the new one starts with {""} for both
    // lists, not "res/".
    fu = CCFileUtils::sharedFileUtils();
    EXPECT_EQ(fu->searchPaths(), Strings{""});
    EXPECT_EQ(fu->searchResolutionsOrder(), Strings{""});
}

TEST_F(FilesTest, WritablePathIsPerUserFolder)
{
    std::string writable = fu->getWritablePath();
    // The folder comes from ENGINE_USER_ROOT set in SetUp, and it exists once returned.
    EXPECT_EQ(writable, userRoot + "/Documents/");
    EXPECT_TRUE(filestest::exists(writable));
}

// A loader thread keeps looking up while this thread swaps the search path and empties the cache
// 2000 times; since A/x.png and B/x.png both exist, every answer must be one of those two paths.
TEST_F(FilesTest, LookupsFromAnotherThreadSeeConsistentAnswers)
{
    filestest::writeText(bundlePath("A/x.png"), "a");
    filestest::writeText(bundlePath("B/x.png"), "b");
    const std::string inA = bundlePath("A/x.png");
    const std::string inB = bundlePath("B/x.png");
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    fu->replaceSearchPaths(Strings{"A"});  // before the loader's first lookup
    std::thread loader([&] {
        while (!stop) {
            std::string found = fu->fullPathForFilename("x.png");
            // Any other answer, such as the bare name, counts as wrong.
            if (found != inA && found != inB)
                ++wrong;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Even i selects B and odd i selects A, so the path changes on every pass.
        fu->replaceSearchPaths(i % 2 ? Strings{"A"} : Strings{"B"});
        fu->purgeCachedEntries();
    }
    stop = true;
    loader.join();
    EXPECT_EQ(wrong, 0);
}
