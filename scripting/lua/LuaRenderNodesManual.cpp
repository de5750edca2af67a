// Hand-written pieces of the matrix, view, file, drawing and render-texture bindings (see
// LuaRenderNodesManual.h).
#include "scripting/lua/LuaRenderNodesManual.h"

#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointArray.h"
#include "engine/platform/ios/CCEGLViewProtocol.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCDrawNode.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaObjectOwnership.h"

namespace engine {
namespace luabind {

namespace {

void requireValue(const void* value, const char* operation, const char* what)
{
    // Raises a script error built from both names, for example "kmGLLoadMatrix: the matrix is
    // nil".
    if (value == nullptr)
        script::raiseText("%s: the %s is nil", operation, what);
}

// The matrix modes the stack knows: model-view, projection, texture.
bool isMatrixMode(unsigned int mode)
{
    return mode == host::KM_GL_MODELVIEW || mode == host::KM_GL_PROJECTION || mode == host::KM_GL_TEXTURE;
}

// A script names one point: a larger count would read past it.
unsigned int pointsGiven(const CCPoint* points, unsigned int count, const char* operation)
{
    requireValue(points, operation, "point");
    // For example, a count of 5 becomes 1, while 0 stays 0 and draws nothing.
    return count > 1 ? 1 : count;
}

void requireControlPoints(CCPointArray* points, const char* operation)
{
    requireValue(points, operation, "point array");
    // An empty array is refused with a script error before any drawing.
    if (points->count() == 0)
        script::raiseText("%s: the point array is empty", operation);
}

CCFileUtils* fileUtils()
{
    // Every file helper below fetches the shared instance at each call and ignores the `self` the
    // wrapper passes.
    return CCFileUtils::sharedFileUtils();
}

} // namespace

void kmGLLoadMatrixChecked(const kmMat4* matrix)
{
    requireValue(matrix, "kmGLLoadMatrix", "matrix");
    kmGLLoadMatrix(matrix);
}

void kmGLMultMatrixChecked(const kmMat4* matrix)
{
    requireValue(matrix, "kmGLMultMatrix", "matrix");
    kmGLMultMatrix(matrix);
}

void kmGLRotatefScript(float angle, float x, float y, float z)
{
    const kmVec3 axis = {x, y, z};
    kmMat4 rotation;
    // Degrees become radians, so 90 gives about 1.5708. The rotation is multiplied onto the
    // current matrix, not loaded in its place.
    kmGLMultMatrix(kmMat4RotationAxisAngle(&rotation, &axis, angle * 0.017453f));
}

void kmGLGetMatrixChecked(unsigned int mode, kmMat4* matrix)
{
    requireValue(matrix, "kmGLGetMatrix", "matrix");
    // An unknown mode raises no error and leaves `matrix` as the script gave it.
    if (isMatrixMode(mode))
        kmGLGetMatrix(mode, matrix);
}

void setTouchDelegate(CCEGLViewProtocol* view, EGLTouchDelegate* delegate)
{
    requireValue(delegate, "setTouchDelegate", "delegate");
    view->setTouchDelegate(delegate);
}

void purgeCachedEntries(CCFileUtils*)
{
    fileUtils()->purgeCachedEntries();
}

std::string fullPathForFilename(CCFileUtils*, const char* fileName)
{
    requireValue(fileName, "fullPathForFilename", "file name");
    return fileUtils()->fullPathForFilename(fileName);
}

void loadFilenameLookupDictionaryFromFile(CCFileUtils*, const char* fileName)
{
    requireValue(fileName, "loadFilenameLookupDictionaryFromFile", "file name");
    fileUtils()->loadFilenameLookupDictionaryFromFile(fileName);
}

const char* fullPathFromRelativeFile(CCFileUtils*, const char* fileName, const char* relativeFile)
{
    requireValue(fileName, "fullPathFromRelativeFile", "file name");
    requireValue(relativeFile, "fullPathFromRelativeFile", "relative file");
    // Both texts are checked before either is handed to the file utilities.
    return fileUtils()->fullPathFromRelativeFile(fileName, relativeFile);
}

void addSearchResolutionsOrder(CCFileUtils*, const char* order)
{
    requireValue(order, "addSearchResolutionsOrder", "directory");
    fileUtils()->addSearchResolutionsOrder(order);
}

void addSearchPath(CCFileUtils*, const char* path)
{
    requireValue(path, "addSearchPath", "path");
    fileUtils()->addSearchPath(path);
}

std::string getWritablePath(CCFileUtils*)
{
    return fileUtils()->getWritablePath();
}

void setPopupNotify(CCFileUtils*, bool notify)
{
    fileUtils()->setPopupNotify(notify);
}

bool isPopupNotify(CCFileUtils*)
{
    return fileUtils()->isPopupNotify();
}

void ccDrawPointsChecked(const CCPoint* points, unsigned int count)
{
    ccDrawPoints(points, pointsGiven(points, count, "ccDrawPoints"));
}

void ccDrawPolyChecked(const CCPoint* points, unsigned int count, bool closed)
{
    ccDrawPoly(points, pointsGiven(points, count, "ccDrawPoly"), closed);
}

void ccDrawSolidPolyChecked(const CCPoint* points, unsigned int count, ccColor4F color)
{
    ccDrawSolidPoly(points, pointsGiven(points, count, "ccDrawSolidPoly"), color);
}

void ccDrawCatmullRomChecked(CCPointArray* points, unsigned int segments)
{
    requireControlPoints(points, "ccDrawCatmullRom");
    ccDrawCatmullRom(points, segments);
}

void ccDrawCardinalSplineChecked(CCPointArray* points, float tension, unsigned int segments)
{
    requireControlPoints(points, "ccDrawCardinalSpline");
    ccDrawCardinalSpline(points, tension, segments);
}

bool isConfinedFileName(const char* name)
{
    // A null, empty or absolute name, or one with any backslash, is refused before the components
    // are scanned.
    if (name == nullptr || *name == '\0' || *name == '/' || std::strchr(name, '\\') != nullptr)
        return false;
    const char* component = name;
    while (true) {
        const char* end = std::strchr(component, '/');
        const size_t length = end ? size_t(end - component) : std::strlen(component);
        // Each part between slashes is checked. "a/b.png" passes; "a//b", "a/" and "a/../b" fail,
        // on an empty part or a ".." part.
        if (length == 0 || (length == 2 && component[0] == '.' && component[1] == '.'))
            return false;
        if (!end)
            return true;
        component = end + 1;
    }
}

// The new objects below are left on the stack under the wrapper's own push of the result, so
// the collector cannot take them before the script has them.
CCImage* newCCImage(CCRenderTexture* self, lua_State* L)
{
    // The image is left on the stack with a collector, so releasing or collecting it frees the
    // image.
    CCImage* image = self->newCCImage(true);
    script::pushCollected(L, image, "CCImage");
    return image;
}

CCTexture2D* addUIImage(CCTextureCache* self, lua_State* L, CCImage* image, const char* key)
{
    CCTexture2D* texture = self->addUIImage(image, key);
    // Only a texture made without a key is pushed with a collector. With a key, no reference is
    // handed to the script.
    if (key == nullptr)
        script::pushCollected(L, texture, "CCTexture2D");
    return texture;
}

namespace {

bool refuseUnconfined(const char* name)
{
    if (isConfinedFileName(name))
        return false;
    // A null name is logged as "(nil)", and the save reports false.
    CCLogError("Lua: saveToFile refuses \"%s\": give a name inside the writable folder", name ? name : "(nil)");
    return true;
}

} // namespace

bool saveToFile(CCRenderTexture* self, const char* name)
{
    if (refuseUnconfined(name))
        return false;
    // The checked name is placed after the writable path, so "shot.png" is saved under that
    // folder.
    const std::string path = fileUtils()->getWritablePath() + name;
    return self->saveToFile(path.c_str());
}

bool saveToFile(CCRenderTexture* self, const char* name, tCCImageFormat format)
{
    if (refuseUnconfined(name))
        return false;
    // This form hands the checked name to the engine's format form unchanged.
    return self->saveToFile(name, format);
}

void drawPolygon(CCDrawNode* self, CCPoint* verts, unsigned int count, const ccColor4F& fillColor, float borderWidth,
                 const ccColor4F& borderColor)
{
    self->drawPolygon(verts, pointsGiven(verts, count, "drawPolygon"), fillColor, borderWidth, borderColor);
}

CCPoint getControlPointAtIndex(CCPointArray* self, unsigned int index)
{
    // Only the empty case is refused; any index on a non-empty array goes to the engine as given.
    if (self->count() == 0)
        script::raiseText("getControlPointAtIndex: the point array is empty");
    return self->getControlPointAtIndex(index);
}

void setControlPoints(CCPointArray* self, std::vector<CCPoint*>* controlPoints)
{
    requireValue(controlPoints, "setControlPoints", "point list");
    // Assigning the array's own list back to it returns at once, without copying.
    if (controlPoints == self->getControlPoints())
        return;
    // Each non-null point is copied into a new list that the array then takes. Nil entries are
    // dropped, and the script's list stays with its owner.
    auto* copy = new std::vector<CCPoint*>();
    for (const CCPoint* point : *controlPoints)
        if (point)
            copy->push_back(new CCPoint(*point));
    self->setControlPoints(copy);
}

} // namespace luabind
} // namespace engine

