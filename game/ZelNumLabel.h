// ZelNumLabel: a row of cells cut from one image strip of equal-width cells (cell 0 at the
// left), digits for counters and damage numbers mostly. Scripts append cell indices; the
// node draws them all in one call of textured, coloured triangles in its own colour and
// opacity.
#pragma once

#include <vector>

#include "engine/base/ccTypes.h"
#include "engine/runtime/CCNodeRGBA.h"

namespace engine {
class CCTexture2D;
}

class ZelNumLabel : public engine::CCNodeRGBA
{
  public:
    // Cells the draw arrays hold; further digits are refused.
    static constexpr int kMaxDigits = 16;

    // The strip's texture comes from the texture cache; a file that cannot be loaded leaves
    // the label without one, and it draws nothing. Autoreleased.
    static ZelNumLabel* create(const char* fileName, int cellCount);
    ~ZelNumLabel() override;

    // Appends a cell index and widens the label to the digits' width; nothing once the
    // label holds kMaxDigits.
    void addNum(int cell);
    // Removes every digit; the content size stays.
    void reset();
    void setBlendFunc(const engine::ccBlendFunc& blendFunc) { m_blendFunc = blendFunc; }
    const engine::ccBlendFunc& getBlendFunc() const { return m_blendFunc; }

    int getCellCount() const { return m_cellCount; }
    engine::CCTexture2D* getTexture() const { return m_texture; }
    const std::vector<int>& getDigits() const { return m_digits; }

    void draw() override;

  private:
    ZelNumLabel();
    // Width of one cell, 0 without a texture or cells.
    float cellWidth() const;
    // Fills the vertex arrays for the digits.
    void buildVertices(float width, float height);

    static constexpr int kVerticesPerCell = 6;

    int m_cellCount = 0;
    engine::CCTexture2D* m_texture = nullptr;
    engine::ccBlendFunc m_blendFunc{0x0302, 0x0303}; // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    std::vector<int> m_digits;
    float m_positions[kMaxDigits * kVerticesPerCell * 2] = {};
    float m_texCoords[kMaxDigits * kVerticesPerCell * 2] = {};
    engine::ccColor4B m_colors[kMaxDigits * kVerticesPerCell] = {};
};
