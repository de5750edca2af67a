// Immediate-mode drawing primitives: points, lines, rectangles, polygons, circles and curves
// drawn at once in the current model-view space with one flat colour. They share the
// "ShaderPosition_uColor" program, a process-wide draw colour and a point size.
#pragma once

#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/ccTypes.h"

namespace engine {

class CCPointArray;

// Fetches the shared program on first use (and again after ccDrawReleaseShader).
void ccDrawPrepareShader();
// Gives the program back; the director calls it when it is torn down.
void ccDrawReleaseShader();

void ccDrawPoint(const CCPoint& point);
void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints);
void ccDrawLine(const CCPoint& origin, const CCPoint& destination);
void ccDrawRect(CCPoint origin, CCPoint destination);
void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color);
void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon);
// Filled with the given colour (a triangle fan), not the draw colour.
void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color);
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY);
void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter);
void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                      unsigned int segments);
void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments);
// An array of fewer than two points draws nothing.
void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments);
void ccDrawCatmullRom(CCPointArray* points, unsigned int segments);

void ccDrawColor4F(float r, float g, float b, float a);
void ccDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
// In points: stored multiplied by the director's content scale factor.
void ccPointSize(float pointSize);

// The state the functions above draw with.
ccColor4F ccDrawCurrentColor();
float ccDrawCurrentPointSize();

// The vertices the curve functions draw, as line strips.
std::vector<CCPoint> ccCircleVertices(const CCPoint& center, float radius, float angle, unsigned int segments,
                                      bool drawLineToCenter, float scaleX, float scaleY);
std::vector<CCPoint> ccQuadBezierVertices(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                                          unsigned int segments);
std::vector<CCPoint> ccCubicBezierVertices(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                                           const CCPoint& destination, unsigned int segments);
std::vector<CCPoint> ccCardinalSplineVertices(const CCPointArray& config, float tension, unsigned int segments);

} // namespace engine
