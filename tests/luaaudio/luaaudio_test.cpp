// The scripts' audio facade: registration of SimpleAudioEngine, music and effects driven
// from Lua, and the errors of wrong arguments.
#include <gtest/gtest.h>

#include <sndfile.h>

#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEngine.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/LuaTestSupport.h"

namespace {

TEST(LuaAudioRegistration, SimpleAudioEngineFollowsTheMenusWithItsMembersInOrder)
{
    // The state records what registration adds, and readRegistrationLog reads the audit back from
    // it.
    lua_State* L = luatest::newLoggedState();
    engine::registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    // The audit has already been read, so the state can be closed before it is checked.
    lua_close(L);
    const luatest::RegisteredClass& audio = audit.classes["SimpleAudioEngine"];
    // An empty base and no collector: the facade is registered with no base class and no
    // collector.
    EXPECT_EQ(audio.base, "");
    EXPECT_FALSE(audio.collector);
    // The list is compared as a whole, so both the members and their order are fixed.
    EXPECT_EQ(audio.functions, (luatest::Names{"sharedEngine",
                                               "preloadBackgroundMusic",
                                               "playBackgroundMusic",
                                               "stopBackgroundMusic",
                                               "pauseBackgroundMusic",
                                               "resumeBackgroundMusic",
                                               "rewindBackgroundMusic",
                                               "willPlayBackgroundMusic",
                                               "isBackgroundMusicPlaying",
                                               "getBackgroundMusicVolume",
                                               "setBackgroundMusicVolume",
                                               "getEffectsVolume",
                                               "setEffectsVolume",
                                               "playEffect",
                                               "stopEffect",
                                               "preloadEffect",
                                               "unloadEffect",
                                               "pauseEffect",
                                               "resumeEffect",
                                               "pauseAllEffects",
                                               "resumeAllEffects",
                                               "stopAllEffects"}));
    // The facade is registered after the menu classes, with CCMenuItemToggle as the reference
    // point.
    EXPECT_GT(luatest::positionOf(audit.classOrder, "SimpleAudioEngine"),
              luatest::positionOf(audit.classOrder, "CCMenuItemToggle"));
}

class LuaAudioTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        luatest::EngineTest::SetUp();
        // A WAV effect and an Ogg Vorbis music file are written in the test's folder, and their
        // paths are kept for the scripts.
        effect = audiotest::writeTone("effect.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 1.0});
        music = audiotest::writeTone("music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 1.0});
        // The globals audio, effect and music are set for every test. The paths are spliced
        // between single quotes.
        ASSERT_EQ(run("audio = SimpleAudioEngine:sharedEngine() effect = '" + effect + "' music = '" + music + "'"),
                  "");
    }
    void TearDown() override
    {
        // Ending the shared engine before the base teardown means each test's sharedEngine()
        // starts fresh.
        audio::SimpleAudioEngine::end();
        luatest::EngineTest::TearDown();
    }
    std::string effect, music;
};

TEST_F(LuaAudioTest, ScriptsPlayPauseAndStopEffectsAndMusic)
{
    EXPECT_EQ(eval("tolua.type(audio)"), "SimpleAudioEngine");
    EXPECT_EQ(eval("rawequal(audio, SimpleAudioEngine:sharedEngine())"), "true");

    EXPECT_EQ(run("id = audio:playEffect(effect)"), "");
    // 267312043 is what the failing plays below return, so a successful play's id must lie
    // strictly between 0 and that value.
    EXPECT_EQ(eval("id < 267312043 and id > 0"), "true");
    EXPECT_EQ(run("audio:pauseEffect(id) audio:resumeEffect(id) audio:stopEffect(id)"), "");
    // A looping play of the same effect gets a new id.
    EXPECT_EQ(eval("audio:playEffect(effect, true) ~= id"), "true");
    EXPECT_EQ(run("audio:pauseAllEffects() audio:resumeAllEffects() audio:stopAllEffects()"), "");
    EXPECT_EQ(run("audio:preloadEffect(effect) audio:unloadEffect(effect)"), "");
    EXPECT_EQ(eval("audio:playEffect('no/such/file.wav')"), "267312043");
    // The number 42 is taken as the path "42", which does not exist, so the failure value comes
    // back.
    EXPECT_EQ(eval("audio:playEffect(42)"), "267312043") << "a number is taken as the path";

    EXPECT_EQ(run("audio:preloadBackgroundMusic(music) audio:playBackgroundMusic(music)"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "true");
    // The loop count shows the mode: 0 means the music plays once, and -1 (checked below) means it
    // loops.
    EXPECT_EQ(audio::CDAudioManager::sharedManager()->backgroundMusic()->numberOfLoops(), 0) << "plays once";
    EXPECT_EQ(run("audio:playBackgroundMusic(music, true)"), "");
    EXPECT_EQ(audio::CDAudioManager::sharedManager()->backgroundMusic()->numberOfLoops(), -1);
    EXPECT_EQ(run("audio:pauseBackgroundMusic()"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "false");
    EXPECT_EQ(run("audio:resumeBackgroundMusic() audio:rewindBackgroundMusic()"), "");
    EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "true");
    EXPECT_EQ(eval("audio:willPlayBackgroundMusic()"), "true");
    // Stopping with no argument, with false and with true all leave the music stopped. Each
    // variant first starts a looping play.
    for (const char* stop :
         {"audio:stopBackgroundMusic()", "audio:stopBackgroundMusic(false)", "audio:stopBackgroundMusic(true)"}) {
        EXPECT_EQ(run(std::string("audio:playBackgroundMusic(music, true) ") + stop), "");
        EXPECT_EQ(eval("audio:isBackgroundMusicPlaying()"), "false") << stop;
    }
}

TEST_F(LuaAudioTest, VolumesAreClamped)
{
    // Music volume is clamped to the range 0 to 1: 1.5 reads back as 1 and -0.5 as 0. A value
    // inside the range, such as 0.25, is kept.
    EXPECT_EQ(run("audio:setBackgroundMusicVolume(1.5)"), "");
    EXPECT_EQ(eval("audio:getBackgroundMusicVolume()"), "1");
    EXPECT_EQ(run("audio:setBackgroundMusicVolume(-0.5)"), "");
    EXPECT_EQ(eval("audio:getBackgroundMusicVolume()"), "0");
    EXPECT_EQ(run("audio:setEffectsVolume(0.25)"), "");
    EXPECT_EQ(eval("audio:getEffectsVolume()"), "0.25");
}

TEST_F(LuaAudioTest, WrongArgumentsRaiseTheBindingErrors)
{
    const struct
    {
        const char* call;
        const char* error;
    } cases[] = {
        {"SimpleAudioEngine.playEffect(CCNode:create(), effect)",
         "error in function 'playEffect'.\n     argument #1 is 'CCNode'; 'SimpleAudioEngine' expected.\n"},
        {"audio:playEffect({})", "error in function 'playEffect'.\n     argument #2 is 'table'; 'string' expected.\n"},
        {"audio:playEffect(effect, 1)",
         "error in function 'playEffect'.\n     argument #3 is 'number'; 'boolean' expected.\n"},
        {"audio:stopEffect('x')",
         "error in function 'stopEffect'.\n     argument #2 is 'string'; 'number' expected.\n"},
        {"audio:setEffectsVolume()",
         "error in function 'setEffectsVolume'.\n     argument #2 is '[no object]'; 'number' expected.\n"},
        {"audio:pauseAllEffects(1)",
         "error in function 'pauseAllEffects'.\n     argument #2 is 'number'; '[no object]' expected.\n"},
        {"SimpleAudioEngine.playEffect(nil, effect)",
         "invalid 'self' in function 'playEffect': nil was given instead of an object"},
        {"SimpleAudioEngine.sharedEngine(1)",
         "error in function 'sharedEngine'.\n     argument #1 is 'number'; 'SimpleAudioEngine' expected.\n"},
    };
    // withoutChunkPosition removes the chunk and line prefix from the error, so it can be compared
    // with the fixed text.
    for (const auto& c : cases)
        EXPECT_EQ(luatest::withoutChunkPosition(run(c.call)), c.error) << c.call;
}

} // namespace
