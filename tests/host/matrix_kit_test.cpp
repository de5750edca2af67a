// The matrix kit against hand-computed matrices and the GL conventions the director relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "host/MatrixKit.h"

namespace {

// Compares element by element in storage order. The expected arrays below hold the translation in
// elements 12 to 14, as in GL's column-major layout.
void expectMatrix(const kmMat4& actual, const float (&expected)[16], float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.mat[i], expected[i], tolerance) << "element " << i;
}

void expectPoint(const kmVec3& p, float x, float y, float z, float tolerance = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

TEST(MatrixKit, OrthographicMatchesGlOrtho)
{
    kmMat4 m;
    kmMat4OrthographicProjection(&m, 0, 640, 0, 960, -1024, 1024);
    // With l=0, r=640, b=0, t=960, n=-1024 and f=1024: 2/(r-l) = 2/640, 2/(t-b) = 2/960, -2/(f-n)
    // = -2/2048 = -1/1024, -(r+l)/(r-l) = -1, -(t+b)/(t-b) = -1 and -(f+n)/(f-n) = 0.
    const float expected[16] = {2.0f / 640, 0, 0, 0, 0, 2.0f / 960, 0, 0, 0, 0, -1.0f / 1024, 0, -1, -1, 0, 1};
    expectMatrix(m, expected);

    kmMat4OrthographicProjection(&m, -2, 6, 1, 5, 1, 11);
    // 2/8 = 0.25, 2/4 = 0.5, -2/10 = -0.2; the translations are -(6-2)/8 = -0.5, -(5+1)/4 = -1.5
    // and -(11+1)/10 = -1.2.
    const float offCentre[16] = {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.2f, 0, -0.5f, -1.5f, -1.2f, 1};
    expectMatrix(m, offCentre);
}

TEST(MatrixKit, PerspectiveMatchesGluPerspective)
{
    kmMat4 m;
    kmMat4PerspectiveProjection(&m, 90, 2, 1, 3);  // f = 1/tan(45°) = 1
    // f/aspect = 1/2 = 0.5. (f+n)/(n-f) with n=1, f=3 gives 4/-2 = -2, and 2fn/(n-f) gives 6/-2 =
    // -3. The -1 in element 11 makes w equal -z.
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    expectMatrix(m, expected);
}

TEST(MatrixKit, LookAtMatchesGluLookAt)
{
    kmMat4 m;
    const kmVec3 eye = {320, 480, 830}, centre = {320, 480, 0}, up = {0, 1, 0};
    kmMat4LookAt(&m, &eye, &centre, &up);
    // With the eye on +z looking toward -z and y up, the rotation part is identity and the
    // translation is minus the eye.
    const float straight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -320, -480, -830, 1};
    expectMatrix(m, straight, 1e-3f);

    // Looking down -x from (5,0,0): world -x becomes view -z, world y stays up.
    const kmVec3 eye2 = {5, 0, 0}, centre2 = {0, 0, 0};
    kmMat4LookAt(&m, &eye2, &centre2, &up);
    kmVec3 p;
    const kmVec3 origin = {0, 0, 0}, above = {5, 2, 0}, side = {5, 0, -1};
    expectPoint(*kmVec3Transform(&p, &origin, &m), 0, 0, -5);
    expectPoint(*kmVec3Transform(&p, &above, &m), 0, 2, 0);
    // The point one unit toward world -z from the eye lands at view +x.
    expectPoint(*kmVec3Transform(&p, &side, &m), 1, 0, 0);
}

