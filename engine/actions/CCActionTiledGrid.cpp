// The tiled grid effects' per-frame formulas, the shuffled orders and the fade-out sweeps.
#include "engine/actions/CCActionTiledGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/render/CCGrid.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"

namespace engine {

namespace {

constexpr float kPi = 3.1415927f;

// A whole random offset in [-range, range), or none for a range below 1.
float jitter(int range)
{
    // rand() % (2 * range) gives 0 … 2*range-1, and shifting down by range makes it symmetric: a
    // range of 3 yields -3 … 2. A range of 0 or below skips rand(), so the modulo never runs with
    // a zero divisor.
    return range > 0 ? static_cast<float>(rand() % (2 * range) - range) : 0.f;
}

// Swaps each element, from the last down, with a random one at or before it.
void shuffleOrder(unsigned int* array, unsigned int count)
{
    // Counting down with i-- > 0 visits count-1 … 0. A count of 0 runs no pass at all, where an
    // unsigned i - 1 would have wrapped.
    for (unsigned int i = count; i-- > 0;) {
        // k falls in 0 … i, so each slot swaps with itself or an earlier slot. For a count of 3,
        // the first pass swaps slot 2 with slot 0, 1 or 2.
        const unsigned int k = static_cast<unsigned int>(rand()) % (i + 1);
        std::swap(array[i], array[k]);
    }
}

// 0 … count-1 in shuffled order, after reseeding unless the seed is -1.
std::vector<unsigned int> shuffledCells(int seed, unsigned int count)
{
    // srand resets the one process-wide generator. Equal seeds therefore give equal orders on each
    // start, and the reseed also fixes what later rand() calls return, jitter included.
    if (seed != -1)
        srand(static_cast<unsigned int>(seed));
    // Cells are numbered column by column as x * height + y. getDelta and CCTurnOffTiles::update
    // decode this same numbering with / and % by the row count.
    std::vector<unsigned int> order(count);
    for (unsigned int i = 0; i < count; ++i)
        order[i] = i;
    shuffleOrder(order.data(), count);
    return order;
}

// Returns the target grid's step. A missing target or grid gives (0, 0), so every offset built
// from it comes out as zero.
CCPoint gridStep(CCNode* target)
{
    CCGridBase* grid = target ? target->getGrid() : nullptr;
    return grid ? grid->getStep() : CCPoint(0, 0);
}

// The member pointer picks x, y or z, so one helper writes that coordinate of all four corners, as
// the waves do for z.
void setCorners(ccQuad3& q, float ccVertex3F::*axis, float value)
{
    q.bl.*axis = q.br.*axis = q.tl.*axis = q.tr.*axis = value;
}

// Adds the same amount to one axis of all four corners, moving the tile along that axis without
// changing its shape.
void addToCorners(ccQuad3& q, float ccVertex3F::*axis, float value)
{
    for (ccVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr})
        corner->*axis += value;
}

} // namespace

// Visits every tile from its rest quad and stores what the body makes of q; leaves the frame
// out when the target has no tiles.
#define EACH_TILE(...)                                                                                                 \
    if (!hasMesh())                                                                                                    \
        return;                                                                                                        \
    for (int i = 0; i < m_sGridSize.width; ++i) {                                                                      \
        for (int j = 0; j < m_sGridSize.height; ++j) {                                                                 \
            ccQuad3 q = originalTile(CCPoint(i, j));                                                                   \
            __VA_ARGS__;                                                                                               \
            setTile(CCPoint(i, j), q);                                                                                 \
        }                                                                                                              \
    }

// ---- shaking and shattering ----

CCShakyTiles3D* CCShakyTiles3D::create(float duration, const CCSize& gridSize, int range, bool shakeZ)
{
    // Range and shakeZ are stored here for scatter to read on each frame.
    return made<CCShakyTiles3D>(duration, gridSize, [&](CCShakyTiles3D* e) {
        e->m_nRandrange = range;
        e->m_bShakeZ = shakeZ;
    });
}

CCObject* CCShakyTiles3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCShakyTiles3D>(zone, [this](CCShakyTiles3D* c) {
        c->m_nRandrange = m_nRandrange;
        c->m_bShakeZ = m_bShakeZ;
    });
}

