// CCParticleBatchNode: draws any number of quad particle systems that share one texture and
// blend function with a single draw call. Its children write their quads straight into its
// texture atlas, each system into one contiguous run; runs follow the children's z order
// (stable), and a child's batch index is where its run starts. The batch node does not visit
// its children: their scheduled updates fill the atlas.
#pragma once

#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCParticleSystem;
class CCTexture2D;
class CCTextureAtlas;

// Capacity when a script gives none.
constexpr unsigned int kCCParticleDefaultCapacity = 500;

class CCParticleBatchNode : public CCNode, public CCTextureProtocol
{
  public:
    CCParticleBatchNode() = default;
    ~CCParticleBatchNode() override;

    static CCParticleBatchNode* createWithTexture(CCTexture2D* texture,
                                                  unsigned int capacity = kCCParticleDefaultCapacity);
    // Null when the image does not load.
    static CCParticleBatchNode* create(const char* imageFile, unsigned int capacity = kCCParticleDefaultCapacity);
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    bool initWithFile(const char* imageFile, unsigned int capacity);

    CCTexture2D* getTexture() override;
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    virtual CCTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    virtual void setTextureAtlas(CCTextureAtlas* atlas);

    // Children must be particle systems drawn as quads; a system is refused when its run
    // would take the atlas past what 16-bit indices address.
    void addChild(CCNode* child) override;
    void addChild(CCNode* child, int z) override;
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;
    void removeChildAtIndex(unsigned int index, bool cleanup);
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(CCNode* child, int z) override;

    void insertChild(CCParticleSystem* system, unsigned int index);
    // Collapses one atlas quad to a point so that it covers no pixels.
    void disableParticle(unsigned int particleIndex);

    void visit() override;
    void draw() override;

  private:
    // Sets every child's batch index to the particles of the children before it.
    void updateAllAtlasIndexes();
    // Where a child of z order z goes among the children: after every child of equal z.
    unsigned int insertionPosition(int z) const;

    CCTextureAtlas* m_pTextureAtlas = nullptr;
    ccBlendFunc m_tBlendFunc{1, 0x0303};
};

} // namespace engine
