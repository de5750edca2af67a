// Music channels, the audio manager and the facade on OpenAL's null output: restarting a
// loaded file, pause/resume/stop, the end of a play reported on the main thread, modes and
// the session, interruptions, volume clamps and the stand-in effect ids.
#include <gtest/gtest.h>

#include <AL/alc.h>
#include <sndfile.h>

#include <cmath>
#include <thread>

#include "audio/CDAudioManager.h"
#include "audio/CDPropertyModifier.h"
#include "audio/CDSoundEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "host/AudioSession.h"
#include "host/MainQueue.h"
#include "host/NotificationCenter.h"
#include "tests/audio/AudioTestSupport.h"

using namespace audio;
using audiotest::writeTone;

namespace {

// Each test starts with other audio reported off, newly written music and effect files, and the
// shared facade. TearDown ends the facade and drains the main queue, so work posted during one
// test does not run in the next.
class AudioFacadeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        host::AudioSession::shared().setOtherAudioPlaying(false);
        // The 1 s stereo Vorbis music is long enough to still be playing when checked; the effect
        // is 0.3 s of mono 16-bit WAV.
        music = writeTone("music.ogg", {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 1.0});
        effect = writeTone("effect.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.3});
        facade = SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override
    {
        SimpleAudioEngine::end();
        host::MainQueue::drain();
    }
    // The manager is looked up on each use rather than stored in the fixture, and some tests end
    // and recreate the facade.
    static CDAudioManager* manager() { return CDAudioManager::sharedManager(); }

    SimpleAudioEngine* facade = nullptr;
    std::string music;
    std::string effect;
};

// Playing the already loaded file again must reuse the same player. The loop flag true shows as -1
// loops and false as 0.
TEST_F(AudioFacadeTest, PlayingTheLoadedMusicAgainRestartsItWithThePlayerItHas)
{
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    host::AudioPlayer* player = manager()->backgroundMusic()->audioSourcePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->numberOfLoops(), -1);
    facade->playBackgroundMusic(music.c_str(), false);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer(), player);
    EXPECT_EQ(player->numberOfLoops(), 0);
    // A position under 0.5 s of the 1 s tone shows the second play started over rather than
    // continuing.
    EXPECT_LT(player->currentTime(), 0.5);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
}

// Resume restarts music only after a pause. After a stop, with or without releasing the data, it
// does nothing. Each pass replays the music so the next stop has something to stop.
TEST_F(AudioFacadeTest, ResumeContinuesAfterPauseButNotAfterStop)
{
    facade->playBackgroundMusic(music.c_str(), true);
    facade->pauseBackgroundMusic();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->resumeBackgroundMusic();
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    for (bool releaseData : {false, true}) {
        facade->stopBackgroundMusic(releaseData);
        EXPECT_FALSE(facade->isBackgroundMusicPlaying());
        facade->resumeBackgroundMusic();
        EXPECT_FALSE(facade->isBackgroundMusicPlaying()) << releaseData;
        facade->playBackgroundMusic(music.c_str(), true);
    }
}

// A 0.05 s tone (2205 frames) ends quickly. The listener must run on this thread, which only
// happens when the poll below drains MainQueue.
TEST_F(AudioFacadeTest, EndOfTheMusicIsReportedOnTheMainThread)
{
    const std::string shortMusic = writeTone("short.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.05});
    const std::thread::id mainThread = std::this_thread::get_id();
    int finished = 0;
    bool onMain = false;
    facade->preloadBackgroundMusic(shortMusic.c_str());
    manager()->setBackgroundMusicCompletionListener([&] {
        ++finished;
        onMain = std::this_thread::get_id() == mainThread;
    });
    facade->playBackgroundMusic(shortMusic.c_str(), false);
    // Draining inside the poll is what runs the posted completion; without it, finished would stay
    // 0 until the timeout.
    ASSERT_TRUE(audiotest::waitFor([&] {
        host::MainQueue::drain();
        return finished > 0;
    }));
    // Exactly one call, even though the queue is drained on every poll.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
}

// Missing or null names answer kCDSoundIdMuted, asked three times so a failed load never turns
// into a later success. Missing music logs "audio: cannot play". The remaining calls target
// nothing loaded, or ids that were never returned, and must simply return.
TEST_F(AudioFacadeTest, MissingFilesPlayNothingAndNeverFail)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(facade->playEffect("no/such/effect.wav"), kCDSoundIdMuted);
    EXPECT_EQ(facade->playEffect(nullptr), kCDSoundIdMuted);
    testing::internal::CaptureStderr();
    facade->playBackgroundMusic("no/such/music.ogg", true);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: cannot play"), std::string::npos);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    facade->pauseBackgroundMusic();
    facade->resumeBackgroundMusic();
    facade->rewindBackgroundMusic();
    facade->preloadBackgroundMusic(nullptr);
    facade->unloadEffect(nullptr);
    facade->stopEffect(12345);
    facade->pauseEffect(kCDSoundIdNoSource);
    facade->resumeEffect(0);
}

