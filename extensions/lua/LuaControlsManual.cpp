// Control operations behind the hand-shaped Lua wrappers (see LuaControlsManual.h).
#include "extensions/lua/LuaControlsManual.h"

#include <cmath>

#include "engine/base/CCInteger.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "scripting/lua/LuaObjectOwnership.h"
#include "engine/base/CCString.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace luabind {

namespace {

// A nil table stays nil; otherwise the caller gets a copy, and changing it does not reach the
// button.
CCDictionary* copyOf(CCDictionary* table) {
    return table ? CCDictionary::createWithDictionary(table) : nullptr;
}

// A per-state table keyed by state numbers whose entries are all of one kind, copied; nil is
// an empty table (the button looks its entries up in every state change).
template <class Entry>
CCDictionary* checkedTable(CCDictionary* table, const char* operation, const char* kind) {
    // Nil is replaced by an empty table, so the button always has one to look states up in.
    if (!table) return CCDictionary::create();
    // An empty table passes whatever its key type. For example, a table with one entry under a
    // string key is refused here.
    if (table->count() > 0 && table->getType() != CCDictionary::kCCDictInt)
        script::raiseText("%s: the table's keys must be control states (numbers)", operation);
    CCArray* keys = table->allKeys();
    for (unsigned i = 0; keys && i < keys->count(); ++i) {
        // The keys can be read as CCInteger because the check above proved the table is keyed by
        // integers.
        const int state = static_cast<CCInteger*>(keys->objectAtIndex(i))->getValue();
        if (!dynamic_cast<Entry*>(table->objectForKey(state)))
            script::raiseText("%s: the entry of state %d is not a %s", operation, state, kind);
    }
    // The copy is stored, so later changes the script makes to its own table cannot put an entry
    // of another kind into the button.
    return CCDictionary::createWithDictionary(table);
}

}  // namespace

// The target, action and events are all ignored: the call does nothing.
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
    // Any sender other than a hue picker is refused before it reaches hueSliderValueChanged.
    if (!dynamic_cast<extension::CCControlHuePicker*>(sender))
        script::raiseText("hueSliderValueChanged: the sender must be a hue picker");
    self->hueSliderValueChanged(sender, controlEvent);
}

void pickerColourChanged(CCControlColourPicker* self, CCObject* sender, unsigned int controlEvent) {
    if (!dynamic_cast<extension::CCControlSaturationBrightnessPicker*>(sender))
        script::raiseText("colourSliderValueChanged: the sender must be a saturation and brightness picker");
    self->colourSliderValueChanged(sender, controlEvent);
}

// The potentiometer is not used: this is the straight-line distance, e.g. (0,0) to (3,4) gives 5.
float pointDistance(CCControlPotentiometer*, CCPoint a, CCPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

// Both ends are allowed. With first 0 and last 3, the values 0 and 3 pass and 4 raises.
int inGroup(int value, int first, int last, const char* operation) {
    if (value < first || value > last)
        script::raiseText("%s: %d is not one of the values %d to %d", operation, value, first, last);
    return value;
}

}  // namespace

void editBoxSetInputMode(extension::CCEditBox* self, int inputMode) {
    // Each setter below checks the script's integer against the first and last constants of its
    // enum before casting.
    self->setInputMode(static_cast<extension::EditBoxInputMode>(
        inGroup(inputMode, extension::kEditBoxInputModeAny, extension::kEditBoxInputModeSingleLine, "setInputMode")));
}

void editBoxSetInputFlag(extension::CCEditBox* self, int inputFlag) {
    self->setInputFlag(static_cast<extension::EditBoxInputFlag>(inGroup(
        inputFlag, extension::kEditBoxInputFlagPassword, extension::kEditBoxInputFlagInitialCapsAllCharacters,
        "setInputFlag")));
}

