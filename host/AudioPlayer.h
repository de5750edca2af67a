// The platform's audio player, for long sounds such as music: one file streamed from disk
// (never decoded whole) through an OpenAL source of its own, with play, pause, stop,
// current time, loop count and volume. A streaming thread per player keeps the source fed;
// the end of a play is reported to the delegate on the main thread (through MainQueue).
//
// Players mix into the output device the sound effect engine opened (setOutputDevice), in
// an OpenAL context of their own, so the effects' listener gain does not change them.
// Everything but the streaming thread is main-thread only.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include <AL/alc.h>

namespace host {

class AudioPlayer;

class AudioPlayerDelegate
{
  public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerDidFinishPlaying(AudioPlayer* player, bool successfully) = 0;
    // The system paused the player for an interruption of the audio session; at its end the
    // player stays paused unless the delegate plays it again.
    virtual void audioPlayerBeginInterruption(AudioPlayer* player) {}
    virtual void audioPlayerEndInterruption(AudioPlayer* player) {}
};

class AudioPlayer
{
  public:
    // The device players are created on; null (no output) makes creation fail.
    static void setOutputDevice(ALCdevice* device);
    static ALCdevice* outputDevice();

    // Null with the reason in *error for a file that cannot be streamed (unreadable, more
    // than two channels) or when there is no output device.
    static std::unique_ptr<AudioPlayer> create(const std::string& path, std::string* error);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void setDelegate(AudioPlayerDelegate* delegate);

    // The audio session's interruption of every player (main thread): playing players pause
    // and are told; at the end the paused ones are told again.
    static void interruptAll();
    static void endInterruptionOfAll();

    // Queues the first stretch of sound so that play starts at once.
    bool prepareToPlay();
    // Starts or continues from the current time; false when there is nothing to play.
    bool play();
    void pause();
    // Stops and lets the queued sound go; the current time stays where it was.
    void stop();
    bool isPlaying() const;

    double duration() const;
    double currentTime() const;
    void setCurrentTime(double seconds);
    // Plays end after 1 + loops passes; -1 loops for ever.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);
    float volume() const;
    void setVolume(float volume);

  private:
    struct Stream;
    struct Link;
    AudioPlayer() = default;

    std::shared_ptr<Stream> m_stream;
    std::shared_ptr<Link> m_link;
    std::thread m_thread;
    bool m_interrupted = false;
};

} // namespace host
