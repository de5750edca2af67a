// CCTextFieldTTF: see the header.
#include "engine/runtime/CCTextFieldTTF.h"

#include <cstring>

#include "engine/platform/ios/CCEGLView.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// The mask text for secure entry; setString appends one copy per byte of input.
const char kBullet[] = "\xE2\x80\xA2";

// UTF-8 continuation bytes have the form 10xxxxxx, e.g. 0xA9 & 0xC0 == 0x80 is one, while 0xC3 &
// 0xC0 == 0xC0 is a lead byte.
bool isContinuationByte(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Counts characters by counting every byte that is not a continuation byte; a two-byte character
// followed by "a" is 3 bytes and counts 2.
int utf8CharCount(const std::string& text)
{
    int count = 0;
    for (unsigned char b : text)
        count += isContinuationByte(b) ? 0 : 1;
    return count;
}

// Does nothing when the director has no GL view.
void setKeyboardOpen(bool open)
{
    if (CCEGLView* view = CCDirector::sharedDirector()->getOpenGLView())
        view->setKeyboardOpen(open);
}

} // namespace

CCTextFieldTTF::CCTextFieldTTF() = default;

CCTextFieldTTF::~CCTextFieldTTF() = default; // CCIMEDelegate's destructor unregisters

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const CCSize& dimensions,
                                                         int alignment, const char* fontName, float fontSize)
{
    // If init fails the new object is released and null is returned; on success it is
    // autoreleased, so the caller retains it to keep it.
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (!field->initWithString("", fontName, fontSize, dimensions, alignment)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    // The label starts with an empty string; since input is still empty, setPlaceHolder makes the
    // placeholder the shown text. A null placeholder leaves m_placeHolder as it was.
    if (placeholder)
        field->setPlaceHolder(placeholder);
    return field;
}

CCTextFieldTTF* CCTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    CCTextFieldTTF* field = new CCTextFieldTTF();
    if (!field->initWithString("", fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder)
        field->setPlaceHolder(placeholder);
    return field;
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const CCSize& dimensions, int alignment,
                                         const char* fontName, float fontSize)
{
    // Unlike the factories, this passes the placeholder itself to initWithString as the label's
    // first text.
    if (placeholder)
        m_placeHolder = placeholder;
    return initWithString(m_placeHolder.c_str(), fontName, fontSize, dimensions, alignment);
}

bool CCTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize)
{
    if (placeholder)
        m_placeHolder = placeholder;
    return initWithString(m_placeHolder.c_str(), fontName, fontSize);
}

bool CCTextFieldTTF::attachWithIME()
{
    // The keyboard is opened only when the base attach succeeded.
    const bool attached = CCIMEDelegate::attachWithIME();
    if (attached)
        setKeyboardOpen(true);
    return attached;
}

bool CCTextFieldTTF::detachWithIME()
{
    const bool detached = CCIMEDelegate::detachWithIME();
    if (detached)
        setKeyboardOpen(false);
    return detached;
}

bool CCTextFieldTTF::canAttachToIME()
{
    // A delegate answering true from onTextFieldAttachWithIME refuses the attach; with no delegate
    // it is allowed.
    return !m_pDelegate || !m_pDelegate->onTextFieldAttachWithIME(this);
}

bool CCTextFieldTTF::canDetachFromIME()
{
    return !m_pDelegate || !m_pDelegate->onTextFieldDetachWithIME(this);
}

void CCTextFieldTTF::insertText(const char* text, int length)
{
    if (!text || length <= 0)
        return;
    // Only the part before the first newline is inserted: "ab\ncd" appends "ab", then ends input,
    // and "cd" is dropped.
    std::string inserted(text, static_cast<size_t>(length));
    const size_t newline = inserted.find('\n');
    if (newline != std::string::npos)
        inserted.resize(newline);

    if (!inserted.empty()) {
        // A delegate answering true blocks the text and also skips the newline handling below.
        if (m_pDelegate &&
            m_pDelegate->onTextFieldInsertText(this, inserted.c_str(), static_cast<int>(inserted.size())))
            return;
        setString((m_inputText + inserted).c_str());
    }
    if (newline == std::string::npos)
        return;
    // The delegate gets the newline on its own and can answer true to keep the field attached.
    if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, "\n", 1))
        return;
    detachWithIME(); // Return ends input
}

void CCTextFieldTTF::deleteBackward()
{
    if (m_inputText.empty())
        return;
    // Walks back from the end over continuation bytes to find where the last character starts; for
    // "a" plus a two-byte character (3 bytes) this gives length 2 and start 1.
    size_t length = 1;
    while (length < m_inputText.size() &&
           isContinuationByte(static_cast<unsigned char>(m_inputText[m_inputText.size() - length])))
        ++length;
    const size_t start = m_inputText.size() - length;
    if (m_pDelegate &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_inputText.c_str() + start, static_cast<int>(length)))
        return;
    // Removing the only character empties the text and brings back the placeholder with a count of
    // 0.
    if (start == 0) {
        m_inputText.clear();
        m_nCharCount = 0;
        CCLabelTTF::setString(m_placeHolder.c_str());
        return;
    }
    setString(m_inputText.substr(0, start).c_str());
}

void CCTextFieldTTF::setString(const char* text)
{
    // Null counts as empty; the empty case shows the placeholder while m_nCharCount is 0.
    m_inputText = text ? text : "";
    m_nCharCount = utf8CharCount(m_inputText);
    if (m_inputText.empty()) {
        CCLabelTTF::setString(m_placeHolder.c_str());
        return;
    }
    if (!m_bSecureTextEntry) {
        CCLabelTTF::setString(m_inputText.c_str());
        return;
    }
    // One bullet per byte of the text, not per character.
    std::string masked;
    masked.reserve(m_inputText.size() * (sizeof(kBullet) - 1));
    for (size_t i = 0; i < m_inputText.size(); ++i)
        masked += kBullet;
    CCLabelTTF::setString(masked.c_str());
}

void CCTextFieldTTF::setPlaceHolder(const char* text)
{
    m_placeHolder = text ? text : "";
    if (m_inputText.empty())
        CCLabelTTF::setString(m_placeHolder.c_str());
}

void CCTextFieldTTF::setSecureTextEntry(bool value)
{
    if (m_bSecureTextEntry == value)
        return;
    m_bSecureTextEntry = value;
    // setString rewrites m_inputText from its argument, so a separate copy is passed instead of a
    // pointer into m_inputText.
    const std::string current = m_inputText;
    setString(current.c_str());
}

void CCTextFieldTTF::draw()
{
    // A delegate answering true from onTextFieldDraw replaces the whole draw.
    if (m_pDelegate && m_pDelegate->onTextFieldDraw(this))
        return;
    if (!m_inputText.empty()) {
        CCLabelTTF::draw();
        return;
    }
    // The placeholder is drawn in m_ColorSpaceHolder, then the previous color is restored so
    // getColor still reports the text color.
    const ccColor3B previous = getColor();
    setColor(m_ColorSpaceHolder);
    CCLabelTTF::draw();
    setColor(previous);
}

} // namespace engine
