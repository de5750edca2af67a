// Control operations behind the hand-shaped Lua wrappers (see LuaControlsManual.h).
#include "extensions/lua/LuaControlsManual.h"

#include <cmath>

#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace luabind {

namespace {

CCDictionary* copyOf(CCDictionary* table) {
    return table ? CCDictionary::createWithDictionary(table) : nullptr;
}

// A per-state table keyed by state numbers whose entries are all of one kind, copied.
template <class Entry>
CCDictionary* checkedTable(CCDictionary* table, const char* operation, const char* kind) {
    if (!table) return nullptr;
    if (table->count() > 0 && table->getType() != CCDictionary::kCCDictInt)
        script::raiseText("%s: the table's keys must be control states (numbers)", operation);
    CCArray* keys = table->allKeys();
    for (unsigned i = 0; keys && i < keys->count(); ++i) {
        const int state = static_cast<CCInteger*>(keys->objectAtIndex(i))->getValue();
        if (!dynamic_cast<Entry*>(table->objectForKey(state)))
            script::raiseText("%s: the entry of state %d is not a %s", operation, state, kind);
    }
    return CCDictionary::createWithDictionary(table);
}

}  // namespace

void controlIgnoreTargetAction(CCControl*, CCObject*, extension::SEL_CCControlHandler, unsigned int) {}

CCDictionary* buttonTitleTable(CCControlButton* self) { return copyOf(self->getTitleDispatchTable()); }

void buttonSetTitleTable(CCControlButton* self, CCDictionary* table) {
    self->setTitleDispatchTable(checkedTable<CCString>(table, "setTitleDispatchTable", "CCString"));
}

CCDictionary* buttonTitleColorTable(CCControlButton* self) {
    return copyOf(self->getTitleColorDispatchTable());
}

void buttonSetTitleColorTable(CCControlButton* self, CCDictionary* table) {
    self->setTitleColorDispatchTable(
        checkedTable<extension::CCColor3bObject>(table, "setTitleColorDispatchTable", "colour"));
}

CCDictionary* buttonTitleLabelTable(CCControlButton* self) { return copyOf(self->getTitleLabelDispatchTable()); }

void buttonSetTitleLabelTable(CCControlButton* self, CCDictionary* table) {
    self->setTitleLabelDispatchTable(checkedTable<CCNode>(table, "setTitleLabelDispatchTable", "CCNode"));
}

CCDictionary* buttonBackgroundTable(CCControlButton* self) {
    return copyOf(self->getBackgroundSpriteDispatchTable());
}

void buttonSetBackgroundTable(CCControlButton* self, CCDictionary* table) {
    self->setBackgroundSpriteDispatchTable(
        checkedTable<extension::CCScale9Sprite>(table, "setBackgroundSpriteDispatchTable", "CCScale9Sprite"));
}

bool buttonInitWithTitle(CCControlButton* self, const char* title, const char* fontName, float fontSize) {
    return self->initWithTitleAndFontNameAndFontSize(title ? title : "", fontName, fontSize);
}

void pickerHueChanged(CCControlColourPicker* self, CCObject* sender, unsigned int controlEvent) {
    if (!dynamic_cast<extension::CCControlHuePicker*>(sender))
        script::raiseText("hueSliderValueChanged: the sender must be a hue picker");
    self->hueSliderValueChanged(sender, controlEvent);
}

void pickerColourChanged(CCControlColourPicker* self, CCObject* sender, unsigned int controlEvent) {
    if (!dynamic_cast<extension::CCControlSaturationBrightnessPicker*>(sender))
        script::raiseText("colourSliderValueChanged: the sender must be a saturation and brightness picker");
    self->colourSliderValueChanged(sender, controlEvent);
}

float pointDistance(CCControlPotentiometer*, CCPoint a, CCPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace luabind
}  // namespace engine
