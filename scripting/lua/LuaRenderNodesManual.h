// Hand-written pieces of the bindings of the matrix stack, the GL view, the file utilities,
// the drawing primitives, the render texture and the progress timer: helpers that the
// generated wrappers call in place of an engine operation where a script's arguments need
// checks the engine does not make (nil records and texts, counts beyond the points given,
// file names that would leave the writable folder). Included only by the generated bindings.
#pragma once

#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCTextureCache.h"
#include "host/MatrixKit.h"
#include "tolua++.h"

namespace engine {

class CCDrawNode;
class CCEGLViewProtocol;
class CCFileUtils;
class CCImage;
class CCPointArray;
class EGLTouchDelegate;

namespace luabind {

// The matrix stack functions that take a matrix refuse nil with a script error; the
// rotation converts degrees with the factor 0.017453, and an unknown mode leaves the
// matrix given to kmGLGetMatrix unchanged.
void kmGLLoadMatrixChecked(const kmMat4* matrix);
void kmGLMultMatrixChecked(const kmMat4* matrix);
void kmGLRotatefScript(float angle, float x, float y, float z);
void kmGLGetMatrixChecked(unsigned int mode, kmMat4* matrix);

// The view needs a delegate for the next touch: nil is refused with a script error.
void setTouchDelegate(CCEGLViewProtocol* view, EGLTouchDelegate* delegate);

// The file utilities: texts must not be nil. They act on the live process-wide instance, so
// a handle kept across purgeFileUtils never reaches a destroyed one.
void purgeCachedEntries(CCFileUtils* self);
std::string fullPathForFilename(CCFileUtils* self, const char* fileName);
void loadFilenameLookupDictionaryFromFile(CCFileUtils* self, const char* fileName);
const char* fullPathFromRelativeFile(CCFileUtils* self, const char* fileName, const char* relativeFile);
void addSearchResolutionsOrder(CCFileUtils* self, const char* order);
void addSearchPath(CCFileUtils* self, const char* path);
std::string getWritablePath(CCFileUtils* self);
void setPopupNotify(CCFileUtils* self, bool notify);
bool isPopupNotify(CCFileUtils* self);

// A script passes one point record: a nil point is refused, and a count above 1 is clamped
// to the one point given.
void ccDrawPointsChecked(const CCPoint* points, unsigned int count);
void ccDrawPolyChecked(const CCPoint* points, unsigned int count, bool closed);
void ccDrawSolidPolyChecked(const CCPoint* points, unsigned int count, ccColor4F color);
// A nil or empty point array is refused with a script error.
void ccDrawCatmullRomChecked(CCPointArray* points, unsigned int segments);
void ccDrawCardinalSplineChecked(CCPointArray* points, float tension, unsigned int segments);

// Whether a script's file name stays inside the writable folder: relative, without ".."
// components, backslashes or empty components.
bool isConfinedFileName(const char* name);
// The render texture's image, always flipped, owned by the script: freed when released or
// collected.
CCImage* newCCImage(CCRenderTexture* self, lua_State* L);
// Without a key the texture is new and uncached: the script owns it as it owns a new image.
CCTexture2D* addUIImage(CCTextureCache* self, lua_State* L, CCImage* image, const char* key);
// Both save forms write under the writable folder; a name that would leave it is refused.
bool saveToFile(CCRenderTexture* self, const char* name);
bool saveToFile(CCRenderTexture* self, const char* name, tCCImageFormat format);

// A script names one point record: the count is clamped to it.
void drawPolygon(CCDrawNode* self, CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                 const ccColor4F& borderColor);

// A point array's points: an empty array raises a script error instead of inventing a
// point; a list from a script is copied, never adopted (it belongs to another array).
CCPoint getControlPointAtIndex(CCPointArray* self, unsigned int index);
void setControlPoints(CCPointArray* self, std::vector<CCPoint*>* controlPoints);

} // namespace luabind
} // namespace engine

// The point array's own list, as a view that is cleared with the array.
#define TOLUA_DISABLE_tolua_Engine_CCPointArray_getControlPoints00
int tolua_Engine_CCPointArray_getControlPoints00(lua_State* L);

// The progress timer's colour is its sprite's: the view is cleared with that sprite, which
// setSprite can replace.
#define TOLUA_DISABLE_tolua_Engine_CCProgressTimer_getColor00
int tolua_Engine_CCProgressTimer_getColor00(lua_State* L);
