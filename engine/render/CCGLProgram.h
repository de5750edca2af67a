// CCGLProgram: one linked GL ES 2.0 program with the locations of the engine's built-in
// uniforms and a cache of the last value sent to each uniform location.
//
// Building: constructor, initWithShaderSources (or initWithShaderFiles), bindAttributeLocation
// for each attribute, linkProgram, lookUpBuiltinUniforms. Drawing: activate, then
// applyBuiltinUniforms, then the setters for the program's own uniforms.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"

namespace engine {

// Indices of the built-in uniforms.
enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

// Built-in uniform names, in index order.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"
// Uniform of the alpha-test program: texels whose alpha does not exceed it are dropped.
#define kCCUniformAlphaTestValue "CC_alpha_value"

// Attribute names of the built-in shaders.
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameTexCoord "a_texCoord"

struct ccUniformCacheEntry;

class CCGLProgram : public CCObject
{
public:
    CCGLProgram();
    ~CCGLProgram() override;

    // Creates the program and compiles and attaches each non-null shader (vertex first).
    // False as soon as a shader does not compile; the compiler's log is written then.
    bool initWithShaderSources(const char* vertexSource, const char* fragmentSource);
    // Reads both files through the search paths, then initWithShaderSources.
    bool initWithShaderFiles(const char* vertexFile, const char* fragmentFile);

    void bindAttributeLocation(const char* attributeName, GLuint index);
    // Links and deletes the shader objects. False (with the linker's log written) when the
    // program did not link.
    bool linkProgram();
    // Finds the built-in uniforms, makes the program current and points CC_Texture0 at unit 0.
    void lookUpBuiltinUniforms();

    void activate();
    // Sends the projection, model-view and their product, and the time and random values
    // the program uses. Call after activate.
    void applyBuiltinUniforms();

    // Each sends only when the value differs from the last one sent to that location; a
    // location of -1 sends nothing. They act on the current program.
    void setUniformInt(GLint location, GLint value);
    void setUniformFloat(GLint location, GLfloat value);
    void setUniformFloat4(GLint location, GLfloat f0, GLfloat f1, GLfloat f2, GLfloat f3);
    void setUniformFloat4Array(GLint location, const GLfloat* values, unsigned int count);
    void setUniformMatrix4Array(GLint location, const GLfloat* matrices, unsigned int count);

    // Forgets the GL objects without deleting them (the context that owned them is gone), so
    // that the program can be built again in place.
    void resetProgram();

    GLuint getProgram() const { return m_uProgram; }
    // Location of a built-in uniform (kCCUniform index): -1 when the program does not use it.
    GLint getBuiltinUniformLocation(int index) const { return m_uUniforms[index]; }
    bool usesTime() const { return m_bUsesTime; }

protected:
    // True when the value must be sent: a new location or a value that differs from the
    // last one stored. Stores the value.
    bool cacheUniformValue(GLint location, const void* bytes, unsigned int size);
    bool compileShaderSource(GLuint* shader, GLenum type, const char* source);
    void freeUniformCache();

    GLuint m_uProgram = 0;
    GLuint m_uVertShader = 0;
    GLuint m_uFragShader = 0;
    GLint m_uUniforms[kCCUniform_MAX] = {};
    ccUniformCacheEntry* m_pHashForUniforms = nullptr;
    bool m_bUsesTime = false;
};

}  // namespace engine
