// The font a label's font name asks for. The name is reduced to its last path component
// without extension ('fonts/arcade.ttf' asks for 'arcade') and looked up as a platform font
// name among the game's own font files and the installed fonts. The game's font files are
// every .ttf, .otf and .ttc file under its search paths and its folder, known by their file
// name and the names inside them, as an app's bundled fonts are on the phone. A name that
// finds no font draws in the system font, and says so in one log line.
#pragma once

#include <memory>

#include "host/TextRenderer.h"

namespace engine {

// Null only when not even the system font can be opened.
std::unique_ptr<host::TextFont> ccOpenLabelFont(const char* fontName, int pixelSize);

} // namespace engine
