// Interrupt target groups.
#include "audio/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace audio {

// Passes mute and enable switches on to every held target: a null target is ignored, a new target
// gets the group's current values before it is stored, and each setter returns early when the
// value is unchanged.
void CDAudioInterruptTargetGroup::addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target)
{
    if (!target)
        return;
    target->setMute(m_mute);
    target->setEnabled(m_enabled);
    m_children.push_back(std::move(target));
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(const CDAudioInterruptProtocol* target)
{
    // Matches on the raw pointer, so every shared entry owning that object goes; a pointer not
    // held removes nothing.
    m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                    [target](const auto& child) { return child.get() == target; }),
                     m_children.end());
}

void CDAudioInterruptTargetGroup::setMute(bool mute)
{
    if (mute == m_mute)
        return;
    m_mute = mute;
    for (const auto& child : m_children)
        child->setMute(mute);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    for (const auto& child : m_children)
        child->setEnabled(enabled);
}

} // namespace audio
