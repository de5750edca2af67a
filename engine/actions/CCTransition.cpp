// The transition base and the zoom, move, slide, shrink-grow, flip, fade and cross-fade kinds.
#include "engine/actions/CCTransition.h"

#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionGrid.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionTiledGrid.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeIn.h"
#include "engine/actions/CCJumpBy.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouchDispatcher.h"

namespace engine {

namespace {

// A transition of kind T initialised by init, autoreleased; null (the object deleted) when the
// initialisation fails, so no transition ever runs without its scenes.
template <class T, class Init> T* made(Init init)
{
    // The object's own reference is dropped on failure, and on success autorelease hands it to the
    // pool, so a caller that keeps the transition must retain it.
    T* transition = new T();
    if (!init(transition)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

// For kinds whose initTransition takes only duration and scene; the lambda captures by reference,
// which holds because made calls it before returning.
template <class T> T* plain(float duration, CCScene* scene)
{
    return made<T>([&](T* t) { return t->initTransition(duration, scene); });
}

// For the flip kinds, whose initTransition also takes an orientation.
template <class T> T* oriented(float duration, CCScene* scene, tOrientation orientation)
{
    return made<T>([&](T* t) { return t->initTransition(duration, scene, orientation); });
}

// Read from the director on each call, so every set-up uses the window size current when onEnter
// or placeScenes runs.
CCSize winSize()
{
    return CCDirector::sharedDirector()->getWinSize();
}

// Clears every transform the animations may have left (position, scale, rotation, camera), so the
// scene leaves the transition as it entered; only visibility differs between the two calls.
void rest(CCScene* scene, bool visible)
{
    scene->setVisible(visible);
    scene->setPosition(CCPoint(0, 0));
    scene->setScale(1);
    scene->setRotation(0);
    scene->getCamera()->restore();
}

} // namespace

// ---- base ----

CCTransitionScene::~CCTransitionScene()
{
    // Each pointer is set only once its retain is taken at the end of initTransition, so a failed
    // init leaves null here and nothing is released.
    if (m_pInScene)
        m_pInScene->release();
    if (m_pOutScene)
        m_pOutScene->release();
}

// Reports the two scene references along with the base's, since the scenes are held through these
// fields and not as children.
void CCTransitionScene::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    CCScene::visitHeldObjects(visitor);
    visitor.visitHeld(m_pInScene);
    visitor.visitHeld(m_pOutScene);
}

CCTransitionScene* CCTransitionScene::create(float duration, CCScene* scene)
{
    return plain<CCTransitionScene>(duration, scene);
}

// Fade overrides this through its own two-argument version, which adds the default colour.
bool CCTransitionScene::initTransition(float duration, CCScene* scene)
{
    // A transition needs an incoming scene other than the one that will be its outgoing scene.
    // From a script, a scene that was destroyed arrives as null too: say why nothing runs.
    if (!scene) {
        CCLogError("Transition: needs an incoming scene");
        return false;
    }
    CCDirector* director = CCDirector::sharedDirector();
    // Fails when the incoming scene is the running scene, or when the base scene cannot
    // initialise.
    if (scene == director->getRunningScene() || !CCScene::init())
        return false;
    m_fDuration = ccSaneTransitionDuration(duration);
    // With no running scene, a new empty scene stands in as the outgoing one, so m_pOutScene is
    // never null after a successful init.
    CCScene* out = director->getRunningScene();
    if (!out)
        out = CCScene::create();
    // Both link checks run before either retain, so every early return leaves the transition
    // holding no scene.
    if (!out || !linkNode(nullptr, scene, "Transition: the incoming scene") ||
        !linkNode(nullptr, out, "Transition: the outgoing scene"))
        return false;
    scene->retain();
    m_pInScene = scene;
    out->retain();
    m_pOutScene = out;
    // Called once the object is fully built, so a subclass's override decides m_bIsInSceneOnTop,
    // which draw reads.
    orderScenes();
    return true;
}

// The scenes are not children, so they are visited by hand; the one visited last is drawn on top.
void CCTransitionScene::draw()
{
    CCScene::draw();
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void CCTransitionScene::onEnter()
{
    // The switch that brings the transition in leaves the outgoing scene's stay to it: it ends
    // with the transition's cleanup when the scene is still running (one that asked for this
    // transition from its exit handler, or was popped to the root, has had its cleanup if due)
    // and the request asked for its cleanup or took it off the stack. Decided as the transition
    // comes in, before any handler runs, so that a transition taken away before its hand-over
    // ends it too; an entry after a scene pushed over it has gone keeps that decision.
    CCDirector* director = CCDirector::sharedDirector();
    if (m_pOutScene->isRunning() && (director->isSendCleanupToScene() || !director->isSceneOnStack(m_pOutScene)))
        m_bIsSendCleanupToScene = true;
    // Touches stay off from here until onExit turns them back on.
    CCScene::onEnter();
    director->getTouchDispatcher()->setDispatchEvents(false);
    // The outgoing scene gets its exit-start call while the incoming scene is entered, so both run
    // their actions during the animation.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void CCTransitionScene::onExit()
{
    // The exit calls come in the order the director would send them: the outgoing scene's exit,
    // then the incoming scene's end of entry.
    CCScene::onExit();
    CCDirector::sharedDirector()->getTouchDispatcher()->setDispatchEvents(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void CCTransitionScene::cleanup()
{
    // As in CCNode::cleanup: outside a parent, its own actions may hold the last reference,
    // and this goes on after they stop.
    const auto self = holdAlive(m_pParent ? nullptr : this);
    // Runs the base cleanup first, which stops the transition's own actions, before either scene
    // is cleaned up.
    CCScene::cleanup();
    // Clearing the flag before the call makes a second cleanup leave the outgoing scene alone.
    if (m_bIsSendCleanupToScene) {
        m_bIsSendCleanupToScene = false;
        m_pOutScene->cleanup();
    }
    // Taken away before its hand-over, the transition takes its incoming scene with it.
    if (!m_bInSceneHandedOver && !CCDirector::sharedDirector()->isSceneOnStack(m_pInScene)) {
        m_bInSceneHandedOver = true;
        // A running incoming scene gets the same exit calls, in the same order, as any scene
        // leaving the stage before its cleanup.
        if (m_pInScene->isRunning()) {
            m_pInScene->onExitTransitionDidStart();
            m_pInScene->onExit();
        }
        m_pInScene->cleanup();
    }
}

void CCTransitionScene::finishTransition()
{
    // The incoming scene is left visible and the outgoing one hidden, so the frame before the
    // switch shows only the incoming scene.
    rest(m_pInScene, true);
    rest(m_pOutScene, false);
    // An interval of zero fires at the next tick, so replaceScene runs from the scheduler and not
    // from inside the action step that called finishTransition.
    scheduleTimer(schedule_selector(CCTransitionScene::switchToIncomingScene), 0);
}

void CCTransitionScene::showIncomingOnly()
{
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

CCFiniteTimeAction* CCTransitionScene::finishAction()
{
    return CCCallFunc::create(this, callfunc_selector(CCTransitionScene::finishTransition));
}

void CCTransitionScene::switchToIncomingScene(float)
{
    // Unscheduled first so the switch happens only once.
    unscheduleTimer(schedule_selector(CCTransitionScene::switchToIncomingScene));
    // The incoming scene's stay is the scene stack's from here on.
    m_bInSceneHandedOver = true;
    // From here the director, not this transition, decides when the incoming scene leaves.
    CCDirector::sharedDirector()->replaceScene(m_pInScene);
    // Undoes the hidden state rest gave the outgoing scene, so it shows if it is drawn again.
    m_pOutScene->setVisible(true);
}

// ---- oriented ----

CCTransitionSceneOriented* CCTransitionSceneOriented::create(float duration, CCScene* scene, tOrientation orientation)
{
    return oriented<CCTransitionSceneOriented>(duration, scene, orientation);
}

bool CCTransitionSceneOriented::initTransition(float duration, CCScene* scene, tOrientation orientation)
{
    // The orientation is stored only when the base set-up succeeds.
    if (!CCTransitionScene::initTransition(duration, scene))
        return false;
    m_eOrientation = orientation;
    return true;
}

// ---- zooms ----

CCTransitionRotoZoom* CCTransitionRotoZoom::create(float duration, CCScene* scene)
{
    return plain<CCTransitionRotoZoom>(duration, scene);
}

void CCTransitionRotoZoom::onEnter()
{
    CCTransitionScene::onEnter();
    // Both scenes turn about their centres. The outgoing one shrinks by 0.001 while turning 720
    // degrees over the first half, then waits. The incoming one starts at 0.001 and runs the
    // reverse of the same action, then finishAction.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1);
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const float d = m_fDuration;
    CCActionInterval* rotoZoom =
        CCSequence::create(CCSpawn::create(CCScaleBy::create(d / 2, 0.001f), CCRotateBy::create(d / 2, 720), nullptr),
                           CCDelayTime::create(d / 2), nullptr);
    m_pOutScene->runAction(rotoZoom);
    m_pInScene->runAction(CCSequence::create(rotoZoom->reverse(), finishAction(), nullptr));
}

CCTransitionJumpZoom* CCTransitionJumpZoom::create(float duration, CCScene* scene)
{
    return plain<CCTransitionJumpZoom>(duration, scene);
}

void CCTransitionJumpZoom::onEnter()
{
    CCTransitionScene::onEnter();
    // With duration 2, every step lasts 0.5. The outgoing scene shrinks to 0.5, then jumps one
    // window width left. The incoming scene waits 1, jumps in from the right, then grows to 1, and
    // the hand-over comes at 2.
    const CCSize s = winSize();
    const float d = m_fDuration;
    m_pInScene->setScale(0.5f);
    m_pInScene->setPosition(CCPoint(s.width, 0));
    m_pInScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The jump moves one window width left, rising a quarter of the width, twice.
    CCActionInterval* jump = CCJumpBy::create(d / 4, CCPoint(-s.width, 0), s.width / 4, 2);
    CCActionInterval* scaleIn = CCScaleTo::create(d / 4, 1.0f);
    CCActionInterval* scaleOut = CCScaleTo::create(d / 4, 0.5f);
    m_pOutScene->runAction(CCSequence::create(scaleOut, jump, nullptr));
    m_pInScene->runAction(CCSequence::create(CCDelayTime::create(d / 2), CCSequence::create(jump, scaleIn, nullptr),
                                             finishAction(), nullptr));
}

// ---- moves ----

CCTransitionMoveInL* CCTransitionMoveInL::create(float duration, CCScene* scene)
{
    return plain<CCTransitionMoveInL>(duration, scene);
}

void CCTransitionMoveInL::onEnter()
{
    // Only the incoming scene moves; the outgoing one stays put beneath it until the hand-over.
    CCTransitionScene::onEnter();
    // Virtual: each direction sets its own start point before the shared move runs.
    placeScenes();
    m_pInScene->runAction(CCSequence::create(easeAction(transitionAction()), finishAction(), nullptr));
}

void CCTransitionMoveInL::placeScenes()
{
    // Starts one window width to the left, off screen.
    m_pInScene->setPosition(CCPoint(-winSize().width, 0));
}

CCActionInterval* CCTransitionMoveInL::transitionAction()
{
    // A MoveTo and not a MoveBy, so every direction ends at the origin whatever its start point.
    return CCMoveTo::create(m_fDuration, CCPoint(0, 0));
}

CCActionInterval* CCTransitionMoveInL::easeAction(CCActionInterval* action)
{
    // Ease-out with rate 2: fast at first, slowing into place.
    return CCEaseOut::create(action, 2.0f);
}

CCTransitionMoveInR* CCTransitionMoveInR::create(float duration, CCScene* scene)
{
    return plain<CCTransitionMoveInR>(duration, scene);
}

void CCTransitionMoveInR::placeScenes()
{
    // Starts one window width to the right.
    m_pInScene->setPosition(CCPoint(winSize().width, 0));
}

CCTransitionMoveInT* CCTransitionMoveInT::create(float duration, CCScene* scene)
{
    return plain<CCTransitionMoveInT>(duration, scene);
}

void CCTransitionMoveInT::placeScenes()
{
    // Starts one window height above.
    m_pInScene->setPosition(CCPoint(0, winSize().height));
}

CCTransitionMoveInB* CCTransitionMoveInB::create(float duration, CCScene* scene)
{
    return plain<CCTransitionMoveInB>(duration, scene);
}

void CCTransitionMoveInB::placeScenes()
{
    // Starts one window height below.
    m_pInScene->setPosition(CCPoint(0, -winSize().height));
}

// ---- slides: both scenes move by the same amount, overlapping by half a point ----

constexpr float kSlideOverlap = 0.5f;

CCTransitionSlideInL* CCTransitionSlideInL::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSlideInL>(duration, scene);
}

void CCTransitionSlideInL::onEnter()
{
    // Both scenes run their own MoveBy of the same amount, so they move together. For a width of
    // 480, the incoming scene starts at -479.5 and ends at 0, while the outgoing one ends at
    // 479.5.
    CCTransitionScene::onEnter();
    placeScenes();
    m_pInScene->runAction(easeAction(transitionAction()));
    // Only the outgoing scene's sequence carries finishAction; both moves last m_fDuration.
    m_pOutScene->runAction(CCSequence::create(easeAction(transitionAction()), finishAction(), nullptr));
}

void CCTransitionSlideInL::placeScenes()
{
    m_pInScene->setPosition(CCPoint(-(winSize().width - kSlideOverlap), 0));
}

CCActionInterval* CCTransitionSlideInL::transitionAction()
{
    // Called once for each scene, so each scene gets its own action.
    return CCMoveBy::create(m_fDuration, CCPoint(winSize().width - kSlideOverlap, 0));
}

CCActionInterval* CCTransitionSlideInL::easeAction(CCActionInterval* action)
{
    // The same ease-out rate as the move-ins.
    return CCEaseOut::create(action, 2.0f);
}

CCTransitionSlideInR* CCTransitionSlideInR::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSlideInR>(duration, scene);
}

void CCTransitionSlideInR::placeScenes()
{
    // Mirrors the left slide: starts just inside one width to the right and moves left.
    m_pInScene->setPosition(CCPoint(winSize().width - kSlideOverlap, 0));
}

CCActionInterval* CCTransitionSlideInR::transitionAction()
{
    // The move that brings the incoming scene from just short of one width to the right back to
    // the origin.
    return CCMoveBy::create(m_fDuration, CCPoint(-(winSize().width - kSlideOverlap), 0));
}

CCTransitionSlideInB* CCTransitionSlideInB::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSlideInB>(duration, scene);
}

void CCTransitionSlideInB::placeScenes()
{
    // Starts just short of one height below and moves up.
    m_pInScene->setPosition(CCPoint(0, -(winSize().height - kSlideOverlap)));
}

CCActionInterval* CCTransitionSlideInB::transitionAction()
{
    // The upward move, equal in length to the start offset, so the incoming scene ends at the
    // origin.
    return CCMoveBy::create(m_fDuration, CCPoint(0, winSize().height - kSlideOverlap));
}

CCTransitionSlideInT* CCTransitionSlideInT::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSlideInT>(duration, scene);
}

void CCTransitionSlideInT::placeScenes()
{
    // Starts just short of one height above and moves down.
    m_pInScene->setPosition(CCPoint(0, winSize().height - kSlideOverlap));
}

CCActionInterval* CCTransitionSlideInT::transitionAction()
{
    // The downward move that brings the incoming scene back to the origin.
    return CCMoveBy::create(m_fDuration, CCPoint(0, -(winSize().height - kSlideOverlap)));
}

// ---- shrink and grow ----

CCTransitionShrinkGrow* CCTransitionShrinkGrow::create(float duration, CCScene* scene)
{
    return plain<CCTransitionShrinkGrow>(duration, scene);
}

void CCTransitionShrinkGrow::onEnter()
{
    CCTransitionScene::onEnter();
    // The incoming scene grows from 0.001 to 1 while the outgoing one shrinks from 1 to 0.01.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1);
    // Anchored at a third and two thirds of the width, the scenes grow and shrink about different
    // points.
    m_pInScene->setAnchorPoint(CCPoint(2 / 3.0f, 0.5f));
    m_pOutScene->setAnchorPoint(CCPoint(1 / 3.0f, 0.5f));
    m_pInScene->runAction(easeAction(CCScaleTo::create(m_fDuration, 1.0f)));
    m_pOutScene->runAction(
        CCSequence::create(easeAction(CCScaleTo::create(m_fDuration, 0.01f)), finishAction(), nullptr));
}

CCActionInterval* CCTransitionShrinkGrow::easeAction(CCActionInterval* action)
{
    // Ease-out at rate 2, the same for the grow and the shrink.
    return CCEaseOut::create(action, 2.0f);
}

// ---- flips ----

void CCTransitionFlip::onEnter()
{
    CCTransitionScene::onEnter();
    const float d = m_fDuration;
    // Forward: the incoming scene turns from 270 to 360 and the outgoing one from 0 to 90.
    // Otherwise: from 90 to 0, and from 0 to -90.
    const bool forward = turnsForward();
    const float inAngleZ = forward ? 270 : 90;
    const float deltaZ = forward ? 90 : -90;
    // Hidden until the outgoing scene's half-turn is done, d/2 in.
    m_pInScene->setVisible(false);
    CCActionInterval* orbitIn = CCOrbitCamera::create(d / 2, 1, 0, inAngleZ, deltaZ, inAngleX(), 0);
    CCActionInterval* orbitOut = CCOrbitCamera::create(d / 2, 1, 0, 0, deltaZ, outAngleX(), 0);
    CCFiniteTimeAction* turnIn = orbitIn;
    CCFiniteTimeAction* turnOut = orbitOut;
    if (zooms()) {
        m_pInScene->setScale(0.5f);
        // Zooming, the incoming scene grows from 0.5 to 1 during its turn, with CCShow running at
        // its start to make it visible.
        turnIn = CCSpawn::create(orbitIn, CCScaleTo::create(d / 2, 1.0f), CCShow::create(), nullptr);
        turnOut = CCSpawn::create(orbitOut, CCScaleTo::create(d / 2, 0.5f), nullptr);
        // When showsAgain is false, the fourth argument is null and ends the list, so the sequence
        // is delay, turn, finish. When it is true, it is delay, turn, show, finish.
        m_pInScene->runAction(CCSequence::create(CCDelayTime::create(d / 2), turnIn,
                                                 showsAgain() ? CCShow::create() : finishAction(),
                                                 showsAgain() ? finishAction() : nullptr, nullptr));
    } else {
        // Without zoom: wait half the duration, show, turn, then hand over.
        m_pInScene->runAction(
            CCSequence::create(CCDelayTime::create(d / 2), CCShow::create(), turnIn, finishAction(), nullptr));
    }
    // The outgoing scene turns, hides, then waits out the second half.
    m_pOutScene->runAction(CCSequence::create(turnOut, CCHide::create(), CCDelayTime::create(d / 2), nullptr));
}

// The two-argument create defaults to RightOver, which has the value 1. A CCTransitionFlipY made
// this way compares 1 with UpOver (0) and so turns backward.
#define FLIP_FACTORIES(Kind)                                                                                           \
    Kind* Kind::create(float duration, CCScene* scene, tOrientation orientation)                                       \
    {                                                                                                                  \
        return oriented<Kind>(duration, scene, orientation);                                                           \
    }                                                                                                                  \
    Kind* Kind::create(float duration, CCScene* scene)                                                                 \
    {                                                                                                                  \
        return oriented<Kind>(duration, scene, kCCTransitionOrientationRightOver);                                     \
    }

FLIP_FACTORIES(CCTransitionFlipX)
FLIP_FACTORIES(CCTransitionFlipY)
FLIP_FACTORIES(CCTransitionFlipAngular)
FLIP_FACTORIES(CCTransitionZoomFlipX)
FLIP_FACTORIES(CCTransitionZoomFlipY)
FLIP_FACTORIES(CCTransitionZoomFlipAngular)

#undef FLIP_FACTORIES

// ---- fade through a colour ----

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene, const ccColor3B& color)
{
    // The colour is captured by reference, which holds because made calls the lambda before
    // returning.
    return made<CCTransitionFade>([&](CCTransitionFade* t) { return t->initTransition(duration, scene, color); });
}

CCTransitionFade* CCTransitionFade::create(float duration, CCScene* scene)
{
    // Black by default.
    return create(duration, scene, ccColor3B{0, 0, 0});
}

bool CCTransitionFade::initTransition(float duration, CCScene* scene, const ccColor3B& color)
{
    if (!CCTransitionScene::initTransition(duration, scene))
        return false;
    // Alpha starts at 0, so the layer is transparent until its fade-in.
    m_tColor = ccColor4B{color.r, color.g, color.b, 0};
    return true;
}

bool CCTransitionFade::initTransition(float duration, CCScene* scene)
{
    // The script and base path lands here and takes the same default black as the two-argument
    // create.
    return initTransition(duration, scene, ccColor3B{0, 0, 0});
}

void CCTransitionFade::onEnter()
{
    CCTransitionScene::onEnter();
    // The layer starts transparent, and the incoming scene stays hidden until the midpoint.
    CCLayerColor* layer = CCLayerColor::create(m_tColor);
    m_pInScene->setVisible(false);
    // Z order 2 puts the layer above the scenes drawn by draw; the tag lets onExit find it.
    addChild(layer, 2, kSceneFade);
    CCNode* fader = getChildByTag(kSceneFade);
    // Over the first half, the layer fades in until it covers the outgoing scene. At the midpoint
    // only the incoming scene is shown, the layer fades out over the second half, and then the
    // hand-over follows.
    fader->runAction(
        CCSequence::create(CCFadeIn::create(m_fDuration / 2),
                           CCCallFunc::create(this, callfunc_selector(CCTransitionScene::showIncomingOnly)),
                           CCFadeOut::create(m_fDuration / 2), finishAction(), nullptr));
}

// The layer goes with its cleanup: a fade taken away before it ends would leave the layer's
// actions holding the transition, and with it both scenes, for good.
void CCTransitionFade::onExit()
{
    CCTransitionScene::onExit();
    // Removed with cleanup true, so its running actions stop along with it.
    removeChildByTag(kSceneFade, true);
}

// ---- cross fade through two photographs ----

CCTransitionCrossFade* CCTransitionCrossFade::create(float duration, CCScene* scene)
{
    return plain<CCTransitionCrossFade>(duration, scene);
}

// The scenes are seen only through the photographs.
void CCTransitionCrossFade::draw() {}

namespace {

// A window-sized photograph of the scene, centred; null when no render texture can be made.
CCRenderTexture* photograph(CCScene* scene)
{
    // The size is cut to whole pixels for the texture, e.g. 480.7 becomes 480.
    const CCSize s = winSize();
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(s.width), static_cast<int>(s.height));
    if (!texture)
        return nullptr;
    texture->getSprite()->setAnchorPoint(CCPoint(0.5f, 0.5f));
    texture->setPosition(CCPoint(s.width / 2, s.height / 2));
    texture->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The scene is drawn once, into the texture, at onEnter; later changes to the scene do not
    // show until the hand-over.
    texture->begin();
    scene->visit();
    texture->end();
    return texture;
}

} // namespace

void CCTransitionCrossFade::onEnter()
{
    CCTransitionScene::onEnter();
    CCLayerColor* layer = CCLayerColor::create(ccColor4B{0, 0, 0, 0});
    CCRenderTexture* inTexture = photograph(m_pInScene);
    // The outgoing scene is photographed only if the incoming one was.
    CCRenderTexture* outTexture = inTexture ? photograph(m_pOutScene) : nullptr;
    if (!layer || !outTexture) {
        // Nothing could be photographed: hand over at once rather than hang.
        finishTransition();
        return;
    }
    // The incoming photograph blends additively. The outgoing one blends by its alpha and is added
    // later, so it draws over the incoming one; as its opacity falls from 255 to 0, the incoming
    // photograph shows through.
    inTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE});
    outTexture->getSprite()->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);
    // Only the outgoing photograph fades; its sequence shows the incoming scene alone, then hands
    // over after the full duration.
    outTexture->getSprite()->runAction(CCSequence::create(
        CCFadeTo::create(m_fDuration, 0),
        CCCallFunc::create(this, callfunc_selector(CCTransitionScene::showIncomingOnly)), finishAction(), nullptr));
    // Uses the same tag as the fade's layer, so onExit removes the layer and both photographs
    // together.
    addChild(layer, 2, kSceneFade);
}

