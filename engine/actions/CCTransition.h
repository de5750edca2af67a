// Scene transitions: temporary scenes that stand between the running scene and a new one,
// draw both and animate them, then hand over to the new scene through the director. Touches
// are not dispatched while one runs.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCScene.h"

namespace engine {

// Int-sized: scripts pass it as a number, any number being a value of the type.
typedef enum : int {
    // LeftOver and UpOver share 0, and RightOver and DownOver share 1, so each kind reads one of
    // two values in its own way.
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
} tOrientation;

// The tag of the colour layer of the fade kinds.
constexpr int kSceneFade = static_cast<int>(0xFADEFADE);

// A hook for wrapping a transition's motion: the kinds here return an ease-out, an ease-in-out, or
// the action unchanged.
class CCTransitionEaseScene
{
  public:
    virtual ~CCTransitionEaseScene() = default;
    virtual CCActionInterval* easeAction(CCActionInterval* action) = 0;
};

// Holds and retains both scenes, disables touches from onEnter until onExit, and ends through
// finishAction, then finishTransition, then, one tick later, the director's replaceScene.
class CCTransitionScene : public CCScene
{
  public:
    ~CCTransitionScene() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null when the scene is null or the transition cannot be set up (no director), or when
    // a chain of transitions through each other's scenes would pass kCCMaxTreeDepth.
    static CCTransitionScene* create(float duration, CCScene* scene);
    virtual bool initTransition(float duration, CCScene* scene);
    // Called from initTransition; the slide and tile kinds override it to draw the outgoing scene
    // on top.
    virtual void orderScenes() { m_bIsInSceneOnTop = true; }

    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Puts both scenes back to rest and hands over to the incoming scene at the next tick.
    void finishTransition();
    // Shows only the incoming scene (half-way point of the fades and splits).
    void showIncomingOnly();

    CCScene* getInScene() const { return m_pInScene; }
    CCScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }
    bool isInSceneOnTop() const { return m_bIsInSceneOnTop; }

  protected:
    // The running action's last step: calls finishTransition.
    CCFiniteTimeAction* finishAction();
    // Scheduled by finishTransition at interval zero, and unscheduled on its first run.
    void switchToIncomingScene(float dt);

    // Both retained in initTransition and released in the destructor; after a successful init
    // neither is null.
    CCScene* m_pInScene = nullptr;
    CCScene* m_pOutScene = nullptr;
    // The duration after ccSaneTransitionDuration, not the raw argument.
    float m_fDuration = 0;
    // Read by draw: when true, the incoming scene is drawn last, above the outgoing one.
    bool m_bIsInSceneOnTop = true;
    // The outgoing scene's stay ends with this transition's cleanup (see onEnter).
    bool m_bIsSendCleanupToScene = false;
    // The transition has handed its incoming scene to the scene stack, or ended its stay.
    bool m_bInSceneHandedOver = false;
};

class CCTransitionSceneOriented : public CCTransitionScene
{
  public:
    static CCTransitionSceneOriented* create(float duration, CCScene* scene, tOrientation orientation);
    // The using declaration keeps the two-argument base overload callable alongside this one.
    bool initTransition(float duration, CCScene* scene, tOrientation orientation);
    using CCTransitionScene::initTransition;
    tOrientation getOrientation() const { return m_eOrientation; }

  protected:
    // Kept when the transition is set up without an orientation.
    tOrientation m_eOrientation = kCCTransitionOrientationLeftOver;
};

class CCTransitionRotoZoom : public CCTransitionScene
{
  public:
    static CCTransitionRotoZoom* create(float duration, CCScene* scene);
    void onEnter() override;
};

class CCTransitionJumpZoom : public CCTransitionScene
{
  public:
    static CCTransitionJumpZoom* create(float duration, CCScene* scene);
    void onEnter() override;
};

