// Helpers of the armature tests: a fixture on the headless engine that starts and ends with an
// empty data manager, armature files written at test time, and the demo hero's files.
#pragma once

#include <string>

#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "tests/luascene/luascene_support.h"

namespace armaturetest {

class ArmatureTest : public luascene::SceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A Lua function that appends its arguments, joined by ':', to the global list `events`;
    // its handler id. The armature and bone types are made known to Lua.
    int recordingHandler();
    // The recorded events joined by spaces.
    std::string events();

    engine::extension::CCArmatureDataManager* manager() const;
};

// Writes `content` to a file of that name in a folder of the test program; its path.
std::string writeFile(const std::string& name, const std::string& content);
// A path inside the fixture folder, or the demo hero's folder.
std::string fixture(const std::string& name);
std::string hero(const std::string& name);
// Loads the hero from its XML file and its sprite sheet.
void loadHero();

}  // namespace armaturetest
