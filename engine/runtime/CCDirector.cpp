// The director: scene stack, frame loop, delta time, pause/resume, projection, coordinate
// conversion and teardown. Main thread only.
#include "engine/runtime/CCDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCTransition.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCPointExtension.h"
#include "engine/base/ccFPSImages.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCUserDefault.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCKeypadDispatcher.h"
#include "engine/runtime/CCScheduler.h"
#include "engine/runtime/CCTouchDispatcher.h"
#include "engine/runtime/ClipTransform.h"
#include "host/MatrixKit.h"

namespace engine {

unsigned int g_uNumberOfDraws = 0;

namespace {

CCDisplayLinkDirector* s_sharedDirector = nullptr;

constexpr double kPausedAnimationInterval = 1.0 / 4.0;
constexpr size_t kFPSTextSize = 10;

// Seconds from `from` to `to`, in single precision as the frame loop measures time.
float secondsBetween(const cc_timeval& from, const cc_timeval& to)
{
    return static_cast<float>(to.tv_sec - from.tv_sec) + static_cast<float>(to.tv_usec - from.tv_usec) / 1000000.0f;
}

// A transition scene takes over the exit and enter calls of the scenes it joins.
bool isTransitionScene(CCScene* scene)
{
    return dynamic_cast<CCTransitionScene*>(scene) != nullptr;
}

// Whether `scene` is a transition from `outgoing`, which then drives its exit. One entered
// again, after a scene pushed over it has been popped, is not from that scene.
bool isTransitionFrom(CCScene* scene, CCScene* outgoing)
{
    auto* transition = dynamic_cast<CCTransitionScene*>(scene);
    return transition && transition->getOutScene() == outgoing;
}

// The incoming scene of a transition, once the transition has entered it.
CCScene* incomingSceneEnteredBy(CCScene* scene)
{
    auto* transition = dynamic_cast<CCTransitionScene*>(scene);
    CCScene* incoming = transition ? transition->getInScene() : nullptr;
    return incoming && incoming->isRunning() ? incoming : nullptr;
}

// One transition at a time: a second one would take the first as its outgoing scene and
// leave it running on. It is refused and the scene stack stays as it is.
bool overlapsTransition(CCScene* scene, CCScene* running, CCScene* next)
{
    if (!isTransitionScene(scene) || !((running && isTransitionScene(running)) || (next && isTransitionScene(next)))) {
        return false;
    }
    CCLogError("Director: a transition is already running; the new one is refused");
    return true;
}

template <typename T> void replaceRetained(T*& field, T* value)
{
    if (value) {
        value->retain();
    }
    if (field) {
        field->release();
    }
    field = value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Singleton and set-up

CCDirector* CCDirector::sharedDirector()
{
    if (!s_sharedDirector) {
        s_sharedDirector = new CCDisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

CCDirector::CCDirector() = default;

uint32_t CCDirector::getClassTypeInfo()
{
    static const uint32_t id = ccClassTypeId("N6engine10CCDirectorE");
    return id;
}

bool CCDirector::init()
{
    readConfiguration();

    m_pobScenesStack = new CCArray();
    m_pobScenesStack->initWithReservedCapacity(15);
    m_pszFPS = new char[kFPSTextSize]();
    m_pLastUpdate = new cc_timeval();

    m_pScheduler = new CCScheduler();
    m_pActionManager = new CCActionManager();
    // Actions step before every other per-frame update.
    m_pScheduler->registerFrameUpdate(m_pActionManager, INT_MIN, false);
    m_pTouchDispatcher = new CCTouchDispatcher();
    m_pTouchDispatcher->init();
    m_pKeypadDispatcher = new CCKeypadDispatcher();
    m_pAccelerometer = new CCAccelerometerBridge();

    CCAutoreleasePoolStack::sharedPoolStack()->push();
    return true;
}

void CCDirector::readConfiguration()
{
    CCConfiguration* conf = CCConfiguration::sharedInstance();
    double fps = conf->getNumber("engine.fps", 60.0);
    if (fps <= 0.0) {
        CCLogError("Director: engine.fps must be positive, using 60");
        fps = 60.0;
    }
    m_dAnimationInterval = m_dOldAnimationInterval = 1.0 / fps;
    m_bDisplayStats = conf->getBool("engine.display_fps", false);

    // An unrecognised value keeps the default projection.
    const char* projection = conf->getCString("engine.gl.projection", "3d");
    if (std::strcmp(projection, "3d") == 0) {
        m_eProjection = kCCDirectorProjection3D;
    } else if (std::strcmp(projection, "2d") == 0) {
        m_eProjection = kCCDirectorProjection2D;
    } else if (std::strcmp(projection, "custom") == 0) {
        m_eProjection = kCCDirectorProjectionCustom;
    }

    // Other values leave the default alpha pixel format as it is.
    const char* pngFormat = conf->getCString("engine.texture.pixel_format_for_png", "rgba8888");
    if (std::strcmp(pngFormat, "rgba8888") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888);
    } else if (std::strcmp(pngFormat, "rgba4444") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    } else if (std::strcmp(pngFormat, "rgba5551") == 0) {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGB5A1);
    }
    CCTexture2D::setPVRHasPremultipliedAlpha(conf->getBool("engine.texture.pvrv2_has_alpha_premultiplied", false));
}

CCDirector::~CCDirector()
{
    releaseStatsLabels();
    if (m_pRunningScene) {
        m_pRunningScene->release();
    }
    if (m_pNotificationNode) {
        m_pNotificationNode->release();
    }
    if (m_pobScenesStack) {
        m_pobScenesStack->release();
    }
    if (m_pScheduler) {
        m_pScheduler->release();
    }
    if (m_pActionManager) {
        m_pActionManager->release();
    }
    if (m_pTouchDispatcher) {
        m_pTouchDispatcher->release();
    }
    if (m_pKeypadDispatcher) {
        m_pKeypadDispatcher->release();
    }
    delete m_pAccelerometer;

    // The pop also destroys what the releases above queued (see CCAutoreleasePool::clear),
    // while this director is still the shared one and before the pools go.
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    CCAutoreleasePoolStack::purgePoolStack();

    delete m_pLastUpdate;
    delete[] m_pszFPS;
    if (s_sharedDirector == this) {
        s_sharedDirector = nullptr;
    }
}

void CCDirector::attachGLView(CCEGLView* view)
{
    if (view == m_pobOpenGLView) {
        return;
    }
    if (!view) {
        CCLogError("Director: cannot attach a null GL view");
        return;
    }
    CCConfiguration::sharedInstance()->gatherGPUInfo();
    // The view is the platform layer's process-wide object: the director never deletes it.
    m_pobOpenGLView = view;
    m_obWinSizeInPoints = view->getDesignResolutionSize();
    buildStatsLabels();
    applyGLDefaults();
    view->setTouchDelegate(m_pTouchDispatcher);
    m_pTouchDispatcher->setDispatchEvents(true);
}

// ---------------------------------------------------------------------------------------
// Component accessors

void CCDirector::setScheduler(CCScheduler* scheduler)
{
    if (scheduler != m_pScheduler) {
        replaceRetained(m_pScheduler, scheduler);
    }
}

void CCDirector::setActionManager(CCActionManager* actionManager)
{
    if (actionManager != m_pActionManager) {
        replaceRetained(m_pActionManager, actionManager);
    }
}

void CCDirector::setTouchDispatcher(CCTouchDispatcher* touchDispatcher)
{
    if (touchDispatcher != m_pTouchDispatcher) {
        replaceRetained(m_pTouchDispatcher, touchDispatcher);
    }
}

void CCDirector::setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher)
{
    replaceRetained(m_pKeypadDispatcher, keypadDispatcher);
}

void CCDirector::setAccelerometer(CCAccelerometerBridge* accelerometer)
{
    if (accelerometer != m_pAccelerometer) {
        delete m_pAccelerometer;
        m_pAccelerometer = accelerometer;
    }
}

void CCDirector::setNotificationNode(CCNode* node)
{
    replaceRetained(m_pNotificationNode, node);
}

// ---------------------------------------------------------------------------------------
// Scene stack

void CCDirector::runWithScene(CCScene* scene)
{
    if (!scene) {
        CCLogError("Director: runWithScene needs a scene");
        return;
    }
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
    startAnimation();
}

void CCDirector::pushScene(CCScene* scene)
{
    if (!scene) {
        CCLogError("Director: pushScene needs a scene");
        return;
    }
    if (overlapsTransition(scene, m_pRunningScene, m_pNextScene)) {
        return;
    }
    m_bSendCleanupToScene = false;
    m_pobScenesStack->addObject(scene);
    m_pNextScene = scene;
}

void CCDirector::replaceScene(CCScene* scene)
{
    if (!scene) {
        CCLogError("Director: replaceScene needs a scene");
        return;
    }
    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        CCLogError("Director: replaceScene needs a running scene; use runWithScene first");
        return;
    }
    if (overlapsTransition(scene, m_pRunningScene, m_pNextScene)) {
        return;
    }
    m_bSendCleanupToScene = true;
    const RetainedRef<CCScene> replaced(static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(count - 1)));
    m_pobScenesStack->replaceObjectAtIndex(count - 1, scene);
    m_pNextScene = scene;
    endStayOfRemovedScene(replaced);
}

