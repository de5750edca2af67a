// The drawing primitives: one draw call from client memory per function.
#include "engine/render/CCDrawingPrimitives.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/base/CCPointArray.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// Curves and circles build a vertex list; a script-given segment count beyond this would
// only ask for memory, not for a smoother curve.
constexpr unsigned int kMaxSegments = 1u << 16;

// State shared by every primitive: the program and its uniform locations (-1 until fetched, and
// again after ccDrawReleaseShader), the draw colour, and the point size already multiplied by the
// content scale factor.
struct PrimitiveState
{
    CCGLProgram* program = nullptr;
    GLint colorLocation = -1;
    GLint pointSizeLocation = -1;
    ccColor4F color{1, 1, 1, 1};
    float pointSize = 1;
    // The vertices of the curve or circle being drawn; its storage stays for later frames.
    std::vector<CCPoint> strip;
};

// There is one instance for the process, so a colour or point size set by any caller stays for
// every later draw until it is set again.
PrimitiveState s_state;

// Activates the program with its uniforms and points the position attribute at the vertices.
bool beginDraw(const ccColor4F& color, const void* vertices, bool withPointSize)
{
    // Once the program is held this returns at once. If the cache has no program yet, the pointer
    // stays null and the draw is skipped.
    ccDrawPrepareShader();
    if (!s_state.program)
        return false;
    s_state.program->activate();
    // The built-in matrices are sent first, so the vertices are transformed by the model-view
    // current at this call. The colour goes through the program's uniform cache, so an unchanged
    // colour is not sent again.
    s_state.program->applyBuiltinUniforms();
    s_state.program->setUniformFloat4(s_state.colorLocation, color.r, color.g, color.b, color.a);
    if (withPointSize)
        s_state.program->setUniformFloat(s_state.pointSizeLocation, s_state.pointSize);
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position);
    // GL reads client-memory vertices during the draw call, so the pointer only has to stay valid
    // until glDrawArrays returns; callers may pass stack arrays.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    return true;
}

void drawVertices(GLenum mode, const CCPoint* vertices, unsigned int count, const ccColor4F& color,
                  bool withPointSize = false)
{
    // Null or empty input returns before any GL call. A missing program also returns, after the
    // attempt to fetch it.
    if (!vertices || count == 0 || !beginDraw(color, vertices, withPointSize))
        return;
    glDrawArrays(mode, 0, GLsizei(count));
    CC_INCREMENT_GL_DRAWS(1);
}

void drawStrip(const std::vector<CCPoint>& vertices)
{
    // A strip that circleVertices or curveVertices left empty (0 segments or more than
    // kMaxSegments) draws nothing through the count check.
    drawVertices(GL_LINE_STRIP, vertices.data(), unsigned(vertices.size()), s_state.color);
}

} // namespace

void ccDrawPrepareShader()
{
    if (s_state.program)
        return;
    // The program is fetched once and retained, so it stays alive if the cache lets go of it,
    // until ccDrawReleaseShader.
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_Position_uColor);
    if (!program)
        return;
    program->retain();
    s_state.program = program;
    // A name the program lacks gives -1, and the setters then send nothing for it.
    s_state.colorLocation = glGetUniformLocation(program->getProgram(), "u_color");
    s_state.pointSizeLocation = glGetUniformLocation(program->getProgram(), "u_pointSize");
}

void ccDrawReleaseShader()
{
    // This release balances the retain in ccDrawPrepareShader. Resetting the locations to -1 makes
    // the next prepare fetch and look them up again.
    if (s_state.program)
        s_state.program->release();
    s_state.program = nullptr;
    s_state.colorLocation = -1;
    s_state.pointSizeLocation = -1;
}

void ccDrawPoint(const CCPoint& point)
{
    // Only point draws send u_pointSize.
    drawVertices(GL_POINTS, &point, 1, s_state.color, true);
}

void ccDrawPoints(const CCPoint* points, unsigned int numberOfPoints)
{
    drawVertices(GL_POINTS, points, numberOfPoints, s_state.color, true);
}

void ccDrawLine(const CCPoint& origin, const CCPoint& destination)
{
    const CCPoint vertices[2] = {origin, destination};
    drawVertices(GL_LINES, vertices, 2, s_state.color);
}

void ccDrawRect(CCPoint origin, CCPoint destination)
{
    // Each edge is a separate draw with its own setup. For origin (0,0) and destination (10,5) the
    // edges are (0,0)-(10,0), (10,0)-(10,5), (10,5)-(0,5) and (0,5)-(0,0).
    ccDrawLine(CCPoint(origin.x, origin.y), CCPoint(destination.x, origin.y));
    ccDrawLine(CCPoint(destination.x, origin.y), CCPoint(destination.x, destination.y));
    ccDrawLine(CCPoint(destination.x, destination.y), CCPoint(origin.x, destination.y));
    ccDrawLine(CCPoint(origin.x, destination.y), CCPoint(origin.x, origin.y));
}

