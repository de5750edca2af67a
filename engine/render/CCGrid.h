// Grids: a node with an active grid is drawn into a window-sized texture, which is then drawn
// onto a mesh that grid effects move. CCGrid3D is a continuous mesh of shared vertices,
// CCTiledGrid3D a set of separate quads (tiles). Vertices are in window points.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/render/ccVertexTypes.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

class CCGLProgram;
class CCGrabber;
class CCNode;
class CCTexture2D;

class CCGridBase : public CCObject
{
  public:
    ~CCGridBase() override;

    // Makes a window-sized capture texture; false without a window, for a grid size below
    // 1 x 1 or one whose indices would not fit in 16 bits.
    bool initWithGridSize(const CCSize& gridSize);
    bool initWithTexture(const CCSize& gridSize, CCTexture2D* texture, bool flipped);

    virtual void drawGrid() {}
    // Takes the present mesh as the rest mesh while reuses are left.
    virtual void consumeReuse() {}
    virtual void buildMesh() {}

    bool isActive() const { return m_bActive; }
    // Switching off puts back the director's projection after the grid's pixel projection.
    void setActive(bool active);
    int getReuseGrid() const { return m_nReuseGrid; }
    void setReuseGrid(int reuseGrid) { m_nReuseGrid = reuseGrid; }
    const CCSize& getGridSize() const { return m_sGridSize; }
    const CCPoint& getStep() const { return m_obStep; }
    CCTexture2D* getTexture() const { return m_pTexture; }
    bool isTextureFlipped() const { return m_bIsTextureFlipped; }

    void startCapture();
    void finishCapture(CCNode* target);
    void applyPixelProjection();

  protected:
    CCGridBase() = default;
    // Cells across and up as whole numbers.
    unsigned int columns() const { return static_cast<unsigned int>(m_sGridSize.width); }
    unsigned int rows() const { return static_cast<unsigned int>(m_sGridSize.height); }
    // Whether a mesh of that size can be made (the kind's own `fits`).
    virtual bool meshFits(const CCSize& gridSize) const = 0;
    // Enables the position and texture attributes and makes the program current.
    void prepareDraw();

    bool m_bActive = false;
    int m_nReuseGrid = 0;
    CCSize m_sGridSize;
    CCTexture2D* m_pTexture = nullptr;
    CCPoint m_obStep;
    CCGrabber* m_pGrabber = nullptr;
    bool m_bIsTextureFlipped = false;
    CCGLProgram* m_pShaderProgram = nullptr;
    ccDirectorProjection m_directorProjection = kCCDirectorProjectionDefault;
};

class CCGrid3D : public CCGridBase
{
  public:
    static CCGrid3D* create(const CCSize& gridSize);
    // Whether a grid of that size can be made: whole cells from 1 x 1 up, and no more
    // shared vertices than 16-bit indices reach.
    static bool fits(const CCSize& gridSize);

    void drawGrid() override;
    void consumeReuse() override;
    void buildMesh() override;

    ccVertex3F vertexAt(const CCPoint& pos) const;
    ccVertex3F originalVertexAt(const CCPoint& pos) const;
    void setVertexAt(const CCPoint& pos, const ccVertex3F& vertex);

    const std::vector<ccTex2F>& texCoordinates() const { return m_texCoordinates; }
    const std::vector<uint16_t>& indices() const { return m_indices; }

  private:
    bool meshFits(const CCSize& gridSize) const override { return fits(gridSize); }
    size_t indexOf(const CCPoint& pos) const;

    std::vector<ccTex2F> m_texCoordinates;
    std::vector<ccVertex3F> m_vertices;
    std::vector<ccVertex3F> m_originalVertices;
    std::vector<uint16_t> m_indices;
};

class CCTiledGrid3D : public CCGridBase
{
  public:
    static CCTiledGrid3D* create(const CCSize& gridSize);
    // Whether a grid of that size can be made: whole cells from 1 x 1 up, and no more tile
    // corners than 16-bit indices reach.
    static bool fits(const CCSize& gridSize);

    void drawGrid() override;
    void consumeReuse() override;
    void buildMesh() override;

    ccQuad3 quadAt(const CCPoint& pos) const;
    ccQuad3 originalQuadAt(const CCPoint& pos) const;
    void setQuadAt(const CCPoint& pos, const ccQuad3& quad);

  private:
    bool meshFits(const CCSize& gridSize) const override { return fits(gridSize); }
    size_t indexOf(const CCPoint& pos) const;

    std::vector<ccTex2F> m_texCoordinates;
    std::vector<ccQuad3> m_vertices;
    std::vector<ccQuad3> m_originalVertices;
    std::vector<uint16_t> m_indices;
};

} // namespace engine