void editBoxSetReturnType(extension::CCEditBox* self, int returnType) {
    self->setReturnType(static_cast<extension::KeyboardReturnType>(
        inGroup(returnType, extension::kKeyboardReturnTypeDefault, extension::kKeyboardReturnTypeGo, "setReturnType")));
}

void scrollViewSetDirection(extension::CCScrollView* self, int direction) {
    self->setDirection(static_cast<extension::CCScrollViewDirection>(inGroup(
        direction, extension::kCCScrollViewDirectionNone, extension::kCCScrollViewDirectionBoth, "setDirection")));
}

void tableViewSetFillOrder(extension::CCTableView* self, int order) {
    self->setVerticalFillOrder(static_cast<extension::CCTableViewVerticalFillOrder>(
        inGroup(order, extension::kCCTableViewFillTopDown, extension::kCCTableViewFillBottomUp, "setVerticalFillOrder")));
}

}  // namespace luabind
}  // namespace engine

namespace {

using namespace engine;
using namespace engine::extension;

// Each call makes a separate empty sprite, so every slot of a control gets its own.
CCSprite* part() { return CCSprite::create(); }

template <class T, class Init>
int newInitialised(lua_State* L, const char* type, bool local, Init init) {
    tolua_Error err;
    if (!tolua_isusertable(L, 1, type, 0, &err) || !tolua_isnoobj(L, 2, &err))
        script::raiseError(L, "#ferror in function 'new'.", &err);
    // The object is initialised before it is pushed, so the script never sees a built but
    // uninitialised control.
    T* made = new T();
    init(made);
    script::pushResult(L, made, type);
    if (local) {
        tolua_register_gc(L, lua_gettop(L));
    } else {
        script::adoptNew(L, made);
    }
    return 1;
}

}  // namespace

// Expands to the tolua_EngineExtensions_<Class>_new00 and _new00_local functions for one class,
// with `init` as the setup step.
#define ENGINE_EXTENSION_NEW(Class, init)                                                                     \
    int tolua_EngineExtensions_##Class##_new00(lua_State* L) { return newInitialised<Class>(L, #Class, false, init); } \
    int tolua_EngineExtensions_##Class##_new00_local(lua_State* L) {                                         \
        return newInitialised<Class>(L, #Class, true, init);                                                \
    }

// Controls that need parts get empty sprites from part(). The edit box gets a zero size and a new
// CCScale9Sprite; the table view gets a 200 by 200 view.
ENGINE_EXTENSION_NEW(CCScale9Sprite, [](CCScale9Sprite* o) { o->init(); })
ENGINE_EXTENSION_NEW(CCControl, [](CCControl* o) { o->init(); })
ENGINE_EXTENSION_NEW(CCControlButton, [](CCControlButton* o) { o->init(); })
ENGINE_EXTENSION_NEW(CCControlSlider, [](CCControlSlider* o) { o->initWithSprites(part(), part(), part()); })
ENGINE_EXTENSION_NEW(CCControlColourPicker, [](CCControlColourPicker* o) { o->init(); })
ENGINE_EXTENSION_NEW(CCControlSwitch,
                     [](CCControlSwitch* o) { o->initWithMaskSprite(part(), part(), part(), part()); })
ENGINE_EXTENSION_NEW(CCControlPotentiometer, [](CCControlPotentiometer* o) {
    o->initWithTrackSprite_ProgressTimer_ThumbSprite(part(), CCProgressTimer::create(part()), part());
})
ENGINE_EXTENSION_NEW(CCControlStepper, [](CCControlStepper* o) { o->initWithMinusSpriteAndPlusSprite(part(), part()); })
ENGINE_EXTENSION_NEW(CCEditBox,
                     [](CCEditBox* o) { o->initWithSizeAndBackgroundSprite(CCSize(0, 0), CCScale9Sprite::create()); })
ENGINE_EXTENSION_NEW(CCScrollView, [](CCScrollView* o) { o->init(); })
ENGINE_EXTENSION_NEW(CCTableView, [](CCTableView* o) { o->initWithViewSize(CCSize(200, 200)); })
