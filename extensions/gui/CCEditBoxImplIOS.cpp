// The edit box's implementation on the surface view (see the header).
#include "extensions/gui/CCEditBoxImplIOS.h"

#include "engine/base/CCAffineTransform.h"
#include "engine/base/ccUtils.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/EAGLView.h"
#include "engine/render/CCLabelTTF.h"
#include "extensions/gui/CCEditBox.h"
#include "extensions/gui/EditBoxImplIOS.h"

namespace engine {
namespace extension {

namespace {

// The labels sit above everything else the box draws.
constexpr int kLabelZOrder = 9999;
// Left inset of the labels and room kept free on the right, in engine units.
constexpr float kLabelInset = 5.0f;
// Matches the edit box's default placeholder colour.
const ccColor3B kPlaceholderColour{166, 166, 166};
// The field's look while editing and the labels' in place of it.
const char* const kPasswordBullet = "\xE2\x97\x8F"; // "●"

CCEGLView* glView()
{
    return CCEGLView::sharedOpenGLView();
}

// Makes an empty label anchored at its left edge and vertical middle, added to parent at
// kLabelZOrder. The caller also holds it in a RetainedRef.
CCLabelTTF* makeLabel(CCNode* parent, const ccColor3B& colour)
{
    CCLabelTTF* label = CCLabelTTF::create("", "", 0);
    label->setAnchorPoint(CCPoint(0, 0.5f));
    label->setColor(colour);
    parent->addChild(label, kLabelZOrder);
    return label;
}

} // namespace

CCEditBoxImplIOS::CCEditBoxImplIOS(CCEditBox* editBox) : CCEditBoxImpl(editBox)
{
    const EAGLView* surface = EAGLView::sharedEGLView();
    // Retina mode needs a shared surface whose scale factor is exactly 2. Every engine-to-point
    // conversion below then divides by retinaFactor() = 2.
    m_inRetinaMode = surface && surface->contentScaleFactor() == 2.0f;
}

CCEditBoxImplIOS::~CCEditBoxImplIOS() = default;

bool CCEditBoxImplIOS::initWithSize(const CCSize& size)
{
    // Engine units are converted to view points. Example: a 200-wide box with scaleX 1.5 in retina
    // mode gives 200 * 1.5 / 2 = 150 points.
    const float width = size.width * glView()->getScaleX() / retinaFactor();
    const float height = size.height * glView()->getScaleY() / retinaFactor();
    m_systemControl = EditBoxImplIOS::initWithFrame(CCRect(0, 0, width, height), this);
    // When the native controller cannot be made, no labels are built, and the box discards this
    // implementation.
    if (!m_systemControl)
        return false;
    // The labels must exist before setContentSize, which positions them.
    initInactiveLabels(size);
    setContentSize(size);
    return true;
}

void CCEditBoxImplIOS::initInactiveLabels(const CCSize& size)
{
    // The labels start with the native field's own font name.
    const std::string fontName = m_systemControl->textField()->fontName();
    m_label = makeLabel(m_editBox, ccColor3B{255, 255, 255});
    m_label->setVisible(false);
    m_labelPlaceHolder = makeLabel(m_editBox, kPlaceholderColour);
    // The field draws over the box at the labels' place while editing.
    m_editBox->addChild(m_systemControl->textField()->view(), kLabelZOrder);
    // The default font size is two thirds of the box height; for example, a 30-high box gives 20.
    const int fontSize = ccIntOf(size.height * 2 / 3);
    setFont(fontName.c_str(), fontSize);
    setPlaceholderFont(fontName.c_str(), fontSize);
}

void CCEditBoxImplIOS::setFont(const char* fontName, int fontSize)
{
    const std::string name = fontName ? fontName : "";
    // Only the native field gets a size in view points. The labels keep the engine-unit size.
    const float pointSize = glView()->getScaleX() * fontSize / retinaFactor();
    CustomUITextField* field = m_systemControl->textField();
    // A null or empty name keeps the field's current font but still changes its size. The three
    // labels receive the empty name as given.
    field->setFont(name.empty() ? field->fontName() : name, pointSize);
    // The field's view is itself a label, so it gets the same name and size as the idle labels.
    for (CCLabelTTF* label : {m_label.get(), m_labelPlaceHolder.get(), field->view()}) {
        label->setFontName(name.c_str());
        label->setFontSize(static_cast<float>(fontSize));
    }
}

void CCEditBoxImplIOS::setFontColor(const ccColor3B& colour)
{
    m_systemControl->textField()->setTextColor(colour);
    m_label->setColor(colour);
}

void CCEditBoxImplIOS::setPlaceholderFontColor(const ccColor3B& colour)
{
    m_labelPlaceHolder->setColor(colour);
}

void CCEditBoxImplIOS::setInputMode(int inputMode)
{
    CustomUITextField* field = m_systemControl->textField();
    // Modes without a case, such as Any and SingleLine, get the default keyboard.
    switch (inputMode) {
    case kEditBoxInputModeEmailAddr:
        field->setKeyboardType(CustomUITextField::kEmailAddress);
        break;
    case kEditBoxInputModeNumeric:
        field->setKeyboardType(CustomUITextField::kNumbersAndPunctuation);
        break;
    case kEditBoxInputModePhoneNumber:
        field->setKeyboardType(CustomUITextField::kPhonePad);
        break;
    case kEditBoxInputModeUrl:
        field->setKeyboardType(CustomUITextField::kURL);
        break;
    case kEditBoxInputModeDecimal:
        field->setKeyboardType(CustomUITextField::kDecimalPad);
        break;
    default:
        field->setKeyboardType(CustomUITextField::kDefault);
        break;
    }
}

void CCEditBoxImplIOS::setInputFlag(int inputFlag)
{
    CustomUITextField* field = m_systemControl->textField();
    // Each flag sets only its own field property, and values without a case change nothing.
    switch (inputFlag) {
    case kEditBoxInputFlagPassword:
        field->setSecureTextEntry(true);
        break;
    case kEditBoxInputFlagSensitive:
        field->setAutocorrectionType(1);
        break;
    case kEditBoxInputFlagInitialCapsWord:
        field->setAutocapitalizationType(1);
        break;
    case kEditBoxInputFlagInitialCapsSentence:
        field->setAutocapitalizationType(2);
        break;
    case kEditBoxInputFlagInitialCapsAllCharacters:
        field->setAutocapitalizationType(3);
        break;
    default:
        break;
    }
}

void CCEditBoxImplIOS::setReturnType(int returnType)
{
    // Return types without a case keep kReturnDefault.
    int key = CustomUITextField::kReturnDefault;
    switch (returnType) {
    case kKeyboardReturnTypeDone:
        key = CustomUITextField::kReturnDone;
        break;
    case kKeyboardReturnTypeSend:
        key = CustomUITextField::kReturnSend;
        break;
    case kKeyboardReturnTypeSearch:
        key = CustomUITextField::kReturnSearch;
        break;
    case kKeyboardReturnTypeGo:
        key = CustomUITextField::kReturnGo;
        break;
    default:
        break;
    }
    m_systemControl->textField()->setReturnKeyType(key);
}

bool CCEditBoxImplIOS::isEditing()
{
    return m_systemControl->isEditState();
}

void CCEditBoxImplIOS::setText(const char* text)
{
    CustomUITextField* field = m_systemControl->textField();
    field->setText(text ? text : "");
    // While the field is shown, the text only goes into the field. While it is hidden (idle), the
    // labels are refreshed as well: the text label when there is text, the placeholder when it is
    // empty.
    if (!field->isHidden())
        return;
    setInactiveText(field->text().c_str());
    const bool empty = field->text().empty();
    m_label->setVisible(!empty);
    m_labelPlaceHolder->setVisible(empty);
}

const char* CCEditBoxImplIOS::getText()
{
    return m_systemControl->textField()->text().c_str();
}

void CCEditBoxImplIOS::setPlaceHolder(const char* text)
{
    // A null placeholder becomes "" in both the field and the label.
    m_systemControl->textField()->setPlaceholder(text ? text : "");
    m_labelPlaceHolder->setString(text ? text : "");
}

// Shows the text on the label, one bullet per byte for a password, clipped to the box.
void CCEditBoxImplIOS::setInactiveText(const char* text)
{
    // Bullets are counted per byte, so a two-byte UTF-8 character shows as two bullets.
    const std::string plain = text ? text : "";
    if (m_systemControl->textField()->isSecureTextEntry()) {
        std::string bullets;
        for (size_t i = 0; i < plain.size(); ++i)
            bullets += kPasswordBullet;
        m_label->setString(bullets.c_str());
    } else {
        m_label->setString(plain.c_str());
    }
    // Only the label's width is clipped, and the rect's origin is kept, so the left part of the
    // text stays visible. Example: a 200-wide box allows 190, and a 230-wide texture rect is cut
    // to 190.
    const float maxWidth = m_editBox->getContentSize().width - 2 * kLabelInset;
    CCRect rect = m_label->getTextureRect();
    if (rect.size.width > maxWidth) {
        rect.size.width = maxWidth;
        m_label->setTextureRect(rect);
    }
}

void CCEditBoxImplIOS::doAnimationWhenKeyboardMove(float duration, float distance)
{
    // A lift is applied only while editing, but a negative move always passes, so the view can
    // come back down after editing has ended.
    if (m_systemControl->isEditState() || distance < 0.0f)
        m_systemControl->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
}

void CCEditBoxImplIOS::openKeyboard()
{
    // Both labels are hidden before the field is unhidden, so the idle text and the live field
    // never show together.
    m_label->setVisible(false);
    m_labelPlaceHolder->setVisible(false);
    m_systemControl->textField()->setHidden(false);
    m_systemControl->openKeyboard();
}

void CCEditBoxImplIOS::closeKeyboard()
{
    m_systemControl->closeKeyboard();
}

void CCEditBoxImplIOS::setPosition(const CCPoint& position)
{
    m_position = position;
    adjustTextFieldPosition();
}

void CCEditBoxImplIOS::setAnchorPoint(const CCPoint& anchorPoint)
{
    m_anchorPoint = anchorPoint;
    // The anchor is only stored; repositioning goes through setPosition, whose placement reads the
    // box's world transform.
    setPosition(m_position);
}

void CCEditBoxImplIOS::setContentSize(const CCSize& size)
{
    m_contentSize = size;
    // The labels and the field's view share one spot in box coordinates: kLabelInset from the
    // left, at half the height.
    const CCPoint labelPosition(kLabelInset, size.height / 2);
    m_label->setPosition(labelPosition);
    m_labelPlaceHolder->setPosition(labelPosition);
    m_systemControl->textField()->view()->setPosition(labelPosition);
    // The native controller is sized in view points, using the same conversion as initWithSize.
    m_systemControl->setContentSize(CCSize(size.width * glView()->getScaleX() / retinaFactor(),
                                           size.height * glView()->getScaleY() / retinaFactor()));
}

// The field's top-left corner on the box's top-left corner, in view points.
void CCEditBoxImplIOS::adjustTextFieldPosition()
{
    const CCSize size = m_editBox->getContentSize();
    const CCRect world =
        CCRectApplyAffineTransform(CCRect(0, 0, size.width, size.height), m_editBox->nodeToWorldTransform());
    const CCRect& viewport = glView()->getViewPortRect();
    // World coordinates are scaled and shifted by the viewport origin. Example: minX 10, scaleX 2
    // and origin 0 give x = 20, which becomes 10 points in retina mode.
    float x = world.getMinX() * glView()->getScaleX() + viewport.origin.x;
    float y = (world.getMinY() + world.size.height) * glView()->getScaleY() + viewport.origin.y;
    const EAGLView* surface = EAGLView::sharedEGLView();
    // y is flipped because the view measures from the top. Example: a box top at 300 on a 480-high
    // surface gives 180. With no shared surface, the frame height is used instead.
    y = (surface ? static_cast<float>(surface->getHeight()) : glView()->getFrameSize().height) - y;
    m_systemControl->setPosition(CCPoint(x / retinaFactor(), y / retinaFactor()));
}

void CCEditBoxImplIOS::onEnter()
{
    // Visibility is not changed here. Non-empty text is redrawn on the label, so it shows as
    // bullets or clipped as the field's current settings require.
    adjustTextFieldPosition();
    const char* text = getText();
    if (text && *text)
        setInactiveText(text);
}

void CCEditBoxImplIOS::onEndEditing()
{
    // The field is hidden first, so any later setText sees it hidden and refreshes the labels.
    m_systemControl->textField()->setHidden(true);
    const std::string text = getText();
    if (text.empty()) {
        m_label->setVisible(false);
        m_labelPlaceHolder->setVisible(true);
    } else {
        m_label->setVisible(true);
        m_labelPlaceHolder->setVisible(false);
        setInactiveText(text.c_str());
    }
}

} // namespace extension
} // namespace engine
