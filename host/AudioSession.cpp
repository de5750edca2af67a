// The shared audio session.
#include "host/AudioSession.h"

#include "host/AudioPlayer.h"

namespace host {

AudioSession& AudioSession::shared()
{
    static AudioSession session;
    return session;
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