void CCShakyTiles3D::scatter()
{
    // Each corner draws its own offset on each axis, so tiles warp as well as move. Every frame
    // starts from the rest quad, so new offsets replace the last frame's instead of piling up.
    EACH_TILE({
        for (ccVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr})
            corner->x += jitter(m_nRandrange);
        for (ccVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr})
            corner->y += jitter(m_nRandrange);
        if (m_bShakeZ) {
            // Depth is jittered only when asked; otherwise z keeps its rest value.
            for (ccVertex3F* corner : {&q.bl, &q.br, &q.tl, &q.tr})
                corner->z += jitter(m_nRandrange);
        }
    })
}

void CCShakyTiles3D::update(float)
{
    // Time is ignored: each frame throws fresh offsets, and that is what makes the shaking.
    scatter();
}

CCShatteredTiles3D* CCShatteredTiles3D::create(float duration, const CCSize& gridSize, int range, bool shatterZ)
{
    return made<CCShatteredTiles3D>(duration, gridSize, [&](CCShatteredTiles3D* e) {
        e->m_nRandrange = range;
        // shatterZ goes into the inherited m_bShakeZ, which is the flag scatter reads.
        e->m_bShakeZ = shatterZ;
    });
}

CCObject* CCShatteredTiles3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCShatteredTiles3D>(zone, [this](CCShatteredTiles3D* c) {
        c->m_nRandrange = m_nRandrange;
        c->m_bShakeZ = m_bShakeZ;
    });
}

void CCShatteredTiles3D::update(float)
{
    // A frame without a mesh returns before m_bOnce is set. The single scatter therefore waits for
    // a frame that has tiles.
    if (m_bOnce || !hasMesh())
        return;
    scatter();
    // Later frames write nothing, so the tiles keep their scattered quads.
    m_bOnce = true;
}

// ---- shuffle ----

CCShuffleTiles* CCShuffleTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    // The seed is stored as an int, and shuffledCells skips the reseed only when that int is -1.
    return made<CCShuffleTiles>(duration, gridSize, [&](CCShuffleTiles* e) { e->m_nSeed = static_cast<int>(seed); });
}

CCObject* CCShuffleTiles::copyInto(CCCopyZone* zone)
{
    return copyAs<CCShuffleTiles>(zone, [this](CCShuffleTiles* c) { c->m_nSeed = m_nSeed; });
}

// Permutes the caller's array in place with the shared helper, drawing from rand().
void CCShuffleTiles::shuffle(unsigned int* array, unsigned int count)
{
    shuffleOrder(array, count);
}

void CCShuffleTiles::startWithTarget(CCNode* target)
{
    CCTiledGrid3DAction::startWithTarget(target);
    // A fresh order is drawn on every start. A seed other than -1 reseeds first, so reruns repeat
    // the same order.
    m_order = shuffledCells(m_nSeed, static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height));
    m_tiles.clear();
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            const CCPoint cell(i, j);
            // Tiles are stored in the same column-by-column order as m_order. getDelta reads
            // m_order, so the order must be drawn before this loop.
            m_tiles.push_back(Tile{cell, cell, getDelta(CCSize(i, j))});
        }
    }
}

CCSize CCShuffleTiles::getDelta(const CCSize& pos)
{
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);
    const size_t index = static_cast<size_t>(pos.width * m_sGridSize.height + pos.height);
    // A grid with no rows, or a cell past the drawn order, gets no move. This also keeps the
    // division by rows below from dividing by zero.
    if (rows == 0 || index >= m_order.size())
        return CCSize(0, 0);
    const unsigned int k = m_order[index];
    // Example: a grid 3 wide and 2 high. pos (1, 0) has index 2; if m_order[2] is 5, the
    // destination is (5 / 2, 5 % 2) = (2, 1), so the delta is (1, 1).
    return CCSize(static_cast<float>(k / rows) - pos.width, static_cast<float>(k % rows) - pos.height);
}

void CCShuffleTiles::placeTile(const CCPoint& pos, Tile* tile)
{
    // A null tile leaves the cell's quad as it was.
    if (!tile)
        return;
    ccQuad3 q = originalTile(pos);
    const CCPoint step = gridStep(getTarget());
    // The offset in cells is scaled by the step and truncated toward zero to whole units. With a
    // step of 32, 1.5 cells gives 48 and -0.3 cells gives -9.
    addToCorners(q, &ccVertex3F::x, static_cast<float>(static_cast<int>(tile->position.x * step.x)));
    addToCorners(q, &ccVertex3F::y, static_cast<float>(static_cast<int>(tile->position.y * step.y)));
    setTile(pos, q);
}

