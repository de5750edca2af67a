// A bone's tween (see CCTween.h).
#include "extensions/armature/CCTween.h"

#include <cmath>

#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCPoseMath.h"
#include "extensions/armature/CCTweenFunction.h"

namespace engine {
namespace extension {

namespace {
// As a segment's easing: the segment leaves the pose's transform alone.
constexpr int kNoTween = 10000;
} // namespace

CCTween* CCTween::create(CCBone* bone)
{
    auto* tween = new CCTween();
    // init always returns true, so its result is not checked.
    tween->init(bone);
    tween->autorelease();
    return tween;
}

CCTween::~CCTween()
{
    // The two scratch frames are owned; the pose record and bone are not.
    if (m_fromFrame)
        m_fromFrame->release();
    if (m_deltaFrame)
        m_deltaFrame->release();
}

bool CCTween::init(CCBone* bone)
{
    // A repeated init releases the earlier scratch frames before replacing them.
    for (CCFrameData** slot : {&m_fromFrame, &m_deltaFrame}) {
        if (*slot)
            (*slot)->release();
        *slot = new CCFrameData();
    }
    m_bone = bone;
    m_poseData = bone ? bone->getPoseData() : nullptr;
    // Display index -1 marks the pose as showing nothing until a key frame sets one.
    if (m_poseData)
        m_poseData->displayIndex = -1;
    m_animation = bone && bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void CCTween::setAnimation(CCArmatureAnimation* animation)
{
    m_animation = animation;
}

void CCTween::zeroSegment()
{
    m_segmentLength = 0;
    m_segmentStart = 0;
    m_fromIndex = 0;
    m_toIndex = 0;
}

void CCTween::complete()
{
    m_currentPercent = 1.f;
    m_complete = true;
    m_playing = false;
}

void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop, int tweenEasing)
{
    if (!hasPose())
        return;
    CCProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    // Every play starts in a blend phase; a nonzero loop leads to repeating.
    m_loopType = loop ? LOOP_BLEND_THEN_REPEAT : LOOP_BLEND_THEN_ONCE;
    zeroSegment();
    m_pastLastFrame = false;
    // Kept to tell a replay of the same track from a switch to another one.
    const CCMovementBoneData* previous = m_movementBoneData;
    m_movementBoneData = movementBoneData;
    // With no track or no key frames the clock is reset but the pose is left unwritten.
    if (!movementBoneData || movementBoneData->frameList.count() == 0)
        return;

    m_rawDuration = frameCountOf(movementBoneData->duration);
    CCFrameData* next = movementBoneData->getFrameData(0);
    m_poseData->displayIndex = next->displayIndex;

    CCArmature* armature = m_bone->getArmature();
    if (armature && armature->getArmatureData() && armature->getArmatureData()->dataVersion >= 0.3f) {
        // For data version 0.3 and above the pose becomes its difference from the bone's data with
        // scales put back around 1: pose scale 1.2 against bone 1.0 gives 0.2, then 1.2.
        CCPoseMath::subtractPose(*m_poseData, *m_bone->getBoneData());
        m_poseData->scaleX += 1.f;
        m_poseData->scaleY += 1.f;
    }

    // A zero-frame track is one held frame, snapped to when durationTo is 0 and otherwise blended
    // from the current pose.
    if (m_rawDuration == 0) {
        m_loopType = LOOP_SINGLE_FRAME;
        beginSegment(durationTo == 0 ? next : m_poseData.get(), next, true);
        m_segmentEasing = 0;
    } else if (movementBoneData->frameList.count() > 1) {
        // The tween length follows the track's scale: 20 frames at scale 0.5 give
        // frameCountOf(10).
        m_durationTween = frameCountOf(static_cast<float>(durationTween) * movementBoneData->scale);
        if (loop && movementBoneData->delay != 0.f) {
            // A delayed looping track blends from the current pose to the pose found at 1 - delay
            // of the track.
            CCFrameData* delayed = applyTween(locateSegment(1.f - movementBoneData->delay), m_deltaFrame);
            beginSegment(m_poseData, delayed, true);
        } else if (previous != movementBoneData && durationTo != 0) {
            beginSegment(m_poseData, next, true);
        } else {
            beginSegment(next, next, true);
        }
    }
    // Writes the start of the first segment into the pose at once.
    applyTween(0.f);
}

void CCTween::gotoAndPlay(int frameIndex)
{
    gotoFrame(frameIndex);
    zeroSegment();
    m_playing = true;
    m_paused = false;
    m_complete = false;
    // gotoFrame set the pass to the tween length, so the frame is the index's percent of that
    // pass.
    m_currentPercent = percentOfFrameIndex();
    m_currentFrame = m_currentPercent * static_cast<float>(m_nextFrameIndex);
}

void CCTween::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void CCTween::handleProgress()
{
    if (!hasPose())
        return;
    // End of a pass: each phase either completes, moves on, or wraps.
    if (m_currentPercent >= 1.f) {
        switch (m_loopType) {
        case LOOP_SINGLE_FRAME:
        case LOOP_ONCE:
            complete();
            break;
        case LOOP_BLEND_THEN_ONCE:
            m_loopType = LOOP_ONCE;
            if (m_durationTween < 1) {
                complete();
                break;
            }
            // The part of the blend pass overrun is carried into the tween pass: percent 1.2 over
            // 10 blend frames with 40 tween frames gives 0.05.
            m_currentPercent =
                (m_currentPercent - 1.f) * static_cast<float>(m_nextFrameIndex) / static_cast<float>(m_durationTween);
            if (m_currentPercent >= 1.f) {
                complete();
                break;
            }
            m_nextFrameIndex = m_durationTween;
            m_currentFrame = m_currentPercent * static_cast<float>(m_durationTween);
            zeroSegment();
            break;
        case LOOP_BLEND_THEN_REPEAT: {
            m_loopType = LOOP_REPEAT;
            // The repeat pass is at least one frame and starts at 1 - delay: delay 0.25 over 8
            // frames gives frame 6, percent 0.75.
            m_nextFrameIndex = m_durationTween > 1 ? m_durationTween : 1;
            const float delay = m_movementBoneData ? m_movementBoneData->delay : 0.f;
            if (delay == 0.f) {
                m_currentPercent = 0.f;
                m_currentFrame = 0.f;
            } else {
                m_currentFrame = (1.f - delay) * static_cast<float>(m_nextFrameIndex);
                m_currentPercent = m_currentFrame / static_cast<float>(m_nextFrameIndex);
            }
            zeroSegment();
            break;
        }
        default:
            m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_nextFrameIndex));
            break;
        }
    }

