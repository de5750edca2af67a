// Fuzz target: the particle description reader. The input is written as a description file
// beside a small texture and loaded as a quad particle system, which then runs a few steps
// and draws, alone and in a batch node.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCParticleBatchNode.h"
#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCTextureCache.h"
#include "fuzz/FuzzGL.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

void exercise(CCParticleSystemQuad* system)
{
    for (int step = 0; step < 3; ++step)
        system->update(0.05f);
    system->visit();
    CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(system->getTexture(), 16);
    if (batch && system->getTotalParticles() <= 4096) {
        batch->addChild(system);
        system->update(0.05f);
        batch->visit();
        batch->removeAllChildrenWithCleanup(true);
    }
    system->unscheduleUpdate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Particle systems need a GL context for their buffers and textures.
    if (!fuzzgl::haveGL("particle_description"))
        return 0;
    static const std::string path = testsupport::scratchFolder() + "/particles.plist";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (CCParticleSystemQuad* system = CCParticleSystemQuad::create(path.c_str()))
        exercise(system);
    std::remove(path.c_str());
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
    return 0;
}
