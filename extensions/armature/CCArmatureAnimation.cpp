// The movement player of an armature (see CCArmatureAnimation.h).
#include "extensions/armature/CCArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/runtime/CCScriptSupport.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCTween.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

namespace {

// Takes the movement's own value for an argument left at its default.
constexpr int kMovementDefault = -1;
// A tweenEasing of this value in play takes the movement's own easing.
constexpr int kMovementEasing = 10000;

// Without a script engine there is nothing to release.
void releaseScriptHandler(int handler)
{
    if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

// Refuses 0 and duplicates by returning 0; otherwise it returns the handler.
int addHandler(std::vector<int>& list, int handler)
{
    if (handler == 0 || std::find(list.begin(), list.end(), handler) != list.end())
        return 0;
    list.push_back(handler);
    return handler;
}

void removeHandler(std::vector<int>& list, int handler)
{
    auto it = std::find(list.begin(), list.end(), handler);
    // The script engine releases only a handler that was listed, so an unknown one is never
    // released.
    if (handler == 0 || it == list.end())
        return;
    releaseScriptHandler(handler);
    list.erase(it);
}

template <class Function> void forEachTween(CCArray* tweens, Function function)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(tweens, object)
    function(static_cast<CCTween*>(object));
}

template <class Function> void forEachBone(CCArmature* armature, Function function)
{
    if (!armature)
        return;
    CCDICT_FOREACH(armature->getBoneDic(), entry)
    function(static_cast<CCBone*>(entry->getObject()));
}

// Used only in log messages once the armature has detached.
const char* armatureName(CCArmature* armature)
{
    return armature ? armature->getName().c_str() : "(gone)";
}

} // namespace

CCArmatureAnimation* CCArmatureAnimation::create(CCArmature* armature)
{
    auto* animation = new CCArmatureAnimation();
    animation->init(armature);
    animation->autorelease();
    return animation;
}

// The new armature is retained before the old one is released, so passing the held armature again
// keeps it alive. The animation holds its armature until setOwner says it is the owner.
bool CCArmatureAnimation::init(CCArmature* armature)
{
    if (armature)
        armature->retain();
    if (m_holdsArmature)
        m_armature->release();
    m_armature = armature;
    m_holdsArmature = armature != nullptr;
    if (m_tweenList)
        m_tweenList->release();
    m_tweenList = new CCArray();
    return true;
}

CCArmatureAnimation::~CCArmatureAnimation()
{
    // Without a tween list init never ran, so there is nothing to stop.
    if (m_tweenList) {
        stop();
        m_tweenList->release();
    }
    if (m_animationData)
        m_animationData->release();
    if (m_userObject)
        m_userObject->release();
    // Frame events not yet delivered still hold their bones.
    for (FrameEventRecord& record : m_frameEventQueue)
        record.bone->release();
    removeAllLuaListener();
    if (m_holdsArmature)
        m_armature->release();
}

// Retains before releasing, so setting the same record again can never free it.
void CCArmatureAnimation::setAnimationData(CCAnimationData* data)
{
    if (data == m_animationData)
        return;
    if (data)
        data->retain();
    if (m_animationData)
        m_animationData->release();
    m_animationData = data;
}

void CCArmatureAnimation::setUserObject(CCObject* object)
{
    if (object)
        object->retain();
    if (m_userObject)
        m_userObject->release();
    m_userObject = object;
}

// ---------------------------------------------------------------- playing

