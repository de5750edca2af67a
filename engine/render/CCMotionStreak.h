// CCMotionStreak: a fading textured ribbon behind a moving point. setPosition feeds the head
// of the ribbon and leaves the node at its parent's origin, so the ribbon is drawn in the
// parent's space; every frame the head is appended when it moved far enough, stored points
// age and expire, and the ribbon's alpha falls with each point's age.
#pragma once

#include <vector>

#include "engine/render/CCProtocols.h"
#include "engine/render/ccVertexTypes.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {

class CCTexture2D;

class CCMotionStreak : public CCNodeRGBA, public CCTextureProtocol
{
  public:
    CCMotionStreak() = default;
    ~CCMotionStreak() override;

    // fade: seconds a point lives; minSeg: least distance between stored points (-1: stroke / 5);
    // stroke: ribbon width in points.
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& colour,
                                  const char* imagePath);
    static CCMotionStreak* create(float fade, float minSeg, float stroke, const ccColor3B& colour,
                                  CCTexture2D* texture);
    // False for a fade time that is not a positive number of seconds up to an hour.
    bool initStreak(float fade, float minSeg, float stroke, const ccColor3B& colour, CCTexture2D* texture);

    void tintWithColor(const ccColor3B& colour);
    void reset() { m_uNuPoints = 0; }

    void update(float dt) override;
    void setPosition(const CCPoint& position) override;
    using CCNode::setPosition;
    void draw() override;

    CCTexture2D* getTexture() override { return m_pTexture; }
    void setTexture(CCTexture2D* texture) override;
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }

    // The ribbon's alpha comes from the point ages alone.
    unsigned char getOpacity() override { return 0; }
    void setOpacity(unsigned char opacity) override {}
    void setOpacityModifyRGB(bool modify) override {}
    bool isOpacityModifyRGB() override { return false; }

    bool isFastMode() const { return m_bFastMode; }
    void setFastMode(bool fastMode) { m_bFastMode = fastMode; }
    bool isStartingPositionInitialized() const { return m_bStartingPositionInitialized; }
    void setStartingPositionInitialized(bool initialized) { m_bStartingPositionInitialized = initialized; }

    unsigned int getMaxPoints() const { return m_uMaxPoints; }
    unsigned int getPointCount() const { return m_uNuPoints; }
    // The squared least distance between stored points.
    float getMinSegmentSquared() const { return m_fMinSeg; }

  private:
    // Drops expired points and ages the others; keeps the survivors in order.
    void agePoints(float dt);
    bool headIsFarEnough() const;
    void appendHead();

    bool m_bFastMode = false;
    bool m_bStartingPositionInitialized = false;
    CCTexture2D* m_pTexture = nullptr;
    ccBlendFunc m_tBlendFunc{0x0302, 0x0303};
    CCPoint m_tPositionR;
    float m_fStroke = 0.f;
    float m_fFadeDelta = 0.f;
    float m_fMinSeg = 0.f;
    unsigned int m_uMaxPoints = 0;
    unsigned int m_uNuPoints = 0;
    unsigned int m_uPreviousNuPoints = 0;
    std::vector<CCPoint> m_pPointVertexes;
    std::vector<float> m_pPointState;
    std::vector<ccVertex2F> m_pVertices;
    std::vector<unsigned char> m_pColorPointer;
    std::vector<ccTex2F> m_pTexCoords;
};

} // namespace engine