void CCShuffleTiles::update(float t)
{
    if (!hasMesh())
        return;
    // k walks m_tiles in the same i-then-j order in which startWithTarget stored them.
    size_t k = 0;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        // The k bound stops at the stored tile count, so cells beyond the stored tiles are left
        // untouched.
        for (int j = 0; j < m_sGridSize.height && k < m_tiles.size(); ++j, ++k) {
            Tile& tile = m_tiles[k];
            // Position is a linear share of the delta. At t 0 each tile sits on its own cell, at t
            // 0.5 halfway, and at t 1 on its destination cell.
            tile.position = CCPoint(tile.delta.width * t, tile.delta.height * t);
            placeTile(CCPoint(i, j), &tile);
        }
    }
}

// ---- fade-out sweeps ----

CCFadeOutTRTiles* CCFadeOutTRTiles::create(float duration, const CCSize& gridSize)
{
    return made<CCFadeOutTRTiles>(duration, gridSize, [](CCFadeOutTRTiles*) {});
}

float CCFadeOutTRTiles::tileDistance(const CCSize& pos, float t)
{
    // s is the sweep front, t * (width + height); tiles whose x + y lies below it shrink. Grid 8 x
    // 6 at t 0.5 gives s 7: tile (3, 4) gets 1 and stays whole, while tile (2, 2) gets (4/7)^6 ≈
    // 0.035 and is nearly gone.
    const float s = t * m_sGridSize.width + t * m_sGridSize.height;
    // At t 0 the front is zero and every tile gets 1. Tile (0, 0) gets exactly 0 for any t above
    // 0. The sixth power keeps tiles near the front almost whole and sharpens the sweep's edge.
    return s == 0 ? 1.f : powf((pos.width + pos.height) / s, 6);
}

void CCFadeOutTRTiles::transformTile(const CCPoint& pos, float distance)
{
    ccQuad3 q = originalTile(pos);
    const CCPoint step = gridStep(getTarget());
    // Each corner moves inward by half the step times 1 - distance, shrinking the tile about its
    // centre. With distance 0.75 and a step of 40, each corner moves 5 units on each axis.
    const float hx = step.x * 0.5f * (1 - distance), hy = step.y * 0.5f * (1 - distance);
    q.bl.x += hx;
    q.bl.y += hy;
    q.br.x -= hx;
    q.br.y += hy;
    q.tl.x += hx;
    q.tl.y -= hy;
    q.tr.x -= hx;
    q.tr.y -= hy;
    setTile(pos, q);
}

void CCFadeOutTRTiles::turnOnTile(const CCPoint& pos)
{
    // Restores the rest quad, undoing any earlier shrink or turn-off.
    setTile(pos, originalTile(pos));
}

void CCFadeOutTRTiles::turnOffTile(const CCPoint& pos)
{
    // A value-initialised quad puts all four corners at the origin, so the tile has no area.
    setTile(pos, ccQuad3{});
}

void CCFadeOutTRTiles::update(float t)
{
    if (!hasMesh())
        return;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        for (int j = 0; j < m_sGridSize.height; ++j) {
            // Every tile is rewritten every frame from its rest quad, so the picture depends only
            // on t, even when t moves backwards.
            const float d = tileDistance(CCSize(i, j), t);
            // Exactly 0 turns the tile off, values between 0 and 1 shrink it, and 1 or more shows
            // it whole.
            if (d == 0)
                turnOffTile(CCPoint(i, j));
            else if (d < 1)
                transformTile(CCPoint(i, j), d);
            else
                turnOnTile(CCPoint(i, j));
        }
    }
}

CCFadeOutBLTiles* CCFadeOutBLTiles::create(float duration, const CCSize& gridSize)
{
    return made<CCFadeOutBLTiles>(duration, gridSize, [](CCFadeOutBLTiles*) {});
}

float CCFadeOutBLTiles::tileDistance(const CCSize& pos, float t)
{
    // The front (1 - t) * (width + height) falls toward 0, so tiles with the largest x + y go
    // first. Grid 8 x 6 at t 0.5: tile (7, 5) gets (7/12)^6 ≈ 0.039. At t 1, every tile but (0, 0)
    // gets 0.
    const float sum = pos.width + pos.height;
    // Tile (0, 0) has a sum of 0 and always gets 1, so it stays whole.
    return sum == 0 ? 1.f : powf(((1 - t) * m_sGridSize.width + (1 - t) * m_sGridSize.height) / sum, 6);
}

