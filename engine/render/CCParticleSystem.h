// CCParticleSystem: a node that emits particles and moves them each frame, in gravity mode
// (speed, gravity, radial and tangential acceleration) or radius mode (orbits around the
// emitter on a growing or shrinking radius), fading colour, size and spin over each life.
// It keeps the pool and the simulation and hands every live particle to a drawing back end
// (CCParticleSystemQuad); it draws nothing itself. Systems are configured in code, from a
// particle description file (CCParticleSystemDescription.cpp) or by the presets.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ccTypes.h"
#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCDictionary;
class CCParticleBatchNode;
class CCTexture2D;

enum {
    kCCParticleDurationInfinity = -1,
    kCCParticleStartSizeEqualToEndSize = -1,
    kCCParticleStartRadiusEqualToEndRadius = -1,
    kParticleStartSizeEqualToEndSize = kCCParticleStartSizeEqualToEndSize,
    kParticleDurationInfinity = kCCParticleDurationInfinity,
};

enum {
    kCCParticleModeGravity = 0,
    kCCParticleModeRadius = 1,
};

enum tCCPositionType {
    kCCPositionTypeFree = 0,
    kCCPositionTypeRelative = 1,
    kCCPositionTypeGrouped = 2,
};
enum {
    kPositionTypeFree = kCCPositionTypeFree,
    kPositionTypeGrouped = kCCPositionTypeGrouped,
};

// One particle, kept by value in the system's pool.
struct tCCParticle
{
    CCPoint position;    // emitter-node space, relative to the node's origin at birth
    CCPoint birthOrigin; // reference point of the emitter at birth (free and relative types)
    ccColor4F colour;
    ccColor4F colourDelta;
    float size;
    float sizeDelta;
    float rotation;
    float rotationDelta;
    float lifeLeft;
    uint32_t quadIndex; // quad of this particle relative to the system's first quad when batched
    // gravity mode
    CCPoint velocity;
    float radialAcceleration;
    float tangentialAcceleration;
    // radius mode
    float orbitAngle;
    float orbitSpeed;
    float orbitRadius;
    float orbitRadiusDelta;
};

// A uniform random value in [-1, 1) from the process-wide C generator.
float ccParticleRandomMinus1To1();

// The factories' last step: `system` autoreleased when `init(system)` succeeds; otherwise it
// leaves the scheduler it joined while initialising, is disposed of, and null is returned.
template <typename T, typename Init> T* ccAutoreleasedOrNull(T* system, Init init)
{
    if (!init(system)) {
        system->unscheduleUpdate();
        system->release();
        return nullptr;
    }
    system->autorelease();
    return system;
}

class CCParticleSystem : public CCNode, public CCTextureProtocol
{
  public:
    // Most particles a system may hold: its quads are addressed with 16-bit indices.
    static constexpr unsigned int kMaxParticles = 16384;

    CCParticleSystem() = default;
    ~CCParticleSystem() override;

    // Null (with a log line) when the description cannot be loaded.
    static CCParticleSystem* create(const char* plistFile);

