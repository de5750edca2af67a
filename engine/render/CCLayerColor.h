// CCLayerColor, a layer filled with one colour (four corner colours drawn as a triangle
// strip with its own blend function), and CCLayerGradient, whose corners run from a start
// colour to an end colour along a direction vector.
#pragma once

#include "engine/render/CCLayer.h"
#include "engine/render/CCProtocols.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCLayerColor : public CCLayerRGBA, public CCBlendProtocol
{
  public:
    CCLayerColor() = default;
    ~CCLayerColor() override = default;

    // Null when the initialiser fails (no director).
    static CCLayerColor* create();
    static CCLayerColor* create(const ccColor4B& color, float width, float height);
    static CCLayerColor* create(const ccColor4B& color);

    // Transparent black over the window.
    bool init() override;
    virtual bool initWithColorAndSize(const ccColor4B& color, float width, float height);
    virtual bool initWithColorInWindow(const ccColor4B& color);

    void setContentSize(const CCSize& size) override;
    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setColor(const ccColor3B& color) override;
    void setOpacity(unsigned char opacity) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    void draw() override;

    const ccVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const ccColor4F* getSquareColors() const { return m_pSquareColors; }

  protected:
    // Corner colours from the displayed colour and opacity.
    virtual void updateSquareColors();

    // Bottom-left, bottom-right, top-left, top-right.
    ccVertex2F m_pSquareVertices[4]{};
    ccColor4F m_pSquareColors[4]{};
    ccBlendFunc m_tBlendFunc{1, 0x0303};
};

class CCLayerGradient : public CCLayerColor
{
  public:
    CCLayerGradient() = default;
    ~CCLayerGradient() override = default;

    static CCLayerGradient* create();
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end);
    static CCLayerGradient* create(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector);

    // Opaque black to opaque black.
    bool init() override;
    // Along (0, -1): start colour at the top, end colour at the bottom.
    virtual bool initWithColors(const ccColor4B& start, const ccColor4B& end);
    virtual bool initWithColorsAndVector(const ccColor4B& start, const ccColor4B& end, const CCPoint& vector);

    const ccColor3B& getStartColor() { return getColor(); }
    void setStartColor(const ccColor3B& color) { setColor(color); }
    const ccColor3B& getEndColor() const { return m_endColor; }
    void setEndColor(const ccColor3B& color);
    unsigned char getStartOpacity() const { return m_cStartOpacity; }
    void setStartOpacity(unsigned char opacity);
    unsigned char getEndOpacity() const { return m_cEndOpacity; }
    void setEndOpacity(unsigned char opacity);
    const CCPoint& getVector() const { return m_AlongVector; }
    void setVector(const CCPoint& vector);
    // On: the vector is scaled so that the corners at its tail and head get the pure colours.
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return m_bCompressedInterpolation; }

  protected:
    void updateSquareColors() override;

    ccColor3B m_endColor{0, 0, 0};
    unsigned char m_cStartOpacity = 0;
    unsigned char m_cEndOpacity = 0;
    CCPoint m_AlongVector;
    bool m_bCompressedInterpolation = false;
};

} // namespace engine
