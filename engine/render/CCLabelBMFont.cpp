// CCLabelBMFont: glyph layout, wrapping, alignment and colour propagation.
#include "engine/render/CCLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccUTF8.h"
#include "engine/render/CCBMFontConfiguration.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

constexpr unsigned short kLineFeed = '\n';
constexpr unsigned short kSpace = ' ';
constexpr unsigned short kNoCharacter = 0xFFFF;

// Returns a new[] copy of a zero-terminated UTF-16 text, owned by the caller; a null or empty text
// gives an array holding only the terminator.
unsigned short* copyUnits(const unsigned short* text)
{
    const int length = text ? ccUTF16Length(text) : 0;
    auto* copy = new unsigned short[length + 1];
    if (length > 0)
        std::memcpy(copy, text, sizeof(unsigned short) * length);
    copy[length] = 0;
    return copy;
}

// Glyph sprites are tagged with their character's index; null when no child has that tag or the
// child is not a sprite.
CCSprite* glyphSprite(CCNode* label, int tag)
{
    return dynamic_cast<CCSprite*>(label->getChildByTag(tag));
}

template <typename Fn> void forEachColourChild(CCNode* node, Fn fn)
{
    CCArray* children = node->getChildren();
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->objectAtIndex(i)))
            fn(rgba);
    }
}

} // namespace

