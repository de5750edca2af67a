// The edit box (see the header).
#include "extensions/gui/CCEditBox.h"

#include "engine/base/CCAffineTransform.h"
#include "engine/base/ccUtils.h"
#include "extensions/gui/CCEditBoxImplIOS.h"
#include "extensions/gui/ScriptHandlerMap.h"

namespace engine {
namespace extension {

namespace {
// How far below the box the keyboard may reach before the view moves.
constexpr float kKeyboardClearance = 4.0f;
} // namespace

CCEditBox::CCEditBox() = default;

// The box owns its implementation and is the only code shown that deletes it. Unregistering zeroes
// the stored handler id, then passes the old id to releaseScriptHandler, which gets 0 when no
// handler was registered.
CCEditBox::~CCEditBox()
{
    delete m_editBoxImpl;
    m_editBoxImpl = nullptr;
    unregisterScriptEditBoxHandler();
}

// The box is initialised before anything else and deleted on failure, so the caller gets null
// instead of a half-built box. Only a successful box is autoreleased and given its optional
// pressed and disabled backgrounds; a null sprite leaves that state untouched here.
CCEditBox* CCEditBox::create(const CCSize& size, CCScale9Sprite* normalSprite, CCScale9Sprite* pressedSprite,
                             CCScale9Sprite* disabledSprite)
{
    auto* box = new CCEditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalSprite)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    if (pressedSprite)
        box->setBackgroundSpriteForState(pressedSprite, CCControlStateHighlighted);
    if (disabledSprite)
        box->setBackgroundSpriteForState(disabledSprite, CCControlStateDisabled);
    return box;
}

// The implementation is created only after the background initialises. If the native field fails,
// the implementation is deleted and false is returned, so m_editBoxImpl stays null. Every
// forwarding method in this class checks it before use.
bool CCEditBox::initWithSizeAndBackgroundSprite(const CCSize& size, CCScale9Sprite* normalSprite)
{
    if (!initWithBackgroundSprite(normalSprite))
        return false;
    auto* impl = new CCEditBoxImplIOS(this);
    if (!impl->initWithSize(size)) {
        delete impl;
        return false;
    }
    m_editBoxImpl = impl;
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    // This runs after m_editBoxImpl is set, so the overridden setPosition also forwards the origin
    // to the native field.
    setPosition(CCPoint(0, 0));
    // The keyboard opens on a touch that ends inside the box, even though the handler is named
    // touchDownAction.
    addTargetWithActionForControlEvents(this, cccontrol_selector(CCEditBox::touchDownAction),
                                        CCControlEventTouchUpInside);
    return true;
}

void CCEditBox::touchDownAction(CCObject* sender, unsigned int controlEvent)
{
    if (m_editBoxImpl)
        m_editBoxImpl->openKeyboard();
}

void CCEditBox::setDelegate(CCEditBoxDelegate* delegate)
{
    m_delegate = delegate;
    if (m_editBoxImpl)
        m_editBoxImpl->setDelegate(delegate);
}

// Registering the same id again does nothing. Any other id first releases the previous one, so the
// box holds at most one handler.
void CCEditBox::registerScriptEditBoxHandler(int handler)
{
    if (handler == m_scriptEditBoxHandler)
        return;
    unregisterScriptEditBoxHandler();
    m_scriptEditBoxHandler = handler;
}

void CCEditBox::unregisterScriptEditBoxHandler()
{
    const int handler = m_scriptEditBoxHandler;
    m_scriptEditBoxHandler = 0;
    releaseScriptHandler(handler);
}

// ---------------------------------------------------------------- text and looks

void CCEditBox::setText(const char* text)
{
    // A null text is ignored, and m_text keeps its last value.
    if (!text)
        return;
    m_text = text;
    if (m_editBoxImpl)
        m_editBoxImpl->setText(text);
}

// The text is read from the implementation, not from m_text, so it shows what was typed. It falls
// back to "" when there is no implementation or it returns null.
const char* CCEditBox::getText()
{
    const char* text = m_editBoxImpl ? m_editBoxImpl->getText() : nullptr;
    return text ? text : "";
}

// When ccIsFontSize rejects the size, only the name is applied, through setFontName with the
// stored size. Otherwise both values are cached, and they are sent on only when fontName is
// non-null.
void CCEditBox::setFont(const char* fontName, int fontSize)
{
    if (!ccIsFontSize(fontSize, "EditBox")) {
        setFontName(fontName);
        return;
    }
    if (fontName)
        m_fontName = fontName;
    m_fontSize = fontSize;
    if (fontName && m_editBoxImpl)
        m_editBoxImpl->setFont(fontName, fontSize);
}

void CCEditBox::setFontName(const char* fontName)
{
    if (!fontName)
        return;
    m_fontName = fontName;
    // -1 is the size's unset default. Until a size is set, a name is only cached and not sent to
    // the field.
    if (m_editBoxImpl && m_fontSize != -1)
        m_editBoxImpl->setFont(fontName, m_fontSize);
}

void CCEditBox::setFontSize(int fontSize)
{
    if (!ccIsFontSize(fontSize, "EditBox"))
        return;
    m_fontSize = fontSize;
    // A size is sent only once a name is known, so the implementation always receives both
    // together.
    if (m_editBoxImpl && !m_fontName.empty())
        m_editBoxImpl->setFont(m_fontName.c_str(), fontSize);
}

void CCEditBox::setFontColor(const ccColor3B& colour)
{
    m_colText = colour;
    if (m_editBoxImpl)
        m_editBoxImpl->setFontColor(colour);
}

// Follows the same rules as setFont, for the placeholder's cached name and size.
void CCEditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    if (!ccIsFontSize(fontSize, "EditBox")) {
        setPlaceholderFontName(fontName);
        return;
    }
    if (fontName)
        m_placeholderFontName = fontName;
    m_placeholderFontSize = fontSize;
    if (fontName && m_editBoxImpl)
        m_editBoxImpl->setPlaceholderFont(fontName, fontSize);
}