CCFadeOutUpTiles* CCFadeOutUpTiles::create(float duration, const CCSize& gridSize)
{
    return made<CCFadeOutUpTiles>(duration, gridSize, [](CCFadeOutUpTiles*) {});
}

float CCFadeOutUpTiles::tileDistance(const CCSize& pos, float t)
{
    // The same sweep, by row only: s = t * height, and row 0 gets 0 once t is above 0. With a
    // height of 6 at t 0.5, row 2 gets (2/3)^6 ≈ 0.088.
    const float s = t * m_sGridSize.height;
    return s == 0 ? 1.f : powf(pos.height / s, 6);
}

void CCFadeOutUpTiles::transformTile(const CCPoint& pos, float distance)
{
    ccQuad3 q = originalTile(pos);
    // Only y moves: the tile flattens toward its middle while keeping its full width.
    const float hy = gridStep(getTarget()).y * 0.5f * (1 - distance);
    q.bl.y += hy;
    q.br.y += hy;
    q.tl.y -= hy;
    q.tr.y -= hy;
    setTile(pos, q);
}

CCFadeOutDownTiles* CCFadeOutDownTiles::create(float duration, const CCSize& gridSize)
{
    return made<CCFadeOutDownTiles>(duration, gridSize, [](CCFadeOutDownTiles*) {});
}

float CCFadeOutDownTiles::tileDistance(const CCSize& pos, float t)
{
    // Row 0 always gets 1. Other rows fall as (1 - t) * height drops below them; with a height of
    // 6 at t 0.5, row 5 gets (3/5)^6 ≈ 0.047.
    return pos.height == 0 ? 1.f : powf((1 - t) * m_sGridSize.height / pos.height, 6);
}

// ---- turning off at random ----

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize)
{
    // Seed 0 is not -1, so this form reseeds with 0 on each start and draws the same order every
    // time.
    return create(duration, gridSize, 0);
}

CCTurnOffTiles* CCTurnOffTiles::create(float duration, const CCSize& gridSize, unsigned int seed)
{
    return made<CCTurnOffTiles>(duration, gridSize, [&](CCTurnOffTiles* e) { e->m_nSeed = static_cast<int>(seed); });
}

CCObject* CCTurnOffTiles::copyInto(CCCopyZone* zone)
{
    return copyAs<CCTurnOffTiles>(zone, [this](CCTurnOffTiles* c) { c->m_nSeed = m_nSeed; });
}

void CCTurnOffTiles::shuffle(unsigned int* array, unsigned int count)
{
    shuffleOrder(array, count);
}

void CCTurnOffTiles::turnOnTile(const CCPoint& pos)
{
    setTile(pos, originalTile(pos));
}

void CCTurnOffTiles::turnOffTile(const CCPoint& pos)
{
    setTile(pos, ccQuad3{});
}

void CCTurnOffTiles::startWithTarget(CCNode* target)
{
    CCTiledGrid3DAction::startWithTarget(target);
    // The order is drawn on start over width * height cells, numbered as shuffledCells numbers
    // them.
    m_order = shuffledCells(m_nSeed, static_cast<unsigned int>(m_sGridSize.width * m_sGridSize.height));
}

void CCTurnOffTiles::update(float t)
{
    // rows decodes the cell numbers. Without rows there is nothing to place, and the division
    // below would be by zero.
    const unsigned int rows = static_cast<unsigned int>(m_sGridSize.height);
    if (rows == 0 || !hasMesh())
        return;
    // The first t * count cells of the order are off, truncated: 12 cells at t 0.5 gives 6 off.
    // Every cell is off only at t 1.
    const size_t off = static_cast<size_t>(t * m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i) {
        const unsigned int k = m_order[i];
        // k / rows and k % rows undo the x * height + y numbering: with 3 rows, cell number 7 is
        // cell (2, 1).
        const CCPoint cell(static_cast<float>(k / rows), static_cast<float>(k % rows));
        // Every cell is set on every frame, so lowering t turns tiles back on.
        if (i < off)
            turnOffTile(cell);
        else
            turnOnTile(cell);
    }
}

// ---- waves and jumps ----