void CCDirector::popScene()
{
    if (m_pobScenesStack->count() == 0) {
        return;
    }
    const RetainedRef<CCScene> popped(static_cast<CCScene*>(m_pobScenesStack->lastObject()));
    m_pobScenesStack->removeLastObject();
    unsigned int count = m_pobScenesStack->count();
    if (count == 0) {
        // The scene the stack held may have been the next one (replaced in this frame): none
        // comes now, the director ends.
        m_pNextScene = nullptr;
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->objectAtIndex(count - 1));
    }
    endStayOfRemovedScene(popped);
}

void CCDirector::popToRootScene()
{
    if (m_pobScenesStack->count() <= 1) {
        return;
    }
    // The popped scenes leave the stack before their handlers run, held here until they have
    // heard them: a scene a handler pushes or replaces goes onto the stack as the pop leaves
    // it, and is the next scene instead of the root.
    std::vector<RetainedRef<CCScene>> popped;
    while (m_pobScenesStack->count() > 1) {
        popped.emplace_back(static_cast<CCScene*>(m_pobScenesStack->lastObject()));
        m_pobScenesStack->removeLastObject();
    }
    m_pNextScene = static_cast<CCScene*>(m_pobScenesStack->lastObject());
    m_bSendCleanupToScene = false;
    for (const RetainedRef<CCScene>& scene : popped) {
        endStay(scene);
    }
}

