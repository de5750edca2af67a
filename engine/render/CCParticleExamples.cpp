// The particle presets as one table of parameters, and the built-in texture they share.
#include "engine/render/CCParticleExamples.h"

#include "engine/render/CCImage.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Every preset's texture is stored in the texture cache under this one key, so it is decoded once.
constexpr const char* kBuiltinTextureKey = "__firePngData";

// A point placed against the window: (xOfWidth × W + x, yOfHeight × H + y).
struct WindowPoint
{
    // On a 480 × 320 window, {0.5, 0, 0, 60} gives (240, 60).
    float xOfWidth, x, yOfHeight, y;

    CCPoint in(const CCSize& window) const
    {
        return CCPoint(xOfWidth * window.width + x, yOfHeight * window.height + y);
    }
};

struct Preset
{
    // This count is used only by init(); initWithTotalParticles takes any count.
    unsigned int count; // particles of create()
    float duration;
    CCPoint gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    WindowPoint position;
    WindowPoint positionVar;
    float life, lifeVar;
    float startSize, startSizeVar;
    // Emission rate: total particles / rateDivisor, or fixedRate when the divisor is 0.
    float rateDivisor, fixedRate;
    ccColor4F startColour, startColourVar, endColour, endColourVar;
    bool additive;
    // Of the presets, only kSun sets this.
    bool additiveFirst; // set before the texture rather than after it
};

// The named colours and points are shorthands for the table rows below.
constexpr ccColor4F kNoColour{0, 0, 0, 0};
constexpr ccColor4F kOpaqueBlack{0, 0, 0, 1};
constexpr ccColor4F kHalfGrey{0.5f, 0.5f, 0.5f, 0};
constexpr WindowPoint kCentre{0.5f, 0, 0.5f, 0};
constexpr WindowPoint kNowhere{0, 0, 0, 0};

// clang-format off
const Preset kFire{250, -1, {0, 0}, 60, 20, 0, 0, 0, 0, 90, 10, {0.5f, 0, 0, 60}, {0, 40, 0, 20}, 3, 0.25f, 54, 10,
    3, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColour, kOpaqueBlack, kNoColour, true, false};
// A duration of -1 is the one used by every preset except kExplosion. An emission rate of 1500 /
// 3.5 comes to about 429 particles a second.
const Preset kFireworks{1500, -1, {0, -90}, 180, 50, 0, 0, 0, 0, 90, 20, kCentre, kNowhere, 3.5f, 1, 8, 2,
    3.5f, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.1f}, {0.1f, 0.1f, 0.1f, 0.2f}, {0.1f, 0.1f, 0.1f, 0.2f},
    false, false};
const Preset kSun{350, -1, {0, 0}, 20, 5, 0, 0, 0, 0, 90, 360, kCentre, kNowhere, 1, 0.5f, 30, 10,
    1, 0, {0.76f, 0.25f, 0.12f, 1}, kNoColour, kOpaqueBlack, kNoColour, true, true};
const Preset kGalaxy{200, -1, {0, 0}, 60, 10, -80, 0, 80, 0, 90, 360, kCentre, kNowhere, 4, 1, 37, 10,
    4, 0, {0.12f, 0.25f, 0.76f, 1}, kNoColour, kOpaqueBlack, kNoColour, true, false};
const Preset kFlower{250, -1, {0, 0}, 80, 10, -60, 0, 15, 0, 90, 360, kCentre, kNowhere, 4, 1, 30, 10,
    4, 0, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, kOpaqueBlack, kNoColour, true, false};
const Preset kMeteor{150, -1, {-200, 200}, 15, 5, 0, 0, 0, 0, 90, 360, kCentre, kNowhere, 2, 1, 60, 10,
    2, 0, {0.2f, 0.4f, 0.7f, 1}, {0, 0, 0.2f, 0.1f}, kOpaqueBlack, kNoColour, true, false};
const Preset kSpiral{500, -1, {0, 0}, 150, 0, -380, 0, 45, 0, 90, 0, kCentre, kNowhere, 12, 0, 20, 0,
    12, 0, {0.5f, 0.5f, 0.5f, 1}, kHalfGrey, {0.5f, 0.5f, 0.5f, 1}, kHalfGrey, false, false};
// The 0.1 s duration with divisor 0.1 emits at 7000 a second, capped by the pool of 700. The
// system then stops after the first step past 0.1 s.
const Preset kExplosion{700, 0.1f, {0, 0}, 70, 40, 0, 0, 0, 0, 90, 360, kCentre, kNowhere, 5, 2, 15, 10,
    0.1f, 0, {0.7f, 0.1f, 0.2f, 1}, kHalfGrey, {0.5f, 0.5f, 0.5f, 0}, kHalfGrey, false, false};
const Preset kSmoke{200, -1, {0, 0}, 25, 10, 0, 0, 0, 0, 90, 5, {0.5f, 0, 0, 0}, {0, 20, 0, 0}, 4, 1, 60, 10,
    4, 0, {0.8f, 0.8f, 0.8f, 1}, {0.02f, 0.02f, 0.02f, 0}, kOpaqueBlack, kNoColour, false, false};