void CCArmatureAnimation::play(const char* movementName, int durationTo, int durationTween, int loop, int tweenEasing)
{
    CCMovementData* movement = m_animationData && movementName ? m_animationData->getMovement(movementName) : nullptr;
    if (!movement) {
        CCLogError("Armature: no movement %s in armature %s; play ignored", movementName ? movementName : "(null)",
                   armatureName(m_armature));
        return;
    }
    // With no armature there are no bones to play, so this returns with no log.
    if (!m_armature)
        return;
    m_movementData = movement;
    m_rawDuration = movement->duration;
    m_movementID = movementName;
    m_processScale = m_speedScale * movement->scale;

    if (durationTo == kMovementDefault)
        durationTo = movement->durationTo;
    if (durationTween == kMovementDefault)
        durationTween = movement->durationTween;
    // A tween duration of 0 means the whole movement.
    if (durationTween == 0)
        durationTween = movement->duration;
    if (tweenEasing == kMovementEasing)
        tweenEasing = movement->tweenEasing;
    // loop 3 gives 3 passes; loop 0 gives -1 (endless) when the movement loops and 1 otherwise.
    // The count, not the loop type, ends play in update.
    m_loopCount = loop >= 1 ? loop : (movement->loop ? -1 : 1);

    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    if (m_rawDuration == 0) {
        // Whatever the base class chose, a movement with frames always blends into repeat; a
        // zero-length one completes after one step.
        m_loopType = LOOP_SINGLE_FRAME;
    } else {
        m_loopType = LOOP_BLEND_THEN_REPEAT;
        m_durationTween = durationTween;
    }

    m_tweenList->removeAllObjects();
    forEachBone(m_armature, [&](CCBone* bone) {
        CCMovementBoneData* track = movement->getMovementBoneData(bone->getName().c_str());
        CCTween* tween = bone->getTween();
        if (track && track->frameList.count() > 0) {
            m_tweenList->addObject(tween);
            // Each track is stretched to the movement's length before its tween plays it.
            track->duration = static_cast<float>(movement->duration);
            // Tweens play once (loop 1); the animation decides when a pass repeats or ends.
            tween->play(track, durationTo, durationTween, 1, tweenEasing);
            tween->setProcessScale(m_processScale);
            tween->setAnimationInternal(m_animationInternal);
            if (CCArmature* child = bone->getChildArmature()) {
                child->getAnimation()->setProcessScale(m_processScale);
                child->getAnimation()->setAnimationInternal(m_animationInternal);
            }
        } else if (!bone->getIgnoreMovementBoneData()) {
            bone->changeDisplayByIndex(-1, false);
            tween->stop();
        }
    });
    // Applies the first pose now, without waiting for the next frame.
    updateArmature();
}

void CCArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!m_animationData || index < 0 || static_cast<size_t>(index) >= m_animationData->movementNames.size()) {
        CCLogError("Armature: no movement at index %d in armature %s; play ignored", index, armatureName(m_armature));
        return;
    }
    // A copy: the play may replace the list's owner.
    const std::string name = m_animationData->movementNames[static_cast<size_t>(index)];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

void CCArmatureAnimation::updateArmature()
{
    if (m_armature)
        m_armature->update(0.f);
}

void CCArmatureAnimation::setOwner(CCArmature* owner)
{
    // The animation holds the armature only while it is linked to one that does not own it.
    // setOwner(this) releases; setOwner(nullptr) retains again.
    const bool hold = m_armature && m_armature != owner;
    if (hold == m_holdsArmature)
        return;
    m_holdsArmature = hold;
    if (hold)
        m_armature->retain();
    else
        m_armature->release();
}

void CCArmatureAnimation::detachArmature()
{
    // Called as the armature is destroyed, so the hold is dropped without a release.
    m_armature = nullptr;
    m_holdsArmature = false;
    m_movementData = nullptr;
    m_tweenList->removeAllObjects();
}

void CCArmatureAnimation::forgetBone(CCBone* bone)
{
    m_tweenList->removeObject(bone->getTween());
}

void CCArmatureAnimation::gotoAndPlay(int frameIndex)
{
    // Valid frames are 0 to duration-1; anything else, or no movement, is ignored.
    if (!m_movementData || frameIndex < 0 || frameIndex >= m_movementData->duration)
        return;
    m_playing = true;
    m_paused = false;
    m_complete = false;
    gotoFrame(frameIndex);
    // With a duration of 11, frame 5 gives a percent of 0.5. A one-frame movement gives 0.
    m_currentPercent = m_movementData->duration > 1
                           ? static_cast<float>(m_currentFrameIndex) / static_cast<float>(m_movementData->duration - 1)
                           : 0.f;
    m_currentFrame = m_currentPercent * static_cast<float>(m_nextFrameIndex);
    forEachTween(m_tweenList, [frameIndex](CCTween* tween) { tween->gotoAndPlay(frameIndex); });
    updateArmature();
}

void CCArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void CCArmatureAnimation::pause()
{
    forEachTween(m_tweenList, [](CCTween* tween) { tween->pause(); });
    CCProcessBase::pause();
}

void CCArmatureAnimation::resume()
{
    forEachTween(m_tweenList, [](CCTween* tween) { tween->resume(); });
    CCProcessBase::resume();
}

void CCArmatureAnimation::stop()
{
    // Tweens are stopped before the list is emptied; play rebuilds the list.
    forEachTween(m_tweenList, [](CCTween* tween) { tween->stop(); });
    m_tweenList->removeAllObjects();
    CCProcessBase::stop();
}

int CCArmatureAnimation::getMovementCount()
{
    return m_animationData ? m_animationData->getMovementCount() : 0;
}

std::string CCArmatureAnimation::getCurrentMovementID()
{
    // A completed movement reports no current ID.
    return m_complete ? std::string() : m_movementID;
}

void CCArmatureAnimation::setSpeedScale(float speed)
{
    // An endless speed ends a pass every step; NaN or a negative speed has no such reading.
    if (!(speed >= 0.f)) {
        CCLogError("Armature: speed scale %g refused for armature %s; it stays %g", double(speed),
                   armatureName(m_armature), double(m_speedScale));
        return;
    }
    if (speed == m_speedScale)
        return;
    m_speedScale = speed;
    // The process scale is the speed times the movement's scale: a speed of 2 with a scale of 0.5
    // gives 1. It goes to each bone's tween and to the animations of child armatures, without
    // changing their own speed scale.
    m_processScale = m_movementData ? speed * m_movementData->scale : speed;
    forEachBone(m_armature, [this](CCBone* bone) {
        bone->getTween()->setProcessScale(m_processScale);
        if (CCArmature* child = bone->getChildArmature())
            child->getAnimation()->setProcessScale(m_processScale);
    });
}

void CCArmatureAnimation::setAnimationInternal(float seconds)
{
    // Like setSpeedScale, this pushes the value to every tween and to child armatures' animations.
    if (seconds == m_animationInternal)
        return;
    m_animationInternal = seconds;
    forEachBone(m_armature, [seconds](CCBone* bone) {
        bone->getTween()->setAnimationInternal(seconds);
        if (CCArmature* child = bone->getChildArmature())
            child->getAnimation()->setAnimationInternal(seconds);
    });
}

// ---------------------------------------------------------------- per frame

void CCArmatureAnimation::update(float dt)
{
    // A detached animation does not advance.
    if (!m_armature)
        return;
    CCProcessBase::update(dt);
    // Counts finished passes: with loop 1, the first time the percent reaches 1 the count reaches
    // 0, the tweens are pinned to their end and play pauses.
    if (m_currentPercent >= 1.f && m_loopCount >= 1) {
        --m_loopCount;
        if (m_loopCount == 0) {
            forEachTween(m_tweenList, [](CCTween* tween) { tween->setCurrentPercent(1.f); });
            pause();
            // Zero time this step keeps the tweens on the final pose they were just set to.
            dt = 0.f;
        }
    }
    forEachTween(m_tweenList, [dt](CCTween* tween) { tween->update(dt); });
    // Delivered after every tween has moved, so events queued during this step reach Lua in this
    // update.
    deliverFrameEvents();
}

