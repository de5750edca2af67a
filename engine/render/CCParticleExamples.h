// The particle presets: ready-made quad particle systems (fire, fireworks, sun, galaxy,
// flower, meteor, spiral, explosion, smoke, snow, rain) in gravity mode, all drawing the
// built-in soft dot texture, cached under "__firePngData".
#pragma once

#include "engine/render/CCParticleSystemQuad.h"

namespace engine {

// The stored PNG of the built-in texture.
extern const unsigned char kCCParticleDotPng[];
extern const unsigned int kCCParticleDotPngSize;

// The built-in texture from the texture cache, decoded and cached on first use; null when it
// cannot be decoded.
CCTexture2D* ccParticleBuiltinTexture();

// Declares one preset: create() with its own particle count, and an initialisation that
// fills the parameters for any count.
#define CC_PARTICLE_PRESET(Name)                                                                                       \
    class Name : public CCParticleSystemQuad                                                                           \
    {                                                                                                                  \
      public:                                                                                                          \
        static Name* create();                                                                                         \
        bool init() override;                                                                                          \
        bool initWithTotalParticles(unsigned int numberOfParticles) override;                                         \
    }

CC_PARTICLE_PRESET(CCParticleFire);
CC_PARTICLE_PRESET(CCParticleFireworks);
CC_PARTICLE_PRESET(CCParticleSun);
CC_PARTICLE_PRESET(CCParticleGalaxy);
CC_PARTICLE_PRESET(CCParticleFlower);
CC_PARTICLE_PRESET(CCParticleMeteor);
CC_PARTICLE_PRESET(CCParticleSpiral);
CC_PARTICLE_PRESET(CCParticleExplosion);
CC_PARTICLE_PRESET(CCParticleSmoke);
CC_PARTICLE_PRESET(CCParticleSnow);
CC_PARTICLE_PRESET(CCParticleRain);

#undef CC_PARTICLE_PRESET

} // namespace engine