void ccDrawSolidRect(CCPoint origin, CCPoint destination, ccColor4F color)
{
    // The corners are listed in order around the rectangle, so the fan from origin gives two
    // triangles: origin, (dx,oy), destination, and then origin, destination, (ox,dy).
    const CCPoint vertices[4] = {origin, CCPoint(destination.x, origin.y), destination,
                                 CCPoint(origin.x, destination.y)};
    ccDrawSolidPoly(vertices, 4, color);
}

void ccDrawPoly(const CCPoint* vertices, unsigned int numOfVertices, bool closePolygon)
{
    // GL_LINE_LOOP joins the last vertex back to the first without the caller repeating it.
    drawVertices(closePolygon ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, numOfVertices, s_state.color);
}

void ccDrawSolidPoly(const CCPoint* poli, unsigned int numberOfPoints, ccColor4F color)
{
    // Every triangle shares the first vertex, so only a convex polygon fills exactly its outline.
    drawVertices(GL_TRIANGLE_FAN, poli, numberOfPoints, color);
}

namespace {

void circleVertices(std::vector<CCPoint>& vertices, const CCPoint& center, float radius, float angle,
                    unsigned int segments, bool drawLineToCenter, float scaleX, float scaleY)
{
    // The vector is cleared first, so a refused segment count leaves it empty and nothing is
    // drawn.
    vertices.clear();
    if (segments == 0 || segments > kMaxSegments)
        return;
    // For 4 segments the step is π/2, so the points sit at angle, angle+π/2, angle+π and
    // angle+3π/2.
    const float step = 2.0f * float(M_PI) / float(segments);
    vertices.reserve(segments + 2);
    // i runs up to segments inclusive, so the last point repeats the first at angle + 2π and
    // closes the strip. Four segments give 5 points, or 6 with the centre, which is why segments +
    // 2 is reserved.
    for (unsigned int i = 0; i <= segments; ++i) {
        const float theta = angle + step * float(i);
        vertices.emplace_back(center.x + scaleX * radius * cosf(theta), center.y + scaleY * radius * sinf(theta));
    }
    // The centre comes last, so the strip ends with a radius drawn from the closing point.
    if (drawLineToCenter)
        vertices.push_back(center);
}

// segments + 1 vertices: the curve at t = 0, 1/segments, …, then the destination exactly.
template <class Curve>
void curveVertices(std::vector<CCPoint>& vertices, unsigned int segments, const CCPoint& destination, Curve curve)
{
    vertices.clear();
    if (segments == 0 || segments > kMaxSegments)
        return;
    vertices.reserve(segments + 1);
    // t grows by repeated addition, so its rounding error builds up. That is why the final point
    // is pushed as destination itself instead of curve(1). For 3 segments t is 0, 1/3 and 2/3, and
    // then the destination follows.
    float t = 0;
    for (unsigned int i = 0; i < segments; ++i) {
        vertices.push_back(curve(t));
        t += 1.0f / float(segments);
    }
    vertices.push_back(destination);
}

void quadBezierVertices(std::vector<CCPoint>& vertices, const CCPoint& origin, const CCPoint& control,
                        const CCPoint& destination, unsigned int segments)
{
    curveVertices(vertices, segments, destination, [&](float t) {
        // These are the quadratic Bernstein weights. They sum to 1, so t = 0 gives origin.
        const float a = (1 - t) * (1 - t), b = 2.0f * (1 - t) * t, c = t * t;
        return CCPoint(a * origin.x + b * control.x + c * destination.x,
                       a * origin.y + b * control.y + c * destination.y);
    });
}

void cubicBezierVertices(std::vector<CCPoint>& vertices, const CCPoint& origin, const CCPoint& control1,
                         const CCPoint& control2, const CCPoint& destination, unsigned int segments)
{
    curveVertices(vertices, segments, destination, [&](float t) {
        const float u = 1 - t;
        // These are the cubic Bernstein weights. At t = 0, a = 1 and the others are 0, so the
        // curve starts at origin.
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        return CCPoint(a * origin.x + b * control1.x + c * control2.x + d * destination.x,
                       a * origin.y + b * control1.y + c * control2.y + d * destination.y);
    });
}

void cardinalSplineVertices(std::vector<CCPoint>& vertices, const CCPointArray& config, float tension,
                            unsigned int segments)
{
    vertices.clear();
    const unsigned int n = config.count();
    if (n < 2 || segments == 0 || segments > kMaxSegments)
        return;
    // delta is each control point's share of the parameter: with 4 points it is 0.25.
    const float delta = 1.0f / float(n);
    vertices.reserve(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float u = float(i) / float(segments);
        unsigned int p;
        float s;
        // At the end, u / delta would give p = n, one past the last point. Setting p = n − 1 with
        // s = 1 ends on that interval's far end instead.
        if (u == 1) {
            p = n - 1;
            s = 1;
        } else {
            // Example: with n = 4, segments = 8 and i = 3, u = 0.375, so p = 1 and s = (0.375 −
            // 0.25) / 0.25 = 0.5. Points 0 to 3 are then passed with s = 0.5.
            p = static_cast<unsigned int>(u / delta);
            s = (u - delta * float(p)) / delta;
        }
        // p − 1 wraps for p = 0 and, like every index past the end, reads the last point.
        vertices.push_back(ccCardinalSplinePoint(config.getControlPointAtIndex(p - 1), config.getControlPointAtIndex(p),
                                                 config.getControlPointAtIndex(p + 1),
                                                 config.getControlPointAtIndex(p + 2), tension, s));
    }
}

} // namespace

