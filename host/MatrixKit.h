// The matrix kit: 4x4 float matrices stored column-major as OpenGL expects, 3- and 4-vectors,
// the projection and view builders (glOrtho, gluPerspective and gluLookAt conventions), and
// a GL-style matrix stack per mode (model-view, projection, texture).
// The engine calls the kit by its plain names, so they are also declared at global scope.
#pragma once

namespace host {

typedef float kmScalar;

struct kmVec2
{
    kmScalar x, y;
};
struct kmVec3
{
    kmScalar x, y, z;
};
struct kmVec4
{
    kmScalar x, y, z, w;
};
// Element (row r, column c) is mat[c * 4 + r]; the translation is mat[12..14].
struct kmMat4
{
    kmScalar mat[16];
};

constexpr kmScalar kmPI = 3.14159265358979323846f;
constexpr kmScalar kmEpsilon = 1.0f / 64.0f / 1024.0f; // tolerance of kmMat4AreEqual

kmScalar kmDegreesToRadians(kmScalar degrees);
kmScalar kmRadiansToDegrees(kmScalar radians);

// Vectors.
kmVec3* kmVec3Fill(kmVec3* out, kmScalar x, kmScalar y, kmScalar z);
kmScalar kmVec3Length(const kmVec3* v);
kmScalar kmVec3Dot(const kmVec3* a, const kmVec3* b);
kmVec3* kmVec3Cross(kmVec3* out, const kmVec3* a, const kmVec3* b);
kmVec3* kmVec3Add(kmVec3* out, const kmVec3* a, const kmVec3* b);
kmVec3* kmVec3Subtract(kmVec3* out, const kmVec3* a, const kmVec3* b);
kmVec3* kmVec3Scale(kmVec3* out, const kmVec3* v, kmScalar s);
// A zero vector stays zero.
kmVec3* kmVec3Normalize(kmVec3* out, const kmVec3* v);
// m × (x, y, z, 1), keeping x, y, z (no perspective division).
kmVec3* kmVec3Transform(kmVec3* out, const kmVec3* v, const kmMat4* m);
// m × (x, y, z, 1) divided by the resulting w: a point through a projection.
kmVec3* kmVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m);
// m × (x, y, z, 0): a direction (translation ignored).
kmVec3* kmVec3TransformNormal(kmVec3* out, const kmVec3* v, const kmMat4* m);
kmVec4* kmVec4Fill(kmVec4* out, kmScalar x, kmScalar y, kmScalar z, kmScalar w);
kmVec4* kmVec4Transform(kmVec4* out, const kmVec4* v, const kmMat4* m);

// Matrices. Every builder overwrites `out` and returns it; `out` may alias an input.
kmMat4* kmMat4Identity(kmMat4* out);
kmMat4* kmMat4Fill(kmMat4* out, const kmScalar values[16]);
kmMat4* kmMat4Assign(kmMat4* out, const kmMat4* in);
bool kmMat4IsIdentity(const kmMat4* m);
bool kmMat4AreEqual(const kmMat4* a, const kmMat4* b);
// out = a × b (b applies first to a point).
kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b);
kmMat4* kmMat4Transpose(kmMat4* out, const kmMat4* m);
// Null (and `out` untouched) when m is singular.
kmMat4* kmMat4Inverse(kmMat4* out, const kmMat4* m);
// The inverse of a column-major 4x4 matrix in double precision; false when it is singular.
bool invertMatrix4(const double in[16], double out[16]);
kmMat4* kmMat4Translation(kmMat4* out, kmScalar x, kmScalar y, kmScalar z);
kmMat4* kmMat4Scaling(kmMat4* out, kmScalar x, kmScalar y, kmScalar z);
// Counter-clockwise about the axis (right-handed), angle in radians; the axis is normalised.
kmMat4* kmMat4RotationAxisAngle(kmMat4* out, const kmVec3* axis, kmScalar radians);
kmMat4* kmMat4OrthographicProjection(kmMat4* out, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal);
// Vertical field of view in degrees, as gluPerspective.
kmMat4* kmMat4PerspectiveProjection(kmMat4* out, kmScalar fovYDegrees, kmScalar aspect, kmScalar zNear, kmScalar zFar);
kmMat4* kmMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* center, const kmVec3* up);

