// CCTextureAtlas: index pattern, quad moves, capacity limits, and drawing read back through
// GL, both with the vertex-array and map-buffer extensions and on the plain path.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

// A quad marked by its top-left x, so the order of quads can be read back.
ccV3F_C4B_T2F_Quad marked(float id)
{
    // Value-initialising zeroes every field, so marked quads differ only in the top-left x.
    ccV3F_C4B_T2F_Quad quad{};
    quad.tl.vertices.x = id;
    return quad;
}

// A quad over a pixel rectangle in one colour, sampling the texture's middle.
ccV3F_C4B_T2F_Quad coloured(float x, float y, float w, float h, ccColor4B colour)
{
    ccV3F_C4B_T2F_Quad quad{};
    // Every texture coordinate points at (0.5, 0.5) of the fixture's single white pixel, so the
    // drawn colour is the vertex colour alone; tl and tr carry the larger y.
    quad.bl = {{x, y, 0}, colour, {0.5f, 0.5f}};
    quad.br = {{x + w, y, 0}, colour, {0.5f, 0.5f}};
    quad.tl = {{x, y + h, 0}, colour, {0.5f, 0.5f}};
    quad.tr = {{x + w, y + h, 0}, colour, {0.5f, 0.5f}};
    return quad;
}

class TextureAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        const unsigned char white[] = {255, 255, 255, 255};
        texture = new CCTexture2D();
        texture->initWithPixelData(white, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    }
    void TearDown() override
    {
        texture->release();
        // Turns the extensions back on, since some tests switch to the plain path with
        // ccGLReloadExtensions(false).
        ccGLReloadExtensions(true);
    }

    // The atlas holding quads marked with the given ids, in order.
    CCTextureAtlas* atlasOf(const std::vector<float>& ids, unsigned int capacity)
    {
        CCTextureAtlas* atlas = new CCTextureAtlas();
        // Quads are written with updateQuad at indices 0, 1, ..., so the total equals ids.size(),
        // which must not exceed capacity.
        EXPECT_TRUE(atlas->initWithTextureAndCapacity(texture, capacity));
        for (size_t i = 0; i < ids.size(); ++i) {
            const ccV3F_C4B_T2F_Quad quad = marked(ids[i]);
            atlas->updateQuad(&quad, unsigned(i));
        }
        return atlas;
    }

    static std::string order(CCTextureAtlas* atlas)
    {
        std::string out;
        for (unsigned i = 0; i < atlas->getTotalQuads(); ++i)
            out += char('A' + int(atlas->getQuads()[i].tl.vertices.x));
        return out;
    }

    void drawAndCheck(CCTextureAtlas* atlas)
    {
        rendertest::clearSurface(0, 0, 0, 1);
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor);
        program->activate();
        program->applyBuiltinUniforms();
        // The state cache tests expect this pair to disable blending, so quad colours overwrite
        // the black clear unchanged.
        ccCachedBlendFunc(GL_ONE, GL_ZERO);
        atlas->drawQuads();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // (5, 5) lies in the red quad over x 0 to 10, (25, 5) in the blue one over 20 to 30, and
        // (45, 5) past both, where the green quad of the later-frames test used to be.
        EXPECT_EQ(rendertest::readPixel(5, 5), (std::vector<uint8_t>{255, 0, 0, 255}));
        EXPECT_EQ(rendertest::readPixel(25, 5), (std::vector<uint8_t>{0, 0, 255, 255}));
        EXPECT_EQ(rendertest::readPixel(45, 5), (std::vector<uint8_t>{0, 0, 0, 255})) << "outside every quad";
    }

    CCTexture2D* texture = nullptr;
};

}  // namespace

TEST_F(TextureAtlasTest, IndicesFollowTheQuadPattern)
{
    CCTextureAtlas* atlas = atlasOf({}, 3);
    // Quad k uses vertices 4k to 4k + 3 as the triangles (4k, 4k+1, 4k+2) and (4k+3, 4k+2, 4k+1);
    // quad 1 starts at 4.
    const std::vector<GLushort> expected = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::vector<GLushort>(atlas->getIndices(), atlas->getIndices() + 18), expected);
    EXPECT_EQ(atlas->getTexture(), texture);
    atlas->release();
}

