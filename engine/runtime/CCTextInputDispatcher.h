// CCTextInputDispatcher: the process-wide hub between the keyboard and the objects that take
// text. It lists every CCIMEDelegate (registration order, not retained), keeps the one
// attached to the keyboard, hands it typed text and delete-backward, and tells every listed
// delegate about the keyboard showing and hiding. The surface view feeds it.
#pragma once

#include <vector>

#include "engine/runtime/CCIMEDelegate.h"

namespace engine {

class CCTextInputDispatcher
{
  public:
    static CCTextInputDispatcher* sharedInstance();

    // Null is ignored; a listed delegate is not listed twice.
    void addDelegate(CCIMEDelegate* delegate);
    // Also clears the attachment when it is the attached delegate (without telling it).
    void removeDelegate(CCIMEDelegate* delegate);
    // Needs a listed delegate willing to attach, and the attached one (even the same one)
    // willing to detach; the old one hears onDetachedFromIME before the new one is attached.
    bool attachDelegate(CCIMEDelegate* delegate);
    // Only the attached delegate, and only when it agrees.
    bool detachDelegate(CCIMEDelegate* delegate);
    CCIMEDelegate* attachedDelegate() const { return m_attached; }

    // Null text or a length <= 0 does nothing; without an attached delegate text is dropped.
    void sendInsertText(const char* text, int length);
    void sendDeleteBackward();
    const char* getContentText();

    void sendKeyboardWillShow(CCKeyboardNotificationInfo& info);
    void sendKeyboardDidShow(CCKeyboardNotificationInfo& info);
    void sendKeyboardWillHide(CCKeyboardNotificationInfo& info);
    void sendKeyboardDidHide(CCKeyboardNotificationInfo& info);

  private:
    CCTextInputDispatcher() = default;
    bool isListed(CCIMEDelegate* delegate) const;
    void notifyAll(void (CCIMEDelegate::*notice)(CCKeyboardNotificationInfo&), CCKeyboardNotificationInfo& info);

    std::vector<CCIMEDelegate*> m_delegates;
    CCIMEDelegate* m_attached = nullptr;
};

} // namespace engine
