// ZelNumLabel.
#include "game/ZelNumLabel.h"

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/render/ccGLStateCache.h"

using namespace engine;

ZelNumLabel::ZelNumLabel()
{
    // The vertices built for drawing carry position, texture coordinate and colour, which this
    // shader takes.
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
}

ZelNumLabel::~ZelNumLabel()
{
    // Balances the retain taken in create.
    if (m_texture)
        m_texture->release();
}

ZelNumLabel* ZelNumLabel::create(const char* fileName, int cellCount)
{
    auto* label = new ZelNumLabel();
    label->init();
    label->m_cellCount = cellCount;
    // A null file name leaves the label without a strip, and draw then does nothing.
    label->m_texture = fileName ? CCTextureCache::sharedTextureCache()->addImage(fileName) : nullptr;
    // The label holds its own reference to the cached texture, released in the destructor.
    if (label->m_texture)
        label->m_texture->retain();
    label->autorelease();
    return label;
}

float ZelNumLabel::cellWidth() const
{
    if (!m_texture || m_cellCount < 1)
        return 0.0f;
    // The strip is split into equal columns: a texture 200 wide with 10 cells gives cells 20 wide.
    return m_texture->getContentSize().width / static_cast<float>(m_cellCount);
}

void ZelNumLabel::addNum(int cell)
{
    // Digits past kMaxDigits are dropped, so buildVertices writes vertices for at most kMaxDigits
    // cells.
    if (static_cast<int>(m_digits.size()) >= kMaxDigits)
        return;
    m_digits.push_back(cell);
    // Without a strip there is no cell size to take; the label keeps its size.
    if (!m_texture || m_cellCount < 1)
        return;
    // Width grows one cell per digit: three digits of cells 20 wide make 60, by the strip's
    // height.
    setContentSize(CCSize(static_cast<float>(m_digits.size()) * cellWidth(), m_texture->getContentSize().height));
}

void ZelNumLabel::reset()
{
    // The content size is left as it was.
    m_digits.clear();
}

void ZelNumLabel::buildVertices(float width, float height)
{
    // Colour and opacity are read on each build, so a tint change shows on the next draw.
    const ccColor4B color{_realColor.r, _realColor.g, _realColor.b, _realOpacity};
    const float cells = static_cast<float>(m_cellCount);
    for (size_t i = 0; i < m_digits.size(); ++i) {
        const float x0 = static_cast<float>(i) * width;
        const float x1 = x0 + width;
        // The digit value picks the column: value 3 of 10 cells maps u from 0.3 to 0.4.
        const float u0 = static_cast<float>(m_digits[i]) / cells;
        const float u1 = static_cast<float>(m_digits[i] + 1) / cells;
        // Two triangles per cell, (x0,0),(x0,h),(x1,0) and (x1,0),(x0,h),(x1,h); v is 1 at the
        // bottom edge and 0 at the top.
        const float positions[] = {x0, 0, x0, height, x1, 0, x1, 0, x0, height, x1, height};
        const float texCoords[] = {u0, 1, u0, 0, u1, 1, u1, 1, u0, 0, u1, 0};
        float* position = m_positions + i * kVerticesPerCell * 2;
        float* texCoord = m_texCoords + i * kVerticesPerCell * 2;
        for (int k = 0; k < kVerticesPerCell * 2; ++k) {
            position[k] = positions[k];
            texCoord[k] = texCoords[k];
        }
        for (int k = 0; k < kVerticesPerCell; ++k)
            m_colors[i * kVerticesPerCell + k] = color;
    }
}

void ZelNumLabel::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (!m_texture || m_cellCount < 1 || m_digits.empty() || !program)
        return;
    const CCSize size = m_texture->getContentSize();
    // Vertices are rebuilt each frame from the current digits and colour.
    buildVertices(size.width / static_cast<float>(m_cellCount), size.height);

    ccCachedEnableServerState(static_cast<int>(getGLServerState()));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    ccCachedBindTexture(m_texture->getName());
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    // The arrays are tightly packed client memory, hence stride 0.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_positions);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords);
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colors);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_digits.size()) * kVerticesPerCell);
}