TEST_F(TextureAtlasTest, CapacityBeyondSixteenBitIndicesIsRefused)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    EXPECT_FALSE(atlas->initWithTextureAndCapacity(texture, CCTextureAtlas::kMaxCapacity + 1));
    atlas->release();

    CCTextureAtlas* full = atlasOf({0}, CCTextureAtlas::kMaxCapacity);
    // The last index is 4k + 1 for the last quad k, so 65533 gives k = 16383, whose highest vertex
    // 4k + 3 = 65535 is the largest GLushort.
    EXPECT_EQ(full->getIndices()[6 * CCTextureAtlas::kMaxCapacity - 1], 65533);
    EXPECT_FALSE(full->resizeCapacity(CCTextureAtlas::kMaxCapacity + 1));
    EXPECT_EQ(full->getCapacity(), CCTextureAtlas::kMaxCapacity) << "unchanged after a refused resize";
    full->release();
}

TEST_F(TextureAtlasTest, QuadMovesReorderAsSpecified)
{
    struct Case
    {
        const char* what;
        std::vector<float> start;
        void (*operation)(CCTextureAtlas*);
        const char* expected;
    };
    // insertQuadFromIndex moves one quad from the first index to the second, and
    // moveQuadsFromIndex moves count quads from the first index to the third, so moving D and E to
    // 1 and moving B and C to 3 both give ADEBC. Updating index 5 with a total of 2 fills indices
    // 2 to 4 with zero quads, read as 'A'. The last case breaks index, range or capacity limits
    // (capacity 6, total 3) and must change nothing.
    const Case cases[] = {
        {"insertQuadFromIndex(0, 3)", {0, 1, 2, 3}, [](CCTextureAtlas* a) { a->insertQuadFromIndex(0, 3); }, "BCDA"},
        {"insertQuadFromIndex(3, 0)", {0, 1, 2, 3}, [](CCTextureAtlas* a) { a->insertQuadFromIndex(3, 0); }, "DABC"},
        {"moveQuadsFromIndex(3, 2, 1)", {0, 1, 2, 3, 4},
         [](CCTextureAtlas* a) { a->moveQuadsFromIndex(3, 2, 1); }, "ADEBC"},
        {"moveQuadsFromIndex(1, 2, 3)", {0, 1, 2, 3, 4},
         [](CCTextureAtlas* a) { a->moveQuadsFromIndex(1, 2, 3); }, "ADEBC"},
        {"insertQuad in the middle", {0, 1, 2},
         [](CCTextureAtlas* a) { const auto q = marked(25); a->insertQuad(&q, 1); }, "AZBC"},
        {"insertQuad at the end", {0, 1, 2},
         [](CCTextureAtlas* a) { const auto q = marked(25); a->insertQuad(&q, 3); }, "ABCZ"},
        {"removeQuadAtIndex(1)", {0, 1, 2, 3}, [](CCTextureAtlas* a) { a->removeQuadAtIndex(1); }, "ACD"},
        {"removeQuadRange(1, 2)", {0, 1, 2, 3}, [](CCTextureAtlas* a) { a->removeQuadRange(1, 2); }, "AD"},
        {"updateQuad past the total", {0, 1},
         [](CCTextureAtlas* a) { const auto q = marked(25); a->updateQuad(&q, 5); }, "ABAAAZ"},
        {"out-of-range calls are ignored", {0, 1, 2},
         [](CCTextureAtlas* a) {
             const auto q = marked(25);
             a->insertQuad(&q, 7);
             a->removeQuadRange(2, 5);
             a->moveQuadsFromIndex(0, 2, 2);
             a->insertQuadFromIndex(0, 99);
             a->updateQuad(&q, 6);
             a->increaseTotalQuadsWith(9);
         },
         "ABC"},
    };
    for (const Case& c : cases) {
        CCTextureAtlas* atlas = atlasOf(c.start, 6);
        atlas->setDirty(false);
        c.operation(atlas);
        EXPECT_EQ(order(atlas), c.expected) << c.what;
        atlas->release();
    }
}

TEST_F(TextureAtlasTest, ResizeCutsOrZeroFills)
{
    CCTextureAtlas* atlas = atlasOf({1, 2, 3, 4}, 4);
    // Shrinking to 2 keeps the first two quads, markers 1 and 2, and cuts the total to 2.
    ASSERT_TRUE(atlas->resizeCapacity(2));
    EXPECT_EQ(atlas->getTotalQuads(), 2u);
    ASSERT_TRUE(atlas->resizeCapacity(5));
    EXPECT_EQ(order(atlas), "BC");
    // Growing keeps the old quads and zero-fills the added ones; quad 4 is new.
    EXPECT_EQ(atlas->getQuads()[4].tl.vertices.x, 0.0f) << "added quads are zero";
    // Index 6 * 4 is the first index of quad 4, which is 4 * 4 = 16, so indices are built for the
    // added quads too.
    EXPECT_EQ(atlas->getIndices()[6 * 4], 16);
    atlas->release();
}

