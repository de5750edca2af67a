// CCAnimate: split times, loop counting and frame switching.
#include "engine/actions/CCAnimate.h"

#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccAutoreleasedCopy.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"

namespace engine {

CCAnimate::~CCAnimate()
{
    if (m_pAnimation)
        m_pAnimation->release();
    if (m_pOrigFrame)
        m_pOrigFrame->release();
}

void CCAnimate::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pAnimation);
    visitor.visitHeld(m_pOrigFrame);
}

CCAnimate* CCAnimate::create(CCAnimation* animation)
{
    CCAnimate* animate = new CCAnimate();
    if (!animate->initWithAnimation(animation)) {
        animate->release();
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

bool CCAnimate::initWithAnimation(CCAnimation* animation)
{
    if (!animation) {
        CCLogError("Animate: no animation to play");
        return false;
    }
    const float oneLoop = animation->getDuration();
    initDuration(oneLoop * static_cast<float>(animation->getLoops()));
    m_nNextFrame = 0;
    setAnimation(animation);
    if (m_pOrigFrame)
        m_pOrigFrame->release();
    m_pOrigFrame = nullptr;
    m_uExecutedLoops = 0;

    CCArray* frames = animation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    m_splitTimes.clear();
    m_splitTimes.reserve(count);
    m_startSeconds.clear();
    m_startSeconds.reserve(count);
    // An animation without time puts every frame at the start rather than at 0 / 0, and so
    // does an endless loop, whose frames are placed by their seconds instead.
    const float totalUnits = animation->getTotalDelayUnits();
    const bool timed = oneLoop > 0 && totalUnits > 0 && !std::isinf(oneLoop);
    const float unit = timed ? oneLoop / totalUnits : 0;
    const float perUnit = animation->getDelayPerUnit();
    float units = 0;
    for (unsigned int i = 0; i < count; ++i) {
        // A script may have put other objects into the frames: they take no time and show nothing.
        auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
        m_splitTimes.push_back(timed ? (units * unit) / oneLoop : 0);
        // No units before a frame put it at 0 even after endless delays (0 x inf is no number).
        m_startSeconds.push_back(units == 0 ? 0 : units * perUnit);
        if (frame)
            units += frame->getDelayUnits();
    }
    return true;
}

CCObject* CCAnimate::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCAnimate* copy = ccCopyTarget<CCAnimate>(zone, local);
    CCActionInterval::copyInto(zone);
    copy->initWithAnimation(static_cast<CCAnimation*>(m_pAnimation->copy()->autorelease()));
    return copy;
}

void CCAnimate::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    if (m_pOrigFrame)
        m_pOrigFrame->release();
    m_pOrigFrame = nullptr;
    CCSprite* sprite = dynamic_cast<CCSprite*>(target);
    if (sprite && m_pAnimation->getRestoreOriginalFrame()) {
        m_pOrigFrame = sprite->displayFrame();
        if (m_pOrigFrame)
            m_pOrigFrame->retain();
    }
    m_nNextFrame = 0;
    m_uExecutedLoops = 0;
}

void CCAnimate::onStop()
{
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    if (sprite && m_pOrigFrame && m_pAnimation->getRestoreOriginalFrame())
        sprite->setDisplayFrame(m_pOrigFrame);
    CCActionInterval::onStop();
}

void CCAnimate::update(float t)
{
    if (updateEndlessAt(t))
        return;
    CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get());
    if (!sprite)
        return;
    if (t < 1.0f) {
        t *= static_cast<float>(m_pAnimation->getLoops());
        // One loop step per update, however many loops this frame passed.
        const unsigned int loopNumber = static_cast<unsigned int>(t);
        if (loopNumber > m_uExecutedLoops) {
            m_nNextFrame = 0;
            m_uExecutedLoops++;
        }
        t = fmodf(t, 1.0f);
    }
    showFramesUpTo(sprite, m_splitTimes, t);
}

void CCAnimate::updateEndless(float elapsed)
{
    if (CCSprite* sprite = dynamic_cast<CCSprite*>(m_pTarget.get()))
        showFramesUpTo(sprite, m_startSeconds, elapsed);
}

void CCAnimate::showFramesUpTo(CCSprite* sprite, const std::vector<float>& starts, float at)
{
    // The starts were made at initialisation: frames added since are not reached.
    CCArray* frames = m_pAnimation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    for (unsigned int i = m_nNextFrame; i < count && i < starts.size(); ++i) {
        if (starts[i] > at)
            break;
        if (auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i)))
            sprite->setDisplayFrame(frame->getSpriteFrame());
        m_nNextFrame = static_cast<int>(i) + 1;
    }
}

CCAnimate* CCAnimate::reverse()
{
    CCArray* frames = m_pAnimation->getFrames();
    const unsigned int count = frames ? frames->count() : 0;
    CCArray* reversed = CCArray::createWithCapacity(count);
    for (unsigned int i = count; i > 0; --i) {
        // A frame without a copy (its user info holds itself) is shared.
        if (auto* frame = dynamic_cast<CCAnimationFrame*>(frames->objectAtIndex(i - 1))) {
            CCAnimationFrame* copied = ccAutoreleasedCopy(frame);
            reversed->addObject(copied ? copied : frame);
        }
    }
    CCAnimation* animation = CCAnimation::create(reversed, m_pAnimation->getDelayPerUnit(), m_pAnimation->getLoops());
    animation->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    return create(animation);
}

CCAnimation* CCAnimate::getAnimation()
{
    return m_pAnimation;
}

void CCAnimate::setAnimation(CCAnimation* animation)
{
    if (animation == m_pAnimation)
        return;
    // Every step reads the animation: without one the action would crash when it runs.
    if (!animation) {
        CCLogError("Animate: no animation to play");
        return;
    }
    animation->retain();
    if (m_pAnimation)
        m_pAnimation->release();
    m_pAnimation = animation;
}

} // namespace engine
