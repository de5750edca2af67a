// The edit box's platform controller (see the header).
#include "extensions/gui/EditBoxImplIOS.h"

#include "engine/base/ccUTF8.h"
#include "engine/platform/ios/EAGLView.h"
#include "engine/runtime/CCScriptSupport.h"
#include "extensions/gui/CCEditBox.h"
#include "extensions/gui/CCEditBoxImplIOS.h"
#include "host/MainQueue.h"

namespace engine {
namespace extension {

namespace {
constexpr const char* kSystemFontName = "Helvetica";
} // namespace

std::unique_ptr<EditBoxImplIOS> EditBoxImplIOS::initWithFrame(const CCRect& frame, CCEditBoxImplIOS* editBox)
{
    auto field = std::make_unique<CustomUITextField>(frame);
    field->setTextColor(ccColor3B{255, 255, 255});
    // The font size is two thirds of the frame height, so a frame 30 high gives 20 points.
    field->setFont(kSystemFontName, frame.size.height * 2 / 3);
    // The field stays hidden until editing shows it.
    field->setHidden(true);
    field->setReturnKeyType(CustomUITextField::kReturnDefault);
    // Uses new because the constructor is private.
    return std::unique_ptr<EditBoxImplIOS>(new EditBoxImplIOS(std::move(field), editBox));
}

EditBoxImplIOS::EditBoxImplIOS(std::unique_ptr<CustomUITextField> field, CCEditBoxImplIOS* editBox)
    : m_textField(std::move(field)), m_editBox(editBox)
{
    m_textField->setDelegate(this);
}

EditBoxImplIOS::~EditBoxImplIOS()
{
    // With the delegate cleared, closeKeyboard's resign sends no end or return events from a
    // controller being destroyed.
    m_textField->setDelegate(nullptr);
    closeKeyboard();
}

void EditBoxImplIOS::setPosition(const CCPoint& point)
{
    CCRect frame = m_textField->frame();
    frame.origin = point;
    m_textField->setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const CCSize& size)
{
    CCRect frame = m_textField->frame();
    frame.size = size;
    m_textField->setFrame(frame);
}

void EditBoxImplIOS::openKeyboard()
{
    if (EAGLView* surface = EAGLView::sharedEGLView()) {
        // One field edits at a time: the one that has the keyboard lets it go first.
        if (!m_textField->isFirstResponder())
            surface->handleTouchesAfterKeyboardShow();
        surface->addSubview(m_textField.get());
    }
    // This asks textFieldShouldBeginEditing, which sends the "began" events.
    m_textField->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard()
{
    // While the delegate is set, this runs textFieldShouldEndEditing, which sends the end and
    // return events before the field is taken off the view.
    m_textField->resignFirstResponder();
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->removeSubview(m_textField.get());
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance)
{
    if (EAGLView* surface = EAGLView::sharedEGLView())
        surface->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

// ---------------------------------------------------------------- field delegate

CCEditBox* EditBoxImplIOS::keptEditBox() const
{
    CCEditBox* box = m_editBox->getCCEditBox();
    // The retain and autorelease pair keeps the box alive until the pool drains, even if a
    // callback releases it.
    box->retain();
    box->autorelease();
    return box;
}

void EditBoxImplIOS::sendScriptEvent(const char* name)
{
    CCEditBox* box = m_editBox->getCCEditBox();
    const int handler = box->getScriptEditBoxHandler();
    // A handler of 0 is treated as no script handler.
    if (handler == 0)
        return;
    if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine())
        engine->sendNamedEvent(handler, name, box, "CCObject");
}

bool EditBoxImplIOS::textFieldShouldBeginEditing(CustomUITextField* field)
{
    CCEditBox* box = keptEditBox();
    m_editState = true;
    EAGLView* surface = EAGLView::sharedEGLView();
    if (surface && surface->isKeyboardShown()) {
        // On the next turn, so the newly focused box is measured against the keyboard.
        host::MainQueue::post([] {
            if (EAGLView* view = EAGLView::sharedEGLView())
                view->doAnimationWhenAnotherEditBeClicked();
        });
    }
    // The native delegate hears of the change before the script handler does.
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxEditingDidBegin(box);
    sendScriptEvent("began");
    return true;
}

bool EditBoxImplIOS::textFieldShouldEndEditing(CustomUITextField* field)
{
    CCEditBox* box = keptEditBox();
    m_editState = false;
    m_editBox->setText(m_editBox->getText());
    // Every end of editing also reports a return, whether or not Enter was pressed. The order is
    // the native delegate's ended and return, then the script's "ended" and "return", then
    // onEndEditing.
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate()) {
        delegate->editBoxEditingDidEnd(box);
        delegate->editBoxReturn(box);
    }
    sendScriptEvent("ended");
    sendScriptEvent("return");
    m_editBox->onEndEditing();
    // Returning true lets the field always resign.
    return true;
}

bool EditBoxImplIOS::textFieldShouldReturn(CustomUITextField* field)
{
    // Only this controller's own field is resigned. Returning false leaves the end and return
    // events to the resign path.
    if (field == m_textField.get())
        field->resignFirstResponder();
    return false;
}

bool EditBoxImplIOS::shouldChangeCharactersInRange(CustomUITextField* field, TextRange range,
                                                   const std::string& replacement)
{
    // Typed or pasted bytes that are not UTF-8 are refused, whether or not a length is set.
    if (!ccUTF8IsWellFormed(replacement))
        return false;
    const int maxLength = m_editBox->getMaxLength();
    // A negative maximum means there is no length limit.
    if (maxLength < 0)
        return true;
    const int length = CustomUITextField::utf16Length(field->text());
    // The text's length after the change is checked against the maximum. With a maximum of 10 and
    // 8 units, replacing a 2-unit selection with 3 units gives 8 + 3 - 2 = 9, which is allowed.
    return maxLength >= length + CustomUITextField::utf16Length(replacement) - range.length;
}

void EditBoxImplIOS::textChanged(CustomUITextField* field)
{
    CCEditBox* box = keptEditBox();
    if (CCEditBoxDelegate* delegate = m_editBox->getDelegate())
        delegate->editBoxTextChanged(box, field->text());
    // This fires after the native delegate has seen the new text.
    sendScriptEvent("changed");
}

} // namespace extension
} // namespace engine
