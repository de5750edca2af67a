// CCConfiguration: the process-wide record of engine settings and of the GL capabilities of
// the device. Settings are looked up by key with a default; GL values are filled once a GL
// context exists (gatherGPUInfo) and read as zero/false before that.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCDictionary;

class CCConfiguration : public CCObject {
public:
    static CCConfiguration* sharedInstance();
    // Releases the configuration; the next sharedInstance builds a fresh one.
    static void purgeConfiguration();

    ~CCConfiguration() override;

    // Reads vendor, renderer, version, limits and extension flags from the current context.
    void gatherGPUInfo();

    int maxTextureSize() const { return m_nMaxTextureSize; }
    int maxTextureUnits() const { return m_nMaxTextureUnits; }
    int maxSamplesAllowed() const { return m_nMaxSamplesAllowed; }
    bool hasNPOTSupport() const { return m_bSupportsNPOT; }
    bool hasPVRTCSupport() const { return m_bSupportsPVRTC; }
    bool hasBGRA8888Support() const { return m_bSupportsBGRA8888; }
    bool hasDiscardFramebufferSupport() const { return m_bSupportsDiscardFramebuffer; }
    bool hasShareableVAO() const { return m_bSupportsShareableVAO; }
    // Substring test on the extensions string; false before gatherGPUInfo.
    bool hasGLExtension(const char* name) const;

    // The value when it is a CCString, else the default.
    const char* getCString(const char* key, const char* defaultValue = nullptr) const;
    // A CCBool's value or a CCString's boolValue, else the default.
    bool getBool(const char* key, bool defaultValue = false) const;
    // A CCDouble's, CCInteger's or CCString's numeric value, else the default.
    double getNumber(const char* key, double defaultValue = 0.0) const;

private:
    CCConfiguration() = default;
    bool init();
    CCObject* lookup(const char* key) const;

    int m_nMaxTextureSize = 0;
    bool m_bSupportsPVRTC = false;
    bool m_bSupportsNPOT = false;
    bool m_bSupportsBGRA8888 = false;
    bool m_bSupportsDiscardFramebuffer = false;
    bool m_bSupportsShareableVAO = false;
    int m_nMaxSamplesAllowed = 0;
    int m_nMaxTextureUnits = 0;
    const char* m_pGlExtensions = nullptr;  // owned by GL
    CCDictionary* m_pValueDict = nullptr;
};

}  // namespace engine
