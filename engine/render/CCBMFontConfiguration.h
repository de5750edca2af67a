// CCBMFontConfiguration: the parsed form of a bitmap-font description (.fnt, text form):
// glyph and kerning tables, line height, padding, page image and the set of defined
// characters; and the process-wide cache that shares one configuration per file name.
#pragma once

#include <set>
#include <string>

#include <uthash.h>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

// One glyph of the page image; rect in pixels with the origin at the image's top left.
struct ccBMFontGlyph
{
    unsigned int charID = 0;
    CCRect rect;
    short xOffset = 0;
    short yOffset = 0;
    short xAdvance = 0;
};

struct ccBMFontPadding
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct tCCFontDefHashElement
{
    unsigned int key;
    ccBMFontGlyph fontDef;
    UT_hash_handle hh;
};

struct tCCKerningHashElement
{
    int key; // (first << 16) | (second & 0xFFFF)
    int amount;
    UT_hash_handle hh;
};

class CCBMFontConfiguration : public CCObject
{
  public:
    // Parses the file; null when it cannot be read.
    static CCBMFontConfiguration* create(const char* fntFile);

    CCBMFontConfiguration() = default;
    ~CCBMFontConfiguration() override;

    bool initWithFNTfile(const char* fntFile);

    // Reads and parses the file; the new character set, or null when it cannot be read.
    std::set<unsigned int>* parseFntFile(const char* fntFile);
    // Parses description text; fntFile names the file the page image is looked up beside.
    // Lines of unknown kinds and malformed lines are skipped. Never null.
    std::set<unsigned int>* parseFntContents(const std::string& contents, const char* fntFile);

    // Glyph of the character, or null.
    const ccBMFontGlyph* glyphForChar(unsigned int charID) const;
    // Kerning between two characters; 0 when none is defined.
    int kerningBetween(unsigned int first, unsigned int second) const;
    bool hasKerning() const { return m_pKerningDictionary != nullptr; }
    size_t glyphCount() const;

    tCCFontDefHashElement* getGlyphTable() const { return m_pFontDefDictionary; }
    tCCKerningHashElement* getKerningTable() const { return m_pKerningDictionary; }
    int getCommonHeight() const { return m_nCommonHeight; }
    const ccBMFontPadding& getPadding() const { return m_tPadding; }
    const char* getAtlasName() const { return m_sAtlasName.c_str(); }
    std::set<unsigned int>* getCharacterSet() const { return m_pCharacterSet; }

  private:
    void parseInfoLine(const std::string& line);
    void parseCommonLine(const std::string& line);
    void parsePageLine(const std::string& line, const char* fntFile);
    void parseCharLine(const std::string& line, std::set<unsigned int>* characters);
    void parseKerningLine(const std::string& line);
    void purgeTables();

    tCCFontDefHashElement* m_pFontDefDictionary = nullptr;
    int m_nCommonHeight = 0;
    ccBMFontPadding m_tPadding;
    std::string m_sAtlasName;
    tCCKerningHashElement* m_pKerningDictionary = nullptr;
    std::set<unsigned int>* m_pCharacterSet = nullptr;
};

// The cached configuration for the file name (parsed and cached on first use), or null when
// the file cannot be read. The cache owns it; a caller that keeps it retains it.
CCBMFontConfiguration* fntConfigurationForFile(const char* fntFile);
// Empties and drops the cache; the next lookup parses again.
void purgeFntConfigurations();

} // namespace engine
