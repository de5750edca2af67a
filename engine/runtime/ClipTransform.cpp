// Double-precision matrix product, inverse and point transform for view conversions.
#include "engine/runtime/ClipTransform.h"

#include <cmath>
#include <utility>

#include "host/MatrixKit.h"

namespace engine {

ClipTransform ClipTransform::current()
{
    kmMat4 projection, modelView;
    host::kmGLGetMatrix(host::KM_GL_PROJECTION, &projection);
    host::kmGLGetMatrix(host::KM_GL_MODELVIEW, &modelView);
    ClipTransform product;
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
    const double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    for (int row = 0; row < 3; ++row)
        out[row] = (m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row]) / w;
}

bool ClipTransform::invert(ClipTransform* out) const
{
    // Gauss-Jordan elimination with partial pivoting on [m | I].
    double a[4][8];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        }
        if (a[pivot][column] == 0.0)
            return false;
        for (int k = 0; k < 8; ++k)
            std::swap(a[column][k], a[pivot][k]);
        const double scale = 1.0 / a[column][column];
        for (int k = 0; k < 8; ++k)
            a[column][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column || a[row][column] == 0.0)
                continue;
            const double factor = a[row][column];
            for (int k = 0; k < 8; ++k)
                a[row][k] -= factor * a[column][k];
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            out->m[column * 4 + row] = a[row][column + 4];
    }
    return true;
}

}  // namespace engine
