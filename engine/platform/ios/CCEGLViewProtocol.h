// CCEGLViewProtocol: the platform-neutral half of the GL view. It knows the frame size in
// pixels, the design resolution game code works in and the policy that maps one onto the
// other (scales and a centred viewport), sets viewport and scissor from points, and turns
// raw platform touches (surface pixels, platform ids) into CCTouch objects in five shared
// slots, handed as sets to its touch delegate (the touch dispatcher).
#pragma once

#include <cstdint>

#include "engine/base/CCGeometry.h"

namespace engine {

class CCSet;
class EGLTouchDelegate;

// A fixed underlying type: a script may name any integer (unknown ones scale each axis).
enum ResolutionPolicy : int {
    // Stretches: each axis scaled on its own.
    kResolutionExactFit = 0,
    // Fills the frame with the larger scale; the design area is cropped.
    kResolutionNoBorder = 1,
    // Shows the whole design area with the smaller scale; letterboxed.
    kResolutionShowAll = 2,
    // The height fits; the design width becomes what the frame's width allows.
    kResolutionFixedHeight = 3,
    // The width fits; the design height becomes what the frame's height allows.
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
};

class CCEGLViewProtocol
{
  public:
    // The most touches tracked at once; further fingers are ignored.
    static constexpr int kMaxTouches = 5;

    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void closeView() = 0;
    virtual bool isGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setKeyboardOpen(bool open) = 0;

    virtual const CCSize& getFrameSize() const;
    // Frame size and design size both become (width, height).
    virtual void setFrameSize(float width, float height);
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;
    // A zero width or height changes nothing. When the director shows this view, its window
    // size, statistics labels, projection and viewport follow the new design size.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    virtual const CCSize& getDesignResolutionSize() const;
    virtual void setTouchDelegate(EGLTouchDelegate* delegate);
    // glViewport / glScissor of a rectangle in design points (converted by truncation).
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorOn();
    virtual CCRect getScissorRectInPoints();
    // A null or empty name is ignored; longer names are cut to 49 bytes.
    virtual void setViewTitle(const char* name);

    // Raw touches in surface pixels (y downwards) with platform ids. A new id takes the
    // lowest free slot, whose index becomes the touch's id; ids not in play are skipped.
    virtual void deliverTouchesBegan(int count, const int64_t ids[], const float xs[], const float ys[]);
    virtual void deliverTouchesMoved(int count, const int64_t ids[], const float xs[], const float ys[]);
    // Frees the touches' slots; the delegate hears the call even when no id was in play.
    virtual void deliverTouchesEnded(int count, const int64_t ids[], const float xs[], const float ys[]);
    virtual void deliverTouchesCancelled(int count, const int64_t ids[], const float xs[], const float ys[]);

    const CCRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    EGLTouchDelegate* getTouchDelegate() const { return m_pDelegate; }
    const char* getViewName() const { return m_szViewName; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

  protected:
    EGLTouchDelegate* m_pDelegate = nullptr;
    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    char m_szViewName[50] = {};
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    ResolutionPolicy m_eResolutionPolicy = kResolutionUnKnown;

  private:
    CCPoint toDesignPoint(float x, float y) const;
    // Moves or ends the touches of the ids in play; fills `set` with them.
    void collectTouches(bool ending, int count, const int64_t ids[], const float xs[], const float ys[], CCSet* set);
};

} // namespace engine
