// Grid capture, the pixel projection and the two mesh kinds.
#include "engine/render/CCGrid.h"

#include <GLES2/gl2.h>

#include <cstdint>

#include "engine/base/CCLog.h"
#include "engine/base/ccUtils.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCGrabber.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCNode.h"
#include "host/MatrixKit.h"

namespace engine {

namespace {

// Indices are 16-bit: no mesh may address more vertices than that.
constexpr double kMaxVertices = 65536.0;

// Builds and initialises a grid of the given kind. On failure the new object is released and null
// is returned. On success it is autoreleased, so a caller that keeps it must retain it.
template <class Grid> Grid* createGrid(const CCSize& gridSize)
{
    Grid* grid = new Grid();
    if (!grid->initWithGridSize(gridSize)) {
        grid->release();
        return nullptr;
    }
    grid->autorelease();
    return grid;
}

// The slot of grid position `pos` in a mesh laid out column by column, `columnLength` slots
// a column; SIZE_MAX, which no mesh holds, for a negative, NaN or vast position.
size_t slotOf(const CCPoint& pos, float columnLength)
{
    // Slots run column by column. With a column length of 6 (a 5-row continuous mesh), position
    // (2, 3) gives slot 2 × 6 + 3 = 15. Fractions are truncated only after the sum, so (1.5, 0)
    // gives slot 9.
    const float slot = pos.x * columnLength + pos.y;
    // The test is written as a negated conjunction, so NaN, which fails every comparison, also
    // lands in the SIZE_MAX branch. The 65536 cap keeps the float-to-size_t conversion defined.
    if (!(pos.x >= 0 && pos.y >= 0 && slot < static_cast<float>(kMaxVertices)))
        return SIZE_MAX;
    return static_cast<size_t>(slot);
}

// Whole cells from 1 x 1 up (also refuses NaN and sizes too large to convert to whole
// numbers) whose mesh, `vertices` (columns, rows) points, stays within 16-bit indices.
bool meshWithin16Bits(const CCSize& gridSize, double (*vertices)(double columns, double rows))
{
    // Checked as doubles before the int casts below, so NaN and huge sizes never reach a
    // conversion that would be undefined.
    if (!(gridSize.width >= 1 && gridSize.height >= 1 && gridSize.width <= kMaxVertices &&
          gridSize.height <= kMaxVertices))
        return false;
    // Fractional sizes are truncated first, so 255.9 x 255 counts as 255 x 255. For the continuous
    // mesh that needs 256 × 256 = 65536 points and passes, while 256 x 255 needs 257 × 256 = 65792
    // and fails.
    return vertices(static_cast<int>(gridSize.width), static_cast<int>(gridSize.height)) <= kMaxVertices;
}

} // namespace

// Drops the references this grid took in initWithTexture: the retained texture and the grabber it
// created.
CCGridBase::~CCGridBase()
{
    if (m_pTexture)
        m_pTexture->release();
    if (m_pGrabber)
        m_pGrabber->release();
}

bool CCGridBase::initWithGridSize(const CCSize& gridSize)
{
    const CCSize size = CCDirector::sharedDirector()->getWinSizeInPixels();
    // A window a script scaled past any texture gets no grid (also refuses NaN).
    const unsigned int limit = static_cast<unsigned int>(CCConfiguration::sharedInstance()->maxTextureSize());
    // The window must be at least 1 x 1 pixel and no side may exceed the GPU's maximum texture
    // size.
    const bool fits = size.width >= 1.f && size.height >= 1.f && size.width <= limit && size.height <= limit;
    // Sides round up to powers of two, so a 960 x 640 window gets a 1024 x 1024 texture. The limit
    // is checked again after rounding: with a limit of 1000, a 1000-pixel side would round to 1024
    // and be refused.
    const unsigned int wide = fits ? ccNextPowerOfTwo(static_cast<unsigned int>(size.width)) : 0;
    const unsigned int high = fits ? ccNextPowerOfTwo(static_cast<unsigned int>(size.height)) : 0;
    if (!fits || wide > limit || high > limit) {
        CCLogError("Grid: a window of %g x %g pixels has no texture to grab", size.width, size.height);
        return false;
    }
    // Zero bytes make the capture texture start as transparent black. The content size passed is
    // the window size, not the rounded texture size.
    std::vector<uint8_t> zeros(static_cast<size_t>(wide) * high * 4, 0);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(zeros.data(), kCCTexture2DPixelFormat_RGBA8888, wide, high, size);
    const bool ok = initWithTexture(gridSize, texture, false);
    // initWithTexture retains the texture, so this drops only the creation reference. If
    // initialisation failed, nothing else holds the texture.
    texture->release();
    return ok;
}

bool CCGridBase::initWithTexture(const CCSize& gridSize, CCTexture2D* texture, bool flipped)
{
    // Refused before any member changes, so a failed re-initialisation leaves the grid as it was.
    if (!texture || !meshFits(gridSize))
        return false;
    m_bActive = false;
    m_nReuseGrid = 0;
    // Keeps whole cells: 10.7 x 4.2 becomes 10 x 4, which columns() and rows() read back.
    m_sGridSize = CCSize(static_cast<float>(static_cast<int>(gridSize.width)),
                         static_cast<float>(static_cast<int>(gridSize.height)));
    // Retaining before releasing means that passing the texture the grid already holds does not
    // free it in between.
    texture->retain();
    if (m_pTexture)
        m_pTexture->release();
    m_pTexture = texture;
    m_bIsTextureFlipped = flipped;
    const CCSize content = texture->getContentSize();
    // Size of one cell in points. A 960 x 640 content size over a 16 x 10 grid gives steps of 60 x
    // 64.
    m_obStep = CCPoint(content.width / m_sGridSize.width, content.height / m_sGridSize.height);
    // The grabber is made once and reused when the grid is initialised again; only its attached
    // texture changes.
    if (!m_pGrabber)
        m_pGrabber = new CCGrabber();
    m_pGrabber->attachTexture(texture);
    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    // Must come last, because the mesh is built from the texture, step and flip flag set above. As
    // a virtual call, it builds the mesh of the grid's own kind.
    buildMesh();
    return true;
}

void CCGridBase::setActive(bool active)
{
    m_bActive = active;
    if (!active) {
        CCDirector* director = CCDirector::sharedDirector();
        director->setProjection(director->getProjection());
    }
}

void CCGridBase::startCapture()
{
    // Saved here and put back in finishCapture, so each startCapture must be paired with a
    // finishCapture on the same grid.
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    applyPixelProjection();
    m_pGrabber->beginCapture(m_pTexture);
}

void CCGridBase::finishCapture(CCNode* target)
{
    // Undoes startCapture in reverse order: the framebuffer and clear colour first, then the saved
    // projection.
    m_pGrabber->endCapture(m_pTexture);
    CCDirector::sharedDirector()->setProjection(m_directorProjection);
    CCCamera* camera = target->getCamera();
    // A moved camera is applied around the node's anchor point. The translation pair makes it act
    // about the anchor rather than the node's origin.
    if (camera->isDirty()) {
        const CCPoint& anchor = target->getAnchorPointInPoints();
        kmGLTranslatef(anchor.x, anchor.y, 0);
        camera->locate();
        kmGLTranslatef(-anchor.x, -anchor.y, 0);
    }
    // The mesh samples the captured texture, so it must be bound before drawGrid issues its draw.
    ccCachedBindTexture(m_pTexture->getName());
    drawGrid();
}

void CCGridBase::applyPixelProjection()
{
    const CCSize size = CCDirector::sharedDirector()->getWinSizeInPixels();
    // The viewport and orthographic projection both span the window in pixels, so one unit is one
    // pixel with the origin at the bottom left, matching the capture texture.
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 ortho;
    kmMat4OrthographicProjection(&ortho, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccMarkProjectionMatrixDirty();
}

void CCGridBase::prepareDraw()
{
    // Enables just position and texture-coordinate arrays, matching the position-texture program
    // chosen in initWithTexture.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    m_pShaderProgram->activate();
    m_pShaderProgram->applyBuiltinUniforms();
}

// ---- continuous mesh ----

CCGrid3D* CCGrid3D::create(const CCSize& gridSize)
{
    return createGrid<CCGrid3D>(gridSize);
}

// Neighbouring cells share their corner vertices.
bool CCGrid3D::fits(const CCSize& gridSize)
{
    // For example, 10 x 5 cells share 11 × 6 = 66 corners.
    return meshWithin16Bits(gridSize, [](double columns, double rows) { return (columns + 1) * (rows + 1); });
}

void CCGrid3D::buildMesh()
{
    // Texture coordinates divide by the texture's full pixel size. With a 960 x 640 window in a
    // 1024 x 1024 texture, x = 960 maps to 0.9375, so the unused rounded-up area is not covered.
    const float w = static_cast<float>(m_pTexture->getPixelsWide());
    const float h = static_cast<float>(m_pTexture->getPixelsHigh());
    const float contentHigh = m_pTexture->getContentSizeInPixels().height;
    const unsigned int W = columns(), H = rows();
    const size_t points = static_cast<size_t>(W + 1) * (H + 1);
    m_vertices.assign(points, ccVertex3F{0, 0, 0});
    m_texCoordinates.assign(points, ccTex2F{0, 0});
    m_indices.assign(static_cast<size_t>(W) * H * 6, 0);
    for (unsigned int x = 0; x < W; ++x) {
        for (unsigned int y = 0; y < H; ++y) {
            const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
            // Corners are numbered column by column, H + 1 slots per column, as indexOf expects.
            // With H = 10, cell (2, 3) has a = 25, b = 36, c = 37 and d = 26. These fit in 16 bits
            // because fits() capped the count.
            const uint16_t a = static_cast<uint16_t>(x * (H + 1) + y);
            const uint16_t b = static_cast<uint16_t>((x + 1) * (H + 1) + y);
            const uint16_t c = static_cast<uint16_t>((x + 1) * (H + 1) + y + 1);
            const uint16_t d = static_cast<uint16_t>(x * (H + 1) + y + 1);
            // The triangles a-b-d and b-c-d cover the cell. Indices are stored row by row, 6 per
            // cell, starting at 6 × (y × W + x).
            const uint16_t cell[6] = {a, b, d, b, c, d};
            std::copy(cell, cell + 6, m_indices.begin() + 6 * (y * W + x));
            const uint16_t corners[4] = {a, b, c, d};
            const ccVertex3F positions[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            // A shared corner is written by up to four cells, each time with the same position and
            // texture coordinate.
            for (int k = 0; k < 4; ++k) {
                const ccVertex3F& v = positions[k];
                m_vertices[corners[k]] = v;
                // Flipped textures hold their rows the other way up: with a content height of 640,
                // y = 64 samples at 576.
                const float ty = m_bIsTextureFlipped ? contentHigh - v.y : v.y;
                m_texCoordinates[corners[k]] = ccTex2F{v.x / w, ty / h};
            }
        }
    }
    // Snapshot of the rest mesh that originalVertexAt reads, while effects move m_vertices.
    m_originalVertices = m_vertices;
}

void CCGrid3D::drawGrid()
{
    prepareDraw();
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoordinates.data());
    // Draws every cell in one indexed call of W × H × 6 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, m_indices.data());
    CC_INCREMENT_GL_DRAWS(1);
}

void CCGrid3D::consumeReuse()
{
    // While reuses remain, each call makes the moved mesh the new rest mesh. With a count of 2,
    // the first two calls take snapshots and later ones do nothing until setReuseGrid raises the
    // count again.
    if (m_nReuseGrid <= 0)
        return;
    m_originalVertices = m_vertices;
    --m_nReuseGrid;
}

size_t CCGrid3D::indexOf(const CCPoint& pos) const
{
    // Corner slots run H + 1 per column, one more than the number of cells.
    return slotOf(pos, m_sGridSize.height + 1);
}

// Grid positions outside the mesh read as the origin and are not written: scripts can name any.
ccVertex3F CCGrid3D::vertexAt(const CCPoint& pos) const
{
    // SIZE_MAX is never below size(), so negative, NaN and out-of-range positions all take the
    // fallback.
    const size_t i = indexOf(pos);
    return i < m_vertices.size() ? m_vertices[i] : ccVertex3F{0, 0, 0};
}

ccVertex3F CCGrid3D::originalVertexAt(const CCPoint& pos) const
{
    const size_t i = indexOf(pos);
    return i < m_originalVertices.size() ? m_originalVertices[i] : ccVertex3F{0, 0, 0};
}

void CCGrid3D::setVertexAt(const CCPoint& pos, const ccVertex3F& vertex)
{
    const size_t i = indexOf(pos);
    if (i < m_vertices.size())
        m_vertices[i] = vertex;
}

// ---- tiles ----

CCTiledGrid3D* CCTiledGrid3D::create(const CCSize& gridSize)
{
    return createGrid<CCTiledGrid3D>(gridSize);
}

// Every tile has four vertices of its own.
bool CCTiledGrid3D::fits(const CCSize& gridSize)
{
    // Tiles share no corners: 128 x 128 tiles need exactly 65536, the most allowed.
    return meshWithin16Bits(gridSize, [](double columns, double rows) { return columns * rows * 4; });
}

void CCTiledGrid3D::buildMesh()
{
    const float w = static_cast<float>(m_pTexture->getPixelsWide());
    const float h = static_cast<float>(m_pTexture->getPixelsHigh());
    const float contentHigh = m_pTexture->getContentSizeInPixels().height;
    const unsigned int W = columns(), H = rows();
    // One quad per tile, so m_vertices ends with n entries, while texture coordinates hold four
    // per tile.
    const size_t n = static_cast<size_t>(W) * H;
    m_vertices.clear();
    m_texCoordinates.clear();
    m_indices.clear();
    m_vertices.reserve(n);
    m_texCoordinates.reserve(n * 4);
    m_indices.reserve(n * 6);
    for (unsigned int x = 0; x < W; ++x) {
        for (unsigned int y = 0; y < H; ++y) {
            const float x1 = x * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = y * m_obStep.y, y2 = y1 + m_obStep.y;
            // Corner order is bottom-left, bottom-right, top-left, top-right; the index pattern
            // below depends on it.
            m_vertices.push_back(ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}});
            const float t1 = m_bIsTextureFlipped ? contentHigh - y1 : y1;
            const float t2 = m_bIsTextureFlipped ? contentHigh - y2 : y2;
            // Tiles are pushed column by column, so tile (x, y) is entry x × H + y. indexOf finds
            // it with a column length of H.
            for (const ccTex2F& t :
                 {ccTex2F{x1 / w, t1 / h}, ccTex2F{x2 / w, t1 / h}, ccTex2F{x1 / w, t2 / h}, ccTex2F{x2 / w, t2 / h}})
                m_texCoordinates.push_back(t);
        }
    }
    // Tile k owns corners 4k to 4k + 3 in push order, covered by triangles (b, b+1, b+2) and (b+1,
    // b+2, b+3). Tile 23, for example, uses corners 92 to 95.
    for (size_t k = 0; k < n; ++k) {
        const uint16_t b = static_cast<uint16_t>(4 * k);
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 3)})
            m_indices.push_back(i);
    }
    m_originalVertices = m_vertices;
}

