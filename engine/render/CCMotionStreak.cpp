// CCMotionStreak: ageing the stored points, appending the head and drawing the strip.
#include "engine/render/CCMotionStreak.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Longest fade accepted: the point arrays hold one point a frame at 60 frames a second.
constexpr float kMaxFadeSeconds = 3600.f;

// Shared by both create overloads: on success the streak is autoreleased, and on failure the new
// object is released once and null is returned.
template <typename T>
CCMotionStreak* createStreak(float fade, float minSeg, float stroke, const ccColor3B& colour, T* texture)
{
    auto* streak = new CCMotionStreak();
    if (!streak->initStreak(fade, minSeg, stroke, colour, texture)) {
        streak->unscheduleUpdate();
        streak->release();
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

} // namespace

// Drops the reference that setTexture took.
CCMotionStreak::~CCMotionStreak()
{
    if (m_pTexture)
        m_pTexture->release();
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& colour,
                                       const char* imagePath)
{
    // A null path gives a null texture. The streak is still built, but draw skips it until
    // setTexture supplies one.
    CCTexture2D* texture = imagePath ? CCTextureCache::sharedTextureCache()->addImage(imagePath) : nullptr;
    return createStreak(fade, minSeg, stroke, colour, texture);
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& colour,
                                       CCTexture2D* texture)
{
    return createStreak(fade, minSeg, stroke, colour, texture);
}

bool CCMotionStreak::initStreak(float fade, float minSeg, float stroke, const ccColor3B& colour, CCTexture2D* texture)
{
    // The test is written as a negated range so that a NaN fade fails too, since every comparison
    // with NaN is false.
    if (!(fade > 0.f && fade <= kMaxFadeSeconds)) {
        CCLogError("MotionStreak: fade time %g is not between 0 and %g seconds", double(fade), double(kMaxFadeSeconds));
        return false;
    }
    // Calls the base setter directly because this class's own setPosition only records the
    // ribbon's head. The node itself stays at its parent's origin.
    CCNode::setPosition(CCPointZero);
    setAnchorPoint(CCPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = CCPointZero;
    m_bFastMode = true;

    // A minSeg of -1 means stroke / 5. For example, stroke 10 gives 2, stored as 4, so that
    // headIsFarEnough can compare squared distances.
    const float segment = minSeg == -1.f ? stroke / 5.f : minSeg;
    m_fMinSeg = segment * segment;
    m_fStroke = stroke;
    m_fFadeDelta = 1.f / fade;
    // One point per frame at 60 frames a second, plus two. For example, fade 0.5 gives 30 + 2 = 32
    // points. Each point has two strip vertices and 8 colour bytes (RGBA per vertex).
    m_uMaxPoints = static_cast<unsigned int>(fade * 60.f) + 2;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;
    m_pPointVertexes.assign(m_uMaxPoints, CCPoint());
    m_pPointState.assign(m_uMaxPoints, 0.f);
    m_pVertices.assign(m_uMaxPoints * 2, ccVertex2F{0, 0});
    m_pColorPointer.assign(m_uMaxPoints * 8, 0);
    m_pTexCoords.assign(m_uMaxPoints * 2, ccTex2F{0, 0});

    m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setColor(colour);
    // From here on, update runs each frame.
    scheduleFrameUpdate();
    return true;
}

// Only records the new head and starts the streak. update appends it on the next frame if it is
// far enough from the stored points.
void CCMotionStreak::setPosition(const CCPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void CCMotionStreak::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture)
        return;
    if (texture)
        texture->retain();
    if (m_pTexture)
        m_pTexture->release();
    m_pTexture = texture;
}

// Rewrites RGB of the live vertices only, so the age-driven alpha is kept. Points appended later
// take the displayed colour set by setColor.
void CCMotionStreak::tintWithColor(const ccColor3B& colour)
{
    setColor(colour);
    for (unsigned int vertex = 0; vertex < m_uNuPoints * 2; ++vertex) {
        unsigned char* rgba = &m_pColorPointer[vertex * 4];
        rgba[0] = colour.r;
        rgba[1] = colour.g;
        rgba[2] = colour.b;
    }
}

// Each call takes dt / fade off every life. For example, fade 2 and dt 0.5 remove 0.25, so a new
// point dies on its fourth frame. Survivors slide down over the dead ones. Texture coordinates are
// not moved because update recomputes them.
void CCMotionStreak::agePoints(float dt)
{
    const float delta = dt * m_fFadeDelta;
    unsigned int kept = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i) {
        const float life = m_pPointState[i] - delta;
        if (life <= 0.f)
            continue;
        if (kept != i) {
            m_pPointVertexes[kept] = m_pPointVertexes[i];
            m_pVertices[kept * 2] = m_pVertices[i * 2];
            m_pVertices[kept * 2 + 1] = m_pVertices[i * 2 + 1];
            for (unsigned int channel = 0; channel < 3; ++channel) {
                m_pColorPointer[kept * 8 + channel] = m_pColorPointer[i * 8 + channel];
                m_pColorPointer[kept * 8 + 4 + channel] = m_pColorPointer[i * 8 + 4 + channel];
            }
        }
        m_pPointState[kept] = life;
        // Life lies in (0, 1], so alpha is 255 * life truncated. For example, 0.5 gives 127.
        const auto alpha = static_cast<unsigned char>(life * 255.f);
        m_pColorPointer[kept * 8 + 3] = alpha;
        m_pColorPointer[kept * 8 + 7] = alpha;
        ++kept;
    }
    m_uNuPoints = kept;
}

