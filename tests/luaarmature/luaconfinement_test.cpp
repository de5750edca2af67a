// Names that layout and armature files give for other files, loaded from a script: names that
// climb out of the resource folder are refused (and logged) before anything outside is opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "tests/armature/armature_support.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

void copyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << std::string(std::istreambuf_iterator<char>(in), {});
}

class LuaConfinement : public armaturetest::ArmatureTest
{
  protected:
    void SetUp() override
    {
        armaturetest::ArmatureTest::SetUp();
        static const bool registered = [this] {
            installGameExtensionLuaModules();
            return registerGameLuaModule(L) == 1;
        }();
        ASSERT_TRUE(registered);
        const std::string root = testsupport::makeTempDir("confinement");
        m_resources = root + "/res";
        m_outside = root + "/outside";
        for (const std::string& folder : {m_resources, m_resources + "/ui", m_resources + "/arm", m_outside})
            mkdir(folder.c_str(), 0700);
        copyFile(armaturetest::hero("hero.png"), m_outside + "/x.png");
        copyFile(armaturetest::hero("hero.plist"), m_outside + "/x.plist");
        copyFile(armaturetest::hero("hero.plist"), m_outside + "/p.plist");
        CCFileUtils::sharedFileUtils()->addSearchPath(m_resources.c_str());
    }
    void TearDown() override
    {
        CCFileUtils::sharedFileUtils()->dropSearchPath(m_resources.c_str());
        armaturetest::ArmatureTest::TearDown();
    }
    void write(const std::string& name, const std::string& content)
    {
        std::ofstream(m_resources + "/" + name, std::ios::binary) << content;
    }

    std::string m_resources;
    std::string m_outside;
};

TEST_F(LuaConfinement, LayoutAndArmatureFilesOpenNothingOutsideTheResourceFolder)
{
    write("ui/layout.json",
          R"({"textures": ["../../outside/x.plist"], "designWidth": 10, "designHeight": 10,
              "widgetTree": {"classname": "ImageView", "options": {"name": "image",
                "fileNameData": {"resourceType": 0, "path": "../../outside/x.png"}}}})");
    write("arm/a.json",
          R"({"config_file_path": ["../../outside/x.png"],
              "armature_data": [{"name": "a", "bone_data": [{"name": "b",
                "display_data": [{"displayType": 2, "plist": "../../outside/p.plist"}]}]}],
              "animation_data": [{"name": "a", "mov_data": [{"name": "m", "dr": 2, "mov_bone_data":
                [{"name": "b", "frame_data": [{"dr": 2, "dI": 0}]}]}]}]})");
    const testsupport::OpenWatch watch(m_outside);
    ASSERT_TRUE(watch.valid());
    testing::internal::CaptureStdout();
    const std::string failure =
        run("widget = GUIReader:shareReader():widgetFromJsonFile('ui/layout.json')\n"
            "CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo('arm/a.json')\n"
            "armature = CCArmature:create('a')");
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(failure, "");
    EXPECT_EQ(eval("widget:getName() .. ' ' .. tolua.type(armature)"), "image CCArmature");
    EXPECT_EQ(watch.opened(), "");
    for (const char* refused :
         {"layout file: 'ui/layout.json' names a file outside its folder ('../../outside/x.plist')",
          "layout file: 'ui/layout.json' names a file outside its folder ('../../outside/x.png')",
          "Armature: 'arm/a.json' names a file outside its folder ('../../outside/x.png')",
          "Armature: 'arm/a.json' names a file outside its folder ('../../outside/p.plist')"})
        EXPECT_NE(log.find(refused), std::string::npos) << refused << "\n" << log;
}

} // namespace
