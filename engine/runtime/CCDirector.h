// CCDirector: the process-wide owner of the frame loop and the scene stack. It owns the
// scheduler, action manager, touch and keypad dispatchers and accelerometer bridge; holds
// the GL view, window size, content scale factor and projection; switches scenes, computes
// each frame's delta time, ticks the scheduler, draws, and tears the engine down on request.
// CCDisplayLinkDirector is the concrete director, driven once per frame by CCDirectorCaller.
#pragma once

#include <cstdint>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/base/TypeInfo.h"
#include "engine/platform/ios/CCCommon.h"

namespace engine {

class CCActionManager;
class CCAccelerometerBridge;
class CCArray;
class CCEGLView;
class CCKeypadDispatcher;
class CCLabelAtlas;
class CCNode;
class CCScene;
class CCScheduler;
class CCTouchDispatcher;

// Int-sized, so that any number a script passes is a value of the type (an unknown one
// sets no projection) rather than undefined.
enum ccDirectorProjection : int {
    kCCDirectorProjection2D = 0,
    kCCDirectorProjection3D = 1,
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
};

// GL draw calls of the current statistics period; every draw call adds to it.
extern unsigned int g_uNumberOfDraws;
#define CC_INCREMENT_GL_DRAWS(n) (::engine::g_uNumberOfDraws += (n))

class CCDirector : public CCObject, public TypeInfo
{
  public:
    // The director; the first call constructs a CCDisplayLinkDirector and runs init.
    static CCDirector* sharedDirector();

    CCDirector();
    ~CCDirector() override;

    virtual bool init();
    uint32_t getClassTypeInfo() override;

    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    // One frame; called by the display link.
    virtual void mainLoop() = 0;

    virtual CCScheduler* getScheduler() { return m_pScheduler; }
    virtual void setScheduler(CCScheduler* scheduler);
    virtual CCActionManager* getActionManager() { return m_pActionManager; }
    virtual void setActionManager(CCActionManager* actionManager);
    virtual CCTouchDispatcher* getTouchDispatcher() { return m_pTouchDispatcher; }
    virtual void setTouchDispatcher(CCTouchDispatcher* touchDispatcher);
    virtual CCKeypadDispatcher* getKeypadDispatcher() { return m_pKeypadDispatcher; }
    virtual void setKeypadDispatcher(CCKeypadDispatcher* keypadDispatcher);
    virtual CCAccelerometerBridge* getAccelerometer() { return m_pAccelerometer; }
    virtual void setAccelerometer(CCAccelerometerBridge* accelerometer);
    virtual float getDeltaTime() { return m_fDeltaTime; }

    // Scenes. These only record the request; the switch happens at the next rendered frame.
    void runWithScene(CCScene* scene);
    void pushScene(CCScene* scene);
    // Needs a scene on the stack (runWithScene first).
    void replaceScene(CCScene* scene);
    // Popping the last scene ends the director.
    void popScene();
    void popToRootScene();
    // Tears everything down at the next mainLoop.
    void end();
    CCScene* getRunningScene() { return m_pRunningScene; }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    // Whether the scene stack holds the scene (a transition asks it of the scene it replaces).
    bool isSceneOnStack(CCScene* scene) const;
    CCNode* getNotificationNode() { return m_pNotificationNode; }
    void setNotificationNode(CCNode* node);

    // Pausing keeps drawing at 0.25 s per frame without ticking the scheduler.
    void pause();
    void resume();
    double getAnimationInterval() const { return m_dAnimationInterval; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    void setDisplayStats(bool displayStats) { m_bDisplayStats = displayStats; }

    // The GL view: not owned (the view is a process-wide object of the platform layer).
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    void attachGLView(CCEGLView* view);

    CCSize getWinSize() const { return m_obWinSizeInPoints; }
    CCSize getWinSizeInPixels() const;
    CCSize getVisibleSize() const;
    CCPoint getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scaleFactor);
    float getZEye() const;

    void setProjection(ccDirectorProjection projection);
    ccDirectorProjection getProjection() const { return m_eProjection; }
    void setDepthTest(bool on);
    void applyFullViewport();
    // UIKit view points (origin top left) to GL points (origin bottom left) and back.
    // Both need an attached GL view.
    CCPoint convertToGL(const CCPoint& uiPoint);
    CCPoint convertToUI(const CCPoint& glPoint);

    // Frees cached data that can be rebuilt (memory warnings).
    void purgeCachedData();

  protected:
    // The GL view's design resolution sets the window size and GL defaults; the surface view
    // renders a frame when it is laid out again.
    friend class CCEGLViewProtocol;
    friend class EAGLView;

    void readConfiguration();
    void renderFrame();
    void computeDeltaTime();
    void switchToNextScene();
    void drawStats();
    void buildStatsLabels();
    void applyGLDefaults();
    void tearDown();
    void cleanupRunningScene();
    void endStayOfRemovedScene(CCScene* scene);
    void endStay(CCScene* scene);
    void makeRunning(CCScene* scene);
    void emptySceneStack();
    void releaseStatsLabels();

    CCScheduler* m_pScheduler = nullptr;
    CCActionManager* m_pActionManager = nullptr;
    CCTouchDispatcher* m_pTouchDispatcher = nullptr;
    CCKeypadDispatcher* m_pKeypadDispatcher = nullptr;
    CCAccelerometerBridge* m_pAccelerometer = nullptr;
    float m_fDeltaTime = 0.0f;
    bool m_bPurgeDirectorInNextLoop = false;
    CCEGLView* m_pobOpenGLView = nullptr;
    double m_dAnimationInterval = 0.0;
    double m_dOldAnimationInterval = 0.0;
    bool m_bDisplayStats = false;
    float m_fAccumDt = 0.0f;
    float m_fFrameRate = 0.0f;
    CCLabelAtlas* m_pFPSLabel = nullptr;
    CCLabelAtlas* m_pSPFLabel = nullptr;
    CCLabelAtlas* m_pDrawsLabel = nullptr;
    bool m_bPaused = false;
    unsigned int m_uTotalFrames = 0;
    unsigned int m_uFrames = 0;
    float m_fSecondsPerFrame = 0.0f;
    CCScene* m_pRunningScene = nullptr;
    // The running scene has had its cleanup for this stay (popToRootScene gives it before
    // the switch); whatever else ends the stay does not clean it again.
    bool m_bRunningSceneCleaned = false;
    CCScene* m_pNextScene = nullptr;
    bool m_bSendCleanupToScene = false;
    CCArray* m_pobScenesStack = nullptr;
    cc_timeval* m_pLastUpdate = nullptr;
    ccDirectorProjection m_eProjection = kCCDirectorProjectionDefault;
    CCSize m_obWinSizeInPoints;
    float m_fContentScaleFactor = 1.0f;
    // Scratch text of the statistics, 10 bytes; formatting never writes beyond it.
    char* m_pszFPS = nullptr;
    CCNode* m_pNotificationNode = nullptr;
};

// The director driven by the display link. While invalid (animation stopped) the display
// link keeps firing but mainLoop draws nothing.
class CCDisplayLinkDirector : public CCDirector
{
  public:
    CCDisplayLinkDirector() = default;

    void setAnimationInterval(double seconds) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

    bool isInvalid() const { return m_bInvalid; }

  private:
    bool m_bInvalid = false;
};

} // namespace engine
