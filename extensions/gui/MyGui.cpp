/*
 * Hands a layout file name to the shared GUI reader and returns the widget it builds.
 */
#include "extensions/gui/MyGui.h"

#include "extensions/gui/GUIReader.h"

namespace engine {
namespace extension {

UIWidget* MyGui::createGui(const char* fileName) { return GUIReader::shareReader()->widgetFromJsonFile(fileName); }

}  // namespace extension
}  // namespace engine