CCLabelBMFont* CCLabelBMFont::create()
{
    auto* label = new CCLabelBMFont();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fntFile)
{
    return create(text, fntFile, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPoint(0, 0));
}

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fntFile, float width, int alignment)
{
    return create(text, fntFile, width, alignment, CCPoint(0, 0));
}

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fntFile, float width, int alignment,
                                     const CCPoint& imageOffset)
{
    auto* label = new CCLabelBMFont();
    if (!label->initWithFntFile(text, fntFile, width, alignment, imageOffset)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

void CCLabelBMFont::purgeCachedData()
{
    purgeFntConfigurations();
}

CCLabelBMFont::~CCLabelBMFont()
{
    delete[] m_sString;
    delete[] m_sInitialString;
    if (m_pConfiguration)
        m_pConfiguration->release();
}

bool CCLabelBMFont::init()
{
    return initWithFntFile(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPoint(0, 0));
}

bool CCLabelBMFont::initWithFntFile(const char* text, const char* fntFile, float width, int alignment,
                                    const CCPoint& imageOffset)
{
    CCTexture2D* texture = nullptr;
    if (fntFile && *fntFile) {
        CCBMFontConfiguration* configuration = fntConfigurationForFile(fntFile);
        if (!configuration) {
            CCLogError("Bitmap-font label: the font description '%s' cannot be loaded", fntFile);
            return false;
        }
        // Retaining the new configuration before releasing the old keeps it alive when both are
        // the same object.
        configuration->retain();
        if (m_pConfiguration)
            m_pConfiguration->release();
        m_pConfiguration = configuration;
        m_sFntFile = fntFile;
        texture = CCTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName());
    } else {
        texture = new CCTexture2D();
        texture->autorelease();
    }
    const char* content = text ? text : "";
    // A longer text shows the glyphs that fit (see buildGlyphSprites).
    const size_t capacity = std::min<size_t>(std::strlen(content), CCTextureAtlas::kMaxCapacity);
    // strlen counts UTF-8 bytes, never fewer than the characters, so the capacity covers the text
    // up to the atlas limit.
    if (!CCSpriteBatchNode::initWithTextureCapacity(texture, static_cast<unsigned int>(capacity)))
        return false;

    m_fWidth = width;
    m_pAlignment = alignment;
    _displayedOpacity = _realOpacity = 255;
    _displayedColor = _realColor = ccColor3B{255, 255, 255};
    m_bCascadeColorEnabled = m_bCascadeOpacityEnabled = true;
    setContentSize(CCSize(0, 0));
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
    // Calls the base setter directly, bypassing this class's override so no relayout runs before
    // any text is set.
    CCNode::setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_tImageOffset = imageOffset;
    setString(content, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// Text

void CCLabelBMFont::setString(const char* text)
{
    setString(text, true);
}

void CCLabelBMFont::setCString(const char* text)
{
    setString(text);
}

void CCLabelBMFont::setString(const char* text, bool needUpdateLabel)
{
    const char* content = text ? text : "";
    // Only a full update records the UTF-8 text that getString returns; wrapping passes false.
    if (needUpdateLabel)
        m_sInitialStringUTF8 = content;
    unsigned short* units = ccDecodeUTF8ToUTF16(content, -1, nullptr);
    setUTF16String(units, needUpdateLabel);
    delete[] units;
}

void CCLabelBMFont::replaceText(unsigned short*& target, const unsigned short* text)
{
    // Copying before deleting keeps this correct even when text points into target's own buffer.
    unsigned short* copy = copyUnits(text);
    delete[] target;
    target = copy;
}

void CCLabelBMFont::setUTF16String(const unsigned short* text, bool needUpdateLabel)
{
    // A full update stores the initial text, an internal one the displayed text; only the
    // displayed text feeds buildGlyphSprites.
    replaceText(needUpdateLabel ? m_sInitialString : m_sString, text);
    // Every child is hidden first; buildGlyphSprites shows again only the sprites of the current
    // text, so glyphs left from a longer text stay hidden.
    if (CCArray* children = getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->setVisible(false);
    }
    buildGlyphSprites();
    // On a full update the build above used the old displayed text; relayout copies the new
    // initial text over it and rebuilds.
    if (needUpdateLabel)
        relayout();
}

void CCLabelBMFont::relayout()
{
    // Order matters: glyphs are rebuilt from the initial text, wrapping replaces them with a text
    // holding line feeds, then alignment shifts the wrapped positions.
    setUTF16String(m_sInitialString, false);
    // Wrapping runs only for a positive width; kCCLabelAutomaticWidth (-1) turns it off.
    if (m_fWidth > 0)
        wrapLines();
    if (m_pAlignment != kCCTextAlignmentLeft)
        alignLines();
}

void CCLabelBMFont::setAlignment(int alignment)
{
    m_pAlignment = alignment;
    relayout();
}

void CCLabelBMFont::setWidth(float width)
{
    m_fWidth = width;
    relayout();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    m_bLineBreakWithoutSpaces = breakWithoutSpace;
    relayout();
}

void CCLabelBMFont::setScale(float s)
{
    // Scale changes relayout because wrapLines measures glyph edges with the label's X scale.
    CCSpriteBatchNode::setScale(s);
    relayout();
}

void CCLabelBMFont::setScaleX(float sx)
{
    CCSpriteBatchNode::setScaleX(sx);
    relayout();
}

void CCLabelBMFont::setScaleY(float sy)
{
    CCSpriteBatchNode::setScaleY(sy);
    relayout();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& anchor)
{
    if (anchor.equals(getAnchorPoint()))
        return;
    CCSpriteBatchNode::setAnchorPoint(anchor);
    relayout();
}

void CCLabelBMFont::setFntFile(const char* fntFile)
{
    // Null or the same file name does nothing; a failed load keeps the current font, name and
    // texture.
    if (!fntFile || m_sFntFile == fntFile)
        return;
    CCBMFontConfiguration* configuration = fntConfigurationForFile(fntFile);
    if (!configuration) {
        CCLogError("Bitmap-font label: the font description cannot be loaded; keeping the current font");
        return;
    }
    m_sFntFile = fntFile;
    configuration->retain();
    if (m_pConfiguration)
        m_pConfiguration->release();
    m_pConfiguration = configuration;
    setTexture(CCTextureCache::sharedTextureCache()->addImage(configuration->getAtlasName()));
    // Glyphs are rebuilt from the current displayed text, which may already hold wrap line feeds;
    // relayout is not called here.
    buildGlyphSprites();
}

// ---------------------------------------------------------------------------------------
// Layout

int CCLabelBMFont::kerningBetween(unsigned short first, unsigned short second) const
{
    return m_pConfiguration->kerningBetween(first, second);
}

void CCLabelBMFont::buildGlyphSprites()
{
    // Empty text or no font leaves the hidden children hidden and the content size as it was.
    if (!m_sString || !m_sString[0] || !m_pConfiguration)
        return;
    const int n = ccUTF16Length(m_sString);
    const float s = CCDirector::sharedDirector()->getContentScaleFactor();
    const std::set<unsigned int>* characters = m_pConfiguration->getCharacterSet();

    // Counts line feeds except one in the last position: "ab\n" is one line, "a\nb" two.
    long long lines = 1;
    for (int i = 0; i < n - 1; ++i)
        lines += m_sString[i] == kLineFeed;
    const long long lineHeight = m_pConfiguration->getCommonHeight();
    const long long totalHeight = lineHeight * lines;
    long long nextX = 0;
    // Layout starts at the top line and works down: line height 32 and 3 lines give y 64, then 32,
    // then 0, in font pixels.
    long long nextY = lineHeight * (lines - 1);
    unsigned short previous = kNoCharacter;
    long long longestLine = 0;
    const ccBMFontGlyph* lastGlyph = nullptr;

    for (int i = 0; i < n; ++i) {
        const unsigned short c = m_sString[i];
        if (c == kLineFeed) {
            nextX = 0;
            nextY -= lineHeight;
            continue;
        }
        // Characters missing from the font are skipped without advancing x, leaving their index
        // with no sprite, as line feeds do; wrapLines searches past such gaps.
        if (!characters || characters->find(c) == characters->end())
            continue;
        const int kerning = kerningBetween(previous, c);
        const ccBMFontGlyph* glyph = m_pConfiguration->glyphForChar(c);
        if (!glyph)
            continue;

        // The glyph rectangle is turned from pixels into points, and the image offset is added
        // after that conversion.
        CCRect rect(glyph->rect.origin.x / s, glyph->rect.origin.y / s, glyph->rect.size.width / s,
                    glyph->rect.size.height / s);
        rect.origin.x += m_tImageOffset.x;
        rect.origin.y += m_tImageOffset.y;

        // A sprite already tagged with this index is reused and shown again; otherwise one is made
        // with z order and tag both i.
        CCSprite* sprite = glyphSprite(this, i);
        if (sprite) {
            sprite->setVisible(true);
        } else {
            sprite = new CCSprite();
            sprite->initFromTextureRect(getTexture(), rect);
            addChild(sprite, i, i);
            const bool adopted = sprite->getParent() == this;
            sprite->release();
            if (!adopted) {
                // The batch refused it (it is full) and the release above freed it.
                CCLogError("LabelBMFont: more glyphs than a label holds; the rest of the text is not shown");
                break;
            }
            // New sprites take the label's current opacity mode, colour and opacity, which earlier
            // cascades never reached.
            sprite->setOpacityModifyRGB(m_bIsOpacityModifyRGB);
            sprite->updateDisplayedColor(_displayedColor);
            sprite->updateDisplayedOpacity(_displayedOpacity);
        }
        sprite->setTextureRect(rect, false, rect.size);
        // x is the glyph's centre: pen 40, x offset 2, width 20 and kerning -1 give (40 + 2 + 10 -
        // 1) / s, 51 points at scale 1.
        const float x = (float(nextX) + glyph->xOffset + glyph->rect.size.width * 0.5f + kerning) / s;
        // y is the glyph's centre: line base plus line height minus y offset gives its top, less
        // half its height in pixels; base 0, height 32, offset 4 and a 20-pixel glyph give 18 at
        // scale 1.
        const float y = (float(nextY) + float(lineHeight - glyph->yOffset) - rect.size.height * 0.5f * s) / s;
        sprite->setPosition(CCPoint(x, y));

        // The pen moves by the advance plus kerning; the widest pen position over all lines
        // becomes the content width.
        nextX += glyph->xAdvance + kerning;
        previous = c;
        longestLine = std::max(longestLine, nextX);
        lastGlyph = glyph;
    }

    float width = float(longestLine);
    // A last placed glyph wider than its advance widens the label by the overhang: advance 18 and
    // width 22 add 4.
    if (lastGlyph && lastGlyph->xAdvance < lastGlyph->rect.size.width)
        width += lastGlyph->rect.size.width - lastGlyph->xAdvance;
    setContentSize(CCSize(width / s, float(totalHeight) / s));
}

void CCLabelBMFont::wrapLines()
{
    const std::vector<unsigned short> text = ccUTF16VectorFromString(m_sString);
    const size_t length = text.size();
    std::vector<unsigned short> result, word;
    CCArray* children = getChildren();
    const unsigned int childCount = children ? children->count() : 0;
    // Glyph tags run from 0 up; the search for the next sprite never passes the highest.
    int highestTag = -1;
    for (unsigned int k = 0; k < childCount; ++k)
        highestTag = std::max(highestTag, static_cast<CCNode*>(children->objectAtIndex(k))->getTag());

    const float scaleX = getScaleX();
    // Glyph edges in the label's X scale; for an anchor x of 0.5, a 20-wide glyph at x 50 spans 40
    // to 60 at scale 1.
    auto left = [scaleX](CCSprite* p) {
        return p->getPositionX() * scaleX - p->getContentSize().width * scaleX * p->getAnchorPoint().x;
    };
    auto right = [scaleX](CCSprite* p) {
        return p->getPositionX() * scaleX + p->getContentSize().width * scaleX * p->getAnchorPoint().x;
    };
    auto appendWord = [&result, &word]() {
        result.insert(result.end(), word.begin(), word.end());
        word.clear();
    };

    // i walks the text and j the children; skip adds up tags with no sprite, so the sprite looked
    // up next is tag j + skip.
    size_t i = 0;
    int skip = 0;
    bool wordStarted = false, lineStarted = false;
    bool retrying = false; // the character that broke the line is examined again
    float wordStart = -1, lineStart = -1;
    for (int j = 0; j < static_cast<int>(childCount); ++j) {
        int g = 0;
        CCSprite* sprite = nullptr;
        // Moves past tags with no sprite, such as those of line feeds or characters missing from
        // the font, and stops once past the highest tag.
        while (!(sprite = glyphSprite(this, j + skip + g)) && j + skip + g <= highestTag)
            ++g;
        if (!sprite)
            break;
        skip += g;
        if (!sprite->isVisible())
            continue;
        if (i >= length)
            break;
        unsigned short c = text[i];
        if (!wordStarted) {
            wordStart = left(sprite);
            wordStarted = true;
        }
        if (!lineStarted) {
            lineStart = wordStart;
            lineStarted = true;
        }
        // A line feed has no sprite, so this sprite belongs to a later character: the word ends
        // with trimmed spaces and the line feed, and i jumps by the gap g.
        if (c == kLineFeed) {
            ccTrimTrailingUnicodeSpace(word);
            word.push_back(kLineFeed);
            appendWord();
            wordStarted = lineStarted = false;
            wordStart = lineStart = -1;
            i += g;
            if (i >= length)
                break;
            c = text[i];
        }
        if (ccIsUnicodeSpace(c)) {
            word.push_back(c);
            appendWord();
            wordStarted = false;
            wordStart = -1;
            ++i;
            continue;
        }
        // Too wide when the glyph's right edge lies more than the width past the line's start:
        // start 0, width 100 and a right edge of 104.
        const bool tooWide = right(sprite) - lineStart > m_fWidth;
        const bool mayBreakHere = !retrying;
        retrying = false;
        // Word mode: the character joins the unfinished word, which moves to a new line whole; the
        // finished text gets a line feed after trimming, or is cleared when only spaces.
        if (tooWide && !m_bLineBreakWithoutSpaces) {
            word.push_back(c);
            if (ccUTF16FindLastNot(result, kSpace) == -1) {
                result.clear();
            } else {
                ccTrimTrailingUnicodeSpace(result);
                if (!result.empty())
                    result.push_back(kLineFeed);
            }
            lineStarted = false;
            lineStart = -1;
            ++i;
        } else if (tooWide && mayBreakHere) {
            ccTrimTrailingUnicodeSpace(word);
            word.push_back(kLineFeed);
            appendWord();
            wordStarted = lineStarted = false;
            wordStart = lineStart = -1;
            if (i >= length)
                break;
            // The same character starts the new line. One wider than the whole width stays
            // on its own line rather than breaking again for ever.
            retrying = true;
            --j;
        } else {
            word.push_back(c);
            ++i;
        }
    }
    // The last word is flushed and the text zero-terminated; the false flag keeps the initial text
    // and avoids another relayout.
    appendWord();
    result.push_back(0);
    setUTF16String(result.data(), false);
}

void CCLabelBMFont::alignLines()
{
    if (!m_sString)
        return;
    const int length = ccUTF16Length(m_sString);
    const float labelWidth = getContentSize().width;
    int finished = 0; // characters of finished lines
    int line = 0;
    int pending = 0; // characters of the current line
    // The end of text counts as one more line end, so the last line is aligned too.
    for (int q = 0; q <= length; ++q) {
        const unsigned short c = q < length ? m_sString[q] : 0;
        if (c != kLineFeed && c != 0) {
            ++pending;
            continue;
        }
        // An empty line has no glyph to shift but still counts, since its line feed used an index.
        if (pending == 0) {
            ++line;
            continue;
        }
        // Each earlier line feed took an index, hence the line count added: in "ab\ncd" the second
        // line's last glyph is tag 2 + 2 - 1 + 1 = 4.
        CCSprite* last = glyphSprite(this, finished + pending - 1 + line);
        if (!last)
            continue;
        // Line width is the last glyph's right edge, its position plus half its width: 90 and 20
        // give 100.
        const float lineWidth = last->getPositionX() + last->getContentSize().width / 2;
        float shift = 0;
        if (m_pAlignment == kCCTextAlignmentCenter)
            shift = labelWidth / 2 - lineWidth / 2;
        else if (m_pAlignment == kCCTextAlignmentRight)
            shift = labelWidth - lineWidth;
        if (shift != 0) {
            for (int k = 0; k < pending; ++k) {
                if (CCSprite* sprite = glyphSprite(this, finished + k + line))
                    sprite->setPosition(CCPoint(sprite->getPositionX() + shift, sprite->getPositionY()));
            }
        }
        finished += pending;
        ++line;
        pending = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Colour and opacity

void CCLabelBMFont::setColor(const ccColor3B& color)
{
    // When cascading, the colour is combined with the parent's displayed colour if the parent
    // cascades too, else with white, which leaves it unchanged.
    _displayedColor = _realColor = color;
    if (m_bCascadeColorEnabled) {
        ccColor3B parentColor{255, 255, 255};
        auto* parent = dynamic_cast<CCRGBAProtocol*>(getParent());
        if (parent && parent->isCascadeColorEnabled())
            parentColor = parent->getDisplayedColor();
        updateDisplayedColor(parentColor);
    }
}

void CCLabelBMFont::updateDisplayedColor(const ccColor3B& parentColor)
{
    // Per channel, real times parent over 255, truncated: 200 and 128 give 100.
    _displayedColor.r = static_cast<unsigned char>(_realColor.r * parentColor.r / 255.0);
    _displayedColor.g = static_cast<unsigned char>(_realColor.g * parentColor.g / 255.0);
    _displayedColor.b = static_cast<unsigned char>(_realColor.b * parentColor.b / 255.0);
    const ccColor3B shown = _displayedColor;
    forEachColourChild(this, [&shown](CCRGBAProtocol* child) { child->updateDisplayedColor(shown); });
}

void CCLabelBMFont::setOpacity(unsigned char opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    if (m_bCascadeOpacityEnabled) {
        unsigned char parentOpacity = 255;
        auto* parent = dynamic_cast<CCRGBAProtocol*>(getParent());
        if (parent && parent->isCascadeOpacityEnabled())
            parentOpacity = parent->getDisplayedOpacity();
        updateDisplayedOpacity(parentOpacity);
    }
}

void CCLabelBMFont::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // Real opacity scaled by the parent's, truncated: 255 and 128 give 128.
    _displayedOpacity = static_cast<unsigned char>(_realOpacity * parentOpacity / 255.0);
    const unsigned char shown = _displayedOpacity;
    forEachColourChild(this, [shown](CCRGBAProtocol* child) { child->updateDisplayedOpacity(shown); });
}

void CCLabelBMFont::setOpacityModifyRGB(bool modify)
{
    m_bIsOpacityModifyRGB = modify;
    forEachColourChild(this, [modify](CCRGBAProtocol* child) { child->setOpacityModifyRGB(modify); });
}

} // namespace engine
