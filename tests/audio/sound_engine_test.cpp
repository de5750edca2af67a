// The sound effect engine on OpenAL's null output: buffer table growth, durations, source
// rotation in groups, the stand-in ids, gain and mute; the buffer manager's ids; sound
// sources; an asynchronous load.
#include <gtest/gtest.h>

#include <AL/al.h>
#include <sndfile.h>

#include <atomic>
#include <set>

#include "audio/CDBufferManager.h"
#include "audio/CDSoundEngine.h"
#include "audio/CDSoundSource.h"
#include "host/NotificationCenter.h"
#include "tests/audio/AudioTestSupport.h"

using namespace audio;
using audiotest::writeTone;

namespace {

class SoundEngineTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        engine = CDSoundEngine::create();
        // The test stops here if the engine could not open an OpenAL device and context.
        ASSERT_TRUE(engine->functioning());
        // Every source is expected to exist as soon as the engine is created.
        ASSERT_EQ(engine->sourceTotal(), CD_MAX_SOURCES);
        // From its uses, the spec reads {format, channels, rate, seconds}, so this writes a
        // 2-second mono 16-bit tone at 22050 Hz.
        effect = writeTone("effect.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 2.0});
    }
    // Loads the effect into `soundId`.
    void load(int soundId) { ASSERT_TRUE(engine->loadBuffer(soundId, effect)); }

    // Held by shared_ptr so a test can drop the engine while a CDSoundSource it handed out still
    // exists, as SoundSourceOutlivingItsEngineDoesNothing does.
    std::shared_ptr<CDSoundEngine> engine;
    std::string effect;
};

// The table starts at 64 slots and grows by 16 until it covers the id. Id 64 gives 80 slots. Id 96
// needs 97 slots, so it grows 80 to 96, which still misses id 96, then to 112.
TEST_F(SoundEngineTest, BufferTableGrowsInStepsOf16ToCoverTheId)
{
    EXPECT_EQ(engine->bufferTotal(), 64);
    load(0);
    load(63);
    EXPECT_EQ(engine->bufferTotal(), 64);
    load(64);
    EXPECT_EQ(engine->bufferTotal(), 80);
    load(96);
    EXPECT_EQ(engine->bufferTotal(), 112);
    EXPECT_TRUE(engine->validateBufferId(96));
    // Slot 95 lies inside the table but was never loaded, so it is not valid; -1 and 5000 lie
    // outside it.
    EXPECT_FALSE(engine->validateBufferId(95));
    EXPECT_FALSE(engine->validateBufferId(-1));
    EXPECT_FALSE(engine->validateBufferId(5000));
    // A negative id is refused and does not grow the table.
    EXPECT_FALSE(engine->loadBuffer(-1, effect));
}

TEST_F(SoundEngineTest, DurationSizeAndRateOfLoadedBuffers)
{
    const std::string second = writeTone("second.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 1.0});
    ASSERT_TRUE(engine->loadBuffer(3, second));
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), 1.0f);
    // The size is 44100 frames times 2 channels times 2 bytes, which is 176400 bytes.
    EXPECT_EQ(engine->bufferSizeInBytes(3), 44100 * 4);
    EXPECT_EQ(engine->bufferFrequencyInHertz(3), 44100);
    // An unloaded slot answers -1 for its duration, size and rate.
    EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(4), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(4), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(4), -1);

    // This swallows the error line that the failed load prints, keeping the test output quiet.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine->loadBuffer(3, "/nonexistent.wav"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(engine->validateBufferId(3)) << "a failed load marks the slot failed";
    // A slot whose load failed can still be unloaded; id 500 lies outside the 64-slot table and is
    // refused.
    EXPECT_TRUE(engine->unloadBuffer(3));
    EXPECT_FALSE(engine->unloadBuffer(500));
}

// Play arguments, as the tests use them: sound id, group, pitch, pan, gain, loop.
TEST_F(SoundEngineTest, PlaysRotateThroughTheGroupAndThe33rdCutsOffTheFirst)
{
    load(0);
    std::vector<ALuint> ids;
    for (int i = 0; i < 33; ++i)
        ids.push_back(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    // With no groups defined, group 0 rotates over 32 distinct sources.
    EXPECT_EQ(std::set<ALuint>(ids.begin(), ids.begin() + 32).size(), 32u);
    // The 33rd play wraps around to the first source and restarts it, even though its 2-second
    // effect is still playing.
    EXPECT_EQ(ids[32], ids[0]);
    ALint state = 0;
    alGetSourcei(ids[0], AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
}

TEST_F(SoundEngineTest, NonInterruptibleGroupWithEverySourceBusyAnswersNoSource)
{
    load(0);
    // In a non-interruptible group, a source that is still playing is never taken.
    engine->setSourceGroupNonInterruptible(0, true);
    ALuint first = 0;
    for (int i = 0; i < 32; ++i) {
        // Looping keeps every source busy, so none frees up during the test.
        const ALuint id = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
        // Any id below kCDSoundIdMuted is a real OpenAL source id.
        ASSERT_LT(id, kCDSoundIdMuted);
        if (i == 0)
            first = id;
    }
    // Once all 32 sources are busy, every further play answers kCDSoundIdNoSource instead of
    // cutting a sound off.
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdNoSource);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdNoSource);
    // The search still starts at the first source: once it is free it is taken again.
    engine->stopSound(first);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), first);
}

