// CCTextInputDispatcher and the registration half of CCIMEDelegate.
#include "engine/runtime/CCTextInputDispatcher.h"

#include <algorithm>

namespace engine {

CCIMEDelegate::CCIMEDelegate()
{
    // Each IME delegate is listed as soon as it is constructed, so attachWithIME can succeed
    // without a separate registration step. Only the pointer is stored here; no virtual call is
    // made on the half-built object.
    CCTextInputDispatcher::sharedInstance()->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate()
{
    // Unlisting on destruction also drops the attachment, so no later text, delete-backward or
    // keyboard notice reaches the destroyed object.
    CCTextInputDispatcher::sharedInstance()->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME()
{
    return CCTextInputDispatcher::sharedInstance()->attachDelegate(this);
}

bool CCIMEDelegate::detachWithIME()
{
    return CCTextInputDispatcher::sharedInstance()->detachDelegate(this);
}

CCTextInputDispatcher* CCTextInputDispatcher::sharedInstance()
{
    // Never destroyed: delegates living in static storage may unregister during exit.
    static CCTextInputDispatcher* instance = new CCTextInputDispatcher();
    return instance;
}

bool CCTextInputDispatcher::isListed(CCIMEDelegate* delegate) const
{
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void CCTextInputDispatcher::addDelegate(CCIMEDelegate* delegate)
{
    if (delegate && !isListed(delegate))
        m_delegates.push_back(delegate);
}

void CCTextInputDispatcher::removeDelegate(CCIMEDelegate* delegate)
{
    if (!delegate || !isListed(delegate))
        return;
    if (m_attached == delegate)
        m_attached = nullptr;
    // isListed has just confirmed the entry, so find returns a valid position for erase.
    m_delegates.erase(std::find(m_delegates.begin(), m_delegates.end(), delegate));
}

bool CCTextInputDispatcher::attachDelegate(CCIMEDelegate* delegate)
{
    if (!delegate || !isListed(delegate))
        return false;
    // Both sides must agree before anything changes, so a refusal leaves the old attachment
    // untouched. Re-attaching the attached delegate A makes A hear onDetachedFromIME and then
    // onAttachedToIME.
    if (m_attached) {
        if (!m_attached->canDetachFromIME() || !delegate->canAttachToIME())
            return false;
        CCIMEDelegate* old = m_attached;
        // The attachment is cleared before the old delegate is told. If its handler calls
        // detachWithIME, detachDelegate returns false instead of detaching it a second time.
        m_attached = nullptr;
        old->onDetachedFromIME();
    } else if (!delegate->canAttachToIME()) {
        return false;
    }
    // The attachment is set before the notice, so the new delegate's onAttachedToIME already sees
    // itself as attachedDelegate().
    m_attached = delegate;
    delegate->onAttachedToIME();
    return true;
}

bool CCTextInputDispatcher::detachDelegate(CCIMEDelegate* delegate)
{
    if (!delegate || delegate != m_attached || !delegate->canDetachFromIME())
        return false;
    // The attachment is cleared before the notice, as in attachDelegate.
    m_attached = nullptr;
    delegate->onDetachedFromIME();
    return true;
}

void CCTextInputDispatcher::sendInsertText(const char* text, int length)
{
    if (!text || length <= 0 || !m_attached)
        return;
    m_attached->insertText(text, length);
}

void CCTextInputDispatcher::sendDeleteBackward()
{
    if (m_attached)
        m_attached->deleteBackward();
}

const char* CCTextInputDispatcher::getContentText()
{
    // Null when no delegate is attached, so callers must check before reading the text.
    return m_attached ? m_attached->getCurrentText() : nullptr;
}

void CCTextInputDispatcher::notifyAll(void (CCIMEDelegate::*notice)(CCKeyboardNotificationInfo&),
                                      CCKeyboardNotificationInfo& info)
{
    // A delegate may be destroyed or created by an earlier one's handler, which may even
    // open or close the keyboard again: walk a local snapshot, skipping those since removed.
    const std::vector<CCIMEDelegate*> snapshot = m_delegates;
    for (CCIMEDelegate* delegate : snapshot) {
        // The snapshot can still hold a delegate that an earlier handler destroyed; the isListed
        // check skips it before any member call.
        if (isListed(delegate))
            (delegate->*notice)(info);
    }
}

void CCTextInputDispatcher::sendKeyboardWillShow(CCKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::onKeyboardWillShow, info);
}

void CCTextInputDispatcher::sendKeyboardDidShow(CCKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::onKeyboardDidShow, info);
}

void CCTextInputDispatcher::sendKeyboardWillHide(CCKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::onKeyboardWillHide, info);
}

void CCTextInputDispatcher::sendKeyboardDidHide(CCKeyboardNotificationInfo& info)
{
    notifyAll(&CCIMEDelegate::onKeyboardDidHide, info);
}

} // namespace engine