// The head must be at least the minimum segment from the last point, and its squared distance to
// the one before must be at least twice the squared minimum. For example, with m_fMinSeg 4 those
// distances are 2 and about 2.83.
bool CCMotionStreak::headIsFarEnough() const
{
    const unsigned int n = m_uNuPoints;
    if (n == 0)
        return true;
    if (ccpDistanceSQ(m_pPointVertexes[n - 1], m_tPositionR) < m_fMinSeg)
        return false;
    return n < 2 || ccpDistanceSQ(m_pPointVertexes[n - 2], m_tPositionR) >= m_fMinSeg * 2;
}

// update guarantees n < m_uMaxPoints before calling. The new point starts with life 1 and full
// alpha.
void CCMotionStreak::appendHead()
{
    const unsigned int n = m_uNuPoints;
    m_pPointVertexes[n] = m_tPositionR;
    m_pPointState[n] = 1.f;
    const ccColor3B& colour = getDisplayedColor();
    for (unsigned int vertex = n * 2; vertex < n * 2 + 2; ++vertex) {
        unsigned char* rgba = &m_pColorPointer[vertex * 4];
        rgba[0] = colour.r;
        rgba[1] = colour.g;
        rgba[2] = colour.b;
        rgba[3] = 255;
    }
    // Only the strip vertices that change: both ends of the first segment, then the new end.
    if (m_bFastMode && n == 1)
        ccPolylineToStrip(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), 0, 2);
    else if (m_bFastMode && n > 1)
        ccPolylineToStrip(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), n, 1);
    // Counted only after the strip update, so ccPolylineToStrip above still works with the old
    // count.
    m_uNuPoints = n + 1;
}

void CCMotionStreak::update(float dt)
{
    if (!m_bStartingPositionInitialized)
        return;
    // Ageing runs first so that expired points free room before the head is appended.
    agePoints(dt);
    if (m_uNuPoints < m_uMaxPoints && headIsFarEnough())
        appendHead();
    // Outside fast mode the whole strip is rebuilt from all stored points every frame.
    if (!m_bFastMode)
        ccPolylineToStrip(m_pPointVertexes.data(), m_fStroke, m_pVertices.data(), 0, m_uNuPoints);

    const unsigned int n = m_uNuPoints;
    if (n != 0 && n != m_uPreviousNuPoints) {
        for (unsigned int i = 0; i < n; ++i) {
            // v runs from 0 to (n-1)/n. For example, n = 4 gives 0, 0.25, 0.5 and 0.75.
            const float v = float(i) / float(n);
            m_pTexCoords[i * 2] = ccTex2F{0, v};
            m_pTexCoords[i * 2 + 1] = ccTex2F{1, v};
        }
        m_uPreviousNuPoints = n;
    }
}

void CCMotionStreak::draw()
{
    CCGLProgram* program = getShaderProgram();
    // At least two points are needed to form one quad.
    if (m_uNuPoints < 2 || !m_pTexture || !program)
        return;
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccCachedBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccCachedBindTexture(m_pTexture->getName());
    // The arrays live in client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_pVertices.data());
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_pTexCoords.data());
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_pColorPointer.data());
    // Two vertices per point. For example, 5 points give 10 vertices, which form 8 triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(m_uNuPoints * 2));
    CC_INCREMENT_GL_DRAWS(1);
}

} // namespace engine