TEST_F(SoundEngineTest, SwitchedOffGroupsEnginesAndUnloadedSoundsAnswerMuted)
{
    load(0);
    EXPECT_EQ(engine->playSound(1, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted) << "not loaded";
    EXPECT_EQ(engine->playSound(9999, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted) << "outside the table";
    EXPECT_EQ(engine->playSound(0, 7, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted) << "no such group";

    // Passing true here turns group 0 off: the group reports true, and plays to it answer muted.
    engine->setSourceGroupEnabled(0, true);
    EXPECT_TRUE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted);
    // Redefining the groups as 8 plus 24, all 32 sources, resets the switched-off flag and creates
    // group 1.
    ASSERT_TRUE(engine->defineSourceGroups({8, 24}));
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_LT(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted);

    // Switching the whole engine off mutes every play; switching it back on restores them.
    engine->setEnabled(false);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted);
    engine->setEnabled(true);
    EXPECT_LT(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), kCDSoundIdMuted);

    // 20 plus 20 asks for more sources than there are, so the definition is refused.
    EXPECT_FALSE(engine->defineSourceGroups({20, 20})) << "more sources than there are";
}

// With groups {2, 1}, group 0 alternates between a and b, and group 1 always reuses its single
// source c.
TEST_F(SoundEngineTest, GroupsHandOutTheirOwnSources)
{
    load(0);
    ASSERT_TRUE(engine->defineSourceGroups({2, 1}));
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    const ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    const ALuint c = engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), a);
    EXPECT_EQ(engine->playSound(0, 1, 1.0f, 0.0f, 1.0f, false), c);
}

TEST_F(SoundEngineTest, PauseResumeAndStopOfSingleSounds)
{
    load(0);
    // Looping keeps the sound playing, so the states read below come only from pause, resume and
    // stop.
    const ALuint id = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    auto state = [&] {
        ALint s = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &s);
        return s;
    };
    engine->pauseSound(id);
    EXPECT_EQ(state(), AL_PAUSED);
    engine->resumeSound(id);
    EXPECT_EQ(state(), AL_PLAYING);
    engine->stopSound(id);
    // Resume acts only on a paused sound, so the stopped source stays stopped.
    engine->resumeSound(id);
    EXPECT_EQ(state(), AL_STOPPED) << "only a paused sound resumes";
    // The muted id and an unknown id are ignored without raising an OpenAL error.
    engine->stopSound(kCDSoundIdMuted); // a stand-in id changes nothing
    engine->pauseSound(12345);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

// Mute sets the listener gain to 0 but keeps the master gain. A gain set while muted (0.3) is
// stored and applied on unmute.
TEST_F(SoundEngineTest, MasterGainSurvivesMute)
{
    EXPECT_FLOAT_EQ(engine->masterGain(), 1.0f);
    engine->setMute(true);
    engine->setMasterGain(0.3f);
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.3f);
    engine->setMute(false);
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);

    engine->setMasterGain(0.5f);
    engine->setMute(true);
    engine->setMute(false);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
    EXPECT_TRUE(engine->getGainWorks());
}

TEST_F(SoundEngineTest, UnloadingABufferStopsTheSourcesPlayingIt)
{
    load(0);
    // Both sources play buffer 0 and loop, so only the unload can stop them.
    const ALuint a = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    const ALuint b = engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, true);
    EXPECT_TRUE(engine->unloadBuffer(0));
    for (ALuint id : {a, b}) {
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        EXPECT_NE(state, AL_PLAYING);
    }
    // The unloaded slot is invalid until it is loaded again.
    EXPECT_FALSE(engine->validateBufferId(0));
    load(0);
    EXPECT_TRUE(engine->validateBufferId(0));
}

