// The records of a skeletal animation as the armature readers build them and the data manager
// keeps them: bones with their displays, movements with one key-frame track per bone, and the
// pivots and collision contours of sprite-sheet images.
#pragma once

#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace engine {
namespace extension {

// Transform and colour of a bone, a skin or a key frame. Skews are in radians; the colour
// channels are wide so that a difference made by subtract can be negative.
class CCBaseData : public CCObject
{
  public:
    static CCBaseData* create();

    virtual void copy(const CCBaseData* source);
    // This record becomes `to` minus `from`; with `limit` each skew difference is wrapped
    // once into [-pi, pi].
    virtual void subtract(const CCBaseData* from, const CCBaseData* to, bool limit);
    virtual void setColor(const ccColor4B& color);
    virtual ccColor4B getColor();

    float x = 0.f;
    float y = 0.f;
    int zOrder = 0;
    float skewX = 0.f;
    float skewY = 0.f;
    float scaleX = 1.f;
    float scaleY = 1.f;
    float tweenRotation = 0.f;
    bool hasColor = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

// A frame count held as a float, as an int within [0, INT_MAX].
int frameCountOf(float frames);

enum DisplayType { DISPLAY_SPRITE = 0, DISPLAY_ARMATURE = 1, DISPLAY_PARTICLE = 2, DISPLAY_NONE = 3 };

class CCDisplayData : public CCObject
{
  public:
    static CCDisplayData* create();
    int displayType = DISPLAY_NONE;
};

class CCSpriteDisplayData : public CCDisplayData
{
  public:
    CCSpriteDisplayData() { displayType = DISPLAY_SPRITE; }
    static CCSpriteDisplayData* create();
    void copy(const CCSpriteDisplayData* source);
    std::string displayName;
    CCBaseData skinData;
};

class CCArmatureDisplayData : public CCDisplayData
{
  public:
    CCArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
    static CCArmatureDisplayData* create();
    void copy(const CCArmatureDisplayData* source);
    std::string displayName;
};

class CCParticleDisplayData : public CCDisplayData
{
  public:
    CCParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
    static CCParticleDisplayData* create();
    void copy(const CCParticleDisplayData* source);
    std::string displayName;
};

class CCBoneData : public CCBaseData
{
  public:
    static CCBoneData* create();
    virtual bool init();
    void addDisplayData(CCDisplayData* display);
    CCDisplayData* getDisplayData(int index);

    std::string name;
    std::string parentName;
    CCArray displayDataList;
};

class CCArmatureData : public CCObject
{
  public:
    static CCArmatureData* create();
    bool init() { return true; }
    void addBoneData(CCBoneData* bone);
    CCBoneData* getBoneData(const char* boneName);

    std::string name;
    CCDictionary boneDataDic;
    float dataVersion = 0.1f;
};

class CCFrameData : public CCBaseData
{
  public:
    static CCFrameData* create();
    // Copies the base fields and, from another frame, its timing, easing, display and blend
    // (never its frame index or names).
    void copy(const CCBaseData* source) override;

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;
    bool tweenFrame = true;
    int displayIndex = 0;
    int blendType = 0;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

class CCMovementBoneData : public CCObject
{
  public:
    static CCMovementBoneData* create();
    virtual bool init();
    void addFrameData(CCFrameData* frame);
    // Null for an index outside the track.
    CCFrameData* getFrameData(int index);

    float delay = 0.f;
    float scale = 1.f;
    float duration = 0.f;
    std::string name;
    CCArray frameList;
};

class CCMovementData : public CCObject
{
  public:
    static CCMovementData* create();
    void addMovementBoneData(CCMovementBoneData* track);
    CCMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    int duration = 0;
    float scale = 1.f;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    CCDictionary movementBoneDataDic;
};

class CCAnimationData : public CCObject
{
  public:
    static CCAnimationData* create();
    ~CCAnimationData() override;
    void addMovement(CCMovementData* movement);
    CCMovementData* getMovement(const char* movementName);
    int getMovementCount();

    std::string name;
    CCDictionary movementDataDic;
    std::vector<std::string> movementNames;
};

class CCContourVertex2 : public CCObject
{
  public:
    CCContourVertex2(float x, float y) : x(x), y(y) {}
    float x;
    float y;
};

class CCContourData : public CCObject
{
  public:
    static CCContourData* create();
    virtual bool init();
    virtual void addVertex(const CCPoint& vertex);
    CCArray vertexList;
};

class CCTextureData : public CCObject
{
  public:
    static CCTextureData* create();
    virtual bool init();
    void addContourData(CCContourData* contour);

    float height = 0.f;
    float width = 0.f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    CCArray contourDataList;
};

} // namespace extension
} // namespace engine
