// FreeType and fontconfig backend of the text rasteriser: face lookup by name and caching, per
// character fallback, word wrapping, glyph masks for fill and stroke, shadow and compositing.
#include "host/TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
// After both: it declares fontconfig's queries of FreeType faces.
#include <fontconfig/fcfreetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace host {

namespace {

// ---------------------------------------------------------------------------------------
// Process-wide font state: the FreeType library, loaded faces and lookup caches. Faces stay
// loaded for the life of the process; every use runs under the one lock.

struct FontSystem
{
    std::mutex lock;
    // Null when FreeType failed to start; faceNamed and addGameFontFile then find or add nothing.
    FT_Library library = nullptr;
    bool fontconfigReady = false;
    // Failed loads are stored as null, so a file that cannot be opened is not retried.
    std::map<std::string, FT_Face> facesByFile;           // "path#index" -> face
    std::map<std::string, FT_Face> gameFaceByName;        // folded name -> face of a game font file
    std::map<std::string, FT_Face> faceByName;            // folded name -> face; null: none has it
    // Searched in the order faces were added, before asking fontconfig again.
    std::vector<FT_Face> fallbacks;                       // faces found for missing characters
    std::unordered_map<uint32_t, FT_Face> fallbackByChar; // null: no face has it
    // The file each loaded face came from, reported by TextFont::facePath.
    std::map<FT_Face, std::string> pathOfFace;

    FontSystem()
    {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
        // fontconfig is needed for every lookup by name or by character; its failure leaves only
        // game-font lookups impossible too, since faceNamed checks both.
        fontconfigReady = FcInit() == FcTrue;
    }
};

FontSystem& fontSystem()
{
    // Created on first use and never destroyed, so faces handed out stay valid until the process
    // ends.
    static FontSystem* system = new FontSystem(); // kept for the process's life
    return *system;
}

FT_Face loadFace(FontSystem& sys, const std::string& path, int index)
{
    // The key joins path and face index, e.g. "a.ttc#2", so each face of a collection file is
    // loaded and cached on its own.
    const std::string key = path + "#" + std::to_string(index);
    auto it = sys.facesByFile.find(key);
    if (it != sys.facesByFile.end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(sys.library, path.c_str(), index, &face) != 0)
        face = nullptr;
    // Stored even when null, which is what keeps a failed file from being opened again.
    sys.facesByFile[key] = face;
    if (face)
        sys.pathOfFace[face] = path;
    return face;
}

// The face of a font pattern's file and index, loaded; null without a file.
FT_Face faceOfPattern(FontSystem& sys, FcPattern* pattern)
{
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    // A pattern without an index keeps 0, the file's first face.
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    return loadFace(sys, reinterpret_cast<const char*>(file), index);
}

// Best fontconfig match of a pattern, loaded; null when nothing matches.
FT_Face matchPattern(FontSystem& sys, FcPattern* pattern)
{
    // Configuration and default substitutions are applied before matching, as fontconfig requires
    // for FcFontMatch; this edits the caller's pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FT_Face face = nullptr;
    if (match) {
        face = faceOfPattern(sys, match);
        FcPatternDestroy(match);
    }
    return face;
}

FT_Face systemFace(FontSystem& sys)
{
    // The generic sans-serif family, resolved to a real font by fontconfig's configuration.
    FcPattern* pattern = FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, "sans-serif", nullptr);
    if (!pattern)
        return nullptr;
    FT_Face face = matchPattern(sys, pattern);
    FcPatternDestroy(pattern);
    return face;
}

// The installed face with that name as its family (the family's regular face, as fontconfig
// ranks them), full name or PostScript name; null when none has it. No alias or substitute
// stands in: a name no font has finds nothing.
FT_Face installedFace(FontSystem& sys, const std::string& name)
{
    FT_Face face = nullptr;
    // Tries the name as family, then full name, then PostScript name, stopping at the first that
    // yields a face.
    for (const char* object : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        FcPattern* pattern = FcPatternBuild(nullptr, object, FcTypeString, name.c_str(), nullptr);
        FcObjectSet* ranked =
            FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr);
        // FcFontList returns only fonts whose property equals the name, so no alias or substitute
        // enters the set.
        FcFontSet* named = pattern && ranked ? FcFontList(nullptr, pattern, ranked) : nullptr;
        if (named && named->nfont > 0) {
            // Substitution adds defaults such as regular weight to the query, and FcFontSetMatch
            // then ranks only the listed fonts against it.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern* best = FcFontSetMatch(nullptr, &named, 1, pattern, &result)) {
                face = faceOfPattern(sys, best);
                FcPatternDestroy(best);
            }
        }
        if (named)
            FcFontSetDestroy(named);
        if (ranked)
            FcObjectSetDestroy(ranked);
        if (pattern)
            FcPatternDestroy(pattern);
        // A found face ends the search; otherwise the next property is tried with fresh objects,
        // each freed above.
        if (face)
            break;
    }
    return face;
}

