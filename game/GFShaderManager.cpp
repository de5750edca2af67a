// GFShaderManager.
#include "game/GFShaderManager.h"

#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccResourceName.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccResourceFiles.h"

using namespace engine;

namespace {

constexpr int kDepth24Stencil8 = 0x88F0;

// Kept for the life of the process: programs must not be deleted after the GL context.
CCDictionary* programs()
{
    static CCDictionary* cache = new CCDictionary();
    return cache;
}

// The whole text of a resource file; false when it cannot be read.
bool readSource(const std::string& file, std::string* text)
{
    unsigned long size = 0;
    unsigned char* bytes = ccReadResourceFile(ccFullPathForResource(file.c_str()).c_str(), &size);
    if (!bytes) {
        CCLogError("GFShaderManager: cannot read shader file '%s'", file.c_str());
        return false;
    }
    text->assign(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    return true;
}

CCGLProgram* buildProgram(const std::string& name)
{
    // Both files first: no GL objects for a program that cannot be built.
    std::string vertex, fragment;
    if (!readSource(name + ".vsh", &vertex) || !readSource(name + ".fsh", &fragment))
        return nullptr;
    auto* program = new CCGLProgram();
    bool built = program->initWithShaderSources(vertex.c_str(), fragment.c_str());
    if (built) {
        program->bindAttributeLocation(kCCAttributeNamePosition, kCCVertexAttrib_Position);
        program->bindAttributeLocation(kCCAttributeNameColor, kCCVertexAttrib_Color);
        program->bindAttributeLocation(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
        built = program->linkProgram();
    }
    if (!built) {
        CCLogError("GFShaderManager: shader program '%s' could not be built", name.c_str());
        program->release();
        return nullptr;
    }
    program->lookUpBuiltinUniforms();
    return program;
}

} // namespace

CCGLProgram* GFShaderManager::addShaderProgram(const char* name)
{
    // Scripts may pass names from outside data: one that leaves the game is refused.
    const std::string given = name ? name : "";
    const std::string key = ccContainedResourcePath("", given);
    if (key.empty()) {
        CCLogError("GFShaderManager: refused shader name '%s'", given.c_str());
        return nullptr;
    }
    if (auto* cached = static_cast<CCGLProgram*>(programs()->objectForKey(key)))
        return cached;
    CCGLProgram* program = buildProgram(key);
    if (!program)
        return nullptr;
    programs()->setObject(program, key);
    program->release(); // the cache holds it
    return program;
}

int GFShaderManager::getDepthStencilFormat()
{
    return kDepth24Stencil8;
}
