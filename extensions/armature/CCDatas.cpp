// Armature records: factories, copies, the pose difference and the keyed containers.
#include "extensions/armature/CCDatas.h"

#include <climits>

#include "engine/base/CCLog.h"

namespace engine {
namespace extension {

namespace {

// The record is handed to the autorelease mechanism and the same pointer is returned, so every
// create below returns an autoreleased record.
template <class T> T* autoreleased(T* record)
{
    record->autorelease();
    return record;
}

// Wraps a skew difference once into [-pi, pi].
float wrapOnce(float difference)
{
    constexpr double kPi = 3.141592653589793;
    constexpr float kTwoPi = 6.2831855f;
    // Only one turn is added or removed. A difference of 5 becomes about -1.28, but 10 becomes
    // about 3.72, which is still above pi.
    if (difference > kPi)
        difference -= kTwoPi;
    if (difference < -kPi)
        difference += kTwoPi;
    return difference;
}

} // namespace

int frameCountOf(float frames)
{
    // NaN, zero and negatives give 0. Positive values truncate, so 2.9 gives 2.
    if (!(frames > 0.f))
        return 0;
    // Values at or above this bound map to INT_MAX, so the cast never receives a float outside
    // int's range.
    return frames >= 2147483520.f ? INT_MAX : static_cast<int>(frames);
}

// ---------------------------------------------------------------- CCBaseData

CCBaseData* CCBaseData::create()
{
    return autoreleased(new CCBaseData());
}

void CCBaseData::copy(const CCBaseData* source)
{
    // A null source leaves the record unchanged. Only base fields are copied, never a subclass's.
    if (!source)
        return;
    x = source->x;
    y = source->y;
    zOrder = source->zOrder;
    skewX = source->skewX;
    skewY = source->skewY;
    scaleX = source->scaleX;
    scaleY = source->scaleY;
    tweenRotation = source->tweenRotation;
    hasColor = source->hasColor;
    a = source->a;
    r = source->r;
    g = source->g;
    b = source->b;
}

// This stores the difference to − from; both pointers must be non-null. The colour difference is
// taken only when to has a colour, otherwise the channels are zeroed. tweenRotation is applied
// after wrapping, so skews may end outside [-pi, pi].
void CCBaseData::subtract(const CCBaseData* from, const CCBaseData* to, bool limit)
{
    x = to->x - from->x;
    y = to->y - from->y;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    if (to->hasColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        hasColor = true;
    } else {
        a = r = g = b = 0;
        hasColor = false;
    }
    if (limit) {
        skewX = wrapOnce(skewX);
        skewY = wrapOnce(skewY);
    }
    if (to->tweenRotation != 0.f) {
        skewX += to->tweenRotation;
        skewY -= to->tweenRotation;
    }
}

void CCBaseData::setColor(const ccColor4B& color)
{
    a = color.a;
    r = color.r;
    g = color.g;
    b = color.b;
}

ccColor4B CCBaseData::getColor()
{
    // Each int channel is narrowed to unsigned char, so only its low byte survives.
    return ccColor4B{static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b),
                     static_cast<unsigned char>(a)};
}

// ---------------------------------------------------------------- displays

CCDisplayData* CCDisplayData::create()
{
    return autoreleased(new CCDisplayData());
}

CCSpriteDisplayData* CCSpriteDisplayData::create()
{
    return autoreleased(new CCSpriteDisplayData());
}

void CCSpriteDisplayData::copy(const CCSpriteDisplayData* source)
{
    // source must be non-null. The skin transform is copied through CCBaseData::copy.
    displayType = source->displayType;
    displayName = source->displayName;
    skinData.copy(&source->skinData);
}

CCArmatureDisplayData* CCArmatureDisplayData::create()
{
    return autoreleased(new CCArmatureDisplayData());
}

void CCArmatureDisplayData::copy(const CCArmatureDisplayData* source)
{
    displayType = source->displayType;
    displayName = source->displayName;
}

CCParticleDisplayData* CCParticleDisplayData::create()
{
    return autoreleased(new CCParticleDisplayData());
}

void CCParticleDisplayData::copy(const CCParticleDisplayData* source)
{
    displayType = source->displayType;
    displayName = source->displayName;
}

// ---------------------------------------------------------------- bones and armatures

CCBoneData* CCBoneData::create()
{
    auto* bone = new CCBoneData();
    bone->init();
    return autoreleased(bone);
}

bool CCBoneData::init()
{
    // Empties the display list, so a record created through create starts with no displays.
    displayDataList.removeAllObjects();
    return true;
}

void CCBoneData::addDisplayData(CCDisplayData* display)
{
    displayDataList.addObject(display);
}

CCDisplayData* CCBoneData::getDisplayData(int index)
{
    // An index out of range in either direction returns null instead of reading past the list.
    if (index < 0 || static_cast<unsigned>(index) >= displayDataList.count())
        return nullptr;
    return static_cast<CCDisplayData*>(displayDataList.objectAtIndex(static_cast<unsigned>(index)));
}

CCArmatureData* CCArmatureData::create()
{
    return autoreleased(new CCArmatureData());
}

void CCArmatureData::addBoneData(CCBoneData* bone)
{
    boneDataDic.setObject(bone, bone->name);
}

CCBoneData* CCArmatureData::getBoneData(const char* boneName)
{
    // A null name is looked up as the empty string.
    return static_cast<CCBoneData*>(boneDataDic.objectForKey(std::string(boneName ? boneName : "")));
}

// ---------------------------------------------------------------- frames and movements

CCFrameData* CCFrameData::create()
{
    return autoreleased(new CCFrameData());
}

void CCFrameData::copy(const CCBaseData* source)
{
    CCBaseData::copy(source);
    // Frame-only fields are copied only when the source really is a CCFrameData. frameIndex, the
    // event and sound names and the movement name are never copied.
    if (const auto* frame = dynamic_cast<const CCFrameData*>(source)) {
        duration = frame->duration;
        tweenEasing = frame->tweenEasing;
        tweenFrame = frame->tweenFrame;
        displayIndex = frame->displayIndex;
        blendType = frame->blendType;
    }
}

CCMovementBoneData* CCMovementBoneData::create()
{
    auto* track = new CCMovementBoneData();
    track->init();
    return autoreleased(track);
}

bool CCMovementBoneData::init()
{
    frameList.removeAllObjects();
    return true;
}

void CCMovementBoneData::addFrameData(CCFrameData* frame)
{
    frameList.addObject(frame);
}

CCFrameData* CCMovementBoneData::getFrameData(int index)
{
    if (index < 0 || static_cast<unsigned>(index) >= frameList.count())
        return nullptr;
    // After the bounds check, the list's slot array is read directly.
    return static_cast<CCFrameData*>(frameList.data->slots[index]);
}

CCMovementData* CCMovementData::create()
{
    return autoreleased(new CCMovementData());
}

void CCMovementData::addMovementBoneData(CCMovementBoneData* track)
{
    movementBoneDataDic.setObject(track, track->name);
}

CCMovementBoneData* CCMovementData::getMovementBoneData(const char* boneName)
{
    return static_cast<CCMovementBoneData*>(movementBoneDataDic.objectForKey(std::string(boneName ? boneName : "")));
}

CCAnimationData* CCAnimationData::create()
{
    return autoreleased(new CCAnimationData());
}

CCAnimationData::~CCAnimationData()
{
    movementDataDic.removeAllObjects();
}

void CCAnimationData::addMovement(CCMovementData* movement)
{
    // The dictionary stores no empty name, and a listed name must find its movement.
    if (!movement || movement->name.empty()) {
        CCLogError("Armature: a movement without a name is not stored");
        return;
    }
    movementDataDic.setObject(movement, movement->name);
    movementNames.push_back(movement->name);
}

CCMovementData* CCAnimationData::getMovement(const char* movementName)
{
    return static_cast<CCMovementData*>(movementDataDic.objectForKey(std::string(movementName ? movementName : "")));
}

int CCAnimationData::getMovementCount()
{
    // This counts dictionary entries, not the names in movementNames.
    return static_cast<int>(movementDataDic.count());
}

// ---------------------------------------------------------------- textures

CCContourData* CCContourData::create()
{
    auto* contour = new CCContourData();
    contour->init();
    return autoreleased(contour);
}

bool CCContourData::init()
{
    vertexList.removeAllObjects();
    return true;
}

void CCContourData::addVertex(const CCPoint& vertex)
{
    auto* v = new CCContourVertex2(vertex.x, vertex.y);
    // The release below balances the new, so the vertex list keeps the vertex.
    vertexList.addObject(v);
    v->release();
}

CCTextureData* CCTextureData::create()
{
    auto* texture = new CCTextureData();
    texture->init();
    return autoreleased(texture);
}

bool CCTextureData::init()
{
    contourDataList.removeAllObjects();
    return true;
}

void CCTextureData::addContourData(CCContourData* contour)
{
    contourDataList.addObject(contour);
}

} // namespace extension
} // namespace engine
