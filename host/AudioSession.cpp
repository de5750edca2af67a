// The shared audio session.
#include "host/AudioSession.h"

#include "host/AudioPlayer.h"

namespace host {

// Never destroyed: the application object lives past main, and its end stops the audio
// manager, which gives up the session after this file's statics would be gone.
AudioSession& AudioSession::shared()
{
    static auto* session = new AudioSession();
    return *session;
}

bool AudioSession::setCategory(const std::string& category)
{
    m_category = category;
    return true;
}

bool AudioSession::setActive(bool active)
{
    if (active && m_failingActivations > 0) {
        --m_failingActivations;
        return false;
    }
    m_active = active;
    return true;
}

void AudioSession::beginInterruption()
{
    if (m_delegate)
        m_delegate->beginInterruption();
    AudioPlayer::interruptAll();
}

void AudioSession::endInterruption()
{
    if (m_delegate)
        m_delegate->endInterruption();
    AudioPlayer::endInterruptionOfAll();
}

} // namespace host
