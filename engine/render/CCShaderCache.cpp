// CCShaderCache: the built-in program table and the program dictionary.
#include "engine/render/CCShaderCache.h"

#include "engine/base/CCDictionary.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccShaders.h"

namespace engine {
namespace {

// Pairs a vertex attribute name used in the shader source with the fixed attribute slot it is
// bound to before linking, so vertex data set up by slot index reaches that input.
struct AttributeBinding
{
    const char* name;
    GLuint index;
};

// One row of the built-in table: the dictionary key, the two shader sources and up to three
// attribute bindings. Only the first bindingCount entries of bindings are applied; the rest are
// left zero-initialised.
struct BuiltinProgram
{
    const char* key;
    const char* vertex;
    const char* fragment;
    AttributeBinding bindings[3];
    int bindingCount;
};

// Shared by most rows; the length-texture row binds its texture coordinates under a name of its
// own but still uses the same slot.
const AttributeBinding kPosition{kCCAttributeNamePosition, kCCVertexAttrib_Position};
const AttributeBinding kColor{kCCAttributeNameColor, kCCVertexAttrib_Color};
const AttributeBinding kTexCoord{kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords};

// Indexed by kind; the first eight are rebuilt after a context loss.
const BuiltinProgram kBuiltinPrograms[] = {
    {kCCShader_PositionTextureColor,
     ccPositionTextureColor_vert,
     ccPositionTextureColor_frag,
     {kPosition, kColor, kTexCoord},
     3},
    {kCCShader_PositionTextureColorAlphaTest,
     ccPositionTextureColor_vert,
     ccPositionTextureColorAlphaTest_frag,
     {kPosition, kColor, kTexCoord},
     3},
    {kCCShader_PositionColor, ccPositionColor_vert, ccPositionColor_frag, {kPosition, kColor}, 2},
    {kCCShader_PositionTexture, ccPositionTexture_vert, ccPositionTexture_frag, {kPosition, kTexCoord}, 2},
    {kCCShader_PositionTexture_uColor,
     ccPositionTexture_vert,
     ccPositionTexture_uColor_frag,
     {kPosition, kTexCoord},
     2},
    {kCCShader_PositionTextureA8Color,
     ccPositionTextureColor_vert,
     ccPositionTextureA8Color_frag,
     {kPosition, kColor, kTexCoord},
     3},
    {kCCShader_Position_uColor, ccPosition_uColor_vert, ccPositionColor_frag, {kPosition}, 1},
    {kCCShader_PositionLengthTexureColor,
     ccPositionColorLengthTexture_vert,
     ccPositionColorLengthTexture_frag,
     {kPosition, {"a_texcoord", kCCVertexAttrib_TexCoords}, kColor},
     3},
    {kCCShader_ControlSwitch, ccPositionTextureColor_vert, ccControlSwitch_frag, {kPosition, kColor, kTexCoord}, 3},
};

// Nine rows. This bounds the loop in loadDefaultShaders and the range check in loadDefaultShader.
constexpr int kBuiltinCount = sizeof(kBuiltinPrograms) / sizeof(kBuiltinPrograms[0]);
// reloadDefaultShaders walks rows 0 to 7 only, so any row from index 8 on is not rebuilt by it.
// Inserting a row earlier in the table changes which rows are reloaded.
constexpr int kReloadedCount = 8;

// Created by the first sharedShaderCache call and cleared by purgeSharedShaderCache.
CCShaderCache* s_sharedShaderCache = nullptr;

} // namespace

CCShaderCache::CCShaderCache() = default;

CCShaderCache::~CCShaderCache()
{
    if (m_pPrograms)
        m_pPrograms->release();
}

CCShaderCache* CCShaderCache::sharedShaderCache()
{
    // init always returns true, so its result is not checked.
    if (!s_sharedShaderCache) {
        s_sharedShaderCache = new CCShaderCache();
        s_sharedShaderCache->init();
    }
    return s_sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache()
{
    // Drops the reference taken by new. Resetting the pointer makes the next sharedShaderCache
    // call build a new cache and compile every built-in program again.
    if (s_sharedShaderCache)
        s_sharedShaderCache->release();
    s_sharedShaderCache = nullptr;
}

bool CCShaderCache::init()
{
    // init must run before programForKey or addProgram. addProgram uses m_pPrograms without a null
    // check.
    m_pPrograms = new CCDictionary();
    loadDefaultShaders();
    return true;
}

void CCShaderCache::loadDefaultShaders()
{
    // Each program starts with the one reference from new. The release after setObject leaves it
    // alive only through what the dictionary holds under its key.
    for (int kind = 0; kind < kBuiltinCount; ++kind) {
        CCGLProgram* program = new CCGLProgram();
        loadDefaultShader(program, kind);
        m_pPrograms->setObject(program, kBuiltinPrograms[kind].key);
        program->release();
    }
}

void CCShaderCache::reloadDefaultShaders()
{
    for (int kind = 0; kind < kReloadedCount; ++kind) {
        // Uses whatever is stored under the key now. A program put there with addProgram is reset
        // and given the built-in sources. A missing key is skipped.
        CCGLProgram* program = programForKey(kBuiltinPrograms[kind].key);
        if (!program)
            continue;
        program->resetProgram();
        loadDefaultShader(program, kind);
    }
}

void CCShaderCache::loadDefaultShader(CCGLProgram* program, int kind)
{
    // An out-of-range kind leaves the program without sources and unlinked.
    if (kind < 0 || kind >= kBuiltinCount)
        return;
    const BuiltinProgram& builtin = kBuiltinPrograms[kind];
    program->initWithShaderSources(builtin.vertex, builtin.fragment);
    // Bindings must come before linkProgram, because in GLES2 glBindAttribLocation takes effect
    // only at the next link.
    for (int i = 0; i < builtin.bindingCount; ++i)
        program->bindAttributeLocation(builtin.bindings[i].name, builtin.bindings[i].index);
    program->linkProgram();
    // Uniform locations exist only once the program is linked, so this lookup has to follow
    // linkProgram.
    program->lookUpBuiltinUniforms();
}

CCGLProgram* CCShaderCache::programForKey(const char* key)
{
    // Returns null for a null key or before init. An unknown key yields whatever the dictionary
    // returns for a miss.
    if (!key || !m_pPrograms)
        return nullptr;
    return static_cast<CCGLProgram*>(m_pPrograms->objectForKey(key));
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key)
{
    // A null program or a null or empty key is ignored. Adding under an existing key replaces the
    // stored program.
    if (!program || !key || !*key)
        return;
    m_pPrograms->setObject(program, std::string(key));
}

} // namespace engine
