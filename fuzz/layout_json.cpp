// Fuzz target: the UI layout file reader. The input is written as a layout file and read
// through a fresh shared reader (so nothing is served from an earlier input's parse), then the
// tree it built is walked, laid out and cloned.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "extensions/gui/GUIReader.h"
#include "extensions/gui/UILayout.h"
#include "fuzz/FuzzGL.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;
using namespace engine::extension;

namespace {

int walk(UIWidget* widget)
{
    int count = 1;
    if (auto* layout = dynamic_cast<UILayout*>(widget))
        layout->doLayout();
    CCArray* children = widget->getChildren();
    for (unsigned i = 0; i < children->count(); ++i)
        count += walk(static_cast<UIWidget*>(children->objectAtIndex(i)));
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Widgets draw their text and images into textures: they need a current GL context.
    if (size > 1 << 20 || !fuzzgl::haveGL("layout_json"))
        return 0;
    static const std::string path = testsupport::scratchFolder() + "/layout.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    GUIReader::purgeGUIReader();
    if (UIWidget* root = GUIReader::shareReader()->widgetFromJsonFile(path.c_str())) {
        volatile int widgets = walk(root);
        (void)widgets;
        walk(root->clone());
    }
    std::remove(path.c_str());
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return 0;
}
