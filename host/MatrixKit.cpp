// Matrix and vector arithmetic and the per-mode matrix stacks of the matrix kit.
#include "host/MatrixKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

namespace host {

namespace {
// Column-major: element (row, col) is at col*4+row, so the translation column is mat[12..14].
inline kmScalar& at(kmMat4* m, int row, int col)
{
    return m->mat[col * 4 + row];
}
inline kmScalar at(const kmMat4* m, int row, int col)
{
    return m->mat[col * 4 + row];
}
} // namespace

kmScalar kmDegreesToRadians(kmScalar degrees)
{
    return degrees * kmPI / 180.0f;
}
kmScalar kmRadiansToDegrees(kmScalar radians)
{
    return radians * 180.0f / kmPI;
}

// ---- vectors ----

kmVec3* kmVec3Fill(kmVec3* out, kmScalar x, kmScalar y, kmScalar z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

kmScalar kmVec3Length(const kmVec3* v)
{
    return std::sqrt(kmVec3Dot(v, v));
}

kmScalar kmVec3Dot(const kmVec3* a, const kmVec3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

kmVec3* kmVec3Cross(kmVec3* out, const kmVec3* a, const kmVec3* b)
{
    return kmVec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

kmVec3* kmVec3Add(kmVec3* out, const kmVec3* a, const kmVec3* b)
{
    return kmVec3Fill(out, a->x + b->x, a->y + b->y, a->z + b->z);
}

kmVec3* kmVec3Subtract(kmVec3* out, const kmVec3* a, const kmVec3* b)
{
    return kmVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

kmVec3* kmVec3Scale(kmVec3* out, const kmVec3* v, kmScalar s)
{
    return kmVec3Fill(out, v->x * s, v->y * s, v->z * s);
}

// A zero-length vector gives the zero vector instead of dividing by zero.
kmVec3* kmVec3Normalize(kmVec3* out, const kmVec3* v)
{
    const kmScalar length = kmVec3Length(v);
    if (length == 0.0f)
        return kmVec3Fill(out, 0, 0, 0);
    return kmVec3Scale(out, v, 1.0f / length);
}

kmVec4* kmVec4Fill(kmVec4* out, kmScalar x, kmScalar y, kmScalar z, kmScalar w)
{
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

// Computes m times v as a column vector; copying v into `in` first lets out be v itself.
kmVec4* kmVec4Transform(kmVec4* out, const kmVec4* v, const kmMat4* m)
{
    const kmScalar in[4] = {v->x, v->y, v->z, v->w};
    kmScalar r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = at(m, row, 0) * in[0] + at(m, row, 1) * in[1] + at(m, row, 2) * in[2] + at(m, row, 3) * in[3];
    return kmVec4Fill(out, r[0], r[1], r[2], r[3]);
}

kmVec3* kmVec3Transform(kmVec3* out, const kmVec3* v, const kmMat4* m)
{
    kmVec4 p = {v->x, v->y, v->z, 1.0f};
    kmVec4Transform(&p, &p, m);
    return kmVec3Fill(out, p.x, p.y, p.z);
}

// w=1 lets translation apply, then the result is divided by w: a transformed (2, 4, 6, 2) yields
// (1, 2, 3).
kmVec3* kmVec3TransformCoord(kmVec3* out, const kmVec3* v, const kmMat4* m)
{
    kmVec4 p = {v->x, v->y, v->z, 1.0f};
    kmVec4Transform(&p, &p, m);
    const kmScalar w = (p.w == 0.0f) ? 1.0f : p.w; // a point at infinity keeps its x, y, z
    return kmVec3Fill(out, p.x / w, p.y / w, p.z / w);
}

// w=0 drops the translation, so a direction gets only rotation, scale and shear.
kmVec3* kmVec3TransformNormal(kmVec3* out, const kmVec3* v, const kmMat4* m)
{
    kmVec4 p = {v->x, v->y, v->z, 0.0f};
    kmVec4Transform(&p, &p, m);
    return kmVec3Fill(out, p.x, p.y, p.z);
}

// ---- matrices ----

kmMat4* kmMat4Identity(kmMat4* out)
{
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
    return out;
}

kmMat4* kmMat4Fill(kmMat4* out, const kmScalar values[16])
{
    // memmove permits values that overlap out->mat.
    std::memmove(out->mat, values, sizeof(out->mat));
    return out;
}

kmMat4* kmMat4Assign(kmMat4* out, const kmMat4* in)
{
    if (out != in)
        std::memcpy(out->mat, in->mat, sizeof(out->mat));
    return out;
}

// Uses a per-element tolerance, unlike kmMat4IsIdentity's exact byte comparison.
bool kmMat4AreEqual(const kmMat4* a, const kmMat4* b)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a->mat[i] - b->mat[i]) > kmEpsilon)
            return false;
    }
    return true;
}

bool kmMat4IsIdentity(const kmMat4* m)
{
    kmMat4 identity;
    kmMat4Identity(&identity);
    return std::memcmp(m->mat, identity.mat, sizeof(m->mat)) == 0;
}

// Computes a × b, so b acts on a vector first. The product builds in a temporary so out may alias
// a or b, as kmGLMultMatrix does with the stack top.
kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b)
{
    kmMat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            at(&r, row, col) = at(a, row, 0) * at(b, 0, col) + at(a, row, 1) * at(b, 1, col) +
                               at(a, row, 2) * at(b, 2, col) + at(a, row, 3) * at(b, 3, col);
        }
    }
    return kmMat4Assign(out, &r);
}

