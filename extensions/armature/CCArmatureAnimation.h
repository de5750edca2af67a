// Plays the movements of one armature: a clock over the whole movement, one tween per bone
// that has a track, pass counting, and movement and frame events sent to Lua handlers.
// An animation holds the armature it plays except while that armature owns it: the owner's
// hold on the animation is the only one then, as a hold back would keep both for ever, and
// the owner clears the animation's link to it as it goes.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "extensions/armature/CCDatas.h"
#include "extensions/armature/CCProcessBase.h"

namespace engine {
namespace extension {

class CCArmature;
class CCBone;

enum MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

class CCArmatureAnimation : public CCProcessBase
{
  public:
    static CCArmatureAnimation* create(CCArmature* armature);
    ~CCArmatureAnimation() override;
    // Not while an armature owns this animation: its owner would play another armature.
    virtual bool init(CCArmature* armature);
    CCArmature* getArmature() const { return m_armature; }

    // -1 (and 10000 for the easing) take the movement's own values; an unknown name logs
    // and keeps the current play.
    void play(const char* movementName, int durationTo = -1, int durationTween = -1, int loop = -1,
              int tweenEasing = 10000);
    void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1, int tweenEasing = 10000);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    int getMovementCount();
    std::string getCurrentMovementID();
    virtual void setTimeScale(float scale) { setSpeedScale(scale); }
    virtual float getTimeScale() { return getSpeedScale(); }
    virtual void setSpeedScale(float speed);
    virtual float getSpeedScale() { return m_speedScale; }
    void setAnimationInternal(float seconds) override;
    virtual CCObject* getUserObject() { return m_userObject; }
    virtual void setUserObject(CCObject* object);
    virtual CCAnimationData* getAnimationData() { return m_animationData; }
    virtual void setAnimationData(CCAnimationData* data);

    // Lua handlers; adding returns the id, or 0 for id 0 or an id already listed.
    int addMovementEventLuaCallBack(int handler);
    void removeMovementEventLuaCallBack(int handler);
    int addFrameEventLuaCallBack(int handler);
    void removeFrameEventLuaCallBack(int handler);
    void removeAllLuaListener();

    // Called by the tweens; recorded only while a frame handler is registered.
    void queueFrameEvent(CCBone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex);
    // Called by the armature that takes this animation as its own, and with null by the one
    // that lets it go for another: the armature played is held unless it is the owner.
    void setOwner(CCArmature* owner);
    // Called by the armature as it goes: something else may still hold this animation, which
    // from then on plays nothing.
    void detachArmature();
    // Called by the armature as it removes a bone: the bone's tween plays no more.
    void forgetBone(CCBone* bone);

  protected:
    void handleProgress() override;

  private:
    // The clock's own play is what play(name, ...) runs after resolving the movement.
    using CCProcessBase::play;

    struct FrameEventRecord
    {
        CCBone* bone;
        std::string eventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    void sendMovementEvent(int kind);
    void deliverFrameEvents();
    void updateArmature();

    std::vector<int> m_movementHandlers;
    std::vector<int> m_frameHandlers;
    CCAnimationData* m_animationData = nullptr;
    float m_speedScale = 1.f;
    CCMovementData* m_movementData = nullptr;
    CCArmature* m_armature = nullptr;
    bool m_holdsArmature = false;
    std::string m_movementID;
    CCArray* m_tweenList = nullptr;
    std::deque<FrameEventRecord> m_frameEventQueue;
    CCObject* m_userObject = nullptr;
    int m_loopCount = -1;
};

} // namespace extension
} // namespace engine
