// CDAudioInterruptTargetGroup: passes mute and enable switches on to a list of targets;
// a target added later takes the group's current values on arrival.
#pragma once

#include <memory>
#include <vector>

#include "audio/CDConfig.h"

namespace audio {

class CDAudioInterruptTargetGroup : public CDAudioInterruptProtocol
{
  public:
    void addAudioInterruptTarget(std::shared_ptr<CDAudioInterruptProtocol> target);
    // Removes every entry that is that very object.
    void removeAudioInterruptTarget(const CDAudioInterruptProtocol* target);

    bool mute() override { return m_mute; }
    void setMute(bool mute) override;
    bool enabled() override { return m_enabled; }
    void setEnabled(bool enabled) override;

  private:
    bool m_mute = false;
    bool m_enabled = true;
    std::vector<std::shared_ptr<CDAudioInterruptProtocol>> m_children;
};

} // namespace audio
