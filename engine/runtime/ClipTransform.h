// ClipTransform: the current projection times model-view matrix in double precision, for
// converting between view points and GL points. In single precision the perspective's
// near plane leaves a round trip up to a point off at the edges of a tall screen.
#pragma once

namespace engine {

struct ClipTransform {
    // The product of the GL projection and model-view stacks' current matrices.
    static ClipTransform current();

    // Column-major, as the matrix stacks keep them.
    double m[16];

    // Transforms (x, y, z, 1) and divides by w.
    void apply(double x, double y, double z, double out[3]) const;
    // False (out untouched) when the matrix is singular.
    bool invert(ClipTransform* out) const;
};

}  // namespace engine