void CCEditBox::setPlaceholderFontName(const char* fontName)
{
    if (!fontName)
        return;
    m_placeholderFontName = fontName;
    if (m_editBoxImpl && m_placeholderFontSize != -1)
        m_editBoxImpl->setPlaceholderFont(fontName, m_placeholderFontSize);
}

void CCEditBox::setPlaceholderFontSize(int fontSize)
{
    if (!ccIsFontSize(fontSize, "EditBox"))
        return;
    m_placeholderFontSize = fontSize;
    if (m_editBoxImpl && !m_placeholderFontName.empty())
        m_editBoxImpl->setPlaceholderFont(m_placeholderFontName.c_str(), fontSize);
}

void CCEditBox::setPlaceholderFontColor(const ccColor3B& colour)
{
    m_colPlaceHolder = colour;
    if (m_editBoxImpl)
        m_editBoxImpl->setPlaceholderFontColor(colour);
}

void CCEditBox::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    m_placeHolder = text;
    if (m_editBoxImpl)
        m_editBoxImpl->setPlaceHolder(text);
}

void CCEditBox::setInputMode(EditBoxInputMode inputMode)
{
    m_inputMode = inputMode;
    if (m_editBoxImpl)
        m_editBoxImpl->setInputMode(inputMode);
}

void CCEditBox::setInputFlag(EditBoxInputFlag inputFlag)
{
    m_inputFlag = inputFlag;
    if (m_editBoxImpl)
        m_editBoxImpl->setInputFlag(inputFlag);
}

void CCEditBox::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
    if (m_editBoxImpl)
        m_editBoxImpl->setMaxLength(maxLength);
}

void CCEditBox::setReturnType(KeyboardReturnType returnType)
{
    m_returnType = returnType;
    if (m_editBoxImpl)
        m_editBoxImpl->setReturnType(returnType);
}

// ---------------------------------------------------------------- node operations

void CCEditBox::setPosition(const CCPoint& position)
{
    // Each node setter updates the node first and then mirrors the value into the implementation,
    // which places the native field from it.
    CCNode::setPosition(position);
    if (m_editBoxImpl)
        m_editBoxImpl->setPosition(position);
}

void CCEditBox::setVisible(bool visible)
{
    CCNode::setVisible(visible);
    if (m_editBoxImpl)
        m_editBoxImpl->setVisible(visible);
}

void CCEditBox::setContentSize(const CCSize& size)
{
    CCNode::setContentSize(size);
    if (m_editBoxImpl)
        m_editBoxImpl->setContentSize(size);
}

void CCEditBox::setAnchorPoint(const CCPoint& anchorPoint)
{
    CCNode::setAnchorPoint(anchorPoint);
    if (m_editBoxImpl)
        m_editBoxImpl->setAnchorPoint(anchorPoint);
}

void CCEditBox::visit()
{
    CCNode::visit();
    if (m_editBoxImpl)
        m_editBoxImpl->visit();
}

void CCEditBox::onEnter()
{
    CCControl::onEnter();
    if (m_editBoxImpl)
        m_editBoxImpl->onEnter();
}

void CCEditBox::onExit()
{
    // Leaving the scene only closes the keyboard; the implementation's own onEnter has no exit
    // counterpart to call.
    CCControl::onExit();
    if (m_editBoxImpl)
        m_editBoxImpl->closeKeyboard();
}

// ---------------------------------------------------------------- keyboard

void CCEditBox::onKeyboardWillShow(CCKeyboardNotificationInfo& info)
{
    // The box's local rectangle is mapped to world space, and its bottom is lowered by
    // kKeyboardClearance before the overlap test. Example: a box whose bottom is at 100 is tested
    // from 96; a keyboard ending at maxY 216 gives m_adjustHeight = 216 - 96 = 120.
    CCRect box(0, 0, getContentSize().width, getContentSize().height);
    box = CCRectApplyAffineTransform(box, nodeToWorldTransform());
    box.origin.y -= kKeyboardClearance;
    if (!box.intersectsRect(info.end))
        return;
    // The lift is stored so that onKeyboardWillHide can move the view back by the same amount.
    m_adjustHeight = info.end.getMaxY() - box.getMinY();
    if (m_editBoxImpl)
        m_editBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_adjustHeight);
}

void CCEditBox::onKeyboardWillHide(CCKeyboardNotificationInfo& info)
{
    // The stored height is negated, which moves the view back down.
    if (m_editBoxImpl)
        m_editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_adjustHeight);
}

} // namespace extension
} // namespace engine