void CCTiledGrid3D::drawGrid()
{
    prepareDraw();
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoordinates.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT, m_indices.data());
    CC_INCREMENT_GL_DRAWS(1);
}

void CCTiledGrid3D::consumeReuse()
{
    if (m_nReuseGrid <= 0)
        return;
    // As in the continuous mesh, the moved tiles become the rest tiles once per remaining reuse.
    m_originalVertices = m_vertices;
    --m_nReuseGrid;
}

size_t CCTiledGrid3D::indexOf(const CCPoint& pos) const
{
    // Tiles run H per column: with H = 10, tile (2, 3) is quad 23.
    return slotOf(pos, m_sGridSize.height);
}

ccQuad3 CCTiledGrid3D::quadAt(const CCPoint& pos) const
{
    const size_t i = indexOf(pos);
    // Positions outside the grid read as a zeroed quad, and setQuadAt ignores them.
    return i < m_vertices.size() ? m_vertices[i] : ccQuad3{};
}

ccQuad3 CCTiledGrid3D::originalQuadAt(const CCPoint& pos) const
{
    const size_t i = indexOf(pos);
    return i < m_originalVertices.size() ? m_originalVertices[i] : ccQuad3{};
}

void CCTiledGrid3D::setQuadAt(const CCPoint& pos, const ccQuad3& quad)
{
    const size_t i = indexOf(pos);
    if (i < m_vertices.size())
        m_vertices[i] = quad;
}

} // namespace engine
