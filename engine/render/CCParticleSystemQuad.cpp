// CCParticleSystemQuad: one quad per particle slot, written each step and drawn with one call.
#include "engine/render/CCParticleSystemQuad.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCParticleBatchNode.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// A colour channel as a byte. Particle colours are not clamped while they fade, so a channel
// may leave 0..1 (or become NaN after a zero life); such values are pinned to the range.
GLubyte channelByte(float value)
{
    // In range the byte is scaled and truncated, not rounded: 0.5 gives 127.5, stored as 127.
    if (!(value > 0.f))
        return 0;
    return value < 1.f ? GLubyte(value * 255.f) : 255;
}

// Writes only the position of a corner; its colour and texture coordinates keep whatever the quad
// already held.
void setCorner(ccV3F_C4B_T2F& corner, float x, float y)
{
    corner.vertices.x = x;
    corner.vertices.y = y;
}

} // namespace

CCParticleSystemQuad::~CCParticleSystemQuad()
{
    freeQuadBuffers();
}

CCParticleSystemQuad* CCParticleSystemQuad::create()
{
    return ccAutoreleasedOrNull(new CCParticleSystemQuad(),
                                [](CCParticleSystemQuad* system) { return system->init(); });
}

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile)
{
    return ccAutoreleasedOrNull(new CCParticleSystemQuad(),
                                [plistFile](CCParticleSystemQuad* system) { return system->initWithFile(plistFile); });
}

bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles))
        return false;
    // A batched system writes into the batch node's atlas, so it gets no atlas of its own; for a
    // system drawing alone, a failed allocation fails the whole init.
    if (!m_pBatchNode && !allocateQuadBuffers())
        return false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCParticleSystemQuad::allocateQuadBuffers()
{
    // Dropping the old atlas first lets this run again, as when leaving a batch node, without
    // holding two; if the new atlas fails, m_pQuadAtlas is left null.
    freeQuadBuffers();
    auto* atlas = new CCTextureAtlas();
    if (!atlas->initWithTextureAndCapacity(m_pTexture, m_uAllocatedParticles)) {
        atlas->release();
        return false;
    }
    m_pQuadAtlas = atlas;
    // When a texture is set, the coordinates of the last stored rectangle are written into the new
    // quads.
    if (m_pTexture)
        setTexCoordsFromRect(m_tTextureRect);
    return true;
}

void CCParticleSystemQuad::freeQuadBuffers()
{
    if (m_pQuadAtlas)
        m_pQuadAtlas->release();
    m_pQuadAtlas = nullptr;
}

ccV3F_C4B_T2F_Quad* CCParticleSystemQuad::writableQuads(unsigned int* count)
{
    *count = 0;
    // While batched, the system owns a run of the batch atlas starting at m_uAtlasIndex. The count
    // is cut at the atlas end: capacity 100, index 80 and 50 particles gives 20 quads.
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        if (!atlas || m_uAtlasIndex >= atlas->getCapacity())
            return nullptr;
        *count = std::min(m_uTotalParticles, atlas->getCapacity() - m_uAtlasIndex);
        return atlas->getQuads() + m_uAtlasIndex;
    }
    if (!m_pQuadAtlas)
        return nullptr;
    *count = m_pQuadAtlas->getCapacity();
    return m_pQuadAtlas->getQuads();
}

void CCParticleSystemQuad::setTexCoordsFromRect(const CCRect& rect)
{
    m_tTextureRect = rect;
    // The rectangle is in points and the texture is measured in pixels, so the rectangle is scaled
    // first. With content scale 2, rect (8, 0, 16, 16) on a 64 x 64 texture becomes pixels (16, 0,
    // 32, 32), giving u 0.25 … 0.75 and v 0 … 0.5.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCRect pixels(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                        rect.size.height * scale);
    float wide = rect.size.width;
    float high = rect.size.height;
    if (m_pTexture) {
        wide = float(m_pTexture->getPixelsWide());
        high = float(m_pTexture->getPixelsHigh());
    }
    const float left = pixels.origin.x / wide;
    const float right = left + pixels.size.width / wide;
    // Texture rows run downwards: the lower edge samples the larger v.
    const float top = pixels.origin.y / high;
    const float bottom = top + pixels.size.height / high;

    unsigned int count = 0;
    ccV3F_C4B_T2F_Quad* quads = writableQuads(&count);
    // Every writable slot gets the same coordinates, dead ones included, so a slot coming alive
    // needs no texture set-up.
    for (unsigned int i = 0; i < count; ++i) {
        quads[i].bl.texCoords = ccTex2F{left, bottom};
        quads[i].br.texCoords = ccTex2F{right, bottom};
        quads[i].tl.texCoords = ccTex2F{left, top};
        quads[i].tr.texCoords = ccTex2F{right, top};
    }
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect)
{
    // The base texture is replaced only when there is none, the new one is null, or it names a
    // different GL texture; the coordinates are rewritten in every case.
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName())
        CCParticleSystem::setTexture(texture);
    setTexCoordsFromRect(rect);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture)
{
    const CCSize size = texture ? texture->getContentSize() : CCSize();
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* frame)
{
    if (!frame || !frame->getTexture())
        return;
    // Only the frame's texture is applied, as a whole; the frame's own rectangle is not used, and
    // a frame on the current GL texture changes nothing.
    if (!m_pTexture || frame->getTexture()->getName() != m_pTexture->getName())
        setTexture(frame->getTexture());
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    // A batched particle's slot is the system's run start plus the particle's own quadIndex; a
    // system drawing alone uses m_uParticleIdx. A slot past the atlas leaves the quad untouched.
    ccV3F_C4B_T2F_Quad* quad = nullptr;
    if (m_pBatchNode) {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned int index = m_uAtlasIndex + particle->quadIndex;
        if (!atlas || index >= atlas->getCapacity())
            return;
        quad = atlas->getQuads() + index;
    } else {
        if (!m_pQuadAtlas || m_uParticleIdx >= m_pQuadAtlas->getCapacity())
            return;
        quad = m_pQuadAtlas->getQuads() + m_uParticleIdx;
    }

    const ccColor4F& c = particle->colour;
    // With opacity-modified RGB the colour channels are premultiplied by alpha, so (1, 0.5, 0,
    // 0.5) becomes bytes (127, 63, 0, 127).
    const ccColor4B colour =
        m_bOpacityModifyRGB
            ? ccColor4B{channelByte(c.r * c.a), channelByte(c.g * c.a), channelByte(c.b * c.a), channelByte(c.a)}
            : ccColor4B{channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)};
    quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = colour;

    const float h = particle->size / 2.f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation == 0.f) {
        setCorner(quad->bl, x - h, y - h);
        setCorner(quad->br, x + h, y - h);
        setCorner(quad->tl, x - h, y + h);
        setCorner(quad->tr, x + h, y + h);
        return;
    }
    // Positive rotation turns the quad clockwise on screen.
    const float radians = -particle->rotation * kDegreesToRadians;
    const float cr = std::cos(radians);
    const float sr = std::sin(radians);
    // Each corner offset (dx, dy) is turned about the centre. For rotation 90, cr is 0 and sr is
    // -1, so br's offset (h, -h) lands at (x - h, y - h), where bl was.
    auto turned = [&](ccV3F_C4B_T2F& corner, float dx, float dy) {
        setCorner(corner, x + dx * cr - dy * sr, y + dx * sr + dy * cr);
    };
    turned(quad->bl, -h, -h);
    turned(quad->br, h, -h);
    turned(quad->tr, h, h);
    turned(quad->tl, -h, h);
}

