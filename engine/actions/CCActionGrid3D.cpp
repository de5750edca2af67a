// The 3-D grid effects' per-frame formulas.
#include "engine/actions/CCActionGrid3D.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/CCPointExtension.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;

// A whole random offset in [-range, range), or none for a range below 1.
float jitter(int range)
{
    // Range 3 gives rand() % 6, which is in 0..5, minus 3, so -3..2; the upper end is never
    // reached.
    return range > 0 ? static_cast<float>(rand() % (2 * range) - range) : 0.f;
}

} // namespace

// Applies f(vertex, i, j) to every mesh point of the effect, from its rest position; leaves
// the frame out when the target has no mesh.
#define EACH_POINT(...)                                                                                                \
    if (!hasMesh())                                                                                                    \
        return;                                                                                                        \
    for (int i = 0; i < m_sGridSize.width + 1; ++i) {                                                                  \
        for (int j = 0; j < m_sGridSize.height + 1; ++j) {                                                             \
            ccVertex3F v = originalVertex(CCPoint(i, j));                                                              \
            __VA_ARGS__;                                                                                               \
            setVertex(CCPoint(i, j), v);                                                                               \
        }                                                                                                              \
    }

// ---- waves ----

CCWaves3D* CCWaves3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    // made sizes the grid first and returns null on a refused size; only then are the wave count
    // and amplitude set.
    return made<CCWaves3D>(duration, gridSize, [&](CCWaves3D* e) {
        e->m_nWaves = waves;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCWaves3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCWaves3D>(zone, [this](CCWaves3D* c) {
        c->m_nWaves = m_nWaves;
        c->m_fAmplitude = m_fAmplitude;
    });
}

void CCWaves3D::update(float t){
    // Moves each point in depth only, and (x + y) * 0.01 shifts the phase along the diagonal. With
    // 2 waves at t = 0.125, the origin has phase pi/2, so z rises by the full amplitude times the
    // amplitude rate.
    EACH_POINT(v.z += sinf(t * kPi * m_nWaves * 2 + (v.x + v.y) * 0.01f) * m_fAmplitude * m_fAmplitudeRate)}

// ---- flips ----

CCFlipX3D* CCFlipX3D::create(float duration)
{
    CCFlipX3D* effect = new CCFlipX3D();
    effect->initWithDuration(duration);
    effect->autorelease();
    return effect;
}

bool CCFlipX3D::initWithDuration(float duration)
{
    return initWithGridSize(duration, CCSize(1, 1));
}

bool CCFlipX3D::initWithSize(const CCSize& gridSize, float duration)
{
    // Any size other than 1×1 is refused, since update moves only the four corners from (0,0) to
    // (1,1).
    return gridSize.width == 1 && gridSize.height == 1 && initWithGridSize(duration, gridSize);
}

CCObject* CCFlipX3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCFlipX3D>(zone, [](CCFlipX3D*) {});
}

void CCFlipX3D::update(float t)
{
    if (!hasMesh())
        return;
    // mz = sin(pi t) rises to 1 at mid-turn and falls back to about 0, while mx = cos(pi t / 2)
    // falls from 1 to 0.
    const float angle = kPi * t;
    const float mz = sinf(angle), mx = cosf(angle * 0.5f);
    const ccVertex3F far = originalVertex(CCPoint(1, 1)), near = originalVertex(CCPoint(0, 0));
    // The corners' rest x decides which column is a, b (placed at dx) and which is c, d (moved
    // left by dx); x is the larger rest x.
    const bool ahead = far.x > near.x;
    const float x = ahead ? far.x : near.x;
    const CCPoint a = ahead ? CCPoint(0, 0) : CCPoint(1, 0), b = ahead ? CCPoint(0, 1) : CCPoint(1, 1);
    const CCPoint c = ahead ? CCPoint(1, 0) : CCPoint(0, 0), d = ahead ? CCPoint(1, 1) : CCPoint(0, 1);
    // Example with corners at x 0 and 100, at t = 0.5: mx ≈ 0.707, dx ≈ 29.3, mz = 1 and dz = 25.
    // The a, b edge goes to x 29.3 and rises 25 in z, while the c, d edge moves to about 70.7 and
    // drops 25. At t = 1, dx ≈ 100 and the edges have swapped sides.
    const float dx = x - mx * x;
    const float dz = fabsf(floorf(mz * x * 0.25f));
    for (const CCPoint& p : {a, b}) {
        ccVertex3F v = originalVertex(p);
        v.x = dx;
        v.z += dz;
        setVertex(p, v);
    }
    for (const CCPoint& p : {c, d}) {
        ccVertex3F v = originalVertex(p);
        v.x -= dx;
        v.z -= dz;
        setVertex(p, v);
    }
}