// The director's 3-D projection: points of the z = 0 plane land where the 2-D one puts them.
TEST(MatrixKit, DirectorPerspectiveMapsScreenPlaneToClipSpace)
{
    const float w = 640, h = 960, zeye = h / 1.1566f;
    kmMat4 projection, view, both;
    // The eye sits zeye above the screen centre with a 60° field. The far plane at 2·zeye keeps
    // the z = 0 plane between near and far.
    kmMat4PerspectiveProjection(&projection, 60, w / h, 0.1f, 2 * zeye);
    const kmVec3 eye = {w / 2, h / 2, zeye}, centre = {w / 2, h / 2, 0}, up = {0, 1, 0};
    kmMat4LookAt(&view, &eye, &centre, &up);
    kmMat4Multiply(&both, &projection, &view);

    const struct {
        float x, y, clipX, clipY;
    } cases[] = {{0, 0, -1, -1}, {w, h, 1, 1}, {w / 2, h / 2, 0, 0}, {160, 720, -0.5f, 0.5f}};
    for (const auto& c : cases) {
        const kmVec3 in = {c.x, c.y, 0};
        kmVec3 out;
        kmVec3TransformCoord(&out, &in, &both);
        EXPECT_NEAR(out.x, c.clipX, 2e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(out.y, c.clipY, 2e-3f) << c.x << "," << c.y;
    }
}

TEST(MatrixKit, ProductAppliesRightOperandFirst)
{
    kmMat4 t, s, ts;
    kmMat4Translation(&t, 1, 2, 3);
    kmMat4Scaling(&s, 2, 3, 4);
    // Applying t·s to (1,1,1) scales first, to (2,3,4), then translates, to (3,5,7).
    kmMat4Multiply(&ts, &t, &s);
    const kmVec3 one = {1, 1, 1};
    kmVec3 p;
    expectPoint(*kmVec3Transform(&p, &one, &ts), 3, 5, 7);

    kmMat4Multiply(&t, &t, &s);  // output aliasing an input
    // The aliased result must still equal the product computed into a separate matrix.
    EXPECT_TRUE(kmMat4AreEqual(&t, &ts));
}

TEST(MatrixKit, RotationIsCounterClockwiseAboutTheAxis)
{
    kmMat4 r;
    // The z axis is given with length 2, and x still turns exactly onto y, so the axis's length
    // does not change the rotation.
    const kmVec3 z = {0, 0, 2}, x = {1, 0, 0}, y = {0, 1, 0};
    kmMat4RotationAxisAngle(&r, &z, kmDegreesToRadians(90));
    kmVec3 p;
    expectPoint(*kmVec3Transform(&p, &x, &r), 0, 1, 0);
    kmMat4RotationAxisAngle(&r, &x, kmPI / 2);
    expectPoint(*kmVec3Transform(&p, &y, &r), 0, 0, 1);
}

TEST(MatrixKit, InverseUndoesATransformAndRejectsSingularMatrices)
{
    kmMat4 m, t, r, inv, product;
    const kmVec3 axis = {1, 2, 3};
    kmMat4Multiply(&m, kmMat4Translation(&t, 10, -4, 2), kmMat4RotationAxisAngle(&r, &axis, 0.7f));
    kmMat4PerspectiveProjection(&t, 60, 0.75f, 0.1f, 100);
    // Prepending the perspective gives a general matrix with a non-trivial bottom row for the
    // inverse to undo.
    kmMat4Multiply(&m, &t, &m);
    ASSERT_NE(kmMat4Inverse(&inv, &m), nullptr);
    kmMat4Multiply(&product, &m, &inv);
    kmMat4 identity;
    kmMat4Identity(&identity);
    EXPECT_TRUE(kmMat4AreEqual(&product, &identity));

    kmMat4 singular, untouched;
    // A zero y scale makes the determinant zero. The inverse returns nullptr, and the output keeps
    // its earlier contents.
    kmMat4Scaling(&singular, 1, 0, 1);
    kmMat4Translation(&untouched, 7, 7, 7);
    inv = untouched;
    EXPECT_EQ(kmMat4Inverse(&inv, &singular), nullptr);
    EXPECT_TRUE(kmMat4AreEqual(&inv, &untouched));
}

TEST(MatrixKit, TransformVariants)
{
    kmMat4 projection;
    kmMat4PerspectiveProjection(&projection, 90, 1, 1, 3);
    const kmVec3 onNear = {0.5f, -0.5f, -1};
    kmVec3 p;
    kmVec3Transform(&p, &onNear, &projection);  // no division: w would be 1 here anyway
    // With n=1, f=3 and a 90° field, a point on the near plane gets w = -z = 1, so the divided
    // result equals the input. For (3,3,-3), clip is (3, 3, 2·3 - 3 = 3) with w = 3, which divides
    // to (1,1,1).
    expectPoint(*kmVec3TransformCoord(&p, &onNear, &projection), 0.5f, -0.5f, -1);
    const kmVec3 onFar = {3, 3, -3};
    expectPoint(*kmVec3TransformCoord(&p, &onFar, &projection), 1, 1, 1);

    kmMat4 t;
    kmMat4Translation(&t, 5, 5, 5);
    const kmVec3 dir = {1, 0, 0};
    // The translation has no effect on a direction. Normalising the zero vector gives zero rather
    // than a division by zero.
    expectPoint(*kmVec3TransformNormal(&p, &dir, &t), 1, 0, 0);
    const kmVec3 zero = {0, 0, 0};
    expectPoint(*kmVec3Normalize(&p, &zero), 0, 0, 0);
}

class MatrixStack : public ::testing::Test {
protected:
    // FreeAll before and after each test gives every stack a single identity matrix and model-view
    // as the mode.
    void SetUp() override { kmGLFreeAll(); }
    void TearDown() override { kmGLFreeAll(); }
    static kmMat4 top(unsigned int mode)
    {
        kmMat4 m;
        kmGLGetMatrix(mode, &m);
        return m;
    }
    static bool isIdentity(kmMat4 m) { return kmMat4IsIdentity(&m); }
    static bool same(kmMat4 a, const kmMat4* b) { return kmMat4AreEqual(&a, b); }
};

TEST_F(MatrixStack, ModesKeepSeparateStacks)
{
    EXPECT_TRUE(isIdentity(top(KM_GL_MODELVIEW)));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLTranslatef(1, 2, 3);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLScalef(2, 2, 2);

    kmMat4 expectedProjection, expectedModelView;
    kmMat4Translation(&expectedProjection, 1, 2, 3);
    kmMat4Scaling(&expectedModelView, 2, 2, 2);
    EXPECT_TRUE(same(top(KM_GL_PROJECTION), &expectedProjection));
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), &expectedModelView));
    EXPECT_TRUE(isIdentity(top(KM_GL_TEXTURE)));

    kmGLMatrixMode(0x1234);  // unknown mode: still model-view
    kmGLLoadIdentity();
    EXPECT_TRUE(isIdentity(top(KM_GL_MODELVIEW)));
    EXPECT_TRUE(isIdentity(top(0x1234)));
}

