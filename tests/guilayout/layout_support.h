// Helpers of the layout-file tests: layout files written at test time, standard output
// captured around a read, and frames stepped by hand.
#pragma once

#include <string>

#include "tests/gui/gui_support.h"

namespace engine {
namespace extension {
class UIWidget;
}
}  // namespace engine

namespace guilayout {

class LayoutTest : public gui::WidgetTest {
protected:
    void SetUp() override;
    // Writes `json` to a fresh file named `name` under the test's folder; returns its path.
    std::string layoutFile(const std::string& name, const std::string& json);
    // Reads a file through the shared reader, keeping what it printed in `printed`.
    engine::extension::UIWidget* read(const std::string& path);
    // Stores the Lua function the expression gives; returns its handler id.
    int luaHandler(const std::string& function);

    std::string dir;
    std::string printed;
};

}  // namespace guilayout