// Names differ only in letters other than case and blanks ("dejavusans" names DejaVu Sans), as
// fontconfig compares families.
std::string foldName(const std::string& name)
{
    std::string folded;
    // Only the space character is removed and only ASCII letters are lowercased: "DejaVu Sans"
    // becomes "dejavusans", while tabs and other blanks stay.
    for (char c : name) {
        if (c != ' ')
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

// The face of that name: a game font first, then an installed one; the empty name is the
// system font. Answers, null ones too, are kept until the game's fonts change.
FT_Face faceNamed(FontSystem& sys, const std::string& name)
{
    // Without both libraries every name finds nothing, and nothing is cached.
    if (!sys.library || !sys.fontconfigReady)
        return nullptr;
    const std::string key = foldName(name);
    auto cached = sys.faceByName.find(key);
    if (cached != sys.faceByName.end())
        return cached->second;
    FT_Face face = nullptr;
    if (key.empty()) {
        face = systemFace(sys);
    } else {
        auto game = sys.gameFaceByName.find(key);
        // A game font shadows an installed font of the same folded name; the installed search gets
        // the unfolded name and compares it by fontconfig's own rules.
        face = game != sys.gameFaceByName.end() ? game->second : installedFace(sys, name);
    }
    // Null answers are cached too, so a missing name is not searched again until addGameFontFile
    // or forgetGameFontFiles clears this cache.
    sys.faceByName[key] = face;
    return face;
}

// Every name a face goes by: its families, full names and PostScript name.
std::vector<std::string> namesOfFace(FT_Face face, const std::string& path)
{
    std::vector<std::string> names;
    // fontconfig reads the names from the loaded face itself, with its path and index.
    FcPattern* pattern =
        FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), face->face_index, nullptr);
    if (!pattern)
        return names;
    for (const char* object : {FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME}) {
        FcChar8* value = nullptr;
        // A property can hold several values, such as names in several languages; each is read
        // until the index runs out.
        for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i)
            names.emplace_back(reinterpret_cast<const char*>(value));
    }
    FcPatternDestroy(pattern);
    return names;
}

// A face that has the character, tried in order: faces found before, then fontconfig's best
// match for the character. Null when no installed font has it.
FT_Face fallbackFor(FontSystem& sys, uint32_t ch)
{
    auto cached = sys.fallbackByChar.find(ch);
    if (cached != sys.fallbackByChar.end())
        return cached->second;
    FT_Face found = nullptr;
    // Faces found earlier win over fontconfig's choice, so mixed text tends to keep using the same
    // fallback faces.
    for (FT_Face face : sys.fallbacks) {
        if (FT_Get_Char_Index(face, ch) != 0) {
            found = face;
            break;
        }
    }
    if (!found && sys.fontconfigReady) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* charset = FcCharSetCreate();
        if (pattern && charset) {
            FcCharSetAddChar(charset, ch);
            // A pattern whose charset holds the character asks fontconfig for a font covering it.
            FcPatternAddCharSet(pattern, FC_CHARSET, charset);
            FT_Face face = matchPattern(sys, pattern);
            // fontconfig returns its best match even when no font covers the character, so the
            // glyph index is checked before the face is accepted.
            if (face && FT_Get_Char_Index(face, ch) != 0) {
                found = face;
                if (std::find(sys.fallbacks.begin(), sys.fallbacks.end(), face) == sys.fallbacks.end())
                    sys.fallbacks.push_back(face);
            }
        }
        if (charset)
            FcCharSetDestroy(charset);
        if (pattern)
            FcPatternDestroy(pattern);
    }
    // Stored even when null, so a character no font has is not searched for again.
    sys.fallbackByChar[ch] = found;
    return found;
}