    float p = m_currentPercent;
    if (p < 1.f) {
        // Blend phases ease the percent by a quarter sine and store it; plain phases map it to
        // key-frame segment progress. A blend phase at or past 1 applies p unchanged.
        if (m_loopType < 0) {
            p = static_cast<float>(std::sin(p * 3.141592653589793 / 2));
            m_currentPercent = p;
        } else {
            p = locateSegment(p);
        }
    } else if (m_loopType >= 0) {
        p = locateSegment(p);
    }
    // kNoTween leaves the pose's transform where the key frame put it.
    if (m_segmentEasing != kNoTween)
        applyTween(p);
}

float CCTween::locateSegment(float percent)
{
    CCArray& frames = m_movementBoneData->frameList;
    const int count = static_cast<int>(frames.count());
    if (count == 0)
        return 0.f;
    // Only a delayed track folds a percent past 1 back into 0..1.
    if (percent > 1.f && m_movementBoneData->delay != 0.f)
        percent = std::fmod(percent, 1.f);
    // played is the track frame: 0.5 of an 21-frame track is frame 10.
    const float played = percent * static_cast<float>(m_rawDuration - 1);

    // The cached segment is reused while played stays in [start, start + length); otherwise a new
    // one is searched.
    if (!(m_segmentStart <= played && played < static_cast<float>(m_segmentStart + m_segmentLength))) {
        CCFrameData* first = m_movementBoneData->getFrameData(0);
        CCFrameData* last = m_movementBoneData->getFrameData(count - 1);
        if (played < static_cast<float>(first->frameIndex)) {
            beginSegment(first, first, true);
            return m_currentPercent;
        }
        // The first step past the last key frame still walks, so its event fires; later steps hold
        // the last frame.
        if (played >= static_cast<float>(last->frameIndex)) {
            if (m_pastLastFrame) {
                beginSegment(last, last, true);
                return m_currentPercent;
            }
            m_pastLastFrame = true;
        } else {
            m_pastLastFrame = false;
        }

        CCFrameData* from = nullptr;
        CCFrameData* to = nullptr;
        // Walks at most once round the track: a repeating track continues from its last key
        // frame to its first.
        for (int steps = 0; steps <= count; ++steps) {
            m_fromIndex = m_toIndex;
            from = m_movementBoneData->getFrameData(m_fromIndex);
            m_segmentStart = from->frameIndex;
            m_toIndex = m_fromIndex + 1 >= count ? 0 : m_fromIndex + 1;
            to = m_movementBoneData->getFrameData(m_toIndex);
            if (!from->eventName.empty() && m_animation)
                m_animation->queueFrameEvent(m_bone, from->eventName, from->frameIndex, frameCountOf(played));
            const bool atFrom = played == static_cast<float>(from->frameIndex);
            const bool atLast = m_pastLastFrame && m_fromIndex == count - 1;
            const bool outside =
                played < static_cast<float>(from->frameIndex) || played >= static_cast<float>(to->frameIndex);
            if (atFrom || atLast || !outside)
                break;
        }
        m_segmentLength = to->frameIndex - from->frameIndex;
        m_segmentEasing = from->tweenEasing;
        beginSegment(from, to, false);
    }

    // A zero-length segment gives 0; played 12 with start 10 and length 4 gives 0.5.
    float p = m_segmentLength == 0
                  ? 0.f
                  : (played - static_cast<float>(m_segmentStart)) / static_cast<float>(m_segmentLength);
    // The segment's easing overrides the play's; 0 in both stays linear, and nothing is eased past
    // the last key frame.
    const int kind = m_segmentEasing != 0 ? m_segmentEasing : m_tweenEasing;
    if (kind != 0 && kind != kNoTween && !m_pastLastFrame)
        p = CCTweenFunction::tweenValue(0.f, 1.f, p, 1.f, kind);
    return p;
}