// Move-ins share one onEnter; the R, T and B kinds override only placeScenes, so they share this
// move to the origin and its ease.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionMoveInL* create(float duration, CCScene* scene);
    void onEnter() override;
    virtual void placeScenes();
    virtual CCActionInterval* transitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionMoveInR : public CCTransitionMoveInL
{
  public:
    static CCTransitionMoveInR* create(float duration, CCScene* scene);
    void placeScenes() override;
};

class CCTransitionMoveInT : public CCTransitionMoveInL
{
  public:
    static CCTransitionMoveInT* create(float duration, CCScene* scene);
    void placeScenes() override;
};

class CCTransitionMoveInB : public CCTransitionMoveInL
{
  public:
    static CCTransitionMoveInB* create(float duration, CCScene* scene);
    void placeScenes() override;
};

// Slides draw the incoming scene beneath for left and top, and on top for right and bottom.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionSlideInL* create(float duration, CCScene* scene);
    void orderScenes() override { m_bIsInSceneOnTop = false; }
    void onEnter() override;
    virtual void placeScenes();
    virtual CCActionInterval* transitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

class CCTransitionSlideInR : public CCTransitionSlideInL
{
  public:
    static CCTransitionSlideInR* create(float duration, CCScene* scene);
    void orderScenes() override { m_bIsInSceneOnTop = true; }
    void placeScenes() override;
    CCActionInterval* transitionAction() override;
};

class CCTransitionSlideInB : public CCTransitionSlideInL
{
  public:
    static CCTransitionSlideInB* create(float duration, CCScene* scene);
    void orderScenes() override { m_bIsInSceneOnTop = true; }
    void placeScenes() override;
    CCActionInterval* transitionAction() override;
};

class CCTransitionSlideInT : public CCTransitionSlideInL
{
  public:
    static CCTransitionSlideInT* create(float duration, CCScene* scene);
    void orderScenes() override { m_bIsInSceneOnTop = false; }
    void placeScenes() override;
    CCActionInterval* transitionAction() override;
};

class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionShrinkGrow* create(float duration, CCScene* scene);
    void onEnter() override;
    // Applied to both the grow and the shrink.
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// The six flips share one set-up: the kind fixes whether the turn runs one way or the other,
// the orbit's X angles and whether the scenes zoom as they turn.
class CCTransitionFlip : public CCTransitionSceneOriented
{
  public:
    void onEnter() override;

  protected:
    // FlipX and FlipAngular turn forward for RightOver; FlipY overrides this to compare with
    // UpOver.
    virtual bool turnsForward() const { return m_eOrientation == kCCTransitionOrientationRightOver; }
    virtual float inAngleX() const { return 0; }
    virtual float outAngleX() const { return 0; }
    virtual bool zooms() const { return false; }
    // The angular zoom flip shows the incoming scene once more at its end.
    virtual bool showsAgain() const { return false; }
};

// Uses every default: turns by orientation, orbits with X angles of 0, no zoom.
class CCTransitionFlipX : public CCTransitionFlip
{
  public:
    static CCTransitionFlipX* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionFlipX* create(float duration, CCScene* scene);
};

class CCTransitionFlipY : public CCTransitionFlip
{
  public:
    static CCTransitionFlipY* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionFlipY* create(float duration, CCScene* scene);

  protected:
    // With UpOver equal to LeftOver, FlipY turns forward for the value 0.
    bool turnsForward() const override { return m_eOrientation == kCCTransitionOrientationUpOver; }
    // Both X angles of 90 make the orbit turn about the other axis.
    float inAngleX() const override { return 90; }
    float outAngleX() const override { return 90; }
};

class CCTransitionFlipAngular : public CCTransitionFlip
{
  public:
    static CCTransitionFlipAngular* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionFlipAngular* create(float duration, CCScene* scene);

  protected:
    // The incoming and outgoing X angles differ in sign, so the scenes turn about a diagonal.
    float inAngleX() const override { return -45; }
    float outAngleX() const override { return 45; }
};