// The matrix stack. Modes carry the GL enum values.
constexpr unsigned int KM_GL_MODELVIEW = 0x1700;
constexpr unsigned int KM_GL_PROJECTION = 0x1701;
constexpr unsigned int KM_GL_TEXTURE = 0x1702;

// Selects the stack the other calls work on; an unknown mode is ignored.
void kmGLMatrixMode(unsigned int mode);
// A push past a stack's depth cap (far above what any scene uses) is refused, and the pop
// that matches it does nothing; kmGLPushesRefused tells.
void kmGLPushMatrix();
// Popping the last matrix of a stack is ignored: a stack never becomes empty.
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLLoadMatrix(const kmMat4* m);
// top = top × m, as glMultMatrix.
void kmGLMultMatrix(const kmMat4* m);
void kmGLTranslatef(float x, float y, float z);
// Angle in degrees, as glRotatef.
void kmGLRotatef(float angleDegrees, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Copies the top of the given mode's stack; an unknown mode gives identity.
void kmGLGetMatrix(unsigned int mode, kmMat4* out);
// Drops every stack back to a single identity matrix and selects the model-view mode.
void kmGLFreeAll();
// How many matrices the given mode's stack holds (0 for an unknown mode).
unsigned int kmGLStackDepth(unsigned int mode);
// Whether a push was refused at a stack's depth cap since the stacks were last put back.
bool kmGLPushesRefused();
// Drops every stack back to its bottom matrix, which stays as it is, gives back the room
// pushes left behind, forgets refused pushes, and selects the model-view mode. True when
// there was anything to undo.
bool kmGLPopToBottom();

} // namespace host

using host::KM_GL_MODELVIEW;
using host::KM_GL_PROJECTION;
using host::KM_GL_TEXTURE;
using host::kmDegreesToRadians;
using host::kmEpsilon;
using host::kmGLFreeAll;
using host::kmGLGetMatrix;
using host::kmGLLoadIdentity;
using host::kmGLLoadMatrix;
using host::kmGLMatrixMode;
using host::kmGLMultMatrix;
using host::kmGLPopMatrix;
using host::kmGLPopToBottom;
using host::kmGLPushesRefused;
using host::kmGLPushMatrix;
using host::kmGLRotatef;
using host::kmGLScalef;
using host::kmGLStackDepth;
using host::kmGLTranslatef;
using host::kmMat4;
using host::kmMat4AreEqual;
using host::kmMat4Assign;
using host::kmMat4Fill;
using host::kmMat4Identity;
using host::kmMat4Inverse;
using host::kmMat4IsIdentity;
using host::kmMat4LookAt;
using host::kmMat4Multiply;
using host::kmMat4OrthographicProjection;
using host::kmMat4PerspectiveProjection;
using host::kmMat4RotationAxisAngle;
using host::kmMat4Scaling;
using host::kmMat4Translation;
using host::kmMat4Transpose;
using host::kmPI;
using host::kmRadiansToDegrees;
using host::kmScalar;
using host::kmVec2;
using host::kmVec3;
using host::kmVec3Add;
using host::kmVec3Cross;
using host::kmVec3Dot;
using host::kmVec3Fill;
using host::kmVec3Length;
using host::kmVec3Normalize;
using host::kmVec3Scale;
using host::kmVec3Subtract;
using host::kmVec3Transform;
using host::kmVec3TransformCoord;
using host::kmVec3TransformNormal;
using host::kmVec4;
using host::kmVec4Fill;
using host::kmVec4Transform;
