// Settings that a script stores stay for the next run of the client: two runs share one user
// folder, the first writes through the bound store, the second reads back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/launch/DemoClient.h"

namespace {

TEST(ClientSettings, ValuesSurviveARestart)
{
    const demotest::ClientRun first = demotest::runScript("client-settings",
                                                          "local store = CCUserDefault:sharedUserDefault()\n"
                                                          "store:setIntegerForKey('best', 3.9)\n"
                                                          "store:setStringForKey('player', 'hero')\n"
                                                          "store:flush()\n",
                                                          2);
    demotest::expectCleanRun(first);

    std::ofstream(first.dir + "/Documents/QRB/1.2.0/lua/main.lua")
        << "local store = CCUserDefault:sharedUserDefault()\n"
           "CCLuaLog('check: ' .. store:getIntegerForKey('best') .. ' ' .. store:getStringForKey('player')"
           " .. ' ' .. store:getIntegerForKey('never'))\n";
    const demotest::ClientRun second = demotest::runClient(first.dir, "", 2);
    demotest::expectCleanRun(second);
    EXPECT_NE(second.output.find("check: 3 hero 0"), std::string::npos) << second.output;
}

} // namespace
