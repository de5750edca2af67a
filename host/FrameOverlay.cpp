/*
 * Holds the installed overlay in one pointer; each install replaces the one before it.
 */
#include "host/FrameOverlay.h"

namespace host {

namespace {
FrameOverlay* s_overlay = nullptr;
}

void FrameOverlay::install(FrameOverlay* overlay)
{
    s_overlay = overlay;
}

FrameOverlay* FrameOverlay::installed()
{
    return s_overlay;
}

} // namespace host
