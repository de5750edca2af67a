// CCParticleSystemQuad: the drawable particle system. Each particle slot owns one textured
// quad; a system drawing alone keeps its quads in a texture atlas of its own and draws the
// live ones with one call after uploading them once per step, while a system in a
// CCParticleBatchNode writes its quads straight into the batch node's atlas.
#pragma once

#include "engine/render/CCParticleSystem.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCSpriteFrame;
class CCTextureAtlas;

class CCParticleSystemQuad : public CCParticleSystem
{
  public:
    CCParticleSystemQuad() = default;
    ~CCParticleSystemQuad() override;

    // 150 particles, no texture; null on failure.
    static CCParticleSystemQuad* create();
    // From a description file; null (with a log line) when it cannot be loaded.
    static CCParticleSystemQuad* create(const char* plistFile);

    bool initWithTotalParticles(unsigned int numberOfParticles) override;

    // Texture coordinates of every quad from a rectangle of the texture, in points.
    void setTexCoordsFromRect(const CCRect& rect);
    void setTextureWithRect(CCTexture2D* texture, const CCRect& rect);
    void setTexture(CCTexture2D* texture) override;
    void setDisplayFrame(CCSpriteFrame* frame);

    void updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition) override;
    void postStep() override;
    void draw() override;
    void setBatchNode(CCParticleBatchNode* batchNode) override;
    void setTotalParticles(unsigned int total) override;

    // The atlas holding the system's own quads; null while batched.
    CCTextureAtlas* getOwnAtlas() const { return m_pQuadAtlas; }

  protected:
    // Creates the own quads, indices and GL buffers for the allocated particles.
    bool allocateQuadBuffers();
    void freeQuadBuffers();
    // The quads the system writes: its own, or its run in the batch node's atlas.
    ccV3F_C4B_T2F_Quad* writableQuads(unsigned int* count);

    CCTextureAtlas* m_pQuadAtlas = nullptr;
    // The texture rectangle last applied (in points); applied again when quads are rebuilt.
    CCRect m_tTextureRect;
};

} // namespace engine