// As the fade's layer, the photographs go with their cleanup.
void CCTransitionCrossFade::onExit()
{
    // Removed before the base onExit runs.
    removeChildByTag(kSceneFade, true);
    CCTransitionScene::onExit();
}

// ---- tiles ----

namespace {

// Twelve rows, and as many columns as keep the cells about square.
CCSize tileGridSize()
{
    const CCSize s = winSize();
    // For a 480 by 320 window: 12 × 480 / 320 = 18 columns by 12 rows. For 1136 by 640, 21.3 is
    // cut to 21 columns.
    return CCSize(static_cast<float>(static_cast<int>(12 * s.width / s.height)), 12);
}

} // namespace

CCTransitionTurnOffTiles* CCTransitionTurnOffTiles::create(float duration, CCScene* scene)
{
    return plain<CCTransitionTurnOffTiles>(duration, scene);
}

void CCTransitionTurnOffTiles::onEnter()
{
    CCTransitionScene::onEnter();
    // When the grid action cannot be made, the hand-over runs at once, so the transition never
    // hangs.
    CCActionInterval* turnOff = CCTurnOffTiles::create(m_fDuration, tileGridSize());
    if (!turnOff) {
        finishTransition();
        return;
    }
    // finishAction only schedules the switch, so CCStopGrid still runs after it in the same
    // sequence.
    m_pOutScene->runAction(CCSequence::create(easeAction(turnOff), finishAction(), CCStopGrid::create(), nullptr));
}