// The manager hands out ids from 0 upward, loads each file once, and gives a new file the most
// recently freed id before any unused one.
TEST_F(SoundEngineTest, BufferManagerReusesTheLastFreedId)
{
    CDBufferManager manager(engine.get());
    const std::string a = writeTone("a.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string b = writeTone("b.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string c = writeTone("c.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string d = writeTone("d.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    const std::string e = writeTone("e.wav", {SF_FORMAT_WAV | SF_FORMAT_PCM_16});
    EXPECT_EQ(manager.bufferForFile(a, true), 0);
    EXPECT_EQ(manager.bufferForFile(b, true), 1);
    EXPECT_EQ(manager.bufferForFile(c, true), 2);
    EXPECT_EQ(manager.bufferForFile(c, true), 2) << "loaded once";
    manager.releaseBufferForFile(b);
    // Passing false only looks the file up; a released file answers -1.
    EXPECT_EQ(manager.bufferForFile(b, false), -1);
    // d takes id 1, the one b freed; e then gets 3, the next unused id.
    EXPECT_EQ(manager.bufferForFile(d, true), 1);
    EXPECT_EQ(manager.bufferForFile(e, true), 3);

    testing::internal::CaptureStderr();
    // Each failed load takes an id and frees it again, so 100 failures leave the table at 64
    // slots.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(manager.bufferForFile("/nonexistent.wav", true), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine->bufferTotal(), 64) << "failures recycle their id";
    EXPECT_EQ(manager.bufferForFile(a, true), 0);
    // Releasing a file that was never loaded changes nothing.
    manager.releaseBufferForFile("/never-loaded.wav");
}

TEST_F(SoundEngineTest, SoundSourceIsReservedAndRemembersItsGainWhileMuted)
{
    load(0);
    // Group 0 gets 2 sources, so one reserved source leaves a single one for plays.
    ASSERT_TRUE(engine->defineSourceGroups({2}));
    std::shared_ptr<CDSoundSource> source = engine->soundSourceForSound(0, 0);
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FALSE(source->looping());
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_NEAR(source->durationInSeconds(), 2.0f, 1e-4);

    // Plays never take the reserved source.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false), source->sourceId());

    // The source keeps its own gain while muted: OpenAL gets 0, and a gain set while muted (0.6)
    // is what unmute applies.
    source->setGain(0.4f);
    source->setMute(true);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);
    ALfloat gain = -1.0f;
    alGetSourcef(source->sourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.0f);
    source->setGain(0.6f);
    source->setMute(false);
    alGetSourcef(source->sourceId(), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.6f);

    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    // Disabling the source stops what it is playing and makes later play calls fail.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());

    // Released, its source goes back into rotation.
    const ALuint reserved = source->sourceId();
    // Dropping the last reference returns the source to group 0. Two plays over the 2-source group
    // must then reach it.
    source.reset();
    std::set<ALuint> seen;
    for (int i = 0; i < 2; ++i)
        seen.insert(engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false));
    EXPECT_EQ(seen.count(reserved), 1u);
}

TEST_F(SoundEngineTest, SoundSourceOutlivingItsEngineDoesNothing)
{
    load(0);
    std::shared_ptr<CDSoundSource> source = engine->soundSourceForSound(0, 0);
    ASSERT_TRUE(source);
    // With the engine destroyed, the source's calls do nothing and its duration answers -1.
    engine.reset();
    EXPECT_FALSE(source->play());
    EXPECT_FALSE(source->isPlaying());
    source->setGain(0.5f);
    EXPECT_FLOAT_EQ(source->durationInSeconds(), -1.0f);
}

TEST_F(SoundEngineTest, AsynchronousLoadReportsProgressAndCompletion)
{
    std::atomic<bool> complete{false};
    // The observer sets an atomic flag, because the completion notification may arrive on another
    // thread.
    const int token = host::NotificationCenter::addObserver(kCDN_AsynchLoadComplete, [&] { complete = true; });
    std::vector<CDBufferLoadRequest> requests;
    for (int i = 0; i < 3; ++i)
        requests.emplace_back(i, effect);
    // Id 70 lies beyond 64, so the load must grow the table to 80.
    requests.emplace_back(70, effect);
    engine->loadBuffersAsynchronously(std::move(requests));
    // The game may play meanwhile.
    for (int i = 0; i < 50; ++i)
        engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
    ASSERT_TRUE(audiotest::waitFor([&] { return complete.load(); }));
    // The observer is removed before `complete` goes out of scope, since the observer holds a
    // reference to it.
    host::NotificationCenter::removeObserver(token);
    EXPECT_FLOAT_EQ(engine->asynchLoadProgress(), 1.0f);
    for (int id : {0, 1, 2, 70})
        EXPECT_TRUE(engine->validateBufferId(id)) << id;
    EXPECT_EQ(engine->bufferTotal(), 80);
}

} // namespace