void CCArmatureAnimation::handleProgress()
{
    // Runs only once a pass has reached its end.
    if (m_currentPercent < 1.f)
        return;
    switch (m_loopType) {
    case LOOP_SINGLE_FRAME:
    case LOOP_ONCE:
        m_currentPercent = 1.f;
        m_complete = true;
        m_playing = false;
        sendMovementEvent(COMPLETE);
        break;
    case LOOP_BLEND_THEN_ONCE:
        m_loopType = LOOP_ONCE;
        // Carries the overshoot into the single pass: a percent of 1.2 with a next index of 10
        // leaves frame 2; with a tween duration of 20 the percent becomes 0.1, the next index 20,
        // and START is sent.
        m_currentFrame = (m_currentPercent - 1.f) * static_cast<float>(m_nextFrameIndex);
        m_currentPercent = m_durationTween > 0 ? m_currentFrame / static_cast<float>(m_durationTween) : 1.f;
        if (m_currentPercent < 1.f) {
            m_nextFrameIndex = m_durationTween;
            sendMovementEvent(START);
        }
        break;
    case LOOP_BLEND_THEN_REPEAT:
        m_loopType = LOOP_REPEAT;
        // After the blend-in, the overshoot carries into the repeating pass: a percent of 1.25
        // becomes 0.25, and the pass length becomes the tween duration (at least 1).
        m_currentPercent = std::fmod(m_currentPercent, 1.f);
        m_currentFrame = m_nextFrameIndex == 0 ? 0.f : std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
        m_nextFrameIndex = m_durationTween > 1 ? m_durationTween : 1;
        sendMovementEvent(START);
        break;
    default:
        // Each later pass wraps the frame position and reports LOOP_COMPLETE.
        m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
        sendMovementEvent(LOOP_COMPLETE);
        break;
    }
}

// ---------------------------------------------------------------- Lua events

int CCArmatureAnimation::addMovementEventLuaCallBack(int handler)
{
    return addHandler(m_movementHandlers, handler);
}

void CCArmatureAnimation::removeMovementEventLuaCallBack(int handler)
{
    removeHandler(m_movementHandlers, handler);
}

int CCArmatureAnimation::addFrameEventLuaCallBack(int handler)
{
    return addHandler(m_frameHandlers, handler);
}

void CCArmatureAnimation::removeFrameEventLuaCallBack(int handler)
{
    removeHandler(m_frameHandlers, handler);
}

void CCArmatureAnimation::removeAllLuaListener()
{
    for (int handler : m_movementHandlers)
        releaseScriptHandler(handler);
    m_movementHandlers.clear();
    for (int handler : m_frameHandlers)
        releaseScriptHandler(handler);
    m_frameHandlers.clear();
}

void CCArmatureAnimation::queueFrameEvent(CCBone* bone, const std::string& eventName, int originFrameIndex,
                                          int currentFrameIndex)
{
    // With no frame handlers the event is dropped, and the bone is not retained.
    if (m_frameHandlers.empty())
        return;
    // The bone is held until deliverFrameEvents has passed it to Lua and released it.
    bone->retain();
    m_frameEventQueue.push_back(FrameEventRecord{bone, eventName, originFrameIndex, currentFrameIndex});
}

void CCArmatureAnimation::sendMovementEvent(int kind)
{
    CCLuaEngine* lua = CCLuaEngine::currentLuaEngine();
    if (!lua || !m_armature || m_movementHandlers.empty())
        return;
    // Handlers may add or remove handlers: call the ones listed when the event happened.
    const std::vector<int> handlers = m_movementHandlers;
    // A handler may play another movement, so every handler is given the ID as it was when the
    // event happened.
    const std::string movementID = m_movementID;
    CCLuaStack* stack = lua->luaStack();
    for (int handler : handlers) {
        stack->pushObjectArg(m_armature, "CCArmature");
        stack->pushIntArg(kind);
        stack->pushStringArg(movementID.c_str());
        stack->callHandler(handler, 3);
        stack->clearStack();
    }
}

void CCArmatureAnimation::deliverFrameEvents()
{
    CCLuaEngine* lua = CCLuaEngine::currentLuaEngine();
    while (!m_frameEventQueue.empty()) {
        // Popped before the calls, so handlers that queue more events have them handled in this
        // same loop.
        FrameEventRecord record = m_frameEventQueue.front();
        m_frameEventQueue.pop_front();
        if (lua) {
            const std::vector<int> handlers = m_frameHandlers;
            CCLuaStack* stack = lua->luaStack();
            for (int handler : handlers) {
                stack->pushObjectArg(record.bone, "CCBone");
                stack->pushStringArg(record.eventName.c_str());
                stack->pushIntArg(record.originFrameIndex);
                stack->pushIntArg(record.currentFrameIndex);
                stack->callHandler(handler, 4);
                stack->clearStack();
            }
        }
        // Without a Lua engine the events are dropped, but each bone is still released.
        record.bone->release();
    }
}

} // namespace extension
} // namespace engine
