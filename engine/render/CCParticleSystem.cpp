// CCParticleSystem: the pool, particle birth and the per-frame simulation.
#include "engine/render/CCParticleSystem.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCParticleBatchNode.h"
#include "engine/render/CCTexture2D.h"

namespace engine {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

// x ± variance with a fresh random draw.
float vary(float value, float variance)
{
    // The result is value plus variance times a draw from ccParticleRandomMinus1To1, so a zero
    // variance gives value exactly.
    return value + variance * ccParticleRandomMinus1To1();
}

ccColor4F variedColour(const ccColor4F& colour, const ccColor4F& variance)
{
    ccColor4F out;
    // Each channel, alpha included, is clamped to [0, 1] after varying.
    out.r = clampf(vary(colour.r, variance.r), 0.f, 1.f);
    out.g = clampf(vary(colour.g, variance.g), 0.f, 1.f);
    out.b = clampf(vary(colour.b, variance.b), 0.f, 1.f);
    out.a = clampf(vary(colour.a, variance.a), 0.f, 1.f);
    return out;
}

bool sameBlend(const ccBlendFunc& a, const ccBlendFunc& b)
{
    return a.src == b.src && a.dst == b.dst;
}

} // namespace

float ccParticleRandomMinus1To1()
{
    // With RAND_MAX equal to 2^31 − 1, rand() / 2^31 lies in [0, 1), so the result lies in [−1,
    // 1).
    return 2.f * float(double(std::rand()) / 2147483648.0) - 1.f;
}

CCParticleSystem::~CCParticleSystem()
{
    std::free(m_pParticles);
    if (m_pTexture)
        m_pTexture->release();
}

CCParticleSystem* CCParticleSystem::create(const char* plistFile)
{
    // Null when initWithFile fails.
    return ccAutoreleasedOrNull(new CCParticleSystem(),
                                [plistFile](CCParticleSystem* system) { return system->initWithFile(plistFile); });
}

bool CCParticleSystem::init()
{
    // Without a count, a system gets a pool of 150.
    return initWithTotalParticles(150);
}

bool CCParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    // The count sets the pool and the most particles one step may emit; every kind of system,
    // the plain one a script can make included, holds at most the limit.
    if (numberOfParticles > kMaxParticles) {
        CCLogError("ParticleSystem: %u particles exceed the limit of %u", numberOfParticles, kMaxParticles);
        return false;
    }
    m_uTotalParticles = numberOfParticles;
    // Any earlier pool is freed and every counter reset, so a system can be initialised again.
    std::free(m_pParticles);
    m_pParticles = nullptr;
    m_uAllocatedParticles = 0;
    m_uParticleCount = 0;
    m_uParticleIdx = 0;
    if (numberOfParticles > 0) {
        // calloc zeroes every record, so each quadIndex starts at 0 until numberQuadIndices runs.
        m_pParticles = static_cast<tCCParticle*>(std::calloc(numberOfParticles, sizeof(tCCParticle)));
        if (!m_pParticles)
            return false;
    }
    m_uAllocatedParticles = numberOfParticles;
    // Quad indices matter only inside a batch node; otherwise setBatchNode numbers them later.
    if (m_pBatchNode)
        numberQuadIndices(m_uAllocatedParticles);

    m_bIsActive = true;
    m_tBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_ePositionType = kCCPositionTypeFree;
    m_nEmitterMode = kCCParticleModeGravity;
    m_bIsAutoRemoveOnFinish = false;
    // After the priority-0 updates of the same frame (nodes that move the emitter).
    scheduleFrameUpdateWithPriority(1);
    return true;
}

void CCParticleSystem::numberQuadIndices(unsigned int count)
{
    // The count is clamped to the pool, so a count larger than the pool never writes past it.
    count = std::min(count, m_uAllocatedParticles);
    for (unsigned int i = 0; i < count; ++i)
        m_pParticles[i].quadIndex = i;
}

bool CCParticleSystem::addParticle()
{
    if (isFull())
        return false;
    // Live particles always occupy slots 0 to count − 1, and a new one takes the next slot.
    initParticle(&m_pParticles[m_uParticleCount]);
    ++m_uParticleCount;
    return true;
}

