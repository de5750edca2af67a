// Rich text: markup tokenizing, glyph rendering with a per-node cache, line breaking and the
// building of the node tree that shows the lines.
#include "game/PageText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccResourceName.h"
#include "engine/base/ccUtils.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCNodeRGBA.h"

using namespace engine;

namespace {

// Offsets of the outline copies, in outline units: the ring around the fill copy, then a
// second unit down and to the right.
const int kOutlineOffsets[12][2] = {{1, 0},  {1, 1},  {0, 1},  {-1, 1}, {-1, 0}, {-1, -1},
                                    {0, -1}, {1, -1}, {0, -2}, {1, -2}, {2, -2}, {2, -1}};
constexpr unsigned int kOutlineBatchCapacity = 29;

// A number at the start of `text` (leading blanks skipped, a sign allowed; base 16 also
// takes a "0x" prefix). False when no digit could be read.
bool readNumber(const std::string& text, int base, long long* out)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    *out = std::strtoll(start, &end, base);
    if (end == start)
        return false;
    if (errno == ERANGE && base == 16)
        *out = static_cast<long long>(std::strtoull(start, nullptr, base)); // keep the low bits
    return true;
}

ccColor3B colorOf(long long value)
{
    return ccColor3B{static_cast<unsigned char>((value >> 16) & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
                     static_cast<unsigned char>(value & 0xFF)};
}

// Byte length of the UTF-8 character led by `lead`, never past the end of the text. A byte
// that cannot lead a character takes the rest of the text.
size_t characterLength(unsigned char lead, size_t remaining)
{
    size_t length = remaining;
    if (lead < 0x80)
        length = 1;
    else if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    return std::min(length, remaining);
}

// Blanks, tabs and the ideographic space.
bool isBlank(const std::string& character)
{
    return character == " " || character == "\t" || character == "\xE3\x80\x80";
}

void cascade(CCNodeRGBA* node)
{
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
}

// An empty node that passes colour and opacity on, placed at `at`.
CCNodeRGBA* holderAt(const CCPoint& at, const CCSize& size)
{
    CCNodeRGBA* holder = CCNodeRGBA::create();
    cascade(holder);
    holder->setPosition(at);
    holder->setAnchorPoint(CCPointZero);
    holder->setContentSize(size);
    return holder;
}

} // namespace

float PageText::s_scaleFactor = 1.0f;

PageText* PageText::create()
{
    PageText* node = new PageText();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void PageText::setScaleFactor(float factor)
{
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        CCLogError("PageText: ignoring scale factor %g", factor);
        return;
    }
    s_scaleFactor = factor;
}

float PageText::getScaleFactor()
{
    return s_scaleFactor;
}

bool PageText::init()
{
    if (!CCNode::init())
        return false;
    // A later call (scripts reach it as CCNode.init) keeps the cache and the glyphs it holds.
    if (!m_glyphCache) {
        m_glyphCache = CCDictionary::create();
        m_glyphCache->retain();
    }
    return true;
}

PageText::~PageText()
{
    if (m_glyphCache)
        m_glyphCache->release();
}

void PageText::setFontSize(int size)
{
    if (!ccIsFontSize(size, "PageText"))
        return;
    m_fontSize = ccIntOf(static_cast<double>(size) * s_scaleFactor);
}

void PageText::clear()
{
    m_lines.clear();
    m_elements.clear();
}

void PageText::parse(const std::string& text)
{
    m_dirty = true;
    clear();
    m_text = text;
    tokenize(text);
    m_textSize = CCSize(0, 0);
    breakLines();
}

CCArray* PageText::parseToSprites(const std::string& text)
{
    clear();
    m_text = text;
    tokenize(text);
    CCArray* nodes = CCArray::create();
    for (const PageTextElement& element : m_elements) {
        if (element.type != PageTextElement::kLineBreak)
            nodes->addObject(buildElementNode(element, CCPointZero));
    }
    return nodes;
}

// ---- tokenizing ----

void PageText::tokenize(const std::string& text)
{
    size_t index = 0;
    while (index < text.size()) {
        if (text[index] == '[') {
            if (const size_t used = applyTag(text, index)) {
                index += used;
                continue;
            }
        }
        const size_t length = characterLength(static_cast<unsigned char>(text[index]), text.size() - index);
        if (length == 1 && text[index] == '\n') {
            PageTextElement lineBreak;
            lineBreak.type = PageTextElement::kLineBreak;
            lineBreak.size = CCSize(0, m_fontSize / s_scaleFactor);
            m_elements.push_back(std::move(lineBreak));
        } else {
            addTextElement(text.substr(index, length));
        }
        index += length;
    }
}