kmMat4* kmMat4Transpose(kmMat4* out, const kmMat4* m)
{
    kmMat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            at(&r, row, col) = at(m, col, row);
    }
    return kmMat4Assign(out, &r);
}

// Works in double precision. Each column pivots on the largest magnitude, scales that row to 1 and
// clears the column in every other row, turning [m | I] into [I | inverse]; a pivot under 1e-12
// counts as singular. Example: diag(2,2,2,1) scales each 2 by 0.5 and gives diag(0.5,0.5,0.5,1).
bool invertMatrix4(const double in[16], double out[16])
{
    // Gauss-Jordan elimination with partial pivoting on [m | I]; rows of `a` are matrix rows.
    double a[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Transposes on the way in, since `in` is column-major and the elimination works on
            // rows; the last loop transposes back.
            a[row][col] = in[col * 4 + row];
            a[row][col + 4] = (row == col) ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        }
        if (std::fabs(a[pivot][col]) < 1e-12)
            return false;
        if (pivot != col) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[pivot][k], a[col][k]);
        }
        const double scale = 1.0 / a[col][col];
        for (int k = 0; k < 8; ++k)
            a[col][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == col || a[row][col] == 0.0)
                continue;
            const double factor = a[row][col];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[col][k];
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            out[col * 4 + row] = a[row][col + 4];
    }
    return true;
}

// On a singular matrix, returns nullptr and leaves out untouched.
kmMat4* kmMat4Inverse(kmMat4* out, const kmMat4* m)
{
    double in[16], inverse[16];
    for (int i = 0; i < 16; ++i)
        in[i] = m->mat[i];
    if (!invertMatrix4(in, inverse))
        return nullptr;
    for (int i = 0; i < 16; ++i)
        out->mat[i] = static_cast<kmScalar>(inverse[i]);
    return out;
}