CCTransitionSplitCols* CCTransitionSplitCols::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSplitCols>(duration, scene);
}

void CCTransitionSplitCols::onEnter()
{
    CCTransitionScene::onEnter();
    // Hidden until the first half of the split ends.
    m_pInScene->setVisible(false);
    CCActionInterval* split = transitionAction();
    if (!split) {
        finishTransition();
        return;
    }
    // The first half splits the outgoing scene apart. The midpoint swaps which scene is shown, and
    // the reversed split brings the incoming scene together.
    CCActionInterval* seq =
        CCSequence::create(split, CCCallFunc::create(this, callfunc_selector(CCTransitionScene::showIncomingOnly)),
                           split->reverse(), nullptr);
    // Run on the transition itself, not on a scene, so the grid effect covers the whole
    // transition; the ease wraps all three steps as one.
    runAction(CCSequence::create(easeAction(seq), finishAction(), CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionSplitCols::transitionAction()
{
    // Three columns, each half lasting half the duration.
    return CCSplitCols::create(m_fDuration / 2, 3);
}

CCActionInterval* CCTransitionSplitCols::easeAction(CCActionInterval* action)
{
    // Ease-in-out at rate 3.
    return CCEaseInOut::create(action, 3.0f);
}

CCTransitionSplitRows* CCTransitionSplitRows::create(float duration, CCScene* scene)
{
    return plain<CCTransitionSplitRows>(duration, scene);
}

CCActionInterval* CCTransitionSplitRows::transitionAction()
{
    // The same three-part split, but by rows.
    return CCSplitRows::create(m_fDuration / 2, 3);
}

CCTransitionFadeTR* CCTransitionFadeTR::create(float duration, CCScene* scene)
{
    return plain<CCTransitionFadeTR>(duration, scene);
}

void CCTransitionFadeTR::onEnter()
{
    CCTransitionScene::onEnter();
    // Like the tile turn-off: when the fade cannot be made, the hand-over runs at once.
    CCActionInterval* fade = fadeTilesWithSize(tileGridSize());
    if (!fade) {
        finishTransition();
        return;
    }
    // The tiles fade on the outgoing scene, which orderScenes draws on top, revealing the incoming
    // scene beneath.
    m_pOutScene->runAction(CCSequence::create(easeAction(fade), finishAction(), CCStopGrid::create(), nullptr));
}

CCActionInterval* CCTransitionFadeTR::fadeTilesWithSize(const CCSize& size)
{
    // Each kind differs only in which tile fade it builds; all of them last the full duration.
    return CCFadeOutTRTiles::create(m_fDuration, size);
}

CCTransitionFadeBL* CCTransitionFadeBL::create(float duration, CCScene* scene)
{
    return plain<CCTransitionFadeBL>(duration, scene);
}

CCActionInterval* CCTransitionFadeBL::fadeTilesWithSize(const CCSize& size)
{
    // Fades the tiles from the bottom-left corner.
    return CCFadeOutBLTiles::create(m_fDuration, size);
}

CCTransitionFadeUp* CCTransitionFadeUp::create(float duration, CCScene* scene)
{
    return plain<CCTransitionFadeUp>(duration, scene);
}

CCActionInterval* CCTransitionFadeUp::fadeTilesWithSize(const CCSize& size)
{
    // Fades the tiles upward.
    return CCFadeOutUpTiles::create(m_fDuration, size);
}

CCTransitionFadeDown* CCTransitionFadeDown::create(float duration, CCScene* scene)
{
    return plain<CCTransitionFadeDown>(duration, scene);
}

CCActionInterval* CCTransitionFadeDown::fadeTilesWithSize(const CCSize& size)
{
    // Fades the tiles downward.
    return CCFadeOutDownTiles::create(m_fDuration, size);
}

} // namespace engine
