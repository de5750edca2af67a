// CCParticleBatchNode: keeping the children's runs of quads in child order and drawing them.
#include "engine/render/CCParticleBatchNode.h"

#include <GLES2/gl2.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccCountedNoun.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCParticleSystem.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "host/MatrixKit.h"

namespace engine {
namespace {

// The cast is unchecked; it relies on addChild admitting only CCParticleSystem children.
CCParticleSystem* systemAt(CCArray* children, unsigned int index)
{
    return static_cast<CCParticleSystem*>(children->objectAtIndex(index));
}

} // namespace

CCParticleBatchNode::~CCParticleBatchNode()
{
    // Systems kept alive elsewhere must not write into this atlas any more.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        static_cast<CCParticleSystem*>(object)->setBatchNode(nullptr);
    }
    // This release balances the retain taken in setTextureAtlas.
    if (m_pTextureAtlas)
        m_pTextureAtlas->release();
}

CCParticleBatchNode* CCParticleBatchNode::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    auto* batch = new CCParticleBatchNode();
    // On failure the object from new is released, so nothing leaks and the caller gets null.
    if (!batch->initWithTexture(texture, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

CCParticleBatchNode* CCParticleBatchNode::create(const char* imageFile, unsigned int capacity)
{
    auto* batch = new CCParticleBatchNode();
    if (!batch->initWithFile(imageFile, capacity)) {
        batch->release();
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

bool CCParticleBatchNode::initWithFile(const char* imageFile, unsigned int capacity)
{
    // The texture comes from the shared cache, so other users of the same image get the same
    // object.
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(imageFile);
    if (!texture) {
        CCLogError("ParticleBatchNode: cannot load image '%s'", imageFile ? imageFile : "");
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCParticleBatchNode::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    auto* atlas = new CCTextureAtlas();
    if (!atlas->initWithTextureAndCapacity(texture, capacity)) {
        CCLogError("ParticleBatchNode: no atlas of capacity %u", capacity);
        atlas->release();
        return false;
    }
    // setTextureAtlas retains the atlas, and the release just below gives up the reference from
    // new. From then on the node's retain is what keeps the atlas alive.
    setTextureAtlas(atlas);
    atlas->release();
    if (!m_pChildren) {
        m_pChildren = new CCArray();
        // The children array is created only when missing, with room reserved for as many entries
        // as the atlas has quad capacity.
        m_pChildren->initWithReservedCapacity(capacity);
    }
    // This is the premultiplied-alpha default. The first child added replaces it with its own
    // blend.
    m_tBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

CCTexture2D* CCParticleBatchNode::getTexture()
{
    return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
}

void CCParticleBatchNode::setTexture(CCTexture2D* texture)
{
    if (!m_pTextureAtlas)
        return;
    m_pTextureAtlas->setTexture(texture);
    // The switch to straight alpha happens only while the blend is still the default pair; a
    // custom blend is kept.
    if (texture && !texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
        m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA)
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void CCParticleBatchNode::setTextureAtlas(CCTextureAtlas* atlas)
{
    // Retaining before releasing keeps the atlas alive when the same atlas is set again.
    if (atlas)
        atlas->retain();
    if (m_pTextureAtlas)
        m_pTextureAtlas->release();
    m_pTextureAtlas = atlas;
}

// ---- children ----

void CCParticleBatchNode::addChild(CCNode* child)
{
    if (child)
        addChild(child, child->getZOrder(), child->getTag());
}

void CCParticleBatchNode::addChild(CCNode* child, int z)
{
    if (child)
        addChild(child, z, child->getTag());
}

unsigned int CCParticleBatchNode::insertionPosition(int z) const
{
    const unsigned int count = m_pChildren ? m_pChildren->count() : 0;
    // Returns the first index whose z is strictly greater, so equal z values keep insertion order.
    // For z values [0, 1, 1, 3], z = 1 gives 3.
    for (unsigned int i = 0; i < count; ++i) {
        if (systemAt(m_pChildren, i)->getZOrder() > z)
            return i;
    }
    return count;
}

void CCParticleBatchNode::addChild(CCNode* child, int z, int tag)
{
    auto* system = dynamic_cast<CCParticleSystem*>(child);
    if (!system) {
        CCLogError("ParticleBatchNode: children must be particle systems");
        return;
    }
    if (!canAdoptChild(system))
        return;
    // The run must fit within the atlas index limit; a refused system is left without a parent.
    if (!m_pTextureAtlas ||
        m_pTextureAtlas->getTotalQuads() + system->getTotalParticles() > CCTextureAtlas::kMaxCapacity) {
        const unsigned int wanted = system->getTotalParticles();
        CCLogError("ParticleBatchNode: no room for %u more %s (limit %u)", wanted,
                   ccCountedNoun(wanted, "particle", "particles"), CCTextureAtlas::kMaxCapacity);
        return;
    }
    if (!m_pChildren) {
        m_pChildren = new CCArray();
        m_pChildren->initWithReservedCapacity(4);
    }
    if (m_pChildren->count() == 0)
        m_tBlendFunc = system->getBlendFunc();

    const unsigned int position = insertionPosition(z);
    m_pChildren->insertObject(system, position);
    system->setTag(tag);
    system->storeZOrder(z);
    system->setParent(this);
    unsigned int batchIndex = 0;
    if (position > 0) {
        CCParticleSystem* previous = systemAt(m_pChildren, position - 1);
        // The new run starts where the previous child's run ends. A previous child at batch index
        // 100 holding 50 particles gives 150.
        batchIndex = previous->getBatchIndex() + previous->getTotalParticles();
    }
    // insertChild runs before setBatchNode. setBatchNode numbers the system's quad indices, and
    // those are offsets from the batch index set here.
    insertChild(system, batchIndex);
    system->setBatchNode(this);
    // Last, with the system in place: its enter handler may take it out again.
    if (m_bRunning) {
        system->onEnter();
        system->onEnterTransitionDidFinish();
    }
}

void CCParticleBatchNode::insertChild(CCParticleSystem* system, unsigned int index)
{
    const unsigned int total = system->getTotalParticles();
    system->setBatchIndex(index);
    const unsigned int needed = m_pTextureAtlas->getTotalQuads() + total;
    if (needed > m_pTextureAtlas->getCapacity()) {
        // If resizing fails, the method returns before any quad is moved or counted.
        if (!m_pTextureAtlas->resizeCapacity(needed))
            return;
        // The fill covers only the new tail. With 600 quads at full capacity and 200 particles,
        // capacity grows to 800 and slots 600 to 799 are blanked.
        m_pTextureAtlas->fillWithEmptyQuadsFromIndex(needed - total, total);
    }
    // Runs after the insertion point move up to make room.
    if (index < m_pTextureAtlas->getTotalQuads())
        m_pTextureAtlas->moveQuadsFromIndex(index, index + total);
    m_pTextureAtlas->increaseTotalQuadsWith(total);
    // Runs are renumbered from child order rather than shifted one by one.
    updateAllAtlasIndexes();
}

void CCParticleBatchNode::updateAllAtlasIndexes()
{
    // Children holding 100, 50 and 30 particles get batch indexes 0, 100 and 150.
    unsigned int index = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        auto* system = static_cast<CCParticleSystem*>(object);
        system->setBatchIndex(index);
        index += system->getTotalParticles();
    }
}

void CCParticleBatchNode::reorderChild(CCNode* child, int z)
{
    auto* system = dynamic_cast<CCParticleSystem*>(child);
    // Non-systems, strangers and calls with an unchanged z do nothing.
    if (!system || !m_pChildren || !m_pChildren->containsObject(system) || z == system->getZOrder())
        return;
    if (m_pChildren->count() > 1) {
        const unsigned int oldPosition = m_pChildren->indexOfObject(system);
        unsigned int newPosition = insertionPosition(z);
        // The target position is computed while the system is still in the list; taking it out
        // first shifts later slots down by one. With z values [2, 5, 7], moving the first system
        // to z 6 gives 2, then 1, and the result is [5, 6, 7].
        if (oldPosition < newPosition)
            --newPosition;
        if (oldPosition != newPosition) {
            // The extra retain keeps the system alive between the array's remove and insert.
            system->retain();
            m_pChildren->removeObjectAtIndex(oldPosition);
            m_pChildren->insertObject(system, newPosition);
            system->release();
            // The old start must be read before updateAllAtlasIndexes overwrites it. The run of
            // quads is then moved from there to the new start.
            const unsigned int oldIndex = system->getBatchIndex();
            updateAllAtlasIndexes();
            m_pTextureAtlas->moveQuadsFromIndex(oldIndex, system->getTotalParticles(), system->getBatchIndex());
            system->refreshWithoutAdvance();
        }
    }
    // The stored z is updated even when the order does not change, for example with a single
    // child.
    system->storeZOrder(z);
}

void CCParticleBatchNode::removeChild(CCNode* child, bool cleanup)
{
    auto* system = dynamic_cast<CCParticleSystem*>(child);
    if (!system || !holdsChild(system))
        return;
    // Its place in the atlas is cleared after the children list lets go of it.
    const auto leaving = holdAlive(system);
    CCNode::removeChild(system, cleanup);
    if (system->getParent())
        return; // a leaving handler kept it (a nested removal already under way finishes the job)
    const unsigned int total = system->getTotalParticles();
    // The system's run is cut out and the following runs close up over it. The same number of
    // blank quads is then written after the remaining quads, so the freed slots hold nothing
    // drawable.
    m_pTextureAtlas->removeQuadRange(system->getBatchIndex(), total);
    m_pTextureAtlas->fillWithEmptyQuadsFromIndex(m_pTextureAtlas->getTotalQuads(), total);
    system->setBatchNode(nullptr);
    // Later children's batch indexes drop by the removed run's length.
    updateAllAtlasIndexes();
}

void CCParticleBatchNode::removeChildAtIndex(unsigned int index, bool cleanup)
{
    // An out-of-range index is ignored.
    if (m_pChildren && index < m_pChildren->count())
        removeChild(systemAt(m_pChildren, index), cleanup);
}

void CCParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        // Systems are detached first, so any that outlive the removal no longer write into this
        // atlas.
        static_cast<CCParticleSystem*>(object)->setBatchNode(nullptr);
    }
    CCNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pTextureAtlas)
        m_pTextureAtlas->removeAllQuads();
}

void CCParticleBatchNode::disableParticle(unsigned int particleIndex)
{
    // The bound is the atlas capacity, not the count of quads in use.
    if (!m_pTextureAtlas || particleIndex >= m_pTextureAtlas->getCapacity())
        return;
    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    quad.bl.vertices.x = quad.bl.vertices.y = 0.f;
    quad.br.vertices.x = quad.br.vertices.y = 0.f;
    quad.tl.vertices.x = quad.tl.vertices.y = 0.f;
    quad.tr.vertices.x = quad.tr.vertices.y = 0.f;
}

// ---- drawing ----

void CCParticleBatchNode::visit()
{
    // Children are never visited here; only the node's own transform and its one atlas draw apply.
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    transform();
    draw();
    kmGLPopMatrix();
}

void CCParticleBatchNode::draw()
{
    CCGLProgram* program = getShaderProgram();
    // An empty atlas or a missing shader draws nothing and changes no GL state.
    if (!m_pTextureAtlas || m_pTextureAtlas->getTotalQuads() == 0 || !program)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    // The blend is set after the program is activated and before the single draw of every quad.
    ccCachedBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

} // namespace engine