std::vector<CCPoint> ccCircleVertices(const CCPoint& center, float radius, float angle, unsigned int segments,
                                      bool drawLineToCenter, float scaleX, float scaleY)
{
    std::vector<CCPoint> vertices;
    // The public wrappers fill a fresh vector. The draw functions reuse s_state.strip instead, so
    // a curve drawn every frame keeps its allocation.
    circleVertices(vertices, center, radius, angle, segments, drawLineToCenter, scaleX, scaleY);
    return vertices;
}

std::vector<CCPoint> ccQuadBezierVertices(const CCPoint& origin, const CCPoint& control, const CCPoint& destination,
                                          unsigned int segments)
{
    std::vector<CCPoint> vertices;
    quadBezierVertices(vertices, origin, control, destination, segments);
    return vertices;
}

std::vector<CCPoint> ccCubicBezierVertices(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                                           const CCPoint& destination, unsigned int segments)
{
    std::vector<CCPoint> vertices;
    cubicBezierVertices(vertices, origin, control1, control2, destination, segments);
    return vertices;
}

std::vector<CCPoint> ccCardinalSplineVertices(const CCPointArray& config, float tension, unsigned int segments)
{
    std::vector<CCPoint> vertices;
    cardinalSplineVertices(vertices, config, tension, segments);
    return vertices;
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter,
                  float scaleX, float scaleY)
{
    circleVertices(s_state.strip, center, radius, angle, segments, drawLineToCenter, scaleX, scaleY);
    drawStrip(s_state.strip);
}

void ccDrawCircle(const CCPoint& center, float radius, float angle, unsigned int segments, bool drawLineToCenter)
{
    ccDrawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f);
}

void ccDrawQuadBezier(const CCPoint& origin, const CCPoint& control, const CCPoint& destination, unsigned int segments)
{
    quadBezierVertices(s_state.strip, origin, control, destination, segments);
    drawStrip(s_state.strip);
}

void ccDrawCubicBezier(const CCPoint& origin, const CCPoint& control1, const CCPoint& control2,
                       const CCPoint& destination, unsigned int segments)
{
    cubicBezierVertices(s_state.strip, origin, control1, control2, destination, segments);
    drawStrip(s_state.strip);
}

void ccDrawCardinalSpline(CCPointArray* config, float tension, unsigned int segments)
{
    // A null array draws nothing. Arrays with fewer than two points are refused inside
    // cardinalSplineVertices.
    if (!config)
        return;
    cardinalSplineVertices(s_state.strip, *config, tension, segments);
    drawStrip(s_state.strip);
}

void ccDrawCatmullRom(CCPointArray* points, unsigned int segments)
{
    ccDrawCardinalSpline(points, 0.5f, segments);
}

void ccDrawColor4F(float r, float g, float b, float a)
{
    s_state.color = ccColor4F{r, g, b, a};
}

void ccDrawColor4B(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    // Bytes map 0–255 onto 0–1, so 128 becomes about 0.502.
    s_state.color = ccColor4F{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

void ccPointSize(float pointSize)
{
    // The scale factor is read when the size is set, so changing it later does not update a size
    // already set. Example: 3 points at a factor of 2 are stored as 6.
    s_state.pointSize = pointSize * CCDirector::sharedDirector()->getContentScaleFactor();
}

ccColor4F ccDrawCurrentColor()
{
    return s_state.color;
}

float ccDrawCurrentPointSize()
{
    // This is the scaled size, not the value that was passed to ccPointSize.
    return s_state.pointSize;
}

} // namespace engine
