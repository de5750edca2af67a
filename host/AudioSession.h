// The platform's shared audio session: the category the application asks for, whether it
// is active, whether other applications' audio is playing, the current output route, and
// interruptions (a call, an alarm) reported to one delegate and to the audio players, which
// the interruption pauses. On this host nothing else
// plays and nothing interrupts on its own; tests and the shell fire the hooks.
#pragma once

#include <string>

namespace host {

class AudioSessionDelegate
{
  public:
    virtual ~AudioSessionDelegate() = default;
    virtual void beginInterruption() = 0;
    virtual void endInterruption() = 0;
};

class AudioSession
{
  public:
    static constexpr const char* kCategoryAmbient = "AVAudioSessionCategoryAmbient";
    static constexpr const char* kCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
    static constexpr const char* kCategoryPlayback = "AVAudioSessionCategoryPlayback";
    static constexpr const char* kCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

    static AudioSession& shared();

    void setDelegate(AudioSessionDelegate* delegate) { m_delegate = delegate; }
    AudioSessionDelegate* delegate() const { return m_delegate; }

    bool setCategory(const std::string& category);
    const std::string& category() const { return m_category; }
    // False while activation is made to fail (see failActivations).
    bool setActive(bool active);
    bool isActive() const { return m_active; }

    bool isOtherAudioPlaying() const { return m_otherAudioPlaying; }
    // The audio route's name ("Speaker"); empty when the device has no output.
    const std::string& audioRoute() const { return m_route; }

    // Hooks for the shell and tests.
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    void setAudioRoute(const std::string& route) { m_route = route; }
    // The next `count` activations fail.
    void failActivations(int count) { m_failingActivations = count; }
    void beginInterruption();
    void endInterruption();

  private:
    AudioSessionDelegate* m_delegate = nullptr;
    std::string m_category = kCategorySoloAmbient;
    std::string m_route = "Speaker";
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    int m_failingActivations = 0;
};

} // namespace host