// ---------------------------------------------------------------------------------------
// Text: UTF-8 decoding, shaping into positioned glyphs, wrapping.

std::vector<uint32_t> decodeUtf8(const std::string& text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        // The lead byte fixes the length: 110xxxxx has one continuation byte, 1110xxxx two,
        // 11110xxx three; a stray continuation byte or any other lead is invalid.
        const int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A sequence running past the end is invalid: a three-byte lead as the second-to-last byte
        // gives U+FFFD.
        if (extra < 0 || i + extra >= n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for
        // four-byte sequences.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // E.g. 0xC3 0xA9: payload 0x03, then (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only the lead byte is replaced and decoding resumes at the next byte, so each following
        // byte is examined again as a possible lead.
        if (!valid || cp > 0x10FFFF) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

bool isBreakingSpace(uint32_t ch)
{
    // Tabs count as spaces here, matching shape, which measures a tab as a space.
    return ch == ' ' || ch == '\t' || ch == 0x3000;
}

// Ideographic scripts break between any two characters.
bool breaksAnywhere(uint32_t ch)
{
    // Each character in these ranges is a word on its own in wrap, so a line may break before or
    // after any of them.
    return (ch >= 0x2E80 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFF00 && ch <= 0xFFEF) || (ch >= 0x20000 && ch <= 0x3FFFF);
}

struct Glyph
{
    uint32_t ch = 0;
    FT_Face face = nullptr;
    FT_UInt index = 0;
    // Pixels the pen moves after this glyph; 0 for control characters and glyphs that fail to
    // load.
    float advance = 0.0f;
};

struct Line
{
    size_t begin = 0, end = 0; // glyph range, trailing spaces excluded
    // Pen position at the end of the last word, so spaces between words count and trailing ones do
    // not.
    float width = 0.0f;
};

bool setSize(FT_Face face, int pixelSize)
{
    // A face with only fixed bitmap sizes may refuse an arbitrary pixel size; it still counts as
    // usable.
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0 || face->num_fixed_sizes > 0;
}

bool loadGlyph(FT_Face face, FT_UInt index)
{
    // Prefers the outline, which can be scaled and stroked; the default load may fall back to an
    // embedded bitmap.
    return FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0;
}

std::vector<Glyph> shape(FontSystem& sys, FT_Face primary, int pixelSize, const std::string& text)
{
    std::vector<Glyph> glyphs;
    for (uint32_t ch : decodeUtf8(text)) {
        Glyph g;
        g.ch = ch;
        if (ch < 0x20 && ch != '\t') {
            // They keep a glyph without a face, so drawLine skips them while glyphs stay one per
            // character.
            glyphs.push_back(g); // control characters take no room and draw nothing
            continue;
        }
        // A tab is looked up and measured as one space.
        const uint32_t looked = ch == '\t' ? ' ' : ch;
        g.face = primary;
        g.index = FT_Get_Char_Index(primary, looked);
        // Index 0 means the primary face lacks the character; without any fallback the glyph keeps
        // the primary face's missing-glyph, index 0.
        if (g.index == 0) {
            if (FT_Face other = fallbackFor(sys, looked)) {
                g.face = other;
                g.index = FT_Get_Char_Index(other, looked);
            }
        }
        // Faces are shared between fonts and fallbacks, so the size is set again before each glyph
        // is measured.
        setSize(g.face, pixelSize);
        if (loadGlyph(g.face, g.index))
            g.advance = static_cast<float>(g.face->glyph->advance.x) / 64.0f;
        glyphs.push_back(g);
    }
    return glyphs;
}

// Greedy wrapping: words move to the next line whole; a word wider than the line breaks
// between characters; spaces at a break are dropped.
std::vector<Line> wrap(const std::vector<Glyph>& glyphs, float maxWidth)
{
    // A width of 0 or less disables wrapping, giving a single line.
    const bool bounded = maxWidth > 0.0f;
    std::vector<Line> lines;
    Line line;
    float pen = 0.0f;     // width so far, spaces included
    bool content = false; // the line holds a non-space glyph
    auto closeLine = [&](size_t next) {
        lines.push_back(line);
        line = Line{next, next, 0.0f};
        pen = 0.0f;
        content = false;
    };
    size_t i = 0;
    const size_t n = glyphs.size();
    while (i < n) {
        // Spaces only move the pen; when a line's first word arrives the pen is reset, so spaces
        // leading a line are dropped.
        if (isBreakingSpace(glyphs[i].ch)) {
            pen += glyphs[i].advance;
            ++i;
            continue;
        }
        size_t j = i + 1;
        // A word is a run of characters that are neither spaces nor break-anywhere characters; a
        // break-anywhere character is a word of one.
        if (!breaksAnywhere(glyphs[i].ch)) {
            while (j < n && !isBreakingSpace(glyphs[j].ch) && !breaksAnywhere(glyphs[j].ch))
                ++j;
        }
        float wordWidth = 0.0f;
        for (size_t k = i; k < j; ++k)
            wordWidth += glyphs[k].advance;
        // E.g. maxWidth 100, a line whose pen stands at 60 after a space, and a next word of 50:
        // 110 > 100, so the line closes and the word starts the next.
        if (bounded && content && pen + wordWidth > maxWidth)
            closeLine(i);
        // A word wider than the whole line is laid out character by character, closing lines as
        // characters overflow; each line still takes at least one character, even one wider than
        // maxWidth.
        if (bounded && wordWidth > maxWidth) {
            for (size_t k = i; k < j; ++k) {
                if (content && pen + glyphs[k].advance > maxWidth)
                    closeLine(k);
                // The first character of a line resets the pen, dropping spaces before it.
                if (!content)
                    line.begin = k, pen = 0.0f;
                pen += glyphs[k].advance;
                line.end = k + 1;
                line.width = pen;
                content = true;
            }
        } else {
            if (!content)
                line.begin = i, pen = 0.0f;
            pen += wordWidth;
            line.end = j;
            line.width = pen;
            content = true;
        }
        i = j;
    }
    // The current line is always pushed, so empty text gives one empty line.
    lines.push_back(line);
    return lines;
}

std::vector<std::string> splitParagraphs(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find('\n', start);
        // Splits on each newline; "a\n" gives "a" and an empty paragraph, which still takes a line
        // when drawn.
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// ---------------------------------------------------------------------------------------
// Masks and compositing.

struct Mask
{
    int width = 0, height = 0;
    std::vector<uint8_t> cover;
    // Starts with no coverage; a size of 0 allocates nothing.
    Mask(int w, int h) : width(w), height(h), cover(static_cast<size_t>(w) * h, 0) {}
    uint8_t at(int x, int y) const
    {
        // Reads outside the mask as uncovered.
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : cover[static_cast<size_t>(y) * width + x];
    }
};

void blitBitmap(Mask& mask, const FT_Bitmap& bitmap, int left, int top)
{
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        if (y < 0 || y >= mask.height)
            continue;
        // pitch is the row stride in bytes and can exceed the row's width, so rows are found by
        // row * pitch.
        const unsigned char* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const int x = left + static_cast<int>(col);
            if (x < 0 || x >= mask.width)
                continue;
            uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                value = src[col];
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
            uint8_t& dst = mask.cover[static_cast<size_t>(y) * mask.width + x];
            // Overlapping glyphs keep the larger coverage rather than adding, so overlaps never
            // exceed full coverage.
            dst = std::max(dst, value);
        }
    }
}

// Renders a glyph (already loaded in its face's slot) into the mask with its origin at
// (x, baseline). With a stroker the outline's stroke is rendered instead of its fill.
void renderGlyph(Mask& mask, FT_Face face, int x, int baseline, FT_Stroker stroker)
{
    FT_Glyph glyph = nullptr;
    // The copy is owned here and freed on every path below, leaving the face's slot loaded for a
    // second render.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        return;
    if (stroker) {
        // Only outlines can be stroked, so a bitmap glyph draws no stroke; the final 1 makes
        // FT_Glyph_Stroke destroy the unstroked glyph it replaces.
        if (glyph->format != FT_GLYPH_FORMAT_OUTLINE || FT_Glyph_Stroke(&glyph, stroker, 1) != 0) {
            FT_Done_Glyph(glyph);
            return;
        }
    }
    // Converts in place and destroys the outline it replaces; on failure the unconverted glyph is
    // still freed below.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        // The bitmap's top is measured upward from the baseline, so its first row lies at baseline
        // minus top.
        blitBitmap(mask, bitmapGlyph->bitmap, x + bitmapGlyph->left, baseline - bitmapGlyph->top);
    }
    FT_Done_Glyph(glyph);
}