size_t PageText::applyTag(const std::string& text, size_t start)
{
    const size_t close = text.find(']', start + 1);
    if (close == std::string::npos)
        return 0;
    const size_t length = close - start + 1;
    if (length < 5 || text[start + 2] != ' ')
        return 0;
    const std::string argument = text.substr(start + 3, close - start - 3);
    long long number = 0;
    switch (text[start + 1]) {
    case 'c':
    case 'b':
        if (!readNumber(argument, 16, &number))
            return 0;
        (text[start + 1] == 'c' ? m_color : m_strokeColor) = colorOf(number);
        break;
    case 'f':
        m_fontName = argument;
        break;
    case 's':
        if (!readNumber(argument, 10, &number))
            return 0;
        if (ccIsFontSize(static_cast<double>(number), "PageText"))
            m_fontSize = ccIntOf(static_cast<double>(number) * s_scaleFactor);
        break;
    case 'm':
        if (!readNumber(argument, 10, &number))
            return 0;
        m_strokeSize = static_cast<float>(ccIntOf(static_cast<double>(number)));
        break;
    case 'i':
        addImageElement(argument);
        break;
    default:
        return 0;
    }
    return length;
}

void PageText::addImageElement(const std::string& file)
{
    PageTextElement image;
    image.type = PageTextElement::kImage;
    image.text = file;
    // Page text may come from a server (chat, notices): a tag naming a file outside the game
    // shows nothing, like a missing image.
    const std::string name = ccResourcePathInFolder("", file, "PageText", "page text", "an image");
    CCTexture2D* texture = name.empty() ? nullptr : CCTextureCache::sharedTextureCache()->addImage(name.c_str());
    if (texture) {
        image.texture = RetainedTexture(texture);
        image.size = texture->getContentSize();
    }
    m_elements.push_back(std::move(image));
}

void PageText::addTextElement(const std::string& character)
{
    PageTextElement element;
    element.type = PageTextElement::kText;
    element.text = character;
    element.fontSize = m_fontSize;
    element.fontName = m_fontName;
    element.color = m_color;
    element.strokeColor = m_strokeColor;
    element.strokeSize = m_strokeSize;
    if (CCTexture2D* texture = glyphTexture(character)) {
        element.texture = RetainedTexture(texture);
        const CCSize size = texture->getContentSize();
        element.size = CCSize(size.width / s_scaleFactor, size.height / s_scaleFactor);
    }
    m_elements.push_back(std::move(element));
}

// The key holds the whole character, the font and the size, each ended by a byte that
// cannot occur inside them, so different glyphs never share a key. A character that fails
// to render has no texture (and takes no room).
CCTexture2D* PageText::glyphTexture(const std::string& character)
{
    const std::string key = character + '\x1f' + m_fontName + '\x1f' + std::to_string(m_fontSize);
    if (auto* cached = static_cast<CCTexture2D*>(m_glyphCache->objectForKey(key)))
        return cached;
    CCTexture2D* texture = renderGlyph(character);
    if (texture)
        m_glyphCache->setObject(texture, key);
    return texture;
}

CCTexture2D* PageText::renderGlyph(const std::string& character)
{
    CCTexture2D* texture = new CCTexture2D();
    texture->autorelease();
    if (texture->initWithText(character.c_str(), m_fontName.c_str(), static_cast<float>(m_fontSize)))
        return texture;
    return isBlank(character) ? renderBlank(character) : nullptr;
}

// Text rendering leaves nothing of a blank, but a blank still takes room: its advance is
// what it adds between two letters.
CCTexture2D* PageText::renderBlank(const std::string& character)
{
    CCSize pair, spaced;
    if (!measureText("xx", &pair) || !measureText("x" + character + "x", &spaced) || spaced.width <= pair.width)
        return nullptr;
    const unsigned int wide = static_cast<unsigned int>(std::ceil(spaced.width - pair.width));
    const unsigned int high = static_cast<unsigned int>(std::ceil(pair.height));
    const std::vector<unsigned char> clear(static_cast<size_t>(wide) * high * 4, 0);
    CCTexture2D* texture = new CCTexture2D();
    texture->autorelease();
    texture->initWithPixelData(clear.data(), kCCTexture2DPixelFormat_RGBA8888, wide, high,
                               CCSize(static_cast<float>(wide), static_cast<float>(high)));
    return texture;
}