void CCParticleSystem::initParticle(tCCParticle* particle)
{
    particle->lifeLeft = std::max(0.f, vary(m_fLife, m_fLifeVar));
    particle->position.x = vary(m_tSourcePosition.x, m_tPosVar.x);
    particle->position.y = vary(m_tSourcePosition.y, m_tPosVar.y);

    const ccColor4F start = variedColour(m_tStartColor, m_tStartColorVar);
    const ccColor4F end = variedColour(m_tEndColor, m_tEndColorVar);
    const float life = particle->lifeLeft;
    particle->colour = start;
    // The delta reaches the end colour exactly when life runs out. For example, alpha from 1 to 0
    // over 2 s changes at −0.5 per second.
    particle->colourDelta = ccColor4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                                      (end.a - start.a) / life};

    const float startSize = std::max(0.f, vary(m_fStartSize, m_fStartSizeVar));
    particle->size = startSize;
    // The sentinel end size keeps every particle at its start size.
    if (m_fEndSize == kCCParticleStartSizeEqualToEndSize) {
        particle->sizeDelta = 0.f;
    } else {
        const float endSize = std::max(0.f, vary(m_fEndSize, m_fEndSizeVar));
        particle->sizeDelta = (endSize - startSize) / life;
    }

    const float startSpin = vary(m_fStartSpin, m_fStartSpinVar);
    const float endSpin = vary(m_fEndSpin, m_fEndSpinVar);
    particle->rotation = startSpin;
    particle->rotationDelta = (endSpin - startSpin) / life;

    // Free systems remember the world origin at birth and relative ones the node position. Grouped
    // systems leave birthOrigin as it was.
    if (m_ePositionType == kCCPositionTypeFree)
        particle->birthOrigin = convertToWorldSpace(CCPointZero);
    else if (m_ePositionType == kCCPositionTypeRelative)
        particle->birthOrigin = m_obPosition;

    // An angle of 90 with variance 10 gives 80° to 100°; at 90° the direction is (0, 1).
    const float angle = vary(m_fAngle, m_fAngleVar) * kDegreesToRadians;
    if (m_nEmitterMode == kCCParticleModeGravity) {
        const CCPoint direction(std::cos(angle), std::sin(angle));
        particle->velocity = direction * vary(modeA.speed, modeA.speedVar);
        particle->radialAcceleration = vary(modeA.radialAccel, modeA.radialAccelVar);
        particle->tangentialAcceleration = vary(modeA.tangentialAccel, modeA.tangentialAccelVar);
        if (modeA.rotationIsDir)
            particle->rotation = -ccpToAngle(particle->velocity) * kRadiansToDegrees;
    } else {
        const float startRadius = vary(modeB.startRadius, modeB.startRadiusVar);
        const float endRadius = vary(modeB.endRadius, modeB.endRadiusVar);
        particle->orbitRadius = startRadius;
        particle->orbitRadiusDelta =
            modeB.endRadius == kCCParticleStartRadiusEqualToEndRadius ? 0.f : (endRadius - startRadius) / life;
        particle->orbitAngle = angle;
        particle->orbitSpeed = vary(modeB.rotatePerSecond, modeB.rotatePerSecondVar) * kDegreesToRadians;
    }
}

void CCParticleSystem::stopSystem()
{
    m_bIsActive = false;
    // Setting elapsed to the duration keeps a stopped system from counting on; live particles
    // still age and die.
    m_fElapsed = m_fDuration;
    m_fEmitCounter = 0.f;
}

void CCParticleSystem::resetSystem()
{
    m_bIsActive = true;
    m_fElapsed = 0.f;
    // Zeroing every life makes the next update remove all live particles.
    for (unsigned int i = 0; i < m_uParticleCount; ++i)
        m_pParticles[i].lifeLeft = 0.f;
    m_uParticleIdx = m_uParticleCount;
}

CCPoint CCParticleSystem::currentReferencePoint()
{
    if (m_ePositionType == kCCPositionTypeFree)
        return convertToWorldSpace(CCPointZero);
    if (m_ePositionType == kCCPositionTypeRelative)
        return m_obPosition;
    return CCPointZero;
}