TEST_F(TextureAtlasTest, GetQuadsMarksTheAtlasDirty)
{
    CCTextureAtlas* atlas = atlasOf({0}, 2);
    atlas->setDirty(false);
    // The returned pointer lets the caller write quads, so requesting it counts as a change.
    atlas->getQuads();
    EXPECT_TRUE(atlas->isDirty());
    atlas->release();
}

TEST_F(TextureAtlasTest, QuadsDrawnThroughTheAtlasShowUp)
{
    CCTextureAtlas* atlas = atlasOf({}, 4);
    const ccV3F_C4B_T2F_Quad red = coloured(0, 0, 10, 10, {255, 0, 0, 255});
    const ccV3F_C4B_T2F_Quad blue = coloured(20, 0, 10, 10, {0, 0, 255, 255});
    atlas->updateQuad(&red, 0);
    atlas->updateQuad(&blue, 1);
    drawAndCheck(atlas);
    // Drawing uploads the quads and clears the dirty flag.
    EXPECT_FALSE(atlas->isDirty());
    atlas->release();
}

TEST_F(TextureAtlasTest, PlainPathWithoutExtensionsDrawsTheSame)
{
    ccGLReloadExtensions(false);
    // Attributes are disabled through the cache, so the cache and GL start the plain path from the
    // same state.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_None);
    CCTextureAtlas* atlas = atlasOf({}, 4);
    const ccV3F_C4B_T2F_Quad red = coloured(0, 0, 10, 10, {255, 0, 0, 255});
    const ccV3F_C4B_T2F_Quad blue = coloured(20, 0, 10, 10, {0, 0, 255, 255});
    // Inserting blue and then red at index 0 leaves red first and blue second, the layout
    // drawAndCheck reads.
    atlas->insertQuad(&blue, 0);
    atlas->insertQuad(&red, 0);
    drawAndCheck(atlas);
    atlas->release();
}

TEST_F(TextureAtlasTest, DrawingMoreQuadsThanLastUploadedUploadsThem)
{
    // The first draw sends only quad 0, and the cleared dirty flag hides that quad 1 was never
    // sent, so the full draw must notice the higher count and upload it.
    CCTextureAtlas* atlas = atlasOf({}, 4);
    const ccV3F_C4B_T2F_Quad red = coloured(0, 0, 10, 10, {255, 0, 0, 255});
    const ccV3F_C4B_T2F_Quad blue = coloured(20, 0, 10, 10, {0, 0, 255, 255});
    atlas->updateQuad(&red, 0);
    atlas->updateQuad(&blue, 1);
    atlas->drawNumberOfQuads(1);   // uploads one quad
    atlas->setDirty(false);        // as an owner that wrote nothing since
    drawAndCheck(atlas);           // draws two
    atlas->release();
}

TEST_F(TextureAtlasTest, LaterFramesUploadChangedQuadsIntoTheSameBuffer)
{
    // Runs on both paths, switching extensions per pass and clearing attributes through the cache
    // as in the plain-path test.
    for (const bool extensions : {true, false}) {
        SCOPED_TRACE(extensions ? "with extensions" : "without extensions");
        ccGLReloadExtensions(extensions);
        ccCachedEnableVertexAttribs(kCCVertexAttribFlag_None);
        CCTextureAtlas* atlas = atlasOf({}, 4);
        const ccV3F_C4B_T2F_Quad red = coloured(0, 0, 10, 10, {255, 0, 0, 255});
        const ccV3F_C4B_T2F_Quad blue = coloured(20, 0, 10, 10, {0, 0, 255, 255});
        const ccV3F_C4B_T2F_Quad green = coloured(40, 0, 10, 10, {0, 255, 0, 255});
        const ccV3F_C4B_T2F_Quad blueFirst = coloured(0, 0, 10, 10, {0, 0, 255, 255});
        // First frame: blue over x 0 to 10 and two green quads, both over 40 to 50.
        atlas->updateQuad(&blueFirst, 0);
        atlas->updateQuad(&green, 1);
        atlas->updateQuad(&green, 2);
        atlas->drawQuads();

        // Fewer quads, two of them changed: the third must not be drawn from what was uploaded.
        atlas->removeQuadAtIndex(2);
        atlas->updateQuad(&red, 0);
        atlas->updateQuad(&blue, 1);
        // Red at (5, 5) shows the changed quad 0 was uploaded again, and black at (45, 5) shows
        // only two quads are drawn now.
        drawAndCheck(atlas);
        atlas->release();
    }
}