kmMat4* kmMat4Translation(kmMat4* out, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(out);
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

kmMat4* kmMat4Scaling(kmMat4* out, kmScalar x, kmScalar y, kmScalar z)
{
    kmMat4Identity(out);
    out->mat[0] = x;
    out->mat[5] = y;
    out->mat[10] = z;
    return out;
}

// Rodrigues' rotation about the normalised axis, so the axis length does not scale it; positive
// angles turn counter-clockwise seen from the axis tip.
kmMat4* kmMat4RotationAxisAngle(kmMat4* out, const kmVec3* axis, kmScalar radians)
{
    kmVec3 u;
    kmVec3Normalize(&u, axis);
    const kmScalar c = std::cos(radians);
    const kmScalar s = std::sin(radians);
    const kmScalar t = 1.0f - c;
    kmMat4Identity(out);
    at(out, 0, 0) = c + u.x * u.x * t;
    at(out, 0, 1) = u.x * u.y * t - u.z * s;
    at(out, 0, 2) = u.x * u.z * t + u.y * s;
    at(out, 1, 0) = u.y * u.x * t + u.z * s;
    at(out, 1, 1) = c + u.y * u.y * t;
    at(out, 1, 2) = u.y * u.z * t - u.x * s;
    at(out, 2, 0) = u.z * u.x * t - u.y * s;
    at(out, 2, 1) = u.z * u.y * t + u.x * s;
    at(out, 2, 2) = c + u.z * u.z * t;
    return out;
}

// Maps left..right and bottom..top to -1..1, and nearVal..farVal along -z to -1..1. Example: left
// 0 and right 480 give scale 2/480 and offset -1, so x = 240 lands at 0.
kmMat4* kmMat4OrthographicProjection(kmMat4* out, kmScalar left, kmScalar right, kmScalar bottom, kmScalar top,
                                     kmScalar nearVal, kmScalar farVal)
{
    kmMat4Identity(out);
    at(out, 0, 0) = 2.0f / (right - left);
    at(out, 1, 1) = 2.0f / (top - bottom);
    at(out, 2, 2) = -2.0f / (farVal - nearVal);
    at(out, 0, 3) = -(right + left) / (right - left);
    at(out, 1, 3) = -(top + bottom) / (top - bottom);
    at(out, 2, 3) = -(farVal + nearVal) / (farVal - nearVal);
    return out;
}

kmMat4* kmMat4PerspectiveProjection(kmMat4* out, kmScalar fovYDegrees, kmScalar aspect, kmScalar zNear, kmScalar zFar)
{
    // f is the cotangent of half the vertical field of view: 90 degrees gives f = 1.
    const kmScalar f = 1.0f / std::tan(kmDegreesToRadians(fovYDegrees) / 2.0f);
    std::memset(out->mat, 0, sizeof(out->mat));
    at(out, 0, 0) = f / aspect;
    at(out, 1, 1) = f;
    at(out, 2, 2) = (zFar + zNear) / (zNear - zFar);
    at(out, 2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Copies -z into w for the perspective divide; the matrix was zeroed, not set to identity, so
    // mat[15] stays 0.
    at(out, 3, 2) = -1.0f;
    return out;
}

// f looks from eye to center, s = f × up points right, and u = s × f is rebuilt so the axes are
// orthogonal even for a tilted up. Rows s, u and -f form the rotation, and the last column is
// -R·eye, so its third entry is +f·eye.
kmMat4* kmMat4LookAt(kmMat4* out, const kmVec3* eye, const kmVec3* center, const kmVec3* up)
{
    kmVec3 f, s, u, upDir;
    kmVec3Subtract(&f, center, eye);
    kmVec3Normalize(&f, &f);
    kmVec3Normalize(&upDir, up);
    kmVec3Cross(&s, &f, &upDir);
    kmVec3Normalize(&s, &s);
    kmVec3Cross(&u, &s, &f);
    kmMat4Identity(out);
    at(out, 0, 0) = s.x;
    at(out, 0, 1) = s.y;
    at(out, 0, 2) = s.z;
    at(out, 1, 0) = u.x;
    at(out, 1, 1) = u.y;
    at(out, 1, 2) = u.z;
    at(out, 2, 0) = -f.x;
    at(out, 2, 1) = -f.y;
    at(out, 2, 2) = -f.z;
    at(out, 0, 3) = -kmVec3Dot(&s, eye);
    at(out, 1, 3) = -kmVec3Dot(&u, eye);
    at(out, 2, 3) = kmVec3Dot(&f, eye);
    return out;
}

// ---- matrix stacks ----

namespace {
// Deep enough for node trees without reallocating per frame.
constexpr size_t kReservedDepth = 32;
// The room a stack keeps once popped back: a tree at the depth bound fits in it, so only
// pushes nothing popped give their memory back.
constexpr size_t kKeptDepth = 4096;
// The most matrices a stack holds: a scene at the node-tree depth bound (1,024 levels) pushes
// once a level and a few times more for captures and grids, far below this. A push past it
// is refused, and the pop that matches it then does nothing, so pushes and pops stay paired.
constexpr size_t kMaxDepth = 16384;

// Stacks are indexed as in modeIndex: 0 modelview, 1 projection, 2 texture. Each keeps at least
// its bottom matrix, so top() never reads an empty vector.
struct Stacks
{
    std::vector<kmMat4> modes[3];
    size_t refused[3] = {}; // pushes refused at kMaxDepth that no pop has matched yet
    // Set by a refused push and cleared only by reset or kmGLPopToBottom, so it still reports
    // after the matching pops.
    bool anyRefused = false;
    int current = 0;

    Stacks() { reset(); }
    void reset()
    {
        kmMat4 identity;
        kmMat4Identity(&identity);
        for (auto& stack : modes)
            restart(stack, identity);
        std::fill(std::begin(refused), std::end(refused), 0);
        anyRefused = false;
        current = 0;
    }
    // The stack holds `bottom` alone afterwards, in freshly reserved storage.
    static void restart(std::vector<kmMat4>& stack, kmMat4 bottom)
    {
        // Swapping in a fresh vector gives the old capacity back, which clear or resize would
        // keep.
        std::vector<kmMat4> fresh;
        fresh.reserve(kReservedDepth);
        fresh.push_back(bottom);
        stack.swap(fresh);
    }
    kmMat4& top() { return modes[current].back(); }
};

Stacks& stacks()
{
    static Stacks s;
    return s;
}

// Other values give -1: kmGLMatrixMode then keeps the current mode, kmGLGetMatrix returns identity
// and kmGLStackDepth returns 0.
int modeIndex(unsigned int mode)
{
    switch (mode) {
    case KM_GL_MODELVIEW:
        return 0;
    case KM_GL_PROJECTION:
        return 1;
    case KM_GL_TEXTURE:
        return 2;
    default:
        return -1;
    }
}
} // namespace

void kmGLMatrixMode(unsigned int mode)
{
    const int index = modeIndex(mode);
    if (index >= 0)
        stacks().current = index;
}

void kmGLPushMatrix()
{
    Stacks& all = stacks();
    auto& stack = all.modes[all.current];
    // At the bound the push is counted, not done. Example: with a full stack, two refused pushes
    // make the next two pops no-ops, and the third pops a real matrix.
    if (stack.size() >= kMaxDepth) {
        ++all.refused[all.current];
        all.anyRefused = true;
        return;
    }
    const kmMat4 top = stack.back(); // copy first: push_back may reallocate
    stack.push_back(top);
}

void kmGLPopMatrix()
{
    Stacks& all = stacks();
    auto& stack = all.modes[all.current];
    // Refused pushes are matched first; the bottom matrix is never popped, so an extra pop does
    // nothing.
    if (all.refused[all.current] > 0)
        --all.refused[all.current];
    else if (stack.size() > 1)
        stack.pop_back();
}

void kmGLLoadIdentity()
{
    kmMat4Identity(&stacks().top());
}

void kmGLLoadMatrix(const kmMat4* m)
{
    kmMat4Assign(&stacks().top(), m);
}

// Post-multiplies, so the newest transform acts on vertices first: kmGLTranslatef then kmGLRotatef
// rotates about the origin and then moves.
void kmGLMultMatrix(const kmMat4* m)
{
    kmMat4& top = stacks().top();
    kmMat4Multiply(&top, &top, m);
}

void kmGLTranslatef(float x, float y, float z)
{
    kmMat4 t;
    kmGLMultMatrix(kmMat4Translation(&t, x, y, z));
}

void kmGLRotatef(float angleDegrees, float x, float y, float z)
{
    const kmVec3 axis = {x, y, z};
    kmMat4 r;
    kmGLMultMatrix(kmMat4RotationAxisAngle(&r, &axis, kmDegreesToRadians(angleDegrees)));
}

void kmGLScalef(float x, float y, float z)
{
    kmMat4 s;
    kmGLMultMatrix(kmMat4Scaling(&s, x, y, z));
}

// Reads any mode's top without changing the current mode.
void kmGLGetMatrix(unsigned int mode, kmMat4* out)
{
    const int index = modeIndex(mode);
    if (index < 0) {
        kmMat4Identity(out);
        return;
    }
    kmMat4Assign(out, &stacks().modes[index].back());
}

void kmGLFreeAll()
{
    stacks().reset();
}

// Counts the bottom matrix, so a fresh stack gives 1; refused pushes are not counted.
unsigned int kmGLStackDepth(unsigned int mode)
{
    const int index = modeIndex(mode);
    return index < 0 ? 0u : static_cast<unsigned int>(stacks().modes[index].size());
}

bool kmGLPushesRefused()
{
    return stacks().anyRefused;
}

// Returns true when anything was left over: another mode current, a refused push or a stack above
// its bottom. Each stack keeps its own bottom, which need not be identity. A stack whose capacity
// passed kKeptDepth gets fresh storage so a one-off deep scene frees its memory; otherwise resize
// keeps the room for the next frame.
bool kmGLPopToBottom()
{
    Stacks& all = stacks();
    bool undone = all.current != 0 || all.anyRefused;
    all.current = 0;
    std::fill(std::begin(all.refused), std::end(all.refused), 0);
    all.anyRefused = false;
    for (auto& stack : all.modes) {
        if (stack.size() == 1)
            continue;
        undone = true;
        if (stack.capacity() > kKeptDepth)
            Stacks::restart(stack, stack.front());
        else
            stack.resize(1);
    }
    return undone;
}

} // namespace host
