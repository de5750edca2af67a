// Background loading: files read on the loader thread, finished one per frame on the main
// thread with progress reports, and the thread ended by purge.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/armature/CCDataReaderHelper.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;
using armaturetest::ArmatureTest;
using armaturetest::writeFile;

namespace {

// Records each progress report with the frame it came in.
class ProgressTarget : public CCObject
{
  public:
    void onProgress(float percent) { reports.push_back({frame, percent}); }
    int frame = 0;
    std::vector<std::pair<int, float>> reports;
};

std::string armatureFile(const std::string& name)
{
    return writeFile(name + ".xml",
                     "<s><armatures><armature name=\"" + name + "\"><b name=\"b\"/></armature></armatures></s>");
}

class AsyncLoading : public ArmatureTest
{
  protected:
    void request(const std::string& path)
    {
        manager()->addArmatureFileInfoAsync(path.c_str(), &target, schedule_selector(ProgressTarget::onProgress));
    }
    // Draws frames until `count` reports came (waiting for the loader between frames), at most
    // ten seconds.
    void drawUntilReports(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (target.reports.size() < count && std::chrono::steady_clock::now() < deadline) {
            ++target.frame;
            luascene::drawFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    ProgressTarget target;
};

TEST_F(AsyncLoading, ThreeRequestsReportOneThirdTwoThirdsAndAllOnePerFrame)
{
    const unsigned held = target.retainCount();
    request(armatureFile("one"));
    request(armatureFile("two"));
    request(armatureFile("three"));
    EXPECT_GT(target.retainCount(), held); // each pending request holds its target
    drawUntilReports(3);
    ASSERT_EQ(target.reports.size(), 3u);
    EXPECT_FLOAT_EQ(target.reports[0].second, 1.f / 3);
    EXPECT_FLOAT_EQ(target.reports[1].second, 2.f / 3);
    EXPECT_FLOAT_EQ(target.reports[2].second, 1.f);
    EXPECT_LT(target.reports[0].first, target.reports[1].first);
    EXPECT_LT(target.reports[1].first, target.reports[2].first);
    EXPECT_EQ(target.retainCount(), held);
    for (const char* name : {"one", "two", "three"})
        EXPECT_NE(manager()->getArmatureData(name), nullptr) << name;

    request(armatureFile("four")); // a new batch starts again
    drawUntilReports(4);
    ASSERT_EQ(target.reports.size(), 4u);
    EXPECT_FLOAT_EQ(target.reports[3].second, 1.f);
}

TEST_F(AsyncLoading, ALoadedFileReportsAtOnceAndMissingFilesStillComplete)
{
    const std::string path = armatureFile("done");
    manager()->addArmatureFileInfo(path.c_str());
    request(path);
    ASSERT_EQ(target.reports.size(), 1u);
    EXPECT_FLOAT_EQ(target.reports[0].second, 1.f);

    request("/nowhere/missing.xml");
    drawUntilReports(2);
    ASSERT_EQ(target.reports.size(), 2u);
    EXPECT_FLOAT_EQ(target.reports[1].second, 1.f);
}

TEST_F(AsyncLoading, SpriteSheetsAreLoadedByTheMainThreadAndPurgeEndsTheThread)
{
    manager()->addArmatureFileInfoAsync(
        armaturetest::hero("hero.png").c_str(), armaturetest::hero("hero.plist").c_str(),
        armaturetest::hero("hero.json").c_str(), &target, schedule_selector(ProgressTarget::onProgress));
    drawUntilReports(1);
    ASSERT_EQ(target.reports.size(), 1u);
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager()->relativeDataFor("").plistFiles.size(), 1u); // listed under the empty path

    // Queued and never finished: purge joins the thread and gives the target back.
    const unsigned held = target.retainCount();
    request(armatureFile("late"));
    CCArmatureDataManager::purge();
    EXPECT_EQ(target.retainCount(), held);
    request(armatureFile("again")); // a new thread
    drawUntilReports(2);
    EXPECT_EQ(target.reports.size(), 2u);
}

// A sprite sheet that a file in a subfolder names above it ("../hero.png") is still loaded by
// the main thread, from where the name leads.
TEST_F(AsyncLoading, SpriteSheetsNamedAboveTheFilesFolderAreLoaded)
{
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    const std::string game = engine::ccFolderOf(writeFile("hero.plist", ""));
    for (const char* name : {"hero.plist", "hero.png"}) {
        std::ifstream in(armaturetest::hero(name), std::ios::binary);
        std::ofstream(game + name, std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
    }
    mkdir((game + "sub").c_str(), 0700);
    writeFile(
        "sub/up.json",
        R"({"config_file_path": ["../hero.png"], "armature_data": [{"name": "up", "bone_data": [{"name": "b"}]}]})");
    CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());
    request("sub/up.json");
    drawUntilReports(1);
    CCFileUtils::sharedFileUtils()->dropSearchPath(game.c_str());
    ASSERT_EQ(target.reports.size(), 1u);
    EXPECT_NE(manager()->getArmatureData("up"), nullptr);
    EXPECT_NE(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("body.png"), nullptr);
}

} // namespace
