// The progress transitions: photographing a scene and sweeping the photograph.
#include "engine/actions/CCTransitionProgress.h"

#include "engine/actions/CCActionProgressTimer.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCSequence.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// The create of every progress kind goes through here: a failed init releases the new object and
// answers null, and a successful one is autoreleased.
template <class T> T* made(float duration, CCScene* scene)
{
    T* transition = new T();
    if (!transition->initTransition(duration, scene)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

} // namespace

CCTransitionProgress* CCTransitionProgress::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgress>(duration, scene);
}

void CCTransitionProgress::prepareProgress()
{
    // By default the outgoing scene is photographed, and its timer runs from 100 down to 0
    // percent.
    m_pSceneToBeModified = m_pOutScene;
    m_fFrom = 100;
    m_fTo = 0;
}

void CCTransitionProgress::onEnter()
{
    CCTransitionScene::onEnter();
    // This must run before the photograph is taken, because m_pSceneToBeModified decides which
    // scene is visited into the texture.
    prepareProgress();
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The window size is truncated to whole pixels: for example, 480.5 by 320 makes a 480 by 320
    // texture.
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    CCProgressTimer* node = nullptr;
    if (texture) {
        texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
        texture->setPosition(CCPoint(s.width / 2, s.height / 2));
        texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // The texture is cleared to opaque black, and the chosen scene is drawn into it between
        // begin and end.
        texture->clear(0, 0, 0, 1);
        texture->begin();
        m_pSceneToBeModified->visit();
        texture->end();
        node = progressNodeForTexture(texture);
    }
    // Without a photograph (or a kind to show it) there is nothing to sweep: hand over at once.
    if (!node) {
        finishTransition();
        return;
    }
    // Only a photograph of the outgoing scene leads to showIncomingOnly; InOut, which photographs
    // the incoming scene, skips it.
    if (m_pSceneToBeModified == m_pOutScene)
        showIncomingOnly();
    // The sweep runs from m_fFrom to m_fTo over the whole duration, and finishAction follows it
    // directly.
    node->runAction(CCSequence::create(CCProgressFromTo::create(m_fDuration, m_fFrom, m_fTo), finishAction(), nullptr));
    // The node goes at z order 2 with the tag that onExit uses to find and remove it.
    addChild(node, 2, kCCSceneRadial);
}

void CCTransitionProgress::onExit()
{
    // The photograph's node is taken off by its tag before the base class's onExit runs.
    removeChildByTag(kCCSceneRadial, true);
    CCTransitionScene::onExit();
}

CCProgressTimer* CCTransitionProgress::timerFor(CCRenderTexture* texture, int type)
{
    // The timer is built on the texture's own sprite. A null result passes through placed and
    // reaches onEnter's finish-at-once path.
    CCProgressTimer* timer = CCProgressTimer::create(texture->getSprite());
    if (!timer)
        return nullptr;
    timer->getSprite()->setFlipY(true);
    // The type arrives as an int so that callers can pass the enum constants; it is cast back
    // here.
    timer->setType(static_cast<CCProgressTimerType>(type));
    return timer;
}

namespace {

// The settings every kind ends with, after its own.
CCProgressTimer* placed(CCProgressTimer* timer, float percentage)
{
    // A null timer passes through, so the helpers can be chained without checks.
    if (!timer)
        return nullptr;
    const CCSize s = CCDirector::sharedDirector()->getWinSize();
    // The starting percentage has to match the sweep's m_fFrom: 100 for the kinds that shrink, and
    // 0 for InOut, which grows.
    timer->setPercentage(percentage);
    timer->setPosition(CCPoint(s.width / 2, s.height / 2));
    timer->setAnchorPoint(CCPoint(0.5f, 0.5f));
    return timer;
}

// A bar's midpoint and the axes it changes along.
CCProgressTimer* bar(CCProgressTimer* timer, const CCPoint& midpoint, const CCPoint& changeRate)
{
    if (timer) {
        timer->setMidpoint(midpoint);
        timer->setBarChangeRate(changeRate);
    }
    return timer;
}

} // namespace

CCTransitionProgressRadialCCW* CCTransitionProgressRadialCCW::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressRadialCCW>(duration, scene);
}

CCProgressTimer* CCTransitionProgressRadialCCW::progressNodeForTexture(CCRenderTexture* texture)
{
    // The two radial kinds differ only in setReverseDirection: false here, and true in the CW
    // kind.
    CCProgressTimer* timer = timerFor(texture, kCCProgressTimerTypeRadial);
    if (timer)
        timer->setReverseDirection(false);
    return placed(timer, 100);
}

CCTransitionProgressRadialCW* CCTransitionProgressRadialCW::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressRadialCW>(duration, scene);
}

CCProgressTimer* CCTransitionProgressRadialCW::progressNodeForTexture(CCRenderTexture* texture)
{
    CCProgressTimer* timer = timerFor(texture, kCCProgressTimerTypeRadial);
    if (timer)
        timer->setReverseDirection(true);
    return placed(timer, 100);
}

CCTransitionProgressHorizontal* CCTransitionProgressHorizontal::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressHorizontal>(duration, scene);
}

CCProgressTimer* CCTransitionProgressHorizontal::progressNodeForTexture(CCRenderTexture* texture)
{
    // A change rate of (1, 0) means only the width changes; the midpoint sits at x = 1.
    return placed(bar(timerFor(texture, kCCProgressTimerTypeBar), CCPoint(1, 0), CCPoint(1, 0)), 100);
}

CCTransitionProgressVertical* CCTransitionProgressVertical::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressVertical>(duration, scene);
}

CCProgressTimer* CCTransitionProgressVertical::progressNodeForTexture(CCRenderTexture* texture)
{
    // A change rate of (0, 1) means only the height changes; the midpoint sits at y = 0.
    return placed(bar(timerFor(texture, kCCProgressTimerTypeBar), CCPoint(0, 0), CCPoint(0, 1)), 100);
}

CCTransitionProgressInOut* CCTransitionProgressInOut::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressInOut>(duration, scene);
}

void CCTransitionProgressInOut::prepareProgress()
{
    // InOut photographs the incoming scene and grows the timer from 0 to 100 percent.
    m_pSceneToBeModified = m_pInScene;
    m_fFrom = 0;
    m_fTo = 100;
}

CCProgressTimer* CCTransitionProgressInOut::progressNodeForTexture(CCRenderTexture* texture)
{
    // With the midpoint at the centre and both axes changing, the photograph grows outward from
    // the middle. It starts at 0 to match m_fFrom.
    return placed(bar(timerFor(texture, kCCProgressTimerTypeBar), CCPoint(0.5f, 0.5f), CCPoint(1, 1)), 0);
}

CCTransitionProgressOutIn* CCTransitionProgressOutIn::create(float duration, CCScene* scene)
{
    return made<CCTransitionProgressOutIn>(duration, scene);
}

CCProgressTimer* CCTransitionProgressOutIn::progressNodeForTexture(CCRenderTexture* texture)
{
    // OutIn keeps the base prepareProgress, so the same centred bar shrinks from 100 to 0.
    return placed(bar(timerFor(texture, kCCProgressTimerTypeBar), CCPoint(0.5f, 0.5f), CCPoint(1, 1)), 100);
}

} // namespace engine