void CCParticleSystem::update(float dt)
{
    // A step that is not a number leaves every clock alone; the emission counter would
    // otherwise never emit again.
    if (std::isnan(dt))
        dt = 0.f;
    if (m_bIsActive && m_fEmissionRate != 0.f) {
        // The rate is seconds per particle: 83.3 particles a second gives 0.012 s.
        const float rate = 1.f / m_fEmissionRate;
        // The counter does not grow while the pool is full, so freed room does not burst.
        if (m_uParticleCount < m_uTotalParticles)
            m_fEmitCounter += dt;
        // With a rate of 0.012 and a counter of 0.035, two particles are emitted and 0.011 carries
        // over.
        while (m_uParticleCount < m_uTotalParticles && m_fEmitCounter > rate) {
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        // Written so that a duration that is not a number ends with the first step, as a zero
        // one does; +inf, like -1, never ends.
        if (m_fDuration != kCCParticleDurationInfinity && !(m_fDuration >= m_fElapsed))
            stopSystem();
    }

    // m_uParticleIdx counts the quads written in this step.
    m_uParticleIdx = 0;
    const CCPoint reference = currentReferencePoint();
    if (m_bVisible) {
        unsigned int i = 0;
        // i advances only for a survivor. A removal moves the last particle into slot i, so that
        // slot is checked again.
        while (i < m_uParticleCount) {
            tCCParticle& particle = m_pParticles[i];
            if (stepParticle(particle, dt)) {
                CCPoint drawn = particle.position;
                if (m_ePositionType != kCCPositionTypeGrouped)
                    drawn = drawn - (reference - particle.birthOrigin);
                if (m_pBatchNode)
                    drawn = drawn + m_obPosition;
                updateQuadWithParticle(&particle, drawn);
                ++m_uParticleIdx;
                ++i;
            } else if (removeParticleAt(i)) {
                return;
            }
        }
    }
    // postStep runs only outside a batch, whose atlas is drawn by the batch node.
    if (!m_pBatchNode)
        postStep();
}

bool CCParticleSystem::stepParticle(tCCParticle& particle, float dt)
{
    particle.lifeLeft -= dt;
    // Written as not-greater-than so that a life that is not a number also dies.
    if (!(particle.lifeLeft > 0.f))
        return false;

    if (m_nEmitterMode == kCCParticleModeGravity) {
        // A particle at the origin has no radial direction, so normalising the zero vector is
        // avoided.
        const bool atOrigin = particle.position.x == 0.f && particle.position.y == 0.f;
        const CCPoint radial = atOrigin ? CCPointZero : ccpNormalize(particle.position);
        // The tangent is the radial vector turned 90° counter-clockwise.
        const CCPoint tangential(-radial.y, radial.x);
        const CCPoint acceleration =
            radial * particle.radialAcceleration + tangential * particle.tangentialAcceleration + modeA.gravity;
        particle.velocity = particle.velocity + acceleration * dt;
        particle.position = particle.position + particle.velocity * dt;
    } else {
        particle.orbitAngle += particle.orbitSpeed * dt;
        particle.orbitRadius += particle.orbitRadiusDelta * dt;
        // In radius mode, the position is recomputed from the angle and radius each step rather
        // than integrated.
        particle.position.x = -std::cos(particle.orbitAngle) * particle.orbitRadius;
        particle.position.y = -std::sin(particle.orbitAngle) * particle.orbitRadius;
    }

    particle.colour.r += particle.colourDelta.r * dt;
    particle.colour.g += particle.colourDelta.g * dt;
    particle.colour.b += particle.colourDelta.b * dt;
    particle.colour.a += particle.colourDelta.a * dt;
    // Size never goes below zero, even when the delta keeps shrinking it.
    particle.size = std::max(0.f, particle.size + particle.sizeDelta * dt);
    particle.rotation += particle.rotationDelta * dt;
    return true;
}

bool CCParticleSystem::removeParticleAt(unsigned int index)
{
    // The caller's index must be below the live count, which is therefore at least 1.
    const unsigned int last = m_uParticleCount - 1;
    const uint32_t deadQuad = m_pParticles[index].quadIndex;
    if (m_pBatchNode)
        m_pBatchNode->disableParticle(m_uAtlasIndex + deadQuad);
    if (index != last)
        m_pParticles[index] = m_pParticles[last];
    // The freed record takes the dead quad, so quad slots stay a permutation of the run.
    if (m_pBatchNode)
        m_pParticles[last].quadIndex = deadQuad;
    --m_uParticleCount;

    // On auto-remove, the last death unschedules the system and removes it from its parent, which
    // may release it.
    if (m_uParticleCount == 0 && m_bIsAutoRemoveOnFinish) {
        unscheduleUpdate();
        if (m_pParent)
            m_pParent->removeChild(this, true);
        return true;
    }
    return false;
}

void CCParticleSystem::setBatchNode(CCParticleBatchNode* batchNode)
{
    if (m_pBatchNode == batchNode)
        return;
    m_pBatchNode = batchNode;
    if (batchNode)
        numberQuadIndices(m_uTotalParticles);
}

void CCParticleSystem::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture)
        return;
    // Retaining before releasing keeps a shared texture alive through the swap.
    if (texture)
        texture->retain();
    if (m_pTexture)
        m_pTexture->release();
    m_pTexture = texture;
    adjustBlendToTexture();
}

void CCParticleSystem::setBlendFunc(ccBlendFunc blendFunc)
{
    if (sameBlend(m_tBlendFunc, blendFunc))
        return;
    m_tBlendFunc = blendFunc;
    adjustBlendToTexture();
}

void CCParticleSystem::adjustBlendToTexture()
{
    if (!m_pTexture)
        return;
    m_bOpacityModifyRGB = false;
    // Only the default premultiplied pair is adapted. A premultiplied texture keeps it and tints
    // through opacity; a straight-alpha texture switches it to SRC_ALPHA, ONE_MINUS_SRC_ALPHA.
    if (!sameBlend(m_tBlendFunc, ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}))
        return;
    if (m_pTexture->hasPremultipliedAlpha())
        m_bOpacityModifyRGB = true;
    else
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

bool CCParticleSystem::isBlendAdditive()
{
    return sameBlend(m_tBlendFunc, ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
}

void CCParticleSystem::setBlendAdditive(bool additive)
{
    // Turning additive off picks straight alpha for a non-premultiplied texture and the
    // premultiplied default otherwise, including when there is no texture.
    if (additive)
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE};
    else if (m_pTexture && !m_pTexture->hasPremultipliedAlpha())
        m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    else
        m_tBlendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
}

} // namespace engine