// The emitter sits at top centre plus 10. Its horizontal variance of half the width spreads births
// across the whole window.
const Preset kSnow{700, -1, {0, -1}, 5, 1, 0, 1, 0, 1, -90, 5, {0.5f, 0, 1, 10}, {0.5f, 0, 0, 0}, 45, 15, 10, 5,
    0, 10, {1, 1, 1, 1}, kNoColour, {1, 1, 1, 0}, kNoColour, false, false};
// Like snow, rain starts across the top edge, at a fixed rate of 20 a second.
const Preset kRain{1000, -1, {10, -10}, 130, 30, 0, 1, 0, 1, -90, 5, {0.5f, 0, 1, 0}, {0.5f, 0, 0, 0}, 4.5f, 0, 4, 2,
    0, 20, {0.7f, 0.8f, 1, 1}, kNoColour, {0.7f, 0.8f, 1, 0.5f}, kNoColour, false, false};
// clang-format on

// Fills a freshly initialised quad system with a preset's parameters, texture and blending.
bool applyPreset(CCParticleSystemQuad* system, const Preset& preset)
{
    if (preset.additiveFirst)
        system->setBlendAdditive(true);
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    system->setDuration(preset.duration);
    system->setEmitterMode(kCCParticleModeGravity);
    system->setGravity(preset.gravity);
    system->setSpeed(preset.speed);
    system->setSpeedVar(preset.speedVar);
    system->setRadialAccel(preset.radialAccel);
    system->setRadialAccelVar(preset.radialAccelVar);
    system->setTangentialAccel(preset.tangentialAccel);
    system->setTangentialAccelVar(preset.tangentialAccelVar);
    system->setAngle(preset.angle);
    system->setAngleVar(preset.angleVar);
    system->setPosition(preset.position.in(window));
    system->setPosVar(preset.positionVar.in(window));
    system->setLife(preset.life);
    system->setLifeVar(preset.lifeVar);
    system->setStartSize(preset.startSize);
    system->setStartSizeVar(preset.startSizeVar);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    // The rate scales with the system's own count. CCParticleFire::initWithTotalParticles(100)
    // emits 100 / 3 ≈ 33.3 a second.
    const float total = float(system->getTotalParticles());
    system->setEmissionRate(preset.rateDivisor != 0.f ? total / preset.rateDivisor : preset.fixedRate);
    system->setStartColor(preset.startColour);
    system->setStartColorVar(preset.startColourVar);
    system->setEndColor(preset.endColour);
    system->setEndColorVar(preset.endColourVar);
    // If the texture cannot be made, the system keeps running without it, and the function still
    // reports success.
    if (CCTexture2D* texture = ccParticleBuiltinTexture())
        system->setTexture(texture);
    // This is set after the texture so that setTexture's blend adjustment cannot override the
    // preset's choice.
    system->setBlendAdditive(preset.additive);
    return true;
}

template <typename T> T* createPreset()
{
    // init() runs initWithTotalParticles with the preset's own count. The result is null when init
    // fails.
    return ccAutoreleasedOrNull(new T(), [](T* system) { return system->init(); });
}

} // namespace

CCTexture2D* ccParticleBuiltinTexture()
{
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    // After the first successful decode, every call returns the cached texture.
    if (CCTexture2D* texture = cache->textureForKey(kBuiltinTextureKey))
        return texture;
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    // The decoder reads the bytes only; the stored array stays untouched.
    if (image->initWithImageData(const_cast<unsigned char*>(kCCParticleDotPng), int(kCCParticleDotPngSize),
                                 CCImage::kFmtPng))
        texture = cache->addUIImage(image, kBuiltinTextureKey);
    // The image is released once the cache has built the texture from it.
    image->release();
    // Null when decoding fails. Nothing is cached then, so the next call tries again.
    return texture;
}

// Each expansion gives a preset's three members. Base initialisation must succeed before
// applyPreset fills the parameters.
#define CC_PARTICLE_PRESET_DEFINITION(Name, preset)                                                                    \
    Name* Name::create() { return createPreset<Name>(); }                                                              \
    bool Name::init() { return initWithTotalParticles(preset.count); }                                                 \
    bool Name::initWithTotalParticles(unsigned int numberOfParticles)                                                  \
    {                                                                                                                  \
        return CCParticleSystemQuad::initWithTotalParticles(numberOfParticles) && applyPreset(this, preset);          \
    }

CC_PARTICLE_PRESET_DEFINITION(CCParticleFire, kFire)
CC_PARTICLE_PRESET_DEFINITION(CCParticleFireworks, kFireworks)
CC_PARTICLE_PRESET_DEFINITION(CCParticleSun, kSun)
CC_PARTICLE_PRESET_DEFINITION(CCParticleGalaxy, kGalaxy)
CC_PARTICLE_PRESET_DEFINITION(CCParticleFlower, kFlower)
CC_PARTICLE_PRESET_DEFINITION(CCParticleMeteor, kMeteor)
CC_PARTICLE_PRESET_DEFINITION(CCParticleSpiral, kSpiral)
CC_PARTICLE_PRESET_DEFINITION(CCParticleExplosion, kExplosion)
CC_PARTICLE_PRESET_DEFINITION(CCParticleSmoke, kSmoke)
CC_PARTICLE_PRESET_DEFINITION(CCParticleSnow, kSnow)
CC_PARTICLE_PRESET_DEFINITION(CCParticleRain, kRain)

#undef CC_PARTICLE_PRESET_DEFINITION

} // namespace engine