    bool init() override;
    // Loads a particle description file; false (with a log line) when it cannot be read or
    // holds bad values.
    bool initWithFile(const char* plistFile);
    // Configures the system from a description's dictionary. The texture directory replaces
    // the folder of the named texture; null leaves the name as it is.
    bool initWithDescription(CCDictionary* dictionary, const char* textureDirectory);
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);

    bool addParticle();
    void initParticle(tCCParticle* particle);
    bool isFull() const { return m_uParticleCount == m_uTotalParticles; }
    void stopSystem();
    void resetSystem();
    void update(float dt) override;
    virtual void refreshWithoutAdvance() { update(0.f); }
    // Hooks of the drawing back end.
    virtual void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) {}
    virtual void postStep() {}

    virtual CCParticleBatchNode* getBatchNode() { return m_pBatchNode; }
    virtual void setBatchNode(CCParticleBatchNode* batchNode);
    virtual unsigned int getBatchIndex() { return m_uAtlasIndex; }
    virtual void setBatchIndex(unsigned int index) { m_uAtlasIndex = index; }
    virtual unsigned int getParticleCount() { return m_uParticleCount; }
    // Live particles whose quads the last step wrote (what the back end draws).
    unsigned int getParticleIndex() const { return m_uParticleIdx; }
    const std::string& getDescriptionPath() const { return m_sPlistFile; }
    const tCCParticle* getParticles() const { return m_pParticles; }

    virtual float getDuration() { return m_fDuration; }
    virtual void setDuration(float duration) { m_fDuration = duration; }
    virtual const CCPoint& getSourcePosition() { return m_tSourcePosition; }
    virtual void setSourcePosition(const CCPoint& position) { m_tSourcePosition = position; }
    virtual const CCPoint& getPosVar() { return m_tPosVar; }
    virtual void setPosVar(const CCPoint& variance) { m_tPosVar = variance; }
    virtual float getLife() { return m_fLife; }
    virtual void setLife(float life) { m_fLife = life; }
    virtual float getLifeVar() { return m_fLifeVar; }
    virtual void setLifeVar(float variance) { m_fLifeVar = variance; }
    virtual float getAngle() { return m_fAngle; }
    virtual void setAngle(float angle) { m_fAngle = angle; }
    virtual float getAngleVar() { return m_fAngleVar; }
    virtual void setAngleVar(float variance) { m_fAngleVar = variance; }

    // Gravity mode.
    virtual const CCPoint& getGravity() { return modeA.gravity; }
    virtual void setGravity(const CCPoint& gravity) { modeA.gravity = gravity; }
    virtual float getSpeed() { return modeA.speed; }
    virtual void setSpeed(float speed) { modeA.speed = speed; }
    virtual float getSpeedVar() { return modeA.speedVar; }
    virtual void setSpeedVar(float variance) { modeA.speedVar = variance; }
    virtual float getTangentialAccel() { return modeA.tangentialAccel; }
    virtual void setTangentialAccel(float accel) { modeA.tangentialAccel = accel; }
    virtual float getTangentialAccelVar() { return modeA.tangentialAccelVar; }
    virtual void setTangentialAccelVar(float variance) { modeA.tangentialAccelVar = variance; }
    virtual float getRadialAccel() { return modeA.radialAccel; }
    virtual void setRadialAccel(float accel) { modeA.radialAccel = accel; }
    virtual float getRadialAccelVar() { return modeA.radialAccelVar; }
    virtual void setRadialAccelVar(float variance) { modeA.radialAccelVar = variance; }
    virtual bool getRotationFollowsDirection() { return modeA.rotationIsDir; }
    virtual void setRotationFollowsDirection(bool follows) { modeA.rotationIsDir = follows; }

    // Radius mode.
    virtual float getStartRadius() { return modeB.startRadius; }
    virtual void setStartRadius(float radius) { modeB.startRadius = radius; }
    virtual float getStartRadiusVar() { return modeB.startRadiusVar; }
    virtual void setStartRadiusVar(float variance) { modeB.startRadiusVar = variance; }
    virtual float getEndRadius() { return modeB.endRadius; }
    virtual void setEndRadius(float radius) { modeB.endRadius = radius; }
    virtual float getEndRadiusVar() { return modeB.endRadiusVar; }
    virtual void setEndRadiusVar(float variance) { modeB.endRadiusVar = variance; }
    virtual float getRotatePerSecond() { return modeB.rotatePerSecond; }
    virtual void setRotatePerSecond(float degrees) { modeB.rotatePerSecond = degrees; }
    virtual float getRotatePerSecondVar() { return modeB.rotatePerSecondVar; }
    virtual void setRotatePerSecondVar(float variance) { modeB.rotatePerSecondVar = variance; }

    virtual bool isActive() { return m_bIsActive; }
    virtual bool isBlendAdditive();
    virtual void setBlendAdditive(bool additive);
    virtual float getStartSize() { return m_fStartSize; }
    virtual void setStartSize(float size) { m_fStartSize = size; }
    virtual float getStartSizeVar() { return m_fStartSizeVar; }
    virtual void setStartSizeVar(float variance) { m_fStartSizeVar = variance; }
    virtual float getEndSize() { return m_fEndSize; }
    virtual void setEndSize(float size) { m_fEndSize = size; }
    virtual float getEndSizeVar() { return m_fEndSizeVar; }
    virtual void setEndSizeVar(float variance) { m_fEndSizeVar = variance; }
    virtual const ccColor4F& getStartColor() { return m_tStartColor; }
    virtual void setStartColor(const ccColor4F& colour) { m_tStartColor = colour; }
    virtual const ccColor4F& getStartColorVar() { return m_tStartColorVar; }
    virtual void setStartColorVar(const ccColor4F& variance) { m_tStartColorVar = variance; }
    virtual const ccColor4F& getEndColor() { return m_tEndColor; }
    virtual void setEndColor(const ccColor4F& colour) { m_tEndColor = colour; }
    virtual const ccColor4F& getEndColorVar() { return m_tEndColorVar; }
    virtual void setEndColorVar(const ccColor4F& variance) { m_tEndColorVar = variance; }
    virtual float getStartSpin() { return m_fStartSpin; }
    virtual void setStartSpin(float spin) { m_fStartSpin = spin; }
    virtual float getStartSpinVar() { return m_fStartSpinVar; }
    virtual void setStartSpinVar(float variance) { m_fStartSpinVar = variance; }
    virtual float getEndSpin() { return m_fEndSpin; }
    virtual void setEndSpin(float spin) { m_fEndSpin = spin; }
    virtual float getEndSpinVar() { return m_fEndSpinVar; }
    virtual void setEndSpinVar(float variance) { m_fEndSpinVar = variance; }
    virtual float getEmissionRate() { return m_fEmissionRate; }
    virtual void setEmissionRate(float rate) { m_fEmissionRate = rate; }
    virtual unsigned int getTotalParticles() { return m_uTotalParticles; }
    virtual void setTotalParticles(unsigned int total) { m_uTotalParticles = total; }

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override;

    virtual bool isOpacityModifyRGB() { return m_bOpacityModifyRGB; }
    virtual void setOpacityModifyRGB(bool modify) { m_bOpacityModifyRGB = modify; }
    virtual int getPositionType() { return m_ePositionType; }
    virtual void setPositionType(int type) { m_ePositionType = type; }
    virtual bool isAutoRemoveOnFinish() { return m_bIsAutoRemoveOnFinish; }
    virtual void setAutoRemoveOnFinish(bool autoRemove) { m_bIsAutoRemoveOnFinish = autoRemove; }
    virtual int getEmitterMode() { return m_nEmitterMode; }
    virtual void setEmitterMode(int mode) { m_nEmitterMode = mode; }

  protected:
    virtual void adjustBlendToTexture();
    // Reads the texture named in a description, or the image embedded in it.
    bool loadDescriptionTexture(CCDictionary* dictionary, const char* textureDirectory);
    // Gives every pool record its slot as quad index (used while batched).
    void numberQuadIndices(unsigned int count);
    // The reference point of the position type: where particles are measured from.
    CCPoint currentReferencePoint();
    // Advances one live particle; false when it died.
    bool stepParticle(tCCParticle& particle, float dt);
    // Removes the dead particle at index; true when the system removed itself from its parent.
    bool removeParticleAt(unsigned int index);

    std::string m_sPlistFile;
    float m_fElapsed = 0.f;

    struct {
        CCPoint gravity;
        float speed = 0.f;
        float speedVar = 0.f;
        float tangentialAccel = 0.f;
        float tangentialAccelVar = 0.f;
        float radialAccel = 0.f;
        float radialAccelVar = 0.f;
        bool rotationIsDir = false;
    } modeA;

    struct {
        float startRadius = 0.f;
        float startRadiusVar = 0.f;
        float endRadius = 0.f;
        float endRadiusVar = 0.f;
        float rotatePerSecond = 0.f;
        float rotatePerSecondVar = 0.f;
    } modeB;

    tCCParticle* m_pParticles = nullptr;
    float m_fEmitCounter = 0.f;
    unsigned int m_uParticleIdx = 0;
    CCParticleBatchNode* m_pBatchNode = nullptr; // not retained
    unsigned int m_uAtlasIndex = 0;
    unsigned int m_uAllocatedParticles = 0;
    bool m_bIsActive = true;
    unsigned int m_uParticleCount = 0;
    float m_fDuration = 0.f;
    CCPoint m_tSourcePosition;
    CCPoint m_tPosVar;
    float m_fLife = 0.f;
    float m_fLifeVar = 0.f;
    float m_fAngle = 0.f;
    float m_fAngleVar = 0.f;
    float m_fStartSize = 0.f;
    float m_fStartSizeVar = 0.f;
    float m_fEndSize = 0.f;
    float m_fEndSizeVar = 0.f;
    ccColor4F m_tStartColor{0, 0, 0, 0};
    ccColor4F m_tStartColorVar{0, 0, 0, 0};
    ccColor4F m_tEndColor{0, 0, 0, 0};
    ccColor4F m_tEndColorVar{0, 0, 0, 0};
    float m_fStartSpin = 0.f;
    float m_fStartSpinVar = 0.f;
    float m_fEndSpin = 0.f;
    float m_fEndSpinVar = 0.f;
    float m_fEmissionRate = 0.f;
    unsigned int m_uTotalParticles = 0;
    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc{1, 0x0303};
    bool m_bOpacityModifyRGB = false;
    int m_ePositionType = kCCPositionTypeFree;
    bool m_bIsAutoRemoveOnFinish = false;
    int m_nEmitterMode = kCCParticleModeGravity;
};

} // namespace engine
