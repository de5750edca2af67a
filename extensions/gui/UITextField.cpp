/*
 * Implements two classes. UICCTextField is an engine text field that acts as its own delegate: it
 * records which IME events arrived, refuses input once its maximum length is reached, cuts
 * over-long inserts on a UTF-8 character boundary and, in password mode, shows one mask per input
 * byte. UITextField keeps a UICCTextField that is never added to the scene, and a retained edit
 * box on its render node. It forwards text, font, limits, modes and colours to the box and refits
 * the box's background after each text or font change; both objects are retained in initRenderer
 * and released in the destructor.
 */
#include "extensions/gui/UITextField.h"

#include <cstring>

#include "engine/base/ccUtils.h"
#include "extensions/gui/CCEditBoxImpl.h"
#include "extensions/gui/CCScale9Sprite.h"

namespace engine {
namespace extension {

namespace {
bool isContinuationByte(unsigned char byte)
{
    // UTF-8 continuation bytes have the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// The longest prefix of text[0, length) of at most `cap` bytes that ends on a character boundary.
int utf8Prefix(const char* text, int length, int cap)
{
    if (length <= cap)
        return length;
    // text[cut] is the first byte left out; while it continues a character, the cut moves back.
    // For example, "aé" is 61 C3 A9: with cap 2, text[2] = A9 is a continuation byte, so the
    // prefix is 1 byte.
    int cut = cap;
    while (cut > 0 && isContinuationByte(static_cast<unsigned char>(text[cut])))
        --cut;
    return cut;
}
} // namespace

// ---------------------------------------------------------------- the engine text field

UICCTextField* UICCTextField::create(const char* placeholder, const char* fontName, float fontSize)
{
    auto* field = new UICCTextField();
    // The field is built with empty text, and the placeholder is set afterwards only if given; a
    // failed init deletes the field rather than leaking it.
    if (!field->initWithString("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder)
        field->setPlaceHolder(placeholder);
    return field;
}

void UICCTextField::onEnter()
{
    // The field is its own delegate, so every insert, delete and IME change passes through the
    // handlers below.
    setTextFieldDelegate(this);
}

bool UICCTextField::onTextFieldAttachWithIME(CCTextFieldTTF*)
{
    // Records that the event arrived; returning false lets the attach, or the detach below, go
    // ahead.
    m_attachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(CCTextFieldTTF*)
{
    m_detachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(CCTextFieldTTF*, const char* text, int length)
{
    // A lone newline is let through without being recorded as inserted text.
    if (length == 1 && text && text[0] == '\n')
        return false;
    m_insertText = true;
    // Returning true refuses the insert: with the limit on, no more text goes in once the field
    // holds m_maxLength characters.
    return m_maxLengthEnabled && CCTextFieldTTF::getCharCount() >= m_maxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(CCTextFieldTTF*, const char*, int)
{
    m_deleteBackward = true;
    return false;
}

void UICCTextField::insertText(const char* text, int length)
{
    if (!text || length <= 0)
        return;
    // Never read past the text, whatever length the caller claims.
    length = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    std::string copy(text, static_cast<size_t>(length));
    if (copy != "\n" && m_maxLengthEnabled) {
        // A first byte of 128 or more marks the insert as multibyte and allows three bytes per
        // character, so a limit of 4 becomes 12 bytes; the product is taken in long long so a huge
        // limit cannot overflow.
        const int factor = static_cast<unsigned char>(copy[0]) >= 128 ? 3 : 1;
        const long long cap = static_cast<long long>(m_maxLength) * factor;
        const int inputBytes = static_cast<int>(std::strlen(CCTextFieldTTF::getString()));
        if (inputBytes + static_cast<long long>(length) > cap) {
            // Over the cap, the inserted text is cut to at most cap bytes on a character boundary;
            // a zero or negative cap cuts it to nothing.
            length = utf8Prefix(copy.c_str(), length, cap > 0 ? static_cast<int>(cap) : 0);
            copy.resize(static_cast<size_t>(length));
        }
    }
    CCTextFieldTTF::insertText(copy.c_str(), length);
    // After each insert or delete, the label is redrawn as masks of the full input.
    if (m_passwordEnabled && CCTextFieldTTF::getCharCount() > 0)
        setPasswordText(CCTextFieldTTF::getString());
}

void UICCTextField::deleteBackward()
{
    CCTextFieldTTF::deleteBackward();
    if (CCTextFieldTTF::getCharCount() > 0 && m_passwordEnabled)
        setPasswordText(CCTextFieldTTF::getString());
}

void UICCTextField::setPasswordStyleText(const char* text)
{
    if (!text || std::strlen(text) != 1)
        return;
    const char mask = text[0];
    // A non-ASCII byte fails either way: it is below 33 where char is signed and above 126 where
    // it is not, and a multibyte character already fails the one-byte length check.
    if (mask < 33 || mask > 126)
        return;
    m_passwordStyleText = text;
}

void UICCTextField::setPasswordText(const char* text)
{
    std::string masked;
    const size_t bytes = text ? std::strlen(text) : 0;
    for (size_t i = 0; i < bytes; ++i)
        masked += m_passwordStyleText;
    // Calling the label's own setString changes only what is shown and leaves the input text as it
    // was.
    CCLabelTTF::setString(masked.c_str());
}

// ---------------------------------------------------------------- the widget

UITextField::~UITextField()
{
    // Both objects were retained in initRenderer; the delegate is cleared first so that the edit
    // box, if still held elsewhere, does not call back into a destroyed widget.
    if (m_textFieldRenderer)
        m_textFieldRenderer->release();
    if (m_editBox) {
        m_editBox->setDelegate(nullptr);
        m_editBox->release();
    }
}

UITextField* UITextField::create()
{
    return createWidget<UITextField>();
}

bool UITextField::init()
{
    if (m_editBox)
        return true;
    if (!UIWidget::init())
        return false;
    setUpdateEnabled(true);
    return true;
}

void UITextField::initRenderer()
{
    if (m_editBox)
        return;
    UIWidget::initRenderer();
    // create autoreleases the field and it is never added to a parent, so it is retained here to
    // keep it alive.
    m_textFieldRenderer = UICCTextField::create("input words here", "Thonburi", 20.0f);
    if (m_textFieldRenderer)
        m_textFieldRenderer->retain();
    // Without the background image the edit box still works, on an empty background.
    CCScale9Sprite* background = CCScale9Sprite::create("inputBg.png");
    if (!background)
        background = CCScale9Sprite::create();
    // The box's size is truncated to whole points: it takes the widget's size when the widget
    // ignores content size, and the background image's size otherwise.
    const CCSize& source = m_ignoreSize ? m_size : background->getContentSize();
    const CCSize boxSize(static_cast<float>(static_cast<int>(source.width)),
                         static_cast<float>(static_cast<int>(source.height)));
    // Kept: a script may take the box off the widget's renderer (getVirtualRenderer).
    m_editBox = CCEditBox::create(boxSize, background);
    m_editBox->retain();
    m_editBox->setTouchEnabled(true);
    m_editBox->setDelegate(this);
    m_renderer->addChild(m_editBox);
    m_editBox->setPlaceholderFontColor(ccc3(120, 37, 0));
}

const CCSize& UITextField::getContentSize()
{
    return m_editBox->getContentSize();
}

void UITextField::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    // Kept in step with the widget so the box lines up with its render node.
    m_editBox->setAnchorPoint(anchor);
}

void UITextField::setColor(const ccColor3B& color)
{
    UIWidget::setColor(color);
    m_editBox->setFontColor(color);
}

void UITextField::setOpacity(unsigned char opacity)
{
    UIWidget::setOpacity(opacity);
    m_editBox->setOpacity(opacity);
}

bool UITextField::onTouchBegan(const CCPoint&)
{
    m_editBox->touchDownAction(nullptr, 0);
    return false;
}

void UITextField::didNotSelectSelf()
{
    // Without a platform implementation there is no keyboard to close, and the same holds for
    // opening it below.
    if (CCEditBoxImpl* impl = m_editBox->getImplementation())
        impl->closeKeyboard();
}

void UITextField::attachWithIME()
{
    if (CCEditBoxImpl* impl = m_editBox->getImplementation())
        impl->openKeyboard();
}

void UITextField::setText(const char* text)
{
    if (!text)
        return;
    m_editBox->setText(text);
    adaptRenderers();
}

const char* UITextField::getStringValue()
{
    return m_editBox->getText();
}

void UITextField::setPlaceHolder(const char* text)
{
    m_editBox->setPlaceHolder(text);
    adaptRenderers();
}

void UITextField::setFontSize(int size)
{
    // A size the check rejects leaves the font unchanged.
    if (!ccIsFontSize(size, "UITextField"))
        return;
    m_editBox->setFontSize(size);
    adaptRenderers();
}

void UITextField::setFontName(const char* name)
{
    m_editBox->setFontName(name);
    adaptRenderers();
}

void UITextField::setInputType(int mode)
{
    // Values outside the edit box's input modes are dropped before the cast.
    if (mode < kEditBoxInputModeAny || mode > kEditBoxInputModeSingleLine)
        return;
    m_editBox->setInputMode(static_cast<EditBoxInputMode>(mode));
}

void UITextField::setMaxLength(int length)
{
    m_editBox->setMaxLength(length);
}

int UITextField::getMaxLength()
{
    return m_editBox->getMaxLength();
}

void UITextField::setPasswordEnabled(bool enabled)
{
    // Turning the mask off is ignored; turning it on also forces single-line input.
    if (!enabled)
        return;
    m_editBox->setInputFlag(kEditBoxInputFlagPassword);
    m_editBox->setInputMode(kEditBoxInputModeSingleLine);
}

void UITextField::setTouchSize(const CCSize& size)
{
    m_useTouchArea = true;
    m_touchWidth = size.width;
    m_touchHeight = size.height;
}

void UITextField::setBgSpriteVisible(bool visible)
{
    if (CCScale9Sprite* background = m_editBox->getBackgroundSprite())
        background->setVisible(visible);
}

void UITextField::adaptRenderers()
{
    // When the size is ignored, the widget takes the box's size.
    if (m_ignoreSize) {
        m_editBox->setScale(1.0f);
        m_size = m_editBox->getContentSize();
        return;
    }
    const CCSize box = m_editBox->getContentSize();
    // An empty box gives no ratio to scale by.
    if (box.width <= 0 || box.height <= 0) {
        m_editBox->setScale(1.0f);
        return;
    }
    CCScale9Sprite* background = m_editBox->getBackgroundSprite();
    if (!background)
        return;
    // Only the background is stretched, by widget size over box size: a 300x60 widget on a 200x40
    // box gives 1.5 in both directions, and a background first at X 10 moves to 15.
    const float sx = m_size.width / box.width;
    const float sy = m_size.height / box.height;
    // Zero means the base is not yet recorded; a background that really sits at X 0 is read again
    // each time and stays at 0.
    if (m_backgroundBaseX == 0)
        m_backgroundBaseX = background->getPositionX();
    background->setPositionX(m_backgroundBaseX * sx);
    background->setScaleX(sx);
    background->setScaleY(sy);
}

void UITextField::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UITextField*>(source);
    if (!model)
        return;
    // Text and font are taken from the model's hidden engine field, and the box is refitted after
    // each change.
    UICCTextField* inner = model->m_textFieldRenderer;
    setText(inner->getString());
    m_editBox->setPlaceHolder(model->m_editBox->getText());
    adaptRenderers();
    m_editBox->setFontSize(ccIntOf(inner->getFontSize()));
    adaptRenderers();
    m_editBox->setFontName(inner->getFontName());
    adaptRenderers();
    m_editBox->setMaxLength(model->m_editBox->getMaxLength());
    // The copy always ends up masked and single-line.
    m_editBox->setInputFlag(kEditBoxInputFlagPassword);
    m_editBox->setInputMode(kEditBoxInputModeSingleLine);
    m_passwordStyleText = model->m_passwordStyleText;
    m_touchWidth = model->m_touchWidth;
    m_touchHeight = model->m_touchHeight;
    m_useTouchArea = model->m_useTouchArea;
    // The IME flags are copied as recorded, without replaying any events.
    m_textFieldRenderer->setAttachWithIME(inner->getAttachWithIME());
    m_textFieldRenderer->setDetachWithIME(inner->getDetachWithIME());
    m_textFieldRenderer->setInsertText(inner->getInsertText());
    m_textFieldRenderer->setDeleteBackward(inner->getDeleteBackward());
}

} // namespace extension
} // namespace engine