void CCParticleSystemQuad::postStep()
{
    // The quads written this step reach the vertex buffer in one upload when they are drawn.
    if (m_pQuadAtlas)
        m_pQuadAtlas->setDirty(true);
}

void CCParticleSystemQuad::draw()
{
    CCGLProgram* program = getShaderProgram();
    // A batched system has no atlas of its own, so it returns here; its quads live in the batch
    // node's atlas.
    if (!m_pTexture || !m_pQuadAtlas || !program)
        return;
    // The atlas may still hold an older texture than m_pTexture, so it is synced here before
    // drawing.
    if (m_pQuadAtlas->getTexture() != m_pTexture)
        m_pQuadAtlas->setTexture(m_pTexture);
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Only the first m_uParticleIdx quads are drawn, counting from slot 0. For a system drawing
    // alone, this is the same index updateQuadWithParticle writes at.
    m_pQuadAtlas->drawNumberOfQuads(m_uParticleIdx);
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode)
        return;
    CCParticleBatchNode* previous = m_pBatchNode;
    CCParticleSystem::setBatchNode(batchNode);
    if (!batchNode) {
        // Drawing alone again, with the texture the batch drew it with.
        allocateQuadBuffers();
        // previous cannot be null here: leaving a batch means batchNode is null, and the early
        // return ruled out null for null.
        setTexture(previous->getTexture());
    } else if (!previous) {
        CCTextureAtlas* atlas = batchNode->getTextureAtlas();
        if (m_pQuadAtlas && atlas && m_uAtlasIndex < atlas->getCapacity()) {
            const unsigned int count = std::min(m_uTotalParticles, atlas->getCapacity() - m_uAtlasIndex);
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuadAtlas->getQuads(),
                        sizeof(ccV3F_C4B_T2F_Quad) * count);
        }
        freeQuadBuffers();
    }
}

void CCParticleSystemQuad::setTotalParticles(unsigned int total)
{
    if (m_pBatchNode) {
        // The batch node sized this system's run of quads; another size would spill into
        // the neighbouring runs.
        if (total != m_uTotalParticles)
            CCLogError("ParticleSystem: cannot change the particle count of a batched system");
        return;
    }
    // Growing past the allocation reallocates the particles and the atlas. Any total up to the
    // allocation only changes the count, with no memory touched.
    if (total > m_uAllocatedParticles) {
        if (total > kMaxParticles) {
            CCLogError("ParticleSystem: %u particles exceed the limit of %u", total, kMaxParticles);
            return;
        }
        auto* particles = static_cast<tCCParticle*>(std::realloc(m_pParticles, sizeof(tCCParticle) * total));
        if (!particles)
            return;
        m_pParticles = particles;
        if (!m_pQuadAtlas || !m_pQuadAtlas->resizeCapacity(total)) {
            // The particles stay grown; the count and the quads stay as they were.
            if (m_pQuadAtlas && m_pQuadAtlas->getCapacity() == 0)
                m_pQuadAtlas->resizeCapacity(m_uAllocatedParticles);
            return;
        }
        // After a successful grow every particle and every quad starts empty, so all positions
        // restart.
        std::fill(m_pParticles, m_pParticles + total, tCCParticle{});
        m_pQuadAtlas->fillWithEmptyQuadsFromIndex(0, total);
        m_uAllocatedParticles = total;
        m_uTotalParticles = total;
        if (m_pTexture)
            setTexCoordsFromRect(m_tTextureRect);
    } else {
        m_uTotalParticles = total;
    }
    resetSystem();
}

} // namespace engine