// Separable box blur of the given radius, in place.
void boxBlur(Mask& mask, int radius)
{
    if (radius <= 0)
        return;
    std::vector<uint8_t> tmp(mask.cover.size());
    const int w = mask.width, h = mask.height;
    auto pass = [radius](const uint8_t* src, uint8_t* dst, int count, int stride) {
        int sum = 0;
        const int span = 2 * radius + 1;
        // Primes the window for index 0 with samples from -radius to radius; those outside the row
        // count as 0.
        for (int k = -radius; k <= radius; ++k)
            sum += (k >= 0 && k < count) ? src[k * stride] : 0;
        for (int i = 0; i < count; ++i) {
            // Dividing by the full span makes coverage fade near the edges: radius 1 over 0, 255,
            // 0 gives 85, 85, 85.
            dst[i * stride] = static_cast<uint8_t>(sum / span);
            // Slides the window one step: the sample leaving on the left is subtracted, the one
            // entering on the right added.
            const int out = i - radius, in = i + radius + 1;
            sum -= (out >= 0) ? src[out * stride] : 0;
            sum += (in < count) ? src[in * stride] : 0;
        }
    };
    for (int y = 0; y < h; ++y)
        pass(&mask.cover[static_cast<size_t>(y) * w], &tmp[static_cast<size_t>(y) * w], w, 1);
    // Vertical pass with a stride of one row, from tmp back into the mask, completing the box
    // blur.
    for (int x = 0; x < w; ++x)
        pass(&tmp[x], &mask.cover[x], h, w);
}