void CCDirector::end()
{
    m_bPurgeDirectorInNextLoop = true;
}

void CCDirector::switchToNextScene()
{
    // The leaving scene's handlers may change the stack, which may hold the only reference to a
    // scene of this switch, ask for another scene or pop the last one. The outgoing scene gets
    // the cleanup this switch was asked with, not one a handler's request sets.
    const RetainedRef<CCScene> outgoing(m_pRunningScene);
    const bool sendCleanup = m_bSendCleanupToScene;
    if (outgoing && !isTransitionFrom(m_pNextScene, outgoing)) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        // A scene that has left the stack ends its stay here, whatever the last request asked.
        if (sendCleanup || !isSceneOnStack(outgoing)) {
            cleanupRunningScene();
        }
    }
    if (!m_pNextScene) {
        // A handler popped the last scene: the director ends, and its teardown ends the stay of
        // the outgoing scene, which has had its exit.
        return;
    }
    const RetainedRef<CCScene> next(m_pNextScene);
    m_pNextScene = nullptr;
    // A transition going out normally hands over to its incoming scene, which it has already
    // entered; a scene pushed over it before then is entered here, and the incoming scene
    // leaves the stage until the transition comes back. (A transition that leaves the stack
    // takes its incoming scene with it in its cleanup.)
    CCScene* const entered = incomingSceneEnteredBy(outgoing);
    if (entered && entered != next) {
        entered->onExitTransitionDidStart();
        entered->onExit();
    }
    makeRunning(next);
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// One cleanup per stay of the running scene, whichever way the stay ends (popToRootScene, a
// switch, the director's end) and however many of them a frame's handlers set off.
void CCDirector::cleanupRunningScene()
{
    if (m_pRunningScene && !m_bRunningSceneCleaned) {
        m_bRunningSceneCleaned = true;
        m_pRunningScene->cleanup();
    }
}