CCFlipY3D* CCFlipY3D::create(float duration)
{
    CCFlipY3D* effect = new CCFlipY3D();
    effect->initWithDuration(duration);
    effect->autorelease();
    return effect;
}

CCObject* CCFlipY3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCFlipY3D>(zone, [](CCFlipY3D*) {});
}

// The same flip about the horizontal axis: a, c form one row and b, d the other, and y takes the
// place of x.
void CCFlipY3D::update(float t)
{
    if (!hasMesh())
        return;
    const float angle = kPi * t;
    const float mz = sinf(angle), my = cosf(angle * 0.5f);
    const ccVertex3F far = originalVertex(CCPoint(1, 1)), near = originalVertex(CCPoint(0, 0));
    const bool ahead = far.y > near.y;
    const float y = ahead ? far.y : near.y;
    const CCPoint a = ahead ? CCPoint(0, 0) : CCPoint(0, 1), b = ahead ? CCPoint(0, 1) : CCPoint(0, 0);
    const CCPoint c = ahead ? CCPoint(1, 0) : CCPoint(1, 1), d = ahead ? CCPoint(1, 1) : CCPoint(1, 0);
    const float dy = y - my * y;
    const float dz = fabsf(floorf(mz * y * 0.25f));
    for (const CCPoint& p : {a, c}) {
        ccVertex3F v = originalVertex(p);
        v.y = dy;
        v.z += dz;
        setVertex(p, v);
    }
    for (const CCPoint& p : {b, d}) {
        ccVertex3F v = originalVertex(p);
        v.y -= dy;
        v.z -= dz;
        setVertex(p, v);
    }
}

// ---- lens ----

CCLens3D* CCLens3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius)
{
    return made<CCLens3D>(duration, gridSize, [&](CCLens3D* e) {
        e->m_position = position;
        e->m_fRadius = radius;
    });
}

CCObject* CCLens3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCLens3D>(zone, [this](CCLens3D* c) {
        c->m_position = m_position;
        c->m_fRadius = m_fRadius;
    });
}

void CCLens3D::setPosition(const CCPoint& position)
{
    // An unchanged position leaves the mesh as it is; a new one marks the mesh for recomputing on
    // the next update.
    if (position.equals(m_position))
        return;
    m_position = position;
    m_bDirty = true;
}

void CCLens3D::update(float)
{
    // The lens ignores time: the mesh is rebuilt only while m_bDirty is set. With no mesh,
    // EACH_POINT returns before m_bDirty is cleared, so the work is tried again next frame.
    if (!m_bDirty)
        return;
    EACH_POINT({
        const CCPoint d = ccpSub(m_position, CCPoint(v.x, v.y));
        const float r = ccpLength(d);
        if (r < m_fRadius && r > 0) {
            float p = (m_fRadius - r) / m_fRadius;
            if (p == 0)
                p = 0.001f;
            // expf(logf(p) * e) is p to the power e. Radius 100, distance 50 and lens effect 0.7
            // give p = 0.5 and s ≈ 61.6, so z rises by s * 0.7 ≈ 43, or falls by that much when
            // concave. The normalised d scaled by s has length s.
            const float s = m_fRadius * expf(logf(p) * m_fLensEffect);
            v.z += ccpLength(ccpMult(ccpNormalize(d), s)) * (m_bConcave ? -1.f : 1.f) * m_fLensEffect;
        }
    })
    m_bDirty = false;
}

