// Choice of SDL's video driver: a real window when a display exists, SDL's offscreen driver
// (Mesa software GL ES) when headless.
#pragma once

namespace host {

// Picks the video driver before SDL's video starts: offscreen when forced or when neither
// DISPLAY nor WAYLAND_DISPLAY is set. Returns whether the run is headless.
bool chooseVideoDriver(bool forceHeadless);

// True unless SDL's video runs on a driver that shows windows.
bool isHeadless();

}  // namespace host