// Effect plays answer source ids below kCDSoundIdMuted, and two plays get different ids.
TEST_F(AudioFacadeTest, EffectsGetSourceIdsAndGroupZeroOffAnswersMuted)
{
    const unsigned int first = facade->playEffect(effect.c_str());
    const unsigned int second = facade->playEffect(effect.c_str(), true);
    EXPECT_LT(first, kCDSoundIdMuted);
    EXPECT_LT(second, kCDSoundIdMuted);
    EXPECT_NE(first, second);
    facade->pauseAllEffects();
    facade->resumeAllEffects();
    facade->stopEffect(second);
    facade->stopAllEffects();

    // Passing true for group 0 makes plays answer kCDSoundIdMuted; passing false restores normal
    // plays.
    manager()->soundEngine()->setSourceGroupEnabled(0, true);
    EXPECT_EQ(facade->playEffect(effect.c_str()), kCDSoundIdMuted);
    manager()->soundEngine()->setSourceGroupEnabled(0, false);
    facade->unloadEffect(effect.c_str());
    // After unloadEffect, a play loads the file again instead of failing.
    EXPECT_LT(facade->playEffect(effect.c_str()), kCDSoundIdMuted) << "loaded again";
}

// Volumes are clamped to [0, 1] on the way in, and NaN is stored as 1.0.
TEST_F(AudioFacadeTest, VolumesAreClampedOnTheWayIn)
{
    const struct
    {
        float in, out;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {NAN, 1.0f}};
    for (const auto& c : cases) {
        facade->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(facade->getEffectsVolume(), c.out) << c.in;
        facade->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(facade->getBackgroundMusicVolume(), c.out) << c.in;
    }
}

// The bare name is found only after the effect's folder is added to the search paths. A second
// sharedEngine call reports the same class type info.
TEST_F(AudioFacadeTest, NamesResolveThroughTheSearchPaths)
{
    const std::string dir = effect.substr(0, effect.rfind('/'));
    engine::CCFileUtils::sharedFileUtils()->addSearchPath(dir.c_str());
    EXPECT_LT(facade->playEffect("effect.wav"), kCDSoundIdMuted);
    EXPECT_EQ(facade->getClassTypeInfo(), SimpleAudioEngine::sharedEngine()->getClassTypeInfo());
}

// With other audio playing when the facade starts, music is not to play and the session category
// is ambient. The music file still loads, but neither play nor pause/resume starts it. Switching
// to kCDModeEffectsAndMusicUnlessOtherAudio once other audio stops gives solo ambient, and music
// may play.
TEST_F(AudioFacadeTest, OtherAudioAtStartUpKeepsTheMusicSilent)
{
    SimpleAudioEngine::end();
    host::AudioSession::shared().setOtherAudioPlaying(true);
    facade = SimpleAudioEngine::sharedEngine();
    EXPECT_FALSE(facade->willPlayBackgroundMusic());
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategoryAmbient);
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->backgroundMusic()->audioSourcePlayer()) << "loaded all the same";
    facade->pauseBackgroundMusic();
    facade->resumeBackgroundMusic();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    host::AudioSession::shared().setOtherAudioPlaying(false);

    manager()->setMode(kCDModeEffectsAndMusicUnlessOtherAudio);
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategorySoloAmbient);
    EXPECT_TRUE(facade->willPlayBackgroundMusic());
}

// While muted, play loads the music without starting it; after unmuting, the same call starts it.
TEST_F(AudioFacadeTest, MutedManagerLoadsButDoesNotStartTheMusic)
{
    manager()->setMute(true);
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    EXPECT_TRUE(manager()->backgroundMusic()->audioSourcePlayer());
    manager()->setMute(false);
    facade->playBackgroundMusic(music.c_str(), true);
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
}

// A volume set before any music is loaded is held and applied to the player when the file is
// preloaded.
TEST_F(AudioFacadeTest, VolumeSetBeforeAnyFileIsAppliedOnLoad)
{
    facade->setBackgroundMusicVolume(0.3f);
    facade->preloadBackgroundMusic(music.c_str());
    EXPECT_FLOAT_EQ(manager()->backgroundMusic()->audioSourcePlayer()->volume(), 0.3f);
}

