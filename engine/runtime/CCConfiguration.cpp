// CCConfiguration: see the header.
#include "engine/runtime/CCConfiguration.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/CCBool.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCString.h"
#include "engine/render/ccImageCodecs.h"

#ifndef GL_MAX_SAMPLES_APPLE
// Defined only when the GL headers lack it, so the max-samples query below compiles either way.
#define GL_MAX_SAMPLES_APPLE 0x8D57
#endif

namespace engine {

namespace {

// The one shared instance: sharedInstance creates it and purgeConfiguration clears it.
CCConfiguration* s_configuration = nullptr;

const char* glText(GLenum name)
{
    // glGetString returns null when there is no current context or on error; the empty string
    // takes its place, so CCString::create never receives null.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

int glInteger(GLenum name)
{
    // Starting at 0 means a query that GL rejects, leaving the value unwritten, reads as 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

CCObject* CCConfiguration::lookup(const char* key) const
{
    // A null key yields null, which each getter turns into its default value.
    return key ? m_pValueDict->objectForKey(key) : nullptr;
}

CCConfiguration* CCConfiguration::sharedInstance()
{
    // The instance is built and initialised together because lookup needs m_pValueDict, which
    // stays null until init runs.
    if (!s_configuration) {
        s_configuration = new CCConfiguration();
        s_configuration->init();
    }
    return s_configuration;
}

void CCConfiguration::purgeConfiguration()
{
    if (s_configuration) {
        s_configuration->release();
        // The pointer is cleared after the release, so the next sharedInstance call builds a new
        // object instead of returning the released one.
        s_configuration = nullptr;
    }
}

bool CCConfiguration::init()
{
    m_pValueDict = CCDictionary::create();
    m_pValueDict->retain();
    // Only the engine keys are seeded here, before any GL context exists; the gl.* keys appear
    // only once gatherGPUInfo runs.
    m_pValueDict->setObject(CCString::create(ccEngineVersion()), "engine.version");
    m_pValueDict->setObject(CCBool::create(false), "engine.compiled_with_profiler");
    m_pValueDict->setObject(CCBool::create(true), "engine.compiled_with_gl_state_cache");
    return true;
}

CCConfiguration::~CCConfiguration()
{
    if (m_pValueDict) {
        m_pValueDict->release();
    }
}

void CCConfiguration::gatherGPUInfo()
{
    m_pValueDict->setObject(CCString::create(glText(GL_VENDOR)), "gl.vendor");
    m_pValueDict->setObject(CCString::create(glText(GL_RENDERER)), "gl.renderer");
    m_pValueDict->setObject(CCString::create(glText(GL_VERSION)), "gl.version");
    // The pointer is kept exactly as GL returns it, possibly null, and is not copied;
    // hasGLExtension checks it for null.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));

    m_nMaxTextureSize = glInteger(GL_MAX_TEXTURE_SIZE);
    // The texture size limit is also handed to the image codecs, so their image side limit follows
    // the device.
    ccSetImageSideLimit(m_nMaxTextureSize);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureSize), "gl.max_texture_size");
    m_nMaxTextureUnits = glInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
    m_pValueDict->setObject(CCInteger::create(m_nMaxTextureUnits), "gl.max_texture_units");
    // Contexts without multisampled renderbuffers reject the query and leave 0.
    m_nMaxSamplesAllowed = glInteger(GL_MAX_SAMPLES_APPLE);
    // This clears the error that a rejected query raises, so a later error check does not pick it
    // up.
    glGetError();
    m_pValueDict->setObject(CCInteger::create(m_nMaxSamplesAllowed), "gl.max_samples_allowed");

    m_bSupportsPVRTC = hasGLExtension("GL_IMG_texture_compression_pvrtc");
    m_pValueDict->setObject(CCBool::create(m_bSupportsPVRTC), "gl.supports_PVRTC");
    // NPOT support is recorded as true without any query.
    m_bSupportsNPOT = true;
    m_pValueDict->setObject(CCBool::create(m_bSupportsNPOT), "gl.supports_NPOT");
    m_bSupportsBGRA8888 = hasGLExtension("GL_IMG_texture_format_BGRA888");
    m_pValueDict->setObject(CCBool::create(m_bSupportsBGRA8888), "gl.supports_BGRA8888");
    m_bSupportsDiscardFramebuffer = hasGLExtension("GL_EXT_discard_framebuffer");
    m_pValueDict->setObject(CCBool::create(m_bSupportsDiscardFramebuffer), "gl.supports_discard_framebuffer");
    // Because hasGLExtension is a substring test, this matches any extension whose name contains
    // that text.
    m_bSupportsShareableVAO = hasGLExtension("vertex_array_object");
    m_pValueDict->setObject(CCBool::create(m_bSupportsShareableVAO), "gl.supports_vertex_array_object");
}

bool CCConfiguration::hasGLExtension(const char* name) const
{
    // A plain substring search: a name also matches when it appears inside a longer extension
    // name.
    return m_pGlExtensions && name && std::strstr(m_pGlExtensions, name) != nullptr;
}

const char* CCConfiguration::getCString(const char* key, const char* defaultValue) const
{
    // Only a CCString counts here; a number stored under the key returns the default.
    if (auto* text = dynamic_cast<CCString*>(lookup(key))) {
        return text->getCString();
    }
    return defaultValue;
}

bool CCConfiguration::getBool(const char* key, bool defaultValue) const
{
    CCObject* value = lookup(key);
    // A CCBool is tried first, then a CCString parsed by boolValue; any other type gives the
    // default.
    if (auto* flag = dynamic_cast<CCBool*>(value)) {
        return flag->getValue();
    }
    if (auto* text = dynamic_cast<CCString*>(value)) {
        return text->boolValue();
    }
    return defaultValue;
}

double CCConfiguration::getNumber(const char* key, double defaultValue) const
{
    CCObject* value = lookup(key);
    // Types are tried in order CCDouble, CCInteger, then CCString. A CCInteger 60 returns 60.0,
    // and a CCString "60" is parsed by doubleValue, so engine.fps may be stored as any of the
    // three.
    if (auto* number = dynamic_cast<CCDouble*>(value)) {
        return number->getValue();
    }
    if (auto* number = dynamic_cast<CCInteger*>(value)) {
        return number->getValue();
    }
    if (auto* text = dynamic_cast<CCString*>(value)) {
        return text->doubleValue();
    }
    return defaultValue;
}

} // namespace engine
