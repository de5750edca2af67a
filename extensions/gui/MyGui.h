// The game's layout loader for scripts: a widget tree built from a UI layout file.
#pragma once

namespace engine {
namespace extension {
class UIWidget;

class MyGui {
public:
    // The root widget the shared layout reader builds from the file (autoreleased), or null.
    static UIWidget* createGui(const char* fileName);
};

}  // namespace extension
}  // namespace engine
