// Image renderers shared by the image widgets: a plain sprite or a nine-slice sprite loaded
// from a file or a sprite-frame name, and scaled or stretched to the widget size. What is done
// to a renderer follows the kind it is, never a widget's mode: a handler run while a widget
// changes mode may have changed the mode since the renderer was made.
#pragma once

#include "engine/base/CCGeometry.h"

namespace engine {
class CCNode;
class CCSprite;

namespace extension {
class UIWidget;

namespace UIImageRenderer {

// A new empty renderer of the mode's kind (autoreleased).
CCNode* create(bool scale9);
// Loads `name` by texture type (file or sprite frame; other types load nothing) and gives the
// image the widget's colour and opacity. False when nothing was loaded.
bool load(CCNode* renderer, const char* name, int texType, UIWidget* widget);
// Scale that stretches an image of `texture` size to `size`; 1 when the image is empty.
void scaleTo(CCNode* renderer, const CCSize& size, const CCSize& texture);
// These two act on a nine-slice renderer only.
void setCapInsets(CCNode* renderer, const CCRect& insets);
void setPreferredSize(CCNode* renderer, const CCSize& size);
// The renderer as a plain sprite; null for a nine-slice one.
CCSprite* plainSprite(CCNode* renderer);
void setFlipX(CCNode* renderer, bool flip);
void setFlipY(CCNode* renderer, bool flip);
bool isFlipX(CCNode* renderer);
bool isFlipY(CCNode* renderer);

} // namespace UIImageRenderer
} // namespace extension
} // namespace engine
