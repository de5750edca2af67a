// A bone's tween: plays the bone's track of a movement, finds the pair of key frames around the
// clock's position, eases the progress between them and writes the result into the bone's pose.
// The bone, its pose record and the animation are weak links: a tween whose bone went (or gave
// it a new pose record) plays nothing.
#pragma once

#include "engine/base/ccWeakRef.h"
#include "extensions/armature/CCDatas.h"
#include "extensions/armature/CCProcessBase.h"

namespace engine {
namespace extension {

class CCBone;
class CCArmatureAnimation;

class CCTween : public CCProcessBase
{
  public:
    static CCTween* create(CCBone* bone);
    ~CCTween() override;
    virtual bool init(CCBone* bone);

    virtual void play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    using CCProcessBase::play;
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual CCMovementBoneData* getMovementBoneData() { return m_movementBoneData; }
    virtual void setMovementBoneData(CCMovementBoneData* data) { m_movementBoneData = data; }
    void setAnimation(CCArmatureAnimation* animation);
    CCArmatureAnimation* getAnimation() const { return m_animation; }

  protected:
    void handleProgress() override;
    virtual float locateSegment(float percent);
    virtual void beginSegment(CCFrameData* from, CCFrameData* to, bool limit);
    virtual CCFrameData* applyTween(float percent, CCFrameData* node = nullptr);
    virtual void applyTweenColor(float percent, CCFrameData* node);
    virtual void enterKeyFrame(CCFrameData* keyFrame);

  private:
    void complete();
    void zeroSegment();

    // Whether the bone and the pose record it writes are still there.
    bool hasPose() const { return m_bone && m_poseData; }

    CCMovementBoneData* m_movementBoneData = nullptr;
    WeakRef<CCFrameData> m_poseData;
    CCFrameData* m_fromFrame = nullptr;
    CCFrameData* m_deltaFrame = nullptr;
    WeakRef<CCBone> m_bone;
    int m_segmentEasing = 0;
    int m_segmentLength = 0;
    int m_segmentStart = 0;
    int m_fromIndex = 0;
    int m_toIndex = 0;
    WeakRef<CCArmatureAnimation> m_animation;
    bool m_pastLastFrame = false;
};

} // namespace extension
} // namespace engine
