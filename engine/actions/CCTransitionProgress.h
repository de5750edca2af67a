// Progress transitions: a photograph of one scene, shown by a progress timer, is swept away
// (or grown) over the other scene, radially or as a bar.
#pragma once

#include "engine/actions/CCTransition.h"

namespace engine {

class CCProgressTimer;
class CCRenderTexture;

// The tag of the photograph's progress timer on the transition.
constexpr int kCCSceneRadial = 0xC001;

class CCTransitionProgress : public CCTransitionScene
{
  public:
    static CCTransitionProgress* create(float duration, CCScene* scene);
    void orderScenes() override { m_bIsInSceneOnTop = false; }
    void onEnter() override;
    void onExit() override;

  protected:
    // The node that shows the photograph; none in the base.
    virtual CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) { return nullptr; }
    // Chooses the photographed scene and the sweep's percentages.
    virtual void prepareProgress();
    // A timer of that type over the photograph's sprite, flipped upright.
    CCProgressTimer* timerFor(CCRenderTexture* texture, int type);

    float m_fTo = 0;
    float m_fFrom = 0;
    CCScene* m_pSceneToBeModified = nullptr;
};

class CCTransitionProgressRadialCCW : public CCTransitionProgress
{
  public:
    static CCTransitionProgressRadialCCW* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

class CCTransitionProgressRadialCW : public CCTransitionProgress
{
  public:
    static CCTransitionProgressRadialCW* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

class CCTransitionProgressHorizontal : public CCTransitionProgress
{
  public:
    static CCTransitionProgressHorizontal* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

class CCTransitionProgressVertical : public CCTransitionProgress
{
  public:
    static CCTransitionProgressVertical* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

class CCTransitionProgressInOut : public CCTransitionProgress
{
  public:
    static CCTransitionProgressInOut* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
    void prepareProgress() override;
};

class CCTransitionProgressOutIn : public CCTransitionProgress
{
  public:
    static CCTransitionProgressOutIn* create(float duration, CCScene* scene);

  protected:
    CCProgressTimer* progressNodeForTexture(CCRenderTexture* texture) override;
};

} // namespace engine
