// A machine without audio output: the engine does not function, every play answers
// kCDSoundIdMuted, music stays silent, and nothing fails. Also the manager's start-up on a
// thread of its own.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>

#include "audio/CDAudioManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "host/NotificationCenter.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Before main, ahead of any OpenAL call: a driver that does not exist opens no device.
const bool s_noOutput = setenv("ALSOFT_DRIVERS", "no-such-output", 1) == 0;

// Runs first: the manager's state outlives its end.
TEST(NoAudioOutput, ManagerStartsOnAThreadOfItsOwnAndSaysSo)
{
    ASSERT_EQ(audio::CDAudioManager::sharedManagerState(), audio::kCDManagerUninitialised);
    std::atomic<bool> initialised{false};
    const int token =
        host::NotificationCenter::addObserver(audio::kCDN_AudioManagerInitialised, [&] { initialised = true; });
    audio::CDAudioManager::initAsynchronously(audio::kCDModeEffectsOnly);
    ASSERT_TRUE(audiotest::waitFor([&] { return initialised.load(); }));
    host::NotificationCenter::removeObserver(token);
    EXPECT_EQ(audio::CDAudioManager::sharedManagerState(), audio::kCDManagerInitialised);
    EXPECT_FALSE(audio::CDAudioManager::sharedManager()->willPlayBackgroundMusic()) << "effects only";
    audio::CDAudioManager::end();
    audio::CDAudioManager::configure(audio::kCDModeEffectsAndMusic);
}

TEST(NoAudioOutput, EverythingAnswersAndNothingSounds)
{
    const std::string effect = audiotest::writeTone("effect.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    audio::SimpleAudioEngine* facade = audio::SimpleAudioEngine::sharedEngine();
    std::shared_ptr<audio::CDSoundEngine> engine = audio::CDAudioManager::sharedManager()->soundEngine();
    EXPECT_FALSE(engine->functioning());
    EXPECT_EQ(engine->sourceTotal(), 0);
    EXPECT_EQ(facade->playEffect(effect.c_str()), audio::kCDSoundIdMuted);
    facade->preloadEffect(effect.c_str());
    facade->stopEffect(1);
    facade->pauseAllEffects();
    facade->resumeAllEffects();
    facade->stopAllEffects();
    EXPECT_FALSE(engine->soundSourceForSound(0, 0));

    testing::internal::CaptureStderr();
    facade->playBackgroundMusic(effect.c_str(), true);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no audio output"), std::string::npos);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->pauseBackgroundMusic();
    facade->resumeBackgroundMusic();
    // The volumes are kept without a device, also across a mute.
    facade->setEffectsVolume(0.5f);
    facade->setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 0.5f);
    EXPECT_FLOAT_EQ(facade->getBackgroundMusicVolume(), 0.25f);
    engine->setMute(true);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 0.5f);
    facade->setEffectsVolume(0.75f);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 0.75f);
    audio::SimpleAudioEngine::end();
}

} // namespace
