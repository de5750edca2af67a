// Grid actions: interval actions that install a grid on their target when they start and
// move its mesh every frame; the amplitude wrappers that shape another effect's strength
// over time; the instant actions that switch a grid off or leave its mesh for the next effect.
#pragma once

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCGeometry.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCGridBase;

class CCGridAction : public CCActionInterval
{
  public:
    static CCGridAction* create(float duration, const CCSize& gridSize);
    // False for a size the action's kind of grid refuses (`acceptsGridSize`).
    virtual bool initWithGridSize(float duration, const CCSize& gridSize);
    // A new grid of the action's kind, autoreleased; none for a plain grid action.
    virtual CCGridBase* getGrid() { return nullptr; }
    // Whether a grid of the action's kind can have that size; any for a plain grid action,
    // which makes no grid.
    virtual bool acceptsGridSize(const CCSize&) const { return true; }

    CCObject* copyInto(CCCopyZone* zone) override;
    // Installs the action's grid on the target, or takes over a grid left for reuse.
    void startWithTarget(CCNode* target) override;
    CCActionInterval* reverse() override;

    const CCSize& getGridSize() const { return m_sGridSize; }

  protected:
    // The copy of an effect: a new object of its class (or the zone's), the interval part
    // copied, then `init` gives it the effect's own parameters.
    template <class T, class Init> CCObject* copyAs(CCCopyZone* zone, Init init)
    {
        CCCopyZone local;
        T* copy = ccCopyTarget<T>(zone, local);
        CCActionInterval::copyInto(zone);
        copy->initWithGridSize(m_fDuration, m_sGridSize);
        init(copy);
        return copy;
    }
    // A new effect of class T on a grid of that size, given its parameters by `init`;
    // autoreleased, or null when the grid action cannot be set up.
    template <class T, class Init> static T* made(float duration, const CCSize& gridSize, Init init)
    {
        T* effect = new T();
        if (!effect->initWithGridSize(duration, gridSize)) {
            effect->release();
            return nullptr;
        }
        init(effect);
        effect->autorelease();
        return effect;
    }

    CCSize m_sGridSize;
};

class CCGrid3DAction : public CCGridAction
{
  public:
    CCGridBase* getGrid() override;
    bool acceptsGridSize(const CCSize& gridSize) const override;
    // Whether the target has a mesh of this kind; effects leave their frame out without one.
    bool hasMesh();
    // The target's mesh point at a whole-number grid position; the origin when there is none.
    ccVertex3F vertex(const CCPoint& position);
    ccVertex3F originalVertex(const CCPoint& position);
    void setVertex(const CCPoint& position, const ccVertex3F& vertex);
};

class CCTiledGrid3DAction : public CCGridAction
{
  public:
    CCGridBase* getGrid() override;
    bool acceptsGridSize(const CCSize& gridSize) const override;
    // Whether the target has tiles; effects leave their frame out without them.
    bool hasMesh();
    ccQuad3 tile(const CCPoint& position);
    ccQuad3 originalTile(const CCPoint& position);
    void setTile(const CCPoint& position, const ccQuad3& coords);
};

// The amplitude an effect scales by its amplitude rate every frame, so that a wrapper below
// can shape its strength over time.
template <class Base> class CCAmplitudeEffect : public Base
{
  public:
    float getAmplitude() const { return m_fAmplitude; }
    void setAmplitude(float amplitude) { m_fAmplitude = amplitude; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }

  protected:
    float m_fAmplitude = 0;
    float m_fAmplitudeRate = 1.0f;
};

// The shared part of the three amplitude wrappers: the exponent and the wrapped effect.
class CCAmplitudeAction : public CCActionInterval
{
  public:
    // The rate after init, which a rate without a curve is read as.
    static constexpr float kDefaultRate = 1.0f;

    ~CCAmplitudeAction() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;
    bool initWithAction(CCAction* action, float duration);
    void startWithTarget(CCNode* target) override;
    float getRate() const { return m_fRate; }
    // Each wrapper raises a progress that reaches 0 to this power: a rate of 0 or below, or NaN,
    // is read as kDefaultRate (ccSaneCurveParameter). To the power 0 the amplitude would stay
    // full where it should start or end at none.
    void setRate(float rate);

  protected:
    // Hands the wrapped effect its amplitude rate, then steps it.
    void drive(float rate, float time);

    float m_fRate = kDefaultRate;
    CCActionInterval* m_pOther = nullptr;
};

class CCAccelDeccelAmplitude : public CCAmplitudeAction
{
  public:
    static CCAccelDeccelAmplitude* create(CCAction* action, float duration);
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCAccelAmplitude : public CCAmplitudeAction
{
  public:
    static CCAccelAmplitude* create(CCAction* action, float duration);
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCDeccelAmplitude : public CCAmplitudeAction
{
  public:
    static CCDeccelAmplitude* create(CCAction* action, float duration);
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCStopGrid : public CCActionInstant
{
  public:
    static CCStopGrid* create();
    void startWithTarget(CCNode* target) override;
};

class CCReuseGrid : public CCActionInstant
{
  public:
    static CCReuseGrid* create(int times);
    void startWithTarget(CCNode* target) override;

  private:
    int m_nTimes = 0;
};

} // namespace engine