// A scene taken off the stack by a request ends its stay there, unless it is the running scene,
// whose stay the next switch or the director's end ends.
void CCDirector::endStayOfRemovedScene(CCScene* scene)
{
    if (scene != m_pRunningScene) {
        endStay(scene);
    }
}

// Ends the stay of a scene that has left the stack: its exit if it is running, then its cleanup
// (the running scene's once), also for a scene that never entered. A scene that is on the stack
// again (a handler pushed it back, or it was there twice) stays.
void CCDirector::endStay(CCScene* scene)
{
    if (isSceneOnStack(scene)) {
        return;
    }
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    if (scene == m_pRunningScene) {
        cleanupRunningScene();
    } else {
        scene->cleanup();
    }
}

bool CCDirector::isSceneOnStack(CCScene* scene) const
{
    return m_pobScenesStack->containsObject(scene);
}

void CCDirector::makeRunning(CCScene* scene)
{
    replaceRetained(m_pRunningScene, scene);
    m_bRunningSceneCleaned = false;
}

// The director's end takes every scene off the stack from the top, each ending its stay, and the
// running scene first when the stack no longer holds it. Scenes that handlers push meanwhile
// are let go unentered.
void CCDirector::emptySceneStack()
{
    const RetainedRef<CCScene> running(m_pRunningScene);
    if (running) {
        endStay(running);
    }
    for (unsigned int left = m_pobScenesStack->count(); left > 0 && m_pobScenesStack->count() > 0; --left) {
        const RetainedRef<CCScene> top(static_cast<CCScene*>(m_pobScenesStack->lastObject()));
        m_pobScenesStack->removeLastObject();
        endStay(top);
    }
    m_pobScenesStack->removeAllObjects();
}

// ---------------------------------------------------------------------------------------
// Frame loop