bool PageText::measureText(const std::string& text, CCSize* size)
{
    CCTexture2D* texture = new CCTexture2D();
    const bool rendered = texture->initWithText(text.c_str(), m_fontName.c_str(), static_cast<float>(m_fontSize));
    if (rendered)
        *size = texture->getContentSizeInPixels();
    texture->release();
    return rendered;
}

// ---- layout ----

void PageText::breakLines()
{
    bool open = false;
    PageTextLine line;
    auto endLine = [&] {
        m_textSize.width = std::max(m_textSize.width, line.width);
        m_textSize.height += line.height;
        m_lines.push_back(std::move(line));
        line = PageTextLine();
        open = false;
    };
    for (const PageTextElement& element : m_elements) {
        if (!open) {
            line.height = m_fontSize / s_scaleFactor;
            open = true;
        }
        if (element.type == PageTextElement::kLineBreak) {
            endLine();
            continue;
        }
        if (m_width > 0 && element.size.width + line.width > m_width && !line.elements.empty()) {
            endLine();
            line.height = m_fontSize / s_scaleFactor;
            open = true;
        }
        line.elements.push_back(&element);
        line.width += element.size.width + element.strokeSize;
        line.height = std::max(line.height, element.size.height + 3 * element.strokeSize);
    }
    if (open)
        endLine();
}

CCNodeRGBA* PageText::getRanderNode()
{
    CCNodeRGBA* root = CCNodeRGBA::create();
    cascade(root);
    root->setContentSize(m_textSize);
    float y = m_textSize.height;
    for (const PageTextLine& line : m_lines) {
        y -= line.height;
        // Alignment codes other than centre and right lay out as left.
        float x = 0.0f;
        if (m_hAlignment == 1)
            x = (m_textSize.width - line.width) / 2;
        else if (m_hAlignment == 2)
            x = m_textSize.width - line.width;
        for (const PageTextElement* element : line.elements) {
            x += element->strokeSize;
            root->addChild(buildElementNode(*element, CCPoint(x, y)));
            x += element->size.width;
        }
    }
    root->setAnchorPoint(CCPointZero);
    return root;
}

CCNode* PageText::buildElementNode(const PageTextElement& element, const CCPoint& at)
{
    CCTexture2D* texture = element.texture.get();
    if (element.type == PageTextElement::kLineBreak)
        return CCNode::create();
    if (!texture)
        return holderAt(at, CCSize(0, 0)); // a glyph or image that could not be loaded
    if (element.type == PageTextElement::kImage) {
        CCSprite* image = CCSprite::createWithTexture(texture);
        cascade(image);
        image->setPosition(at);
        image->setAnchorPoint(CCPointZero);
        return image;
    }
    CCNodeRGBA* holder = holderAt(at, element.size);
    const float displayScale = 1.0f / s_scaleFactor;
    const float s = element.strokeSize;
    if (s < 1.0f) {
        CCSprite* glyph = CCSprite::createWithTexture(texture);
        cascade(glyph);
        glyph->setAnchorPoint(CCPointZero);
        glyph->setColor(element.color);
        glyph->setScale(displayScale);
        holder->addChild(glyph);
        return holder;
    }
    // The outline copies and the fill share one texture, so one batch draws the character.
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(texture, kOutlineBatchCapacity);
    batch->setAnchorPoint(CCPointZero);
    batch->setScale(displayScale);
    for (const auto& offset : kOutlineOffsets) {
        CCSprite* copy = CCSprite::createWithTexture(texture);
        copy->setAnchorPoint(CCPointZero);
        copy->setColor(element.strokeColor);
        copy->setPosition(CCPoint(offset[0] * s, (offset[1] + 2) * s));
        batch->addChild(copy);
    }
    CCSprite* fill = CCSprite::createWithTexture(texture);
    fill->setAnchorPoint(CCPointZero);
    fill->setColor(element.color);
    fill->setPosition(CCPoint(0, 2 * s));
    batch->addChild(fill);
    holder->addChild(batch);
    return holder;
}

// ---- drawing ----

void PageText::refreshRenderNode()
{
    if (!m_dirty && m_renderNode && m_renderNode->getParent() == this)
        return;
    m_dirty = false;
    const RetainedRef<CCNode> old = m_renderNode;
    m_renderNode = getRanderNode();
    addChild(m_renderNode, kRenderZOrder, kRenderTag);
    // Last: its handlers may change the text and draw it again, and the text drawn last stays.
    if (old)
        removeChild(old, true);
}

void PageText::visit()
{
    if (isVisible())
        refreshRenderNode();
    CCNode::visit();
}

void PageText::draw()
{
    refreshRenderNode();
}
