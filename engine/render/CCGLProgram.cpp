// CCGLProgram: compiling, linking, built-in uniforms and the per-program uniform-value cache.
#include "engine/render/CCGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <uthash.h>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccResourceFiles.h"
#include "engine/runtime/CCDirector.h"
#include "host/MatrixKit.h"

namespace engine {

// There is one hash entry per uniform location, keyed by location. value holds a malloc'd copy of
// the size bytes last sent. calloc leaves a new entry with size 0 and a null value.
struct ccUniformCacheEntry
{
    GLint location;
    unsigned int size;
    void* value;
    UT_hash_handle hh;
};

namespace {

// The order must match the kCCUniform enum, since lookUpBuiltinUniforms indexes this table and
// m_uUniforms with the same i.
const char* const kBuiltinUniformNames[kCCUniform_MAX] = {
    kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
    kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s,
};

// This block is compiled ahead of every shader source, so shaders use these uniforms without
// declaring them. CC_Texture0 is not in it, so a shader that samples a texture declares that
// uniform itself.
const char* const kBuiltinUniformBlock = "uniform mat4 CC_PMatrix;\n"
                                         "uniform mat4 CC_MVMatrix;\n"
                                         "uniform mat4 CC_MVPMatrix;\n"
                                         "uniform vec4 CC_Time;\n"
                                         "uniform vec4 CC_SinTime;\n"
                                         "uniform vec4 CC_CosTime;\n"
                                         "uniform vec4 CC_Random01;\n"
                                         "//CC INCLUDES END\n\n";

std::string shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating NUL, so 1 or less means the log is empty.
    if (length <= 1)
        return std::string();
    std::vector<char> log(static_cast<size_t>(length));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return std::string(log.data());
}

std::string programInfoLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return std::string();
    std::vector<char> log(static_cast<size_t>(length));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    return std::string(log.data());
}

float randomUnit()
{
    // rand() is scaled by 2^-31. Where RAND_MAX is 2^31 − 1, the result spans roughly 0 to 1.
    return static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
}

} // namespace

CCGLProgram::CCGLProgram() = default;

CCGLProgram::~CCGLProgram()
{
    if (m_uProgram)
        ccCachedDeleteProgram(m_uProgram);
    freeUniformCache();
}