void CCDirector::pause()
{
    if (m_bPaused) {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    m_bPaused = true;
}

void CCDirector::resume()
{
    if (!m_bPaused) {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    ccGetTimeOfDay(m_pLastUpdate, nullptr);
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

void CCDirector::computeDeltaTime()
{
    cc_timeval now;
    ccGetTimeOfDay(&now, nullptr);
    m_fDeltaTime = secondsBetween(*m_pLastUpdate, now);
    if (m_fDeltaTime < 0.0f) {
        m_fDeltaTime = 0.0f;
    }
    *m_pLastUpdate = now;
}

namespace {

// Logs `message` the first time `leftOpen` holds.
void reportOnce(bool leftOpen, bool& reported, const char* message)
{
    if (leftOpen && !reported) {
        reported = true;
        CCLogError("%s", message);
    }
}

// A render-texture capture left open (a script that failed between begin and end) would
// take every later frame into its texture: the frame starts from the window's own state.
void closeLeftOpenCaptures()
{
    static bool reported = false;
    reportOnce(CCRenderTexture::closeOpenCaptures(), reported,
               "Director: a render texture capture was left open; the window's framebuffer, viewport and "
               "matrices are put back at the start of each frame");
}

// Matrices a script pushed and never popped would pile up frame after frame, and a matrix it
// changed on top of them would move the whole scene: each frame draws from the stacks' bottoms.
void popLeftOpenMatrices()
{
    static bool reportedCap = false;
    reportOnce(kmGLPushesRefused(), reportedCap,
               "Director: a matrix stack reached its depth cap; the pushes past it were ignored, and so were the "
               "pops that matched them");
    static bool reported = false;
    reportOnce(kmGLPopToBottom(), reported,
               "Director: matrices were pushed and never popped, or another matrix mode was left current; the "
               "matrix stacks are put back at the start of each frame");
}

} // namespace

void CCDirector::renderFrame()
{
    computeDeltaTime();
    if (!m_bPaused) {
        m_pScheduler->update(m_fDeltaTime);
    }
    closeLeftOpenCaptures();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_pNextScene) {
        switchToNextScene();
    }
    popLeftOpenMatrices();
    kmGLPushMatrix();
    if (m_pRunningScene) {
        m_pRunningScene->visit();
    }
    if (m_pNotificationNode) {
        m_pNotificationNode->visit();
    }
    if (m_bDisplayStats) {
        drawStats();
    }
    kmGLPopMatrix();
    ++m_uTotalFrames;
    if (m_pobOpenGLView) {
        m_pobOpenGLView->swapBuffers();
    }
    if (m_bDisplayStats) {
        cc_timeval now;
        ccGetTimeOfDay(&now, nullptr);
        m_fSecondsPerFrame = secondsBetween(*m_pLastUpdate, now);
    }
}

void CCDirector::drawStats()
{
    ++m_uFrames;
    m_fAccumDt += m_fDeltaTime;
    if (m_bDisplayStats && m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        if (m_fAccumDt > 0.5f) {
            snprintf(m_pszFPS, kFPSTextSize, "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);
            m_fFrameRate = static_cast<float>(m_uFrames) / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0.0f;
            snprintf(m_pszFPS, kFPSTextSize, "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);
            // Nine digits fill the buffer; more draw calls than that show as the most it can hold.
            snprintf(m_pszFPS, kFPSTextSize, "%4lu",
                     static_cast<unsigned long>(std::min(g_uNumberOfDraws, 999999999u)));
            m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
    g_uNumberOfDraws = 0;
}

void CCDirector::releaseStatsLabels()
{
    for (CCLabelAtlas** label : {&m_pFPSLabel, &m_pSPFLabel, &m_pDrawsLabel}) {
        if (*label) {
            (*label)->release();
            *label = nullptr;
        }
    }
}

namespace {

// A statistics label over the digit texture ('.' first), scaled and placed.
CCLabelAtlas* makeStatsLabel(const char* text, CCTexture2D* texture, float factor, const CCPoint& position)
{
    auto* label = new CCLabelAtlas();
    label->setItemSizesInPixels(true);
    if (!label->initWithCharMapTexture(text, texture, 12, 32, '.')) {
        label->release();
        return nullptr;
    }
    label->setScale(factor);
    label->setPosition(position);
    return label;
}

} // namespace

void CCDirector::buildStatsLabels()
{
    if (m_pFPSLabel && m_pSPFLabel) {
        releaseStatsLabels();
        CCTextureCache::sharedTextureCache()->removeTextureForKey("cc_fps_images");
        CCFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    if (!m_pobOpenGLView) {
        return; // the labels are sized from the view's design resolution
    }
    const CCTexture2DPixelFormat previousFormat = CCTexture2D::defaultAlphaPixelFormat();
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);

    auto* image = new CCImage();
    const bool decoded =
        image->initWithImageData(const_cast<unsigned char*>(cc_fps_images_png), static_cast<int>(ccFpsImagesLength()));
    CCTexture2D* texture = decoded ? CCTextureCache::sharedTextureCache()->addUIImage(image, "cc_fps_images") : nullptr;
    image->release();
    if (texture) {
        const float factor = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
        const CCPoint origin = getVisibleOrigin();
        m_pFPSLabel = makeStatsLabel("00.0", texture, factor, origin);
        m_pSPFLabel = makeStatsLabel("0.000", texture, factor, ccpAdd(origin, CCPoint(0, 17 * factor)));
        m_pDrawsLabel = makeStatsLabel("000", texture, factor, ccpAdd(origin, CCPoint(0, 34 * factor)));
    } else {
        CCLogError("Director: the statistics digit image cannot be decoded");
    }
    CCTexture2D::setDefaultAlphaPixelFormat(previousFormat);
}

void CCDirector::tearDown()
{
    m_pScheduler->unscheduleAllCallbacks();
    m_pTouchDispatcher->unregisterAllDelegates();

    m_pNextScene = nullptr;
    emptySceneStack();
    if (m_pRunningScene) {
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
    }

    stopAnimation();
    releaseStatsLabels();

    CCLabelBMFont::purgeCachedData();
    ccDrawReleaseShader();
    CCAnimationCache::purgeSharedAnimationCache();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCFileUtils::purgeFileUtils();
    CCConfiguration::purgeConfiguration();
    CCUserDefault::purgeSharedUserDefault();
    CCNotificationCenter::purgeNotificationCenter();
    ccResetGLStateCache();

    if (m_pobOpenGLView) {
        m_pobOpenGLView->end();
        m_pobOpenGLView = nullptr;
    }
    // Destroys the director; the next sharedDirector builds a new one.
    release();
}

void CCDisplayLinkDirector::setAnimationInterval(double seconds)
{
    // NaN or a negative interval has no reading, and an endless one would never draw again.
    if (!(seconds >= 0.0 && std::isfinite(seconds))) {
        CCLogError("Director: animation interval %g refused; it stays %g", seconds, m_dAnimationInterval);
        return;
    }
    m_dAnimationInterval = seconds;
    if (!m_bInvalid) {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void CCDisplayLinkDirector::startAnimation()
{
    ccGetTimeOfDay(m_pLastUpdate, nullptr);
    m_bInvalid = false;
    CCApplication::sharedApplication()->setAnimationInterval(m_dAnimationInterval);
}

void CCDisplayLinkDirector::mainLoop()
{
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        tearDown(); // this director is gone afterwards
        ccDestroyObjectsScriptsReleased();
        return;
    }
    if (m_bInvalid) {
        return;
    }
    renderFrame();
    // The step is over: no engine method is working on what the frame's scripts let go of.
    // Before the pool is cleared, so that what those deletions hand to the pool (the layer a
    // touch handler held) goes in this frame as well.
    ccDestroyObjectsScriptsReleased();
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    CCLogEndFrame();
}

// ---------------------------------------------------------------------------------------
// Window, projection and coordinates

CCSize CCDirector::getWinSizeInPixels() const
{
    return CCSize(m_obWinSizeInPoints.width * m_fContentScaleFactor,
                  m_obWinSizeInPoints.height * m_fContentScaleFactor);
}

CCSize CCDirector::getVisibleSize() const
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleSize() : CCSizeZero;
}

CCPoint CCDirector::getVisibleOrigin() const
{
    return m_pobOpenGLView ? m_pobOpenGLView->getVisibleOrigin() : CCPointZero;
}

void CCDirector::setContentScaleFactor(float scaleFactor)
{
    // Every size in pixels is a size in points times this factor.
    if (!(scaleFactor > 0) || !std::isfinite(scaleFactor)) {
        CCLogError("Director: a content scale factor of %g is refused", scaleFactor);
        return;
    }
    if (scaleFactor != m_fContentScaleFactor) {
        m_fContentScaleFactor = scaleFactor;
        buildStatsLabels();
    }
}

// The distance at which the 3-D projection's 60-degree field of view spans the window's
// height exactly: height / (2 tan 30 degrees). The plane z = 0 then maps 1:1 to pixels, so
// sprites are neither magnified nor pushed past the window's edges.
float CCDirector::getZEye() const
{
    return static_cast<float>(m_obWinSizeInPoints.height / (2.0 * std::tan(M_PI / 6.0)));
}

void CCDirector::applyGLDefaults()
{
    ccCachedBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setDepthTest(false);
    setProjection(m_eProjection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CCDirector::setDepthTest(bool on)
{
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void CCDirector::applyFullViewport()
{
    if (m_pobOpenGLView) {
        m_pobOpenGLView->setViewPortInPoints(0, 0, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void CCDirector::setProjection(ccDirectorProjection projection)
{
    const float w = m_obWinSizeInPoints.width;
    const float h = m_obWinSizeInPoints.height;
    applyFullViewport();

    switch (projection) {
    case kCCDirectorProjection2D: {
        kmGLMatrixMode(host::KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 ortho;
        host::kmMat4OrthographicProjection(&ortho, 0, w, 0, h, -1024, 1024);
        kmGLMultMatrix(&ortho);
        kmGLMatrixMode(host::KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        break;
    }
    case kCCDirectorProjection3D: {
        const float zeye = getZEye();
        kmGLMatrixMode(host::KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4 perspective;
        host::kmMat4PerspectiveProjection(&perspective, 60, w / h, 0.1f, zeye * 2);
        kmGLMultMatrix(&perspective);
        kmGLMatrixMode(host::KM_GL_MODELVIEW);
        kmGLLoadIdentity();
        kmVec3 eye, center, up;
        kmVec3Fill(&eye, w / 2, h / 2, zeye);
        kmVec3Fill(&center, w / 2, h / 2, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4 lookAt;
        host::kmMat4LookAt(&lookAt, &eye, &center, &up);
        kmGLMultMatrix(&lookAt);
        break;
    }
    default:
        // Custom projections are installed by whoever asks for them; none in this system.
        break;
    }
    m_eProjection = projection;
}

CCPoint CCDirector::convertToGL(const CCPoint& uiPoint)
{
    if (!m_pobOpenGLView) {
        CCLogError("Director: convertToGL needs a GL view");
        return uiPoint;
    }
    const ClipTransform transform = ClipTransform::current();
    ClipTransform inverse;
    if (!transform.invert(&inverse)) {
        CCLogError("Director: convertToGL under a singular projection");
        return uiPoint;
    }
    // The depth of the GL plane z = 0 in clip space.
    const double zClip = transform.m[14] / transform.m[15];
    const CCSize size = m_pobOpenGLView->getDesignResolutionSize();
    double gl[3];
    inverse.apply(2.0 * uiPoint.x / size.width - 1.0, 1.0 - 2.0 * uiPoint.y / size.height, zClip, gl);
    return CCPoint(static_cast<float>(gl[0]), static_cast<float>(gl[1]));
}

CCPoint CCDirector::convertToUI(const CCPoint& glPoint)
{
    if (!m_pobOpenGLView) {
        CCLogError("Director: convertToUI needs a GL view");
        return glPoint;
    }
    double clip[3];
    ClipTransform::current().apply(glPoint.x, glPoint.y, 0.0, clip);
    const CCSize size = m_pobOpenGLView->getDesignResolutionSize();
    return CCPoint(static_cast<float>(size.width * (clip[0] * 0.5 + 0.5)),
                   static_cast<float>(size.height * (0.5 - clip[1] * 0.5)));
}

void CCDirector::purgeCachedData()
{
    CCLabelBMFont::purgeCachedData();
    if (m_pobOpenGLView) {
        CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    }
    CCFileUtils::sharedFileUtils()->purgeCachedEntries();
}

} // namespace engine
