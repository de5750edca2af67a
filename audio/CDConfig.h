// Constants and protocols shared by the audio engine's classes: the two stand-in sound ids,
// buffer and manager states, modes, the names of the notifications the engine posts, and
// the interrupt (mute/enable) and transport protocols.
#pragma once

#include <cstdint>

namespace audio {

// Answered instead of a source id when nothing plays: the engine or group is switched off
// or the sound is not loaded (muted), or no source could be had (no source).
constexpr uint32_t kCDSoundIdMuted = 0x0FEEDBAB;
constexpr uint32_t kCDSoundIdNoSource = 0x0FEEDFAC;

constexpr int CD_MAX_SOURCES = 32;
constexpr int CD_BUFFERS_START = 64;
constexpr int CD_BUFFERS_INCREMENT = 16;

enum CDBufferState { kCDBufferEmpty = 0, kCDBufferLoaded = 1, kCDBufferFailed = 2 };

enum tAudioManagerMode {
    kCDModeEffectsOnly = 0,
    kCDModeEffectsAndMusic = 1,
    kCDModeEffectsAndMusicUnlessOtherAudio = 2,
    kCDModeMediaPlayback = 3,
    kCDModePlayAndRecord = 4,
};

enum tAudioManagerState { kCDManagerUninitialised = 0, kCDManagerInitialising = 1, kCDManagerInitialised = 2 };

enum tAudioManagerResignBehavior { kCDResignKeepPlaying = 0, kCDResignPauseAndResume = 1, kCDResignStop = 2 };

enum tLongAudioSourceState { kCDLongSourceUnloaded = 0, kCDLongSourceLoaded = 1 };

enum tCDInterpolationType { kCDInterpolationLinear = 0, kCDInterpolationSmooth = 1, kCDInterpolationExponential = 2 };

constexpr const char* kCDN_AudioManagerInitialised = "kCDN_AudioManagerInitialised";
constexpr const char* kCDN_BadAlContext = "kCDN_BadAlContext";
constexpr const char* kCDN_AsynchLoadComplete = "kCDN_AsynchLoadComplete";

// Objects whose sound can be muted (silent but running) or disabled (not playing at all).
class CDAudioInterruptProtocol
{
  public:
    virtual ~CDAudioInterruptProtocol() = default;
    virtual bool mute() = 0;
    virtual void setMute(bool mute) = 0;
    virtual bool enabled() = 0;
    virtual void setEnabled(bool enabled) = 0;
};

// Objects that play one sound; each operation answers whether it worked.
class CDAudioTransportProtocol
{
  public:
    virtual ~CDAudioTransportProtocol() = default;
    virtual bool play() = 0;
    virtual bool pause() = 0;
    virtual bool stop() = 0;
    virtual bool rewind() = 0;
};

} // namespace audio