TEST_F(MatrixStack, PushPopRestoresAndBottomIsKept)
{
    kmGLTranslatef(10, 0, 0);
    const kmMat4 before = top(KM_GL_MODELVIEW);
    for (int depth = 0; depth < 100; ++depth) {  // deeper than the reserved capacity
        kmGLPushMatrix();
        kmGLRotatef(3, 0, 0, 1);
    }
    for (int depth = 0; depth < 100; ++depth)
        kmGLPopMatrix();
    // One hundred pushes, each with a 3° rotation, followed by one hundred pops, return exactly
    // the matrix from before.
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), &before));

    kmGLPopMatrix();  // popping the bottom matrix is ignored
    kmGLPopMatrix();
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), &before));
}

TEST_F(MatrixStack, MultiplyAppliesAfterTheCurrentTop)
{
    // Each call multiplies the top on the right, so the call made last acts first on a point.
    kmGLTranslatef(100, 0, 0);
    kmGLRotatef(90, 0, 0, 1);
    kmMat4 s;
    kmGLMultMatrix(kmMat4Scaling(&s, 2, 1, 1));
    // Scale first, then rotate, then translate: (1,0,0) -> (2,0,0) -> (0,2,0) -> (100,2,0).
    const kmMat4 m = top(KM_GL_MODELVIEW);
    const kmVec3 x = {1, 0, 0};
    kmVec3 p;
    expectPoint(*kmVec3Transform(&p, &x, &m), 100, 2, 0);

    kmMat4 loaded;
    // LoadMatrix replaces the top outright instead of multiplying it.
    kmGLLoadMatrix(kmMat4Translation(&loaded, 0, 0, 9));
    EXPECT_TRUE(same(top(KM_GL_MODELVIEW), &loaded));
}

TEST_F(MatrixStack, FreeAllResetsEveryStackAndTheMode)
{
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLTranslatef(1, 1, 1);
    // Drops the pushed projection matrix and its translation, and also resets the mode.
    kmGLFreeAll();
    EXPECT_TRUE(isIdentity(top(KM_GL_PROJECTION)));
    kmGLTranslatef(4, 0, 0);  // goes to model-view after the reset
    EXPECT_TRUE(isIdentity(top(KM_GL_PROJECTION)));
    EXPECT_FALSE(isIdentity(top(KM_GL_MODELVIEW)));
}

}  // namespace
