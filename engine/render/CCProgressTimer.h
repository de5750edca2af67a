// CCProgressTimer: shows part of a sprite's image by a percentage, as a pie slice swept
// clockwise from twelve o'clock around a midpoint (radial) or as a rectangle growing from a
// midpoint along one or both axes (bar). It borrows the sprite's texture, geometry, colour
// and blending and draws its own vertex list; the sprite is not a child.
#pragma once

#include <vector>

#include "engine/render/ccVertexTypes.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCSprite;

// A fixed underlying type: scripts may hand over any integer, which setType then refuses.
typedef enum : int {
    kCCProgressTimerTypeRadial = 0,
    kCCProgressTimerTypeBar = 1,
} CCProgressTimerType;

class CCProgressTimer : public CCNodeRGBA
{
  public:
    CCProgressTimer() = default;
    ~CCProgressTimer() override;

    // Null for a null sprite.
    static CCProgressTimer* create(CCSprite* sprite);
    bool initWithSprite(CCSprite* sprite);

    void draw() override;
    void setOpacity(unsigned char opacity) override;
    void setColor(const ccColor3B& color) override;
    const ccColor3B& getColor() override;
    unsigned char getOpacity() override;

    virtual CCPoint getMidpoint() { return m_tMidpoint; }
    // Clamped to the unit square.
    virtual void setMidpoint(const CCPoint& midpoint);
    virtual CCPoint getBarChangeRate() { return m_tBarChangeRate; }
    virtual void setBarChangeRate(const CCPoint& rate) { m_tBarChangeRate = rate; }

    CCProgressTimerType getType() const { return m_eType; }
    // Radial or bar; any other value is refused.
    void setType(CCProgressTimerType type);
    float getPercentage() const { return m_fPercentage; }
    // Clamped to 0 … 100; rebuilds the vertices when the value changes.
    void setPercentage(float percentage);
    CCSprite* getSprite() const { return m_pSprite; }
    // A null sprite is refused, and so is one that holds this node or would leave a chain
    // of nodes drawn through each other deeper than kCCMaxTreeDepth (with a log line).
    void setSprite(CCSprite* sprite);
    // Discards the vertices when the flag changes, so the display is rebuilt.
    void setReverseProgress(bool reverse);
    // Only stores the flag.
    void setReverseDirection(bool reverse) { m_bReverseDirection = reverse; }
    bool isReverseDirection() const { return m_bReverseDirection; }

    const std::vector<ccV2F_C4B_T2F>& getVertexData() const { return m_vVertexData; }

  private:
    void refreshProgress();
    void buildRadialFan();
    void buildBarStrips();
    void copySpriteColour();
    ccTex2F textureCoordFromAlphaPoint(CCPoint alpha) const;
    ccVertex2F vertexFromAlphaPoint(CCPoint alpha) const;
    ccV2F_C4B_T2F entryAt(const CCPoint& alpha) const;
    CCPoint boundaryCorner(int index) const;

    CCProgressTimerType m_eType = kCCProgressTimerTypeRadial;
    float m_fPercentage = 0;
    CCSprite* m_pSprite = nullptr;
    std::vector<ccV2F_C4B_T2F> m_vVertexData;
    CCPoint m_tMidpoint;
    CCPoint m_tBarChangeRate;
    bool m_bReverseDirection = false;
};

} // namespace engine