uint8_t toByte(float v)
{
    // Clamps to 0..1 and rounds: 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Paints fill, stroke (over the fill) and the shadow (under both) onto the canvas.
void composite(const TextCanvas& canvas, const Mask& fill, const Mask* stroke, const TextStyle& style)
{
    const int w = canvas.width, h = canvas.height;
    std::vector<float> textAlpha(static_cast<size_t>(w) * h);
    for (size_t p = 0; p < textAlpha.size(); ++p) {
        const float fa = fill.cover[p] / 255.0f;
        const float sa = stroke ? stroke->cover[p] / 255.0f : 0.0f;
        // Stroke over fill: the stroke's alpha plus the fill's where the stroke leaves room; fill
        // 1 and stroke 0.5 give 1.
        textAlpha[p] = sa + fa * (1.0f - sa);
    }
    // Zero-sized when no shadow is wanted, so nothing is allocated.
    Mask shadow(style.shadow ? w : 0, style.shadow ? h : 0);
    if (style.shadow) {
        const int dx = static_cast<int>(std::lround(style.shadowDx));
        const int dy = static_cast<int>(std::lround(style.shadowDy));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Pixel (x, y) takes the text alpha at (x - dx, y - dy), offsets rounded to whole
                // pixels; pixels whose source lies outside the canvas stay uncovered.
                const int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    shadow.cover[static_cast<size_t>(y) * w + x] = toByte(textAlpha[static_cast<size_t>(sy) * w + sx]);
            }
        }
        // The blur radius is half the style's blur, rounded: a blur of 5 gives 2.5, which rounds
        // to 3.
        boxBlur(shadow, static_cast<int>(std::lround(style.shadowBlur / 2.0f)));
    }
    for (size_t p = 0; p < textAlpha.size(); ++p) {
        const float fa = fill.cover[p] / 255.0f;
        const float sa = stroke ? stroke->cover[p] / 255.0f : 0.0f;
        const float ta = textAlpha[p];
        // Premultiplied colour: the fill counts only where the stroke leaves room, and the stroke
        // lies on top.
        float r = style.fillRed * fa * (1.0f - sa) + style.strokeRed * sa;
        float g = style.fillGreen * fa * (1.0f - sa) + style.strokeGreen * sa;
        float b = style.fillBlue * fa * (1.0f - sa) + style.strokeBlue * sa;
        float a = ta;
        if (style.shadow)
            a += (shadow.cover[p] / 255.0f) * (1.0f / 3.0f) * (1.0f - ta); // black shadow adds no colour
        // Pixels with no text and no shadow leave the canvas untouched.
        if (a <= 0.0f)
            continue;
        // Source-over onto premultiplied 4-byte pixels: each channel is the new value plus the
        // canvas's scaled by 1 - a; at a 0.25 a full canvas channel keeps 0.75.
        uint8_t* dst = canvas.pixels + p * 4;
        const float keep = 1.0f - a;
        dst[0] = toByte(r + dst[0] / 255.0f * keep);
        dst[1] = toByte(g + dst[1] / 255.0f * keep);
        dst[2] = toByte(b + dst[2] / 255.0f * keep);
        dst[3] = toByte(a + dst[3] / 255.0f * keep);
    }
}