// ---- ripple ----

CCRipple3D* CCRipple3D::create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                               unsigned int waves, float amplitude)
{
    return made<CCRipple3D>(duration, gridSize, [&](CCRipple3D* e) {
        e->m_position = position;
        e->m_fRadius = radius;
        e->m_nWaves = waves;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCRipple3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCRipple3D>(zone, [this](CCRipple3D* c) {
        c->m_position = m_position;
        c->m_fRadius = m_fRadius;
        c->m_nWaves = m_nWaves;
        c->m_fAmplitude = m_fAmplitude;
    });
}

void CCRipple3D::update(float t){EACH_POINT({
    const float r = ccpLength(ccpSub(m_position, CCPoint(v.x, v.y)));
    if (r < m_fRadius) {
        // q is the distance in from the rim, and the quadratic falloff runs from 1 at the centre
        // to 0 at the rim; radius 100 and distance 50 give q = 50 and falloff 0.25. The q * 0.1
        // term offsets the phase with distance, making rings.
        const float q = m_fRadius - r;
        const float falloff = (q / m_fRadius) * (q / m_fRadius);
        v.z += falloff * m_fAmplitudeRate * m_fAmplitude * sinf(q * 0.1f + t * kPi * m_nWaves * 2);
    }
})}

// ---- shaking ----

CCShaky3D* CCShaky3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    return made<CCShaky3D>(duration, gridSize, [&](CCShaky3D* e) {
        e->m_nRandrange = range;
        e->m_bShakeZ = shakeZ;
    });
}

CCObject* CCShaky3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCShaky3D>(zone, [this](CCShaky3D* c) {
        c->m_nRandrange = m_nRandrange;
        c->m_bShakeZ = m_bShakeZ;
    });
}

// Jitter is added to the rest position each frame, so the shake never drifts: each frame is a
// fresh offset within [-range, range).
void CCShaky3D::update(float){EACH_POINT({
    v.x += jitter(m_nRandrange);
    v.y += jitter(m_nRandrange);
    if (m_bShakeZ)
        v.z += jitter(m_nRandrange);
})}

// ---- liquid and waves ----