class CCTransitionZoomFlipX : public CCTransitionFlipX
{
  public:
    static CCTransitionZoomFlipX* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionZoomFlipX* create(float duration, CCScene* scene);

  protected:
    // Zooming adds the 0.5-to-1 and 1-to-0.5 scales to the turns.
    bool zooms() const override { return true; }
};

class CCTransitionZoomFlipY : public CCTransitionFlipY
{
  public:
    static CCTransitionZoomFlipY* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionZoomFlipY* create(float duration, CCScene* scene);

  protected:
    bool zooms() const override { return true; }
};

class CCTransitionZoomFlipAngular : public CCTransitionFlipAngular
{
  public:
    static CCTransitionZoomFlipAngular* create(float duration, CCScene* scene, tOrientation orientation);
    static CCTransitionZoomFlipAngular* create(float duration, CCScene* scene);

  protected:
    bool zooms() const override { return true; }
    bool showsAgain() const override { return true; }
};

class CCTransitionFade : public CCTransitionScene
{
  public:
    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    static CCTransitionFade* create(float duration, CCScene* scene);
    bool initTransition(float duration, CCScene* scene, const ccColor3B& color);
    // Takes the default black, so it matches the two-argument create.
    bool initTransition(float duration, CCScene* scene) override;
    void onEnter() override;
    void onExit() override;

  private:
    // Alpha stays 0, as the layer starts transparent.
    ccColor4B m_tColor = {0, 0, 0, 0};
};

class CCTransitionCrossFade : public CCTransitionScene
{
  public:
    static CCTransitionCrossFade* create(float duration, CCScene* scene);
    // Empty, so neither scene is drawn directly, only its photograph.
    void draw() override;
    void onEnter() override;
    void onExit() override;
};

class CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionTurnOffTiles* create(float duration, CCScene* scene);
    // The outgoing scene stays on top, so its turned-off tiles reveal the incoming scene.
    void orderScenes() override { m_bIsInSceneOnTop = false; }
    void onEnter() override;
    // No easing: the tile action runs unchanged.
    CCActionInterval* easeAction(CCActionInterval* action) override { return action; }
};

class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionSplitCols* create(float duration, CCScene* scene);
    void onEnter() override;
    // The split action, or null when it cannot be made; onEnter then hands over at once.
    virtual CCActionInterval* transitionAction();
    CCActionInterval* easeAction(CCActionInterval* action) override;
};

// Differs only in splitting by rows.
class CCTransitionSplitRows : public CCTransitionSplitCols
{
  public:
    static CCTransitionSplitRows* create(float duration, CCScene* scene);
    CCActionInterval* transitionAction() override;
};

class CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene
{
  public:
    static CCTransitionFadeTR* create(float duration, CCScene* scene);
    // As with the tile turn-off, the outgoing scene is drawn on top while its tiles fade.
    void orderScenes() override { m_bIsInSceneOnTop = false; }
    void onEnter() override;
    virtual CCActionInterval* fadeTilesWithSize(const CCSize& size);
    // No easing for the tile fades.
    CCActionInterval* easeAction(CCActionInterval* action) override { return action; }
};

class CCTransitionFadeBL : public CCTransitionFadeTR
{
  public:
    static CCTransitionFadeBL* create(float duration, CCScene* scene);
    CCActionInterval* fadeTilesWithSize(const CCSize& size) override;
};

class CCTransitionFadeUp : public CCTransitionFadeTR
{
  public:
    static CCTransitionFadeUp* create(float duration, CCScene* scene);
    CCActionInterval* fadeTilesWithSize(const CCSize& size) override;
};

// Derives from FadeUp but replaces its fade with its own.
class CCTransitionFadeDown : public CCTransitionFadeUp
{
  public:
    static CCTransitionFadeDown* create(float duration, CCScene* scene);
    CCActionInterval* fadeTilesWithSize(const CCSize& size) override;
};

} // namespace engine
