// CCShaderCache: the process-wide registry of named GL programs, holding the nine built-in
// programs under fixed keys and any program added under a key of its own.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCDictionary;
class CCGLProgram;

// Keys of the built-in programs.
#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"
#define kCCShader_PositionLengthTexureColor "ShaderPositionLengthTextureColor"
#define kCCShader_ControlSwitch "Shader_ControlSwitch"

class CCShaderCache : public CCObject
{
public:
    CCShaderCache();
    ~CCShaderCache() override;

    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    bool init();
    // Builds all nine built-in programs anew, replacing what is stored under their keys.
    void loadDefaultShaders();
    // Rebuilds the eight stock programs in place after the GL context was lost; the objects
    // keep their identity, so nodes holding them keep working.
    void reloadDefaultShaders();

    CCGLProgram* programForKey(const char* key);
    void addProgram(CCGLProgram* program, const char* key);

private:
    void loadDefaultShader(CCGLProgram* program, int kind);

    CCDictionary* m_pPrograms = nullptr;
};

}  // namespace engine