using engine::script::raiseError;

int tolua_Engine_CCPointArray_getControlPoints00(lua_State* L)
{
    tolua_Error err;
    // Exactly one argument, a CCPointArray, is accepted.
    if (!engine::script::isUsertype(L, 1, "CCPointArray", 0, &err) || !tolua_isnoobj(L, 2, &err))
        raiseError(L, "#ferror in function 'getControlPoints'.", &err);
    auto* self = engine::script::handed(static_cast<engine::CCPointArray*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        raiseError(L, "invalid 'self' in function 'getControlPoints'", nullptr);
    // The view of the list is tied to the array, so it is cleared when the array goes.
    engine::script::pushViewOfObject(L, const_cast<std::vector<engine::CCPoint*>*>(self->getControlPoints()),
                                     "const std::vector<CCPoint*>", self);
    return 1;
}

int tolua_Engine_CCProgressTimer_getColor00(lua_State* L)
{
    tolua_Error err;
    if (!engine::script::isUsertype(L, 1, "CCProgressTimer", 0, &err) || !tolua_isnoobj(L, 2, &err))
        raiseError(L, "#ferror in function 'getColor'.", &err);
    auto* self = engine::script::handed(static_cast<engine::CCProgressTimer*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        raiseError(L, "invalid 'self' in function 'getColor'", nullptr);
    engine::CCSprite* sprite = self->getSprite();
    if (sprite == nullptr) {
        // Without a sprite the view shows the timer's own colour.
        engine::script::pushView(L, &self->getColor(), "const ccColor3B", self, 1);
        return 1;
    }
    // The view is tied to the sprite through its script id, which it gets here if it has none.
    engine::script::pushObject(L, sprite, sprite, "CCSprite");
    // The push is done only for the sprite's script id; the sprite's userdata is popped again.
    lua_pop(L, 1);
    engine::script::pushViewOfObject(L, const_cast<engine::ccColor3B*>(&sprite->getColor()), "const ccColor3B", sprite);
    return 1;
}
