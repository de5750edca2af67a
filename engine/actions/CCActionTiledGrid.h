// Tiled grid effects: each rewrites the separate tile quads of a tiled mesh every frame
// (shaking, shattering, shuffling, fading out in a sweep, turning off at random, waves,
// jumps, and splitting the image into rows or columns).
#pragma once

#include <vector>

#include "engine/actions/CCActionGrid.h"

namespace engine {

// Shakes each tile's corners by fresh random offsets every frame, so the tiles jitter and warp
// independently of one another.
class CCShakyTiles3D : public CCTiledGrid3DAction
{
  public:
    // A range below 1 leaves the tiles at rest.
    static CCShakyTiles3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  protected:
    // Moves every tile's corners by random whole amounts.
    void scatter();

    // The largest offset size in whole units; offsets fall in [-range, range).
    int m_nRandrange = 0;
    // When true, depth is jittered as well as x and y.
    bool m_bShakeZ = false;
};

// Scatters the tiles once, on its first frame, and leaves them there.
class CCShatteredTiles3D : public CCShakyTiles3D
{
  public:
    static CCShatteredTiles3D* create(float duration, const CCSize& gridSize, int range, bool shatterZ);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    // Set after the first scatter that found tiles; once it is set, update writes nothing.
    bool m_bOnce = false;
};

// One shuffled tile's motion. Position is its current offset in cells from its own cell, and delta
// is the offset to its destination cell.
struct Tile
{
    CCPoint position;
    CCPoint startPosition;
    CCSize delta;
};

// Slides each tile in a straight line from its own cell to a cell given by a random permutation,
// all tiles moving together from t 0 to t 1.
class CCShuffleTiles : public CCTiledGrid3DAction
{
  public:
    // A seed of -1 keeps the random generator's present state.
    static CCShuffleTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

    void shuffle(unsigned int* array, unsigned int count);
    // The offset in cells from pos to its destination; zero when pos lies outside the drawn order.
    CCSize getDelta(const CCSize& pos);
    void placeTile(const CCPoint& pos, Tile* tile);

  private:
    int m_nSeed = -1;
    // The destination cell number for each cell, with both numbered as x * height + y.
    std::vector<unsigned int> m_order;
    std::vector<Tile> m_tiles;
};

// Fades tiles in a sweep. On each frame, tileDistance gives every tile a distance, and the tile is
// then turned off, shrunk about its centre, or shown whole.
class CCFadeOutTRTiles : public CCTiledGrid3DAction
{
  public:
    static CCFadeOutTRTiles* create(float duration, const CCSize& gridSize);
    // A result of 0 means off, below 1 shrink, and 1 or more whole. Subclasses change the sweep
    // direction here.
    virtual float tileDistance(const CCSize& pos, float time);
    virtual void transformTile(const CCPoint& pos, float distance);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);
    void update(float time) override;
};

class CCFadeOutBLTiles : public CCFadeOutTRTiles
{
  public:
    static CCFadeOutBLTiles* create(float duration, const CCSize& gridSize);
    float tileDistance(const CCSize& pos, float time) override;
};

// Sweeps row by row and shrinks tiles vertically only.
class CCFadeOutUpTiles : public CCFadeOutTRTiles
{
  public:
    static CCFadeOutUpTiles* create(float duration, const CCSize& gridSize);
    float tileDistance(const CCSize& pos, float time) override;
    void transformTile(const CCPoint& pos, float distance) override;
};

// Runs the row sweep from the opposite side, reusing the vertical shrink.
class CCFadeOutDownTiles : public CCFadeOutUpTiles
{
  public:
    static CCFadeOutDownTiles* create(float duration, const CCSize& gridSize);
    float tileDistance(const CCSize& pos, float time) override;
};

// Turns tiles off in a shuffled order, with the share turned off growing in step with t.
class CCTurnOffTiles : public CCTiledGrid3DAction
{
  public:
    // Uses seed 0, so each start gives the same order.
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize);
    static CCTurnOffTiles* create(float duration, const CCSize& gridSize, unsigned int seed);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

    void shuffle(unsigned int* array, unsigned int count);
    void turnOnTile(const CCPoint& pos);
    void turnOffTile(const CCPoint& pos);

  private:
    int m_nSeed = 0;
    std::vector<unsigned int> m_order;
};

// Raises tiles on a sine wave that travels across the grid, with each tile staying flat.
class CCWavesTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction>
{
  public:
    static CCWavesTiles3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    unsigned int m_nWaves = 0;
};

// Bounces tiles up and down in a checkerboard, with neighbours moving in opposite phase.
class CCJumpTiles3D : public CCAmplitudeEffect<CCTiledGrid3DAction>
{
  public:
    static CCJumpTiles3D* create(float duration, const CCSize& gridSize, unsigned int jumps, float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    unsigned int m_nJumps = 0;
};

// Slides alternate rows out left and right, across the window width.
class CCSplitRows : public CCTiledGrid3DAction
{
  public:
    static CCSplitRows* create(float duration, unsigned int rows);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  private:
    CCSize m_winSize;
};

// Slides alternate columns out down and up, across the window height.
class CCSplitCols : public CCTiledGrid3DAction
{
  public:
    static CCSplitCols* create(float duration, unsigned int cols);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  private:
    CCSize m_winSize;
};

} // namespace engine
