// Helpers of the particle tests: a white texture, systems whose pool a test can set up by
// hand, and a recorder of the positions the simulation hands to the drawing back end.
#pragma once

#include <string>
#include <vector>

#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCTextureCache.h"
#include "tests/sprites/SpriteTestSupport.h"
#include "tests/support/TestSupport.h"

namespace particletest {

// A 4 x 4 opaque white texture from a PNG written for the test; null (with a test failure)
// when it does not load.
inline engine::CCTexture2D* whiteTexture(const std::string& tag)
{
    const std::string path = testsupport::makeTempDir(tag) + "/white.png";
    spritetest::writePng(path, 4, 4, std::vector<uint8_t>(64, 255));
    engine::CCTexture2D* texture = engine::CCTextureCache::sharedTextureCache()->addImage(path.c_str());
    EXPECT_NE(texture, nullptr) << path;
    return texture;
}

// A quad system whose particles a test can place and age directly.
class OpenQuadSystem : public engine::CCParticleSystemQuad
{
  public:
    static OpenQuadSystem* create(unsigned int total)
    {
        auto* system = new OpenQuadSystem();
        system->initWithTotalParticles(total);
        system->autorelease();
        return system;
    }
    engine::tCCParticle& particle(unsigned int index) { return m_pParticles[index]; }
};

// A bare system that records where each live particle is drawn in a step.
class RecordingSystem : public engine::CCParticleSystem
{
  public:
    static RecordingSystem* create(unsigned int total)
    {
        auto* system = new RecordingSystem();
        system->initWithTotalParticles(total);
        system->autorelease();
        return system;
    }
    void updateQuadWithParticle(engine::tCCParticle* particle, const engine::CCPoint& position) override
    {
        drawn.push_back(position);
    }
    void postStep() override { ++steps; }
    engine::tCCParticle& particle(unsigned int index) { return m_pParticles[index]; }
    float emissionCounter() const { return m_fEmitCounter; }

    std::vector<engine::CCPoint> drawn;
    int steps = 0;
};

} // namespace particletest