CCLiquid* CCLiquid::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    return made<CCLiquid>(duration, gridSize, [&](CCLiquid* e) {
        e->m_nWaves = waves;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCLiquid::copyInto(CCCopyZone* zone)
{
    return copyAs<CCLiquid>(zone, [this](CCLiquid* c) {
        c->m_nWaves = m_nWaves;
        c->m_fAmplitude = m_fAmplitude;
    });
}

// Inner points only: the border stays where it is.
void CCLiquid::update(float t)
{
    if (!hasMesh())
        return;
    const float u = t * kPi * m_nWaves * 2;
    const float strength = m_fAmplitudeRate * m_fAmplitude;
    // The loops skip index 0 and the last index on each axis, so border points keep their rest
    // position; a 1×1 or 2×1 grid has no inner point and shows no change.
    for (int i = 1; i < m_sGridSize.width; ++i) {
        for (int j = 1; j < m_sGridSize.height; ++j) {
            ccVertex3F v = originalVertex(CCPoint(i, j));
            v.x += strength * sinf(v.x * 0.01f + u);
            v.y += strength * sinf(u + v.y * 0.01f);
            setVertex(CCPoint(i, j), v);
        }
    }
}

CCWaves* CCWaves::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude, bool horizontal,
                         bool vertical)
{
    return made<CCWaves>(duration, gridSize, [&](CCWaves* e) {
        e->m_nWaves = waves;
        e->m_fAmplitude = amplitude;
        e->m_bHorizontal = horizontal;
        e->m_bVertical = vertical;
    });
}

CCObject* CCWaves::copyInto(CCCopyZone* zone)
{
    return copyAs<CCWaves>(zone, [this](CCWaves* c) {
        c->m_nWaves = m_nWaves;
        c->m_fAmplitude = m_fAmplitude;
        c->m_bHorizontal = m_bHorizontal;
        c->m_bVertical = m_bVertical;
    });
}

void CCWaves::update(float t)
{
    const float u = t * kPi * m_nWaves * 2;
    const float strength = m_fAmplitudeRate * m_fAmplitude;
    // Vertical moves x by a sine of y, and horizontal moves y by a sine of x; with both flags off,
    // the mesh is only reset to rest.
    EACH_POINT({
        if (m_bVertical)
            v.x += strength * sinf(v.y * 0.01f + u);
        if (m_bHorizontal)
            v.y += strength * sinf(v.x * 0.01f + u);
    })
}

// ---- twirl ----

CCTwirl* CCTwirl::create(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls,
                         float amplitude)
{
    return made<CCTwirl>(duration, gridSize, [&](CCTwirl* e) {
        e->m_position = position;
        e->m_nTwirls = twirls;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCTwirl::copyInto(CCCopyZone* zone)
{
    return copyAs<CCTwirl>(zone, [this](CCTwirl* c) {
        c->m_position = m_position;
        c->m_nTwirls = m_nTwirls;
        c->m_fAmplitude = m_fAmplitude;
    });
}

void CCTwirl::update(float t)
{
    const CCPoint c = m_position;
    // The twist angle grows with r, the distance in grid cells from the grid's centre (not from
    // m_position), and the point is turned about m_position by that angle. The cosine is 0 at t =
    // 0, so the mesh starts at rest. On a 10×10 grid, point (10, 5) has r = 5; with amplitude 1,
    // amplitude rate 1 and one twirl, t = 0.25 gives a = -0.5 radians.
    EACH_POINT({
        const float r = ccpLength(CCPoint(i - m_sGridSize.width * 0.5f, j - m_sGridSize.height * 0.5f));
        const float a = r * cosf(t * kPi * m_nTwirls * 2 + kPi / 2) * (m_fAmplitudeRate * (m_fAmplitude * 0.1f));
        const float dx = v.x - c.x, dy = v.y - c.y;
        v.x = c.x + cosf(a) * dx + sinf(a) * dy;
        v.y = c.y + cosf(a) * dy - sinf(a) * dx;
    })
}

// ---- page turn ----

CCPageTurn3D* CCPageTurn3D::create(float duration, const CCSize& gridSize)
{
    return made<CCPageTurn3D>(duration, gridSize, [](CCPageTurn3D*) {});
}

// The page curls round a cone whose apex moves down as the turn goes on.
void CCPageTurn3D::update(float t)
{
    // theta falls from pi/2 at t = 0 to 0 at t = 1, fastest at the start because of the square
    // root: t = 0.25 gives pi/4.
    const float theta = sqrtf(t) * -1.5707964f + 1.5707964f;
    const float sinTheta = sinf(theta), cosTheta = cosf(theta);
    const float tt = t - 0.25f > 0 ? t - 0.25f : 0;
    // The apex holds at -100 for the first quarter, then moves down to -100 - 500 * 0.75² =
    // -381.25 at t = 1.
    const float ay = tt * tt * -500.f + -100.f;
    // Each rest point is placed on the cone: R is its distance from the apex (0, ay), and alpha is
    // its angle from the vertical through the apex, spread by 1/sinTheta into beta as the cone
    // narrows. Past beta = pi, x is set to 0, and z never goes below 0.5.
    EACH_POINT({
        const float R = sqrtf(v.x * v.x + (v.y - ay) * (v.y - ay));
        const float r = sinTheta * R;
        const float alpha = asinf(v.x / R);
        const float beta = alpha / sinTheta;
        const float cosBeta = cosf(beta);
        const float x = static_cast<double>(beta) <= M_PI ? r * sinf(beta) : 0;
        const float y = (ay + R) - sinTheta * (r * (1 - cosBeta));
        float z = cosTheta * (r * (1 - cosBeta)) / 7;
        if (z < 0.5f)
            z = 0.5f;
        v = ccVertex3F{x, y, z};
    })
}

#undef EACH_POINT

} // namespace engine
