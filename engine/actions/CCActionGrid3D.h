// 3-D grid effects: each rewrites the vertices of a continuous mesh from its rest position
// every frame (waves, flips, lens, ripple, shaking, liquid, wobble, twirl, page turn).
#pragma once

#include "engine/actions/CCActionGrid.h"

namespace engine {

using CCAmplitudeGrid3DAction = CCAmplitudeEffect<CCGrid3DAction>;

class CCWaves3D : public CCAmplitudeGrid3DAction
{
  public:
    // The returned action starts with m_nWaves at 0 until its initialisation stores the count
    // given here.
    static CCWaves3D* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    unsigned int m_nWaves = 0;
};

// Derives from CCGrid3DAction directly and not through the amplitude alias, so the amplitude-rate
// calls reach CCActionInterval's versions, which ignore the rate and answer 0.
class CCFlipX3D : public CCGrid3DAction
{
  public:
    static CCFlipX3D* create(float duration);
    // Takes no grid size, unlike the other effects' initialisers, because the flip's grid is fixed
    // by the rule on initWithSize below.
    virtual bool initWithDuration(float duration);
    // False unless the size is 1 x 1: the flip works on the four corners only.
    virtual bool initWithSize(const CCSize& gridSize, float duration);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
};

// Inherits both initialisers of CCFlipX3D and with them the 1 x 1 grid rule; it overrides only the
// copy and the per-frame step.
class CCFlipY3D : public CCFlipX3D
{
  public:
    static CCFlipY3D* create(float duration);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
};

class CCLens3D : public CCGrid3DAction
{
  public:
    static CCLens3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    float getLensEffect() const { return m_fLensEffect; }
    // Stores the value as given and leaves m_bDirty as it is, unlike setPosition.
    void setLensEffect(float effect) { m_fLensEffect = effect; }
    const CCPoint& getPosition() const { return m_position; }
    // Moving the lens recomputes it on the next frame.
    void setPosition(const CCPoint& position);

  private:
    CCPoint m_position;
    float m_fRadius = 0;
    // Lens strength is 0.7 until setLensEffect changes it.
    float m_fLensEffect = 0.7f;
    bool m_bConcave = false;
    // Starts true, the same state that a position change leaves the lens in.
    bool m_bDirty = true;
};

class CCRipple3D : public CCAmplitudeGrid3DAction
{
  public:
    static CCRipple3D* create(float duration, const CCSize& gridSize, const CCPoint& position, float radius,
                              unsigned int waves, float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    const CCPoint& getPosition() const { return m_position; }
    // Stores the centre inline, with no dirty flag; CCLens3D's position setter is instead defined
    // out of line.
    void setPosition(const CCPoint& position) { m_position = position; }

  private:
    CCPoint m_position;
    float m_fRadius = 0;
    unsigned int m_nWaves = 0;
};

class CCShaky3D : public CCGrid3DAction
{
  public:
    // A range below 1 leaves the mesh at rest.
    static CCShaky3D* create(float duration, const CCSize& gridSize, int range, bool shakeZ);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    // Zero until set, so an uninitialised shake falls under the rule on create: a range below 1
    // leaves the mesh at rest.
    int m_nRandrange = 0;
    bool m_bShakeZ = false;
};

class CCLiquid : public CCAmplitudeGrid3DAction
{
  public:
    static CCLiquid* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    unsigned int m_nWaves = 0;
};

class CCWaves : public CCAmplitudeGrid3DAction
{
  public:
    static CCWaves* create(float duration, const CCSize& gridSize, unsigned int waves, float amplitude,
                           bool horizontal, bool vertical);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;

  private:
    unsigned int m_nWaves = 0;
    bool m_bVertical = false;
    bool m_bHorizontal = false;
};

class CCTwirl : public CCAmplitudeGrid3DAction
{
  public:
    static CCTwirl* create(float duration, const CCSize& gridSize, const CCPoint& position, unsigned int twirls,
                           float amplitude);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    const CCPoint& getPosition() const { return m_position; }
    // Stores the centre directly, like CCRipple3D.
    void setPosition(const CCPoint& position) { m_position = position; }

  private:
    CCPoint m_position;
    unsigned int m_nTwirls = 0;
};

// Declares no copyInto and no fields of its own, so copies are made by the copyInto it inherits
// through CCGrid3DAction.
class CCPageTurn3D : public CCGrid3DAction
{
  public:
    static CCPageTurn3D* create(float duration, const CCSize& gridSize);
    void update(float time) override;
};

} // namespace engine