// Draws one wrapped line's glyphs from the pen position on the baseline.
void drawLine(Mask& fill, Mask* strokeMask, FT_Stroker stroker, const std::vector<Glyph>& glyphs, const Line& line,
              float pen, int baseline, int pixelSize)
{
    for (size_t k = line.begin; k < line.end; ++k) {
        const Glyph& g = glyphs[k];
        // Spaces and faceless control glyphs only move the pen.
        if (g.face && !isBreakingSpace(g.ch)) {
            // Shared faces may have been resized since shaping, so the size is set again before
            // loading.
            setSize(g.face, pixelSize);
            // Glyphs snap to whole pixels while the pen keeps adding float advances, so rounding
            // does not build up along the line.
            const int x = static_cast<int>(std::lround(pen));
            if (loadGlyph(g.face, g.index)) {
                renderGlyph(fill, g.face, x, baseline, nullptr);
                // The stroke renders from the same loaded slot, which the fill's render left in
                // place.
                if (strokeMask)
                    renderGlyph(*strokeMask, g.face, x, baseline, stroker);
            }
        }
        pen += g.advance;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

struct TextFont::Impl
{
    // Shared with every other font of the same name and owned by the font system, which never
    // frees it.
    FT_Face face = nullptr;
    int pixelSize = 0;
    std::string path;
};

TextFont::TextFont(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextFont::~TextFont() = default;

const std::string& TextFont::facePath() const
{
    return impl_->path;
}

std::string TextFont::familyName() const
{
    // FreeType may leave the family name null; that reads as an empty string.
    return impl_->face->family_name ? impl_->face->family_name : "";
}

bool TextFont::addGameFontFile(const std::string& path)
{
    FontSystem& sys = fontSystem();
    std::lock_guard<std::mutex> guard(sys.lock);
    if (!sys.library)
        return false;
    // Face 0 opens the file and tells how many faces it holds.
    FT_Face first = loadFace(sys, path, 0);
    if (!first)
        return false;
    // The file name without its extension is one more name: "Foo Bold.ttf" answers to "foobold".
    // emplace keeps an existing entry, so a name taken by an earlier game font is not replaced.
    sys.gameFaceByName.emplace(foldName(std::filesystem::path(path).stem().string()), first);
    for (FT_Long index = 0; index < first->num_faces; ++index) {
        // Index 0 is served from the face cache; faces that fail to load are skipped.
        if (FT_Face face = loadFace(sys, path, static_cast<int>(index))) {
            for (const std::string& name : namesOfFace(face, path))
                sys.gameFaceByName.emplace(foldName(name), face);
        }
    }
    // Earlier answers may now be wrong, such as a name that found an installed font or nothing, so
    // all are dropped.
    sys.faceByName.clear();
    return true;
}

void TextFont::forgetGameFontFiles()
{
    FontSystem& sys = fontSystem();
    std::lock_guard<std::mutex> guard(sys.lock);
    sys.gameFaceByName.clear();
    // Faces stay loaded in the face cache; their names simply no longer reach them.
    sys.faceByName.clear();
}

std::unique_ptr<TextFont> TextFont::open(const std::string& name, int pixelSize)
{
    // Sizes of 0 or less open no font.
    if (pixelSize <= 0)
        return nullptr;
    FontSystem& sys = fontSystem();
    std::lock_guard<std::mutex> guard(sys.lock);
    FT_Face face = faceNamed(sys, name);
    if (!face)
        return nullptr;
    // The shared face is sized now to read its metrics; each later use sets the size again.
    setSize(face, pixelSize);
    auto impl = std::make_unique<Impl>();
    impl->face = face;
    impl->pixelSize = pixelSize;
    // loadFace records a path for every face it returns, so this looks up an existing entry.
    impl->path = sys.pathOfFace[face];
    std::unique_ptr<TextFont> font(new TextFont(std::move(impl)));
    const FT_Size_Metrics& metrics = face->size->metrics;
    // Metrics are 26.6 fixed point, rounded up: a height of 1000 (15.625 pixels) gives 16.
    font->lineHeight_ = static_cast<int>((metrics.height + 63) / 64);
    font->ascender_ = static_cast<int>((metrics.ascender + 63) / 64);
    // A face reporting no height gets 1.2 times the pixel size, rounded up, with the ascender
    // equal to the size: 20 pixels gives 24 and 20.
    if (font->lineHeight_ <= 0) {
        font->lineHeight_ = static_cast<int>(std::ceil(pixelSize * 1.2f));
        font->ascender_ = pixelSize;
    }
    return font;
}

TextSize TextFont::measure(const std::string& paragraph, float maxWidth, float maxHeight) const
{
    FontSystem& sys = fontSystem();
    std::lock_guard<std::mutex> guard(sys.lock);
    // The text is measured as one paragraph: a newline is a control character here and takes no
    // room.
    const std::vector<Line> lines = wrap(shape(sys, impl_->face, impl_->pixelSize, paragraph), maxWidth);
    size_t count = lines.size();
    // With a height limit only whole lines that fit count, at least one and at most all: maxHeight
    // 50 with line height 20 keeps 2 of 5 lines.
    if (maxHeight > 0.0f)
        count = std::clamp<size_t>(static_cast<size_t>(maxHeight / lineHeight_), 1, count);
    float width = 0.0f;
    for (size_t i = 0; i < count; ++i)
        width = std::max(width, lines[i].width);
    // Width is the widest counted line, rounded up; height is whole lines.
    return TextSize{static_cast<int>(std::ceil(width)), static_cast<int>(count) * lineHeight_};
}

void TextFont::draw(const TextCanvas& canvas, const TextRect& rect, TextHAlign align, const TextStyle& style,
                    const std::string& text) const
{
    // Without pixels or with an empty canvas nothing is drawn and no lock is taken.
    if (!canvas.pixels || canvas.width <= 0 || canvas.height <= 0)
        return;
    FontSystem& sys = fontSystem();
    std::lock_guard<std::mutex> guard(sys.lock);
    Mask fill(canvas.width, canvas.height);
    // Zero-sized when no stroke is wanted.
    Mask strokeMask(style.stroke ? canvas.width : 0, style.stroke ? canvas.height : 0);
    FT_Stroker stroker = nullptr;
    // A stroke of size 0 or less, or a stroker that fails to be created, draws no stroke; the
    // stroke mask is then not passed on.
    if (style.stroke && style.strokeSize > 0.0f && FT_Stroker_New(sys.library, &stroker) == 0) {
        // strokeSize is the full width; the stroker takes half of it in 26.6: size 4 gives a
        // radius of 2 pixels, 128.
        const auto radius = static_cast<FT_Fixed>(style.strokeSize * 0.5f * 64.0f);
        FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }

    int lineIndex = 0;
    bool full = false;
    for (const std::string& paragraph : splitParagraphs(text)) {
        const std::vector<Glyph> glyphs = shape(sys, impl_->face, impl_->pixelSize, paragraph);
        for (const Line& line : wrap(glyphs, rect.width)) {
            const float top = rect.y + static_cast<float>(lineIndex) * lineHeight_;
            // A line stops the drawing once its top lies at or below the rect's bottom, though the
            // first line always draws: with y 0, height 50 and line height 20, tops 0, 20 and 40
            // draw and 60 stops.
            full = lineIndex > 0 && top >= rect.y + rect.height;
            if (full)
                break;
            ++lineIndex;
            float pen = rect.x;
            // The pen moves by the free space, or half of it when centred; a line wider than the
            // rect gets a negative offset.
            if (align == TextHAlign::Center)
                pen += (rect.width - line.width) / 2.0f;
            else if (align == TextHAlign::Right)
                pen += rect.width - line.width;
            drawLine(fill, stroker ? &strokeMask : nullptr, stroker, glyphs, line, pen,
                     static_cast<int>(std::lround(top)) + ascender_, impl_->pixelSize);
        }
        // A full rect also ends the remaining paragraphs.
        if (full)
            break;
    }
    if (stroker)
        FT_Stroker_Done(stroker);
    // Runs even when no line drew; pixels left uncovered are then skipped and the canvas is
    // unchanged.
    composite(canvas, fill, stroker ? &strokeMask : nullptr, style);
}

} // namespace host