void CCTween::beginSegment(CCFrameData* from, CCFrameData* to, bool limit)
{
    // When just one end has a display, the tween starts from the displayed end and the delta is
    // computed from to against itself.
    if (from->displayIndex < 0 && to->displayIndex >= 0) {
        m_fromFrame->copy(to);
        m_deltaFrame->subtract(to, to, limit);
    } else if (from->displayIndex >= 0 && to->displayIndex < 0) {
        m_fromFrame->copy(from);
        m_deltaFrame->subtract(to, to, limit);
    } else {
        m_fromFrame->copy(from);
        m_deltaFrame->subtract(from, to, limit);
    }
    // A key frame not flagged as tweened is copied into the pose whole, and the pose is flagged.
    if (!from->tweenFrame) {
        m_poseData->copy(from);
        m_poseData->tweenFrame = true;
    }
    enterKeyFrame(from);
}

CCFrameData* CCTween::applyTween(float percent, CCFrameData* node)
{
    if (!node)
        node = m_poseData;
    // An untweened start holds the pose at the start frame.
    if (!m_fromFrame->tweenFrame)
        percent = 0.f;
    node->x = m_fromFrame->x + percent * m_deltaFrame->x;
    node->y = m_fromFrame->y + percent * m_deltaFrame->y;
    node->skewX = m_fromFrame->skewX + percent * m_deltaFrame->skewX;
    node->skewY = m_fromFrame->skewY + percent * m_deltaFrame->skewY;
    node->scaleX = m_fromFrame->scaleX + percent * m_deltaFrame->scaleX;
    node->scaleY = m_fromFrame->scaleY + percent * m_deltaFrame->scaleY;
    m_bone->setTransformDirty(true);
    // Colour is tweened only when the delta carries one; channels are truncated to int.
    if (m_deltaFrame->hasColor)
        applyTweenColor(percent, node);
    return node;
}

void CCTween::applyTweenColor(float percent, CCFrameData* node)
{
    node->a = static_cast<int>(m_fromFrame->a + percent * m_deltaFrame->a);
    node->r = static_cast<int>(m_fromFrame->r + percent * m_deltaFrame->r);
    node->g = static_cast<int>(m_fromFrame->g + percent * m_deltaFrame->g);
    node->b = static_cast<int>(m_fromFrame->b + percent * m_deltaFrame->b);
    m_bone->updateColor();
}

void CCTween::enterKeyFrame(CCFrameData* keyFrame)
{
    if (!keyFrame)
        return;
    CCDisplayManager* displays = m_bone->getDisplayManager();
    // The display changes unless a display change is forced, or when there is no display manager.
    if (displays && !displays->getForceChangeDisplay())
        m_bone->changeDisplayByIndex(keyFrame->displayIndex, false);
    m_poseData->zOrder = keyFrame->zOrder;
    m_bone->updateZOrder();
    m_bone->setBlendType(keyFrame->blendType);
    CCArmature* child = m_bone->getChildArmature();
    // A key frame naming a movement starts it on the bone's child armature.
    if (child && !keyFrame->movementName.empty())
        child->getAnimation()->play(keyFrame->movementName.c_str(), -1, -1, -1, 10000);
}

} // namespace extension
} // namespace engine