CCWavesTiles3D* CCWavesTiles3D::create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude)
{
    return made<CCWavesTiles3D>(duration, gridSize, [&](CCWavesTiles3D* e) {
        e->m_nWaves = waves;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCWavesTiles3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCWavesTiles3D>(zone, [this](CCWavesTiles3D* c) {
        c->m_nWaves = m_nWaves;
        c->m_fAmplitude = m_fAmplitude;
    });
}

void CCWavesTiles3D::update(float t){
    // All four corners take one z, computed from the rest quad's bottom-left corner, so each tile
    // rises as one flat piece. The phase grows by 0.01 per unit of x + y, and t * 2 * kPi * waves
    // runs full cycles over the action; the amplitude rate scales the whole height.
    EACH_TILE(setCorners(q, &ccVertex3F::z,
                         m_fAmplitudeRate*(m_fAmplitude* sinf((q.bl.x + q.bl.y) * 0.01f + t * kPi * m_nWaves * 2))))}

CCJumpTiles3D* CCJumpTiles3D::create(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude)
{
    return made<CCJumpTiles3D>(duration, gridSize, [&](CCJumpTiles3D* e) {
        e->m_nJumps = jumps;
        e->m_fAmplitude = amplitude;
    });
}

CCObject* CCJumpTiles3D::copyInto(CCCopyZone* zone)
{
    return copyAs<CCJumpTiles3D>(zone, [this](CCJumpTiles3D* c) {
        c->m_nJumps = m_nJumps;
        c->m_fAmplitude = m_fAmplitude;
    });
}

void CCJumpTiles3D::update(float t)
{
    // s2 is half a cycle (an extra kPi) behind s1, so s2 = -s1. With 1 jump at t 0.125, s1 is rate
    // * amplitude * sin(kPi / 4) and s2 is its negative.
    const float s1 = m_fAmplitudeRate * (m_fAmplitude * sinf(t * kPi * m_nJumps * 2));
    const float s2 = m_fAmplitudeRate * (m_fAmplitude * sinf((t * m_nJumps * 2 + 1) * kPi));
    // Tiles where i + j is even take s1 and the rest take s2, so neighbours move oppositely in a
    // checkerboard. The height is added to the rest z.
    EACH_TILE(addToCorners(q, &ccVertex3F::z, (i + j) % 2 == 0 ? s1 : s2))
}

// ---- splits ----

CCSplitRows* CCSplitRows::create(float duration, unsigned int rows)
{
    // The grid is one column wide and rows high, so each row is a single tile.
    return made<CCSplitRows>(duration, CCSize(1, static_cast<float>(rows)), [](CCSplitRows*) {});
}

CCObject* CCSplitRows::copyInto(CCCopyZone* zone)
{
    return copyAs<CCSplitRows>(zone, [](CCSplitRows*) {});
}

void CCSplitRows::startWithTarget(CCNode* target)
{
    CCTiledGrid3DAction::startWithTarget(target);
    // The window size in pixels is read once at start, which fixes how far the rows travel.
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitRows::update(float t)
{
    if (!hasMesh())
        return;
    for (int j = 0; j < m_sGridSize.height; ++j) {
        ccQuad3 q = originalTile(CCPoint(0, j));
        // Even rows go left and odd rows go right, each by t times the window width. At t 1, every
        // row has moved a full window width.
        addToCorners(q, &ccVertex3F::x, m_winSize.width * (j % 2 == 0 ? -1.f : 1.f) * t);
        setTile(CCPoint(0, j), q);
    }
}

CCSplitCols* CCSplitCols::create(float duration, unsigned int cols)
{
    // The grid is one row high and cols wide, so each column is a single tile.
    return made<CCSplitCols>(duration, CCSize(static_cast<float>(cols), 1), [](CCSplitCols*) {});
}

CCObject* CCSplitCols::copyInto(CCCopyZone* zone)
{
    return copyAs<CCSplitCols>(zone, [](CCSplitCols*) {});
}

void CCSplitCols::startWithTarget(CCNode* target)
{
    CCTiledGrid3DAction::startWithTarget(target);
    m_winSize = CCDirector::sharedDirector()->getWinSizeInPixels();
}

void CCSplitCols::update(float t)
{
    if (!hasMesh())
        return;
    for (int i = 0; i < m_sGridSize.width; ++i) {
        ccQuad3 q = originalTile(CCPoint(i, 0));
        // Even columns move down and odd ones up, each by t times the window height read at start.
        addToCorners(q, &ccVertex3F::y, m_winSize.height * (i % 2 == 0 ? -1.f : 1.f) * t);
        setTile(CCPoint(i, 0), q);
    }
}

#undef EACH_TILE

} // namespace engine
