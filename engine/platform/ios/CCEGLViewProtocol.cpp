// CCEGLViewProtocol: design resolution, viewport and scissor, and the five touch slots.
#include "engine/platform/ios/CCEGLViewProtocol.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCTouch.h"
#include "engine/runtime/CCTouchDelegateProtocol.h"

namespace engine {

namespace {

// A pixel coordinate as GL takes it. Sizes a script made absurd saturate instead of
// converting out of int's range; GL then reports or clamps them.
GLint pixels(double value)
{
    // std::max passes NaN through and casting NaN to an int is undefined, so NaN maps to 0 first.
    // Example: 3e10 becomes INT_MAX.
    if (std::isnan(value))
        return 0;
    return static_cast<GLint>(std::min<double>(std::max<double>(value, INT_MIN), INT_MAX));
}

// Whether a size in pixels can be given to GL as whole pixels, with room for an origin.
bool fitsPixels(float width, float height)
{
    // Half of INT_MAX leaves room to add an origin of the same size without overflow; for example,
    // a centred viewport's origin plus its width stays within int.
    return std::fabs(width) <= float(INT_MAX / 2) && std::fabs(height) <= float(INT_MAX / 2);
}

// The process-wide touch slots: slot i holds the touch whose game-visible id is i and the
// platform id it stands for (kept whole: platform ids are 64-bit).
struct TouchSlot
{
    CCTouch* touch = nullptr; // one reference owned by the table
    int64_t platformId = 0;
};

// Bit i of s_indexBitsUsed set means slot i is in play. The table lives at file scope, so all
// views share it.
TouchSlot s_touchSlots[CCEGLViewProtocol::kMaxTouches];
unsigned int s_indexBitsUsed = 0;

int slotOfPlatformId(int64_t id)
{
    for (int i = 0; i < CCEGLViewProtocol::kMaxTouches; ++i) {
        // Only slots in use are compared, so a freed slot's zeroed platformId never matches a real
        // platform id of 0.
        if ((s_indexBitsUsed & (1u << i)) && s_touchSlots[i].platformId == id)
            return i;
    }
    return -1;
}

int takeFreeSlot()
{
    // The lowest free bit wins, so ids are reused: once the touch in slot 0 ends, the next finger
    // again gets id 0.
    for (int i = 0; i < CCEGLViewProtocol::kMaxTouches; ++i) {
        if (!(s_indexBitsUsed & (1u << i))) {
            s_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

} // namespace

CCEGLViewProtocol::CCEGLViewProtocol() = default;

CCEGLViewProtocol::~CCEGLViewProtocol() = default;

const CCSize& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    // A rejected frame leaves both sizes as they were.
    if (!fitsPixels(width, height)) {
        CCLogError("EGLView: a frame of %g x %g is no window", width, height);
        return;
    }
    m_obScreenSize = CCSize(width, height);
    // The design size is reset to the frame, but the scales, viewport and policy stay as they
    // were.
    m_obDesignResolutionSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const
{
    // Example: a frame of 960x640 with a design of 480x360 gives scales 2 and 1.78, and the
    // larger, 2, is kept. The visible size is 480x320 and the origin is (0, 20).
    if (m_eResolutionPolicy == kResolutionNoBorder)
        return CCSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    return m_obDesignResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return CCPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return CCPoint(0, 0);
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Guards the divisions just below; a zero design axis would make the scale infinite.
    if (width == 0.0f || height == 0.0f)
        return;
    CCSize design(width, height);
    float scaleX = m_obScreenSize.width / width;
    float scaleY = m_obScreenSize.height / height;

    switch (policy) {
    case kResolutionNoBorder:
        scaleX = scaleY = std::max(scaleX, scaleY);
        break;
    case kResolutionShowAll:
        scaleX = scaleY = std::min(scaleX, scaleY);
        break;
    // Example: a frame of 1136x640 with a design of 480x320 gives scaleY 2, and the design width
    // becomes ceil(1136 / 2) = 568.
    case kResolutionFixedHeight:
        scaleX = scaleY;
        design.width = std::ceil(m_obScreenSize.width / scaleX);
        break;
    case kResolutionFixedWidth:
        scaleY = scaleX;
        design.height = std::ceil(m_obScreenSize.height / scaleY);
        break;
    default:
        break;
    }

    // The viewport is the design area scaled and centred. Example with ShowAll: a frame of
    // 1024x768 with a design of 480x320 gives min(2.13, 2.4) = 2.13, a view of 1024x682.7 and an
    // origin of (0, 42.7), the letterbox.
    const float viewW = design.width * scaleX;
    const float viewH = design.height * scaleY;
    // A viewport GL cannot be given in whole pixels leaves the resolution as it was.
    if (!fitsPixels(viewW, viewH)) {
        CCLogError("EGLView: a design size of %g x %g gives no usable viewport", width, height);
        return;
    }
    // State is written only after the check, so a rejected size leaves the previous design size,
    // scales, viewport and policy whole.
    m_obDesignResolutionSize = design;
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    m_obViewPortRect = CCRect((m_obScreenSize.width - viewW) / 2, (m_obScreenSize.height - viewH) / 2, viewW, viewH);
    m_eResolutionPolicy = policy;

    CCDirector* director = CCDirector::sharedDirector();
    // The director is updated only when this view is the one it shows; otherwise its window size
    // is left alone.
    if (director->getOpenGLView() && director->getOpenGLView() == this) {
        director->m_obWinSizeInPoints = m_obDesignResolutionSize;
        director->buildStatsLabels();
        director->applyGLDefaults();
    }
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const
{
    return m_obDesignResolutionSize;
}

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate)
{
    m_pDelegate = delegate;
}

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    // The arithmetic is done in double, so large products saturate in pixels() instead of losing
    // range in float. The cast truncates: 10 points × 2.13 + 0 gives 21.
    glViewport(pixels(double(x) * m_fScaleX + m_obViewPortRect.origin.x),
               pixels(double(y) * m_fScaleY + m_obViewPortRect.origin.y), pixels(double(w) * m_fScaleX),
               pixels(double(h) * m_fScaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(pixels(double(x) * m_fScaleX + m_obViewPortRect.origin.x),
              pixels(double(y) * m_fScaleY + m_obViewPortRect.origin.y), pixels(double(w) * m_fScaleX),
              pixels(double(h) * m_fScaleY));
}

bool CCEGLViewProtocol::isScissorOn()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

CCRect CCEGLViewProtocol::getScissorRectInPoints()
{
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    // This is the inverse of setScissorInPoints: the viewport origin is subtracted and the result
    // divided by the scale, and the truncation done on the way in is not undone.
    return CCRect((box[0] - m_obViewPortRect.origin.x) / m_fScaleX, (box[1] - m_obViewPortRect.origin.y) / m_fScaleY,
                  box[2] / m_fScaleX, box[3] / m_fScaleY);
}

void CCEGLViewProtocol::setViewTitle(const char* name)
{
    if (!name || !*name)
        return;
    // strncpy leaves no terminator when the name fills the buffer, hence the explicit NUL at index
    // 49.
    std::strncpy(m_szViewName, name, sizeof(m_szViewName) - 1);
    m_szViewName[sizeof(m_szViewName) - 1] = '\0';
}

CCPoint CCEGLViewProtocol::toDesignPoint(float x, float y) const
{
    // This is the inverse of the viewport mapping. Example: pixel (522, 42.7) with origin (0,
    // 42.7) and scale 2.13 gives about (245, 0). The axis direction is not changed here.
    return CCPoint((x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

void CCEGLViewProtocol::deliverTouchesBegan(int count, const int64_t ids[], const float xs[], const float ys[])
{
    // Releasing the set at the end drops only the creator's reference.
    CCSet* set = new CCSet(); // on the heap: a delegate may keep it
    for (int i = 0; i < count; ++i) {
        // A repeated begin for an id in play is skipped, so a second slot is not taken for the
        // same finger.
        if (slotOfPlatformId(ids[i]) >= 0)
            continue; // already in play
        const int slot = takeFreeSlot();
        if (slot < 0)
            continue;                   // every slot is taken: this finger is ignored for its whole life
        // The table's reference is released only in collectTouches when the touch ends or is
        // cancelled.
        CCTouch* touch = new CCTouch(); // its first reference belongs to the table
        const CCPoint point = toDesignPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        s_touchSlots[slot].touch = touch;
        s_touchSlots[slot].platformId = ids[i];
        set->addObject(touch);
    }
    // A begin with no new touch is not delivered, unlike ended and cancelled.
    if (set->count() > 0 && m_pDelegate)
        m_pDelegate->touchSetBegan(set, nullptr);
    set->release();
}

void CCEGLViewProtocol::collectTouches(bool ending, int count, const int64_t ids[], const float xs[], const float ys[],
                                       CCSet* set)
{
    for (int i = 0; i < count; ++i) {
        const int slot = slotOfPlatformId(ids[i]);
        if (slot < 0)
            continue;
        CCTouch* touch = s_touchSlots[slot].touch;
        const CCPoint point = toDesignPoint(xs[i], ys[i]);
        // The slot index is passed again as the touch id, so the id stays the same for the touch's
        // whole life.
        touch->setTouchInfo(slot, point.x, point.y);
        set->addObject(touch);
        if (ending) {
            touch->release(); // the set keeps it alive for the delegate
            // Clearing both the slot and its bit makes the id free for the next begin.
            s_touchSlots[slot] = TouchSlot();
            s_indexBitsUsed &= ~(1u << slot);
        }
    }
}

void CCEGLViewProtocol::deliverTouchesMoved(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCSet* set = new CCSet();
    collectTouches(false, count, ids, xs, ys, set);
    // As with began, a move with no touch in play is not delivered.
    if (set->count() > 0 && m_pDelegate)
        m_pDelegate->touchSetMoved(set, nullptr);
    set->release();
}

void CCEGLViewProtocol::deliverTouchesEnded(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCSet* set = new CCSet();
    collectTouches(true, count, ids, xs, ys, set);
    if (m_pDelegate)
        m_pDelegate->touchSetEnded(set, nullptr);
    set->release();
}

void CCEGLViewProtocol::deliverTouchesCancelled(int count, const int64_t ids[], const float xs[], const float ys[])
{
    CCSet* set = new CCSet();
    collectTouches(true, count, ids, xs, ys, set);
    if (m_pDelegate)
        m_pDelegate->touchSetCancelled(set, nullptr);
    set->release();
}

} // namespace engine
