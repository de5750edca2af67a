// The machine's sound cards as the kernel lists them, and the choice of OpenAL's output that
// follows: without a card the outputs that drive hardware can only fail, each printing its
// errors as it does.
#pragma once

#include <string>

namespace host {

constexpr const char* kSoundCardList = "/proc/asound/cards";

// Whether the kernel's list names a card; a missing list (no sound driver) names none.
bool hasSoundCard(const std::string& cardList = kSoundCardList);

// Before the first audio device opens: without a sound card, OpenAL tries only a sound server
// and then its silent output. A choice made in ALSOFT_DRIVERS stands.
void avoidHardwareOutputsWithoutSoundCard(const std::string& cardList = kSoundCardList);

} // namespace host
