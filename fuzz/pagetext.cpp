// Fuzz target: rich-text markup through tokenizing, line breaking and building the render
// node. Glyphs are blank textures as wide as the character's bytes, so layout gets real
// sizes without font rendering; image tags are turned into unknown tags so the input never
// names files.
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "fuzz/FuzzGL.h"
#include "game/PageText.h"

using namespace engine;

namespace {

class FuzzText : public PageText
{
  public:
    static FuzzText* create()
    {
        auto* node = new FuzzText();
        node->init();
        node->autorelease();
        return node;
    }

  protected:
    CCTexture2D* renderGlyph(const std::string& character) override
    {
        if (character.size() > 8)
            return nullptr; // as a failed rendering
        CCTexture2D* texture = new CCTexture2D();
        texture->autorelease();
        const float width = 6.0f * character.size();
        texture->initWithPixelData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(width, 10));
        return texture;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096 || size < 2 || !fuzzgl::haveGL("pagetext"))
        return 0;
    std::string markup(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (size_t at = markup.find("[i "); at != std::string::npos; at = markup.find("[i ", at))
        markup[at + 1] = 'x';
    CCAutoreleasePoolStack::sharedPoolStack()->push();
    FuzzText* text = FuzzText::create();
    text->setWidth(static_cast<float>(data[0]));
    text->setHAlignment(data[1] % 4);
    text->parse(markup);
    text->getRanderNode();
    text->parseToSprites(markup);
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return 0;
}