bool CCGLProgram::initWithShaderSources(const char* vertexSource, const char* fragmentSource)
{
    // The program object exists before compiling. A failed compile returns false with it still
    // held, and the destructor deletes it.
    m_uProgram = glCreateProgram();
    m_uVertShader = m_uFragShader = 0;
    // A null source skips that stage instead of failing. initWithShaderFiles passes null for an
    // unreadable file, so the failure only shows at link.
    if (vertexSource && !compileShaderSource(&m_uVertShader, GL_VERTEX_SHADER, vertexSource)) {
        CCLogError("ERROR: Failed to compile vertex shader");
        return false;
    }
    if (fragmentSource && !compileShaderSource(&m_uFragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        CCLogError("ERROR: Failed to compile fragment shader");
        return false;
    }
    if (m_uVertShader)
        glAttachShader(m_uProgram, m_uVertShader);
    if (m_uFragShader)
        glAttachShader(m_uProgram, m_uFragShader);
    // The cache is cleared because values stored for an earlier program at the same locations
    // would suppress the first sends to this one.
    freeUniformCache();
    return true;
}

bool CCGLProgram::initWithShaderFiles(const char* vertexFile, const char* fragmentFile)
{
    const std::string vertexPath = ccFullPathForResource(vertexFile);
    const std::string fragmentPath = ccFullPathForResource(fragmentFile);
    CCString* vertex = CCString::createWithContentsOfFile(vertexPath.c_str());
    CCString* fragment = CCString::createWithContentsOfFile(fragmentPath.c_str());
    return initWithShaderSources(vertex ? vertex->getCString() : nullptr, fragment ? fragment->getCString() : nullptr);
}

bool CCGLProgram::compileShaderSource(GLuint* shader, GLenum type, const char* source)
{
    if (!source)
        return false;
    // GLSL ES fragment shaders have no default float precision, so the fragment stage gets mediump
    // and the vertex stage highp. The three strings are compiled as one source.
    const char* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kBuiltinUniformBlock,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    CCLogError("ERROR: shader compile log: %s", shaderInfoLog(*shader).c_str());
    CCLogError("ERROR: shader source: %s", source);
    // The failed shader is deleted and zeroed, so initWithShaderSources attaches nothing for it.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

void CCGLProgram::bindAttributeLocation(const char* attributeName, GLuint index)
{
    glBindAttribLocation(m_uProgram, index, attributeName);
}

bool CCGLProgram::linkProgram()
{
    // Attached shaders are only flagged for deletion and are freed with the program. Zeroing the
    // ids keeps a second linkProgram from deleting them again.
    glLinkProgram(m_uProgram);
    if (m_uVertShader)
        glDeleteShader(m_uVertShader);
    if (m_uFragShader)
        glDeleteShader(m_uFragShader);
    m_uVertShader = m_uFragShader = 0;

    GLint status = GL_FALSE;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    if (status == GL_TRUE)
        return true;
    CCLogError("ERROR: Failed to link program %u: %s", m_uProgram, programInfoLog(m_uProgram).c_str());
    return false;
}

void CCGLProgram::lookUpBuiltinUniforms()
{
    for (int i = 0; i < kCCUniform_MAX; ++i)
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kBuiltinUniformNames[i]);
    // The time values are computed in applyBuiltinUniforms only when at least one of the three
    // time uniforms is present.
    m_bUsesTime = m_uUniforms[kCCUniformTime] != -1 || m_uUniforms[kCCUniformSinTime] != -1 ||
                  m_uUniforms[kCCUniformCosTime] != -1;
    // glUniform acts on the current program, so it is made current before the sampler is set to
    // unit 0.
    activate();
    setUniformInt(m_uUniforms[kCCUniformSampler], 0);
}

void CCGLProgram::activate()
{
    ccCachedUseProgram(m_uProgram);
}

void CCGLProgram::applyBuiltinUniforms()
{
    kmMat4 projection;
    kmMat4 modelView;
    kmMat4 modelViewProjection;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    // The matrices are read from the matrix stack at each call. Each goes through the cache, so an
    // unchanged matrix is not sent again.
    kmMat4Multiply(&modelViewProjection, &projection, &modelView);
    setUniformMatrix4Array(m_uUniforms[kCCUniformPMatrix], projection.mat, 1);
    setUniformMatrix4Array(m_uUniforms[kCCUniformMVMatrix], modelView.mat, 1);
    setUniformMatrix4Array(m_uUniforms[kCCUniformMVPMatrix], modelViewProjection.mat, 1);

    if (m_bUsesTime) {
        CCDirector* director = CCDirector::sharedDirector();
        // t is frames × interval. Example: 120 frames at 1/60 gives t = 2, so CC_Time = (0.2, 2,
        // 4, 8) and CC_SinTime = (0.25, 0.5, 1, sin 2).
        const float t = static_cast<float>(double(director->getTotalFrames()) * director->getAnimationInterval());
        setUniformFloat4(m_uUniforms[kCCUniformTime], t / 10.0f, t, t * 2, t * 4);
        setUniformFloat4(m_uUniforms[kCCUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformFloat4(m_uUniforms[kCCUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    // Fresh random values differ from the cached ones, so in practice they are sent on every call.
    if (m_uUniforms[kCCUniformRandom01] != -1) {
        const float r0 = randomUnit();
        const float r1 = randomUnit();
        const float r2 = randomUnit();
        const float r3 = randomUnit();
        setUniformFloat4(m_uUniforms[kCCUniformRandom01], r0, r1, r2, r3);
    }
}

bool CCGLProgram::cacheUniformValue(GLint location, const void* bytes, unsigned int size)
{
    // For -1 or any negative location nothing is stored and nothing is sent.
    if (location < 0)
        return false;
    ccUniformCacheEntry* entry = nullptr;
    HASH_FIND_INT(m_pHashForUniforms, &location, entry);
    if (!entry) {
        entry = static_cast<ccUniformCacheEntry*>(std::calloc(1, sizeof(ccUniformCacheEntry)));
        // If allocation fails the value is still sent, just uncached, and the next call tries
        // again.
        if (!entry)
            return true;
        entry->location = location;
        HASH_ADD_INT(m_pHashForUniforms, location, entry);
    } else if (entry->size == size && std::memcmp(entry->value, bytes, size) == 0) {
        return false;
    }
    // A new entry has size 0, so it always allocates here. If malloc fails, size stays 0, so the
    // next comparison fails and the value is sent again.
    if (entry->size != size) {
        std::free(entry->value);
        entry->value = std::malloc(size);
        entry->size = entry->value ? size : 0;
        if (!entry->value)
            return true;
    }
    std::memcpy(entry->value, bytes, size);
    return true;
}

void CCGLProgram::setUniformInt(GLint location, GLint value)
{
    if (cacheUniformValue(location, &value, sizeof(value)))
        glUniform1i(location, value);
}

void CCGLProgram::setUniformFloat(GLint location, GLfloat value)
{
    if (cacheUniformValue(location, &value, sizeof(value)))
        glUniform1f(location, value);
}

void CCGLProgram::setUniformFloat4(GLint location, GLfloat f0, GLfloat f1, GLfloat f2, GLfloat f3)
{
    const GLfloat values[4] = {f0, f1, f2, f3};
    if (cacheUniformValue(location, values, sizeof(values)))
        glUniform4f(location, f0, f1, f2, f3);
}

void CCGLProgram::setUniformFloat4Array(GLint location, const GLfloat* values, unsigned int count)
{
    // Each vec4 is 16 bytes, so the byte size is 16 × count.
    if (cacheUniformValue(location, values, sizeof(GLfloat) * 4 * count))
        glUniform4fv(location, static_cast<GLsizei>(count), values);
}

void CCGLProgram::setUniformMatrix4Array(GLint location, const GLfloat* matrices, unsigned int count)
{
    // Each matrix is 64 bytes, so one matrix compares 64 bytes against the cache.
    if (cacheUniformValue(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

void CCGLProgram::resetProgram()
{
    // The ids are dropped, not deleted. The locations stay 0 until lookUpBuiltinUniforms runs
    // again, and clearing the cache makes the first sends after the rebuild reach GL.
    m_uProgram = m_uVertShader = m_uFragShader = 0;
    for (GLint& location : m_uUniforms)
        location = 0;
    freeUniformCache();
}

void CCGLProgram::freeUniformCache()
{
    ccUniformCacheEntry* entry = nullptr;
    ccUniformCacheEntry* next = nullptr;
    // HASH_ITER keeps the next entry before the body runs, so the current one can be removed and
    // freed. The head is null once the last entry is deleted.
    HASH_ITER(hh, m_pHashForUniforms, entry, next)
    {
        HASH_DEL(m_pHashForUniforms, entry);
        std::free(entry->value);
        std::free(entry);
    }
}

} // namespace engine