// An interruption clears the current OpenAL context. The next effect play answers
// kCDSoundIdNoSource and posts kCDN_BadAlContext exactly once. The manager then restores the
// engine's context and reactivates the session, so the play after it succeeds.
TEST_F(AudioFacadeTest, PlayAfterAnInterruptionBringsTheContextBack)
{
    facade->preloadEffect(effect.c_str());
    std::shared_ptr<CDSoundEngine> engine = manager()->soundEngine();
    int badContext = 0;
    const int token = host::NotificationCenter::addObserver(kCDN_BadAlContext, [&] { ++badContext; });
    host::AudioSession::shared().beginInterruption();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_EQ(facade->playEffect(effect.c_str()), kCDSoundIdNoSource);
    host::NotificationCenter::removeObserver(token);
    EXPECT_EQ(badContext, 1);
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext()) << "the manager restored it";
    EXPECT_TRUE(host::AudioSession::shared().isActive());
    EXPECT_LT(facade->playEffect(effect.c_str()), kCDSoundIdMuted);

    // A full begin and end pair must also leave the engine's context current.
    host::AudioSession::shared().beginInterruption();
    host::AudioSession::shared().endInterruption();
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
}

// An interruption pauses the music and its end resumes it. If other audio started meanwhile under
// kCDModeEffectsAndMusicUnlessOtherAudio, the music stays paused after the end.
TEST_F(AudioFacadeTest, InterruptionPausesTheMusicAndItsEndPlaysItAgainWhenMusicMayPlay)
{
    facade->playBackgroundMusic(music.c_str(), true);
    host::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    host::AudioSession::shared().endInterruption();
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());

    // Another application's audio took over meanwhile: the music stays paused.
    host::AudioSession::shared().beginInterruption();
    host::AudioSession::shared().setOtherAudioPlaying(true);
    manager()->setMode(kCDModeEffectsAndMusicUnlessOtherAudio);
    host::AudioSession::shared().endInterruption();
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
}

// With kCDResignPauseAndResume, resigning active pauses the music and sets the category to
// ambient. Becoming active resumes it with solo ambient, and termination stops it.
TEST_F(AudioFacadeTest, PauseAndResumeBehaviourFollowsTheApplication)
{
    facade->playBackgroundMusic(music.c_str(), true);
    manager()->setResignBehavior(kCDResignPauseAndResume, true);
    host::NotificationCenter::post("UIApplicationWillResignActiveNotification");
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategoryAmbient);
    host::NotificationCenter::post("UIApplicationDidBecomeActiveNotification");
    EXPECT_TRUE(facade->isBackgroundMusicPlaying());
    EXPECT_EQ(host::AudioSession::shared().category(), host::AudioSession::kCategorySoloAmbient);
    host::NotificationCenter::post("UIApplicationWillTerminateNotification");
    EXPECT_FALSE(facade->isBackgroundMusicPlaying());
}

TEST_F(AudioFacadeTest, FadersDriveVolumesAndStopTheirTargets)
{
    facade->playBackgroundMusic(music.c_str(), true);
    // A linear fader from 1 to 0 at t = 0.25 sets the music volume to 1 − 0.25 = 0.75.
    CDLongAudioSourceFader fader(manager()->backgroundMusic(), kCDInterpolationLinear, 1.0f, 0.0f);
    fader.modify(0.25f);
    EXPECT_FLOAT_EQ(manager()->backgroundMusic()->volume(), 0.75f);
    fader.setStopTargetWhenComplete(true);
    // Past the end, the volume is exactly 0, and the stop request leaves the music paused rather
    // than stopped.
    fader.modify(1.5f);
    EXPECT_FLOAT_EQ(manager()->backgroundMusic()->volume(), 0.0f);
    EXPECT_TRUE(manager()->backgroundMusic()->paused()) << "paused, not stopped";

    facade->playEffect(effect.c_str(), true);
    // A smooth fader from 0 to 1 at t = 0.25 gives 0.15625, the same value as the smooth curve row
    // in the interpolation test.
    CDSoundEngineFader engineFader(manager()->soundEngine(), kCDInterpolationSmooth, 0.0f, 1.0f);
    engineFader.modify(0.25f);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 0.15625f);
    engineFader.setStopTargetWhenComplete(true);
    engineFader.modify(1.0f);
    EXPECT_FLOAT_EQ(facade->getEffectsVolume(), 1.0f);
}

} // namespace
