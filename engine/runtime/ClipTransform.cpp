// Double-precision matrix product, inverse and point transform for view conversions.
#include "engine/runtime/ClipTransform.h"

#include "host/MatrixKit.h"

namespace engine {

ClipTransform ClipTransform::current()
{
    kmMat4 projection, modelView;
    host::kmGLGetMatrix(host::KM_GL_PROJECTION, &projection);
    host::kmGLGetMatrix(host::KM_GL_MODELVIEW, &modelView);
    ClipTransform product;
    // The product is projection × modelView, computed in double. Both inputs and the result are
    // column-major, with entry (row, column) at column * 4 + row.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += double(projection.mat[k * 4 + row]) * double(modelView.mat[column * 4 + k]);
            product.m[column * 4 + row] = sum;
        }
    }
    return product;
}

void ClipTransform::apply(double x, double y, double z, double out[3]) const
{
    // w comes from the fourth row. Each of the three outputs is divided by it, which is the
    // perspective divide.
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    for (int row = 0; row < 3; ++row)
        out[row] = (m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]) / w;
}

bool ClipTransform::invert(ClipTransform* out) const
{
    // The result is the host's success flag. The inverse is written straight into out->m.
    return host::invertMatrix4(m, out->m);
}

}  // namespace engine
