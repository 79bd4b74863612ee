/*
 * Builds and combines 4×4 transforms in the row-vector layout. The factories fill parts of an
 * identity matrix, and concat multiplies two of them as a plain 4×4 product. The equality and
 * affine tests compare elements exactly.
 */
#include "platform/ui/Transform3D.hpp"

#include <cmath>

namespace platform {

Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

// The axis is normalised first, so any non-zero length gives the same rotation. Example: axis (0,
// 0, 2) and angle π/2 give c = 0, s = 1, so m11 = 0, m12 = 1, m21 = -1, m22 = 0, and the row (1,
// 0, 0, 1) maps to (0, 1, 0, 1).
Transform3D Transform3D::rotation(double radians, double x, double y, double z) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0)
        return {};
    x /= len;
    y /= len;
    z /= len;
    double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    Transform3D t;
    // The rotation matrix of the axis-angle form, laid out for row vectors so
    // that a positive angle about z turns x towards y, as the affine rotation does.
    t.m11 = c + x * x * k;
    t.m12 = x * y * k + z * s;
    t.m13 = x * z * k - y * s;
    t.m21 = x * y * k - z * s;
    t.m22 = c + y * y * k;
    t.m23 = y * z * k + x * s;
    t.m31 = x * z * k + y * s;
    t.m32 = y * z * k - x * s;
    t.m33 = c + z * z * k;
    return t;
}

// The affine's linear part fills the top-left 2×2 and its translation the fourth row, the same
// slots affine() reads, so fromAffine(a).affine() gives back a.
Transform3D Transform3D::fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

// Row i of the result is row i of this times the columns of t, so a row vector passes through this
// first and then t. The translatedBy, scaledBy and rotatedBy helpers put the new step on the left,
// so it acts before this transform.
Transform3D Transform3D::concat(const Transform3D& t) const {
    const double a[4][4] = {
        {m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}};
    const double b[4][4] = {{t.m11, t.m12, t.m13, t.m14},
                            {t.m21, t.m22, t.m23, t.m24},
                            {t.m31, t.m32, t.m33, t.m34},
                            {t.m41, t.m42, t.m43, t.m44}};
    double r[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
        }
    }
    return {r[0][0], r[0][1], r[0][2], r[0][3], r[1][0], r[1][1], r[1][2], r[1][3],
            r[2][0], r[2][1], r[2][2], r[2][3], r[3][0], r[3][1], r[3][2], r[3][3]};
}

// Exact comparisons: any z or perspective term left non-zero by rounding, however small, makes
// this false.
bool Transform3D::isAffine() const {
    return m13 == 0 && m14 == 0 && m23 == 0 && m24 == 0 && m31 == 0 && m32 == 0 && m33 == 1 &&
           m34 == 0 && m43 == 0 && m44 == 1;
}

bool Transform3D::operator==(const Transform3D& o) const {
    return m11 == o.m11 && m12 == o.m12 && m13 == o.m13 && m14 == o.m14 && m21 == o.m21 &&
           m22 == o.m22 && m23 == o.m23 && m24 == o.m24 && m31 == o.m31 && m32 == o.m32 &&
           m33 == o.m33 && m34 == o.m34 && m41 == o.m41 && m42 == o.m42 && m43 == o.m43 &&
           m44 == o.m44;
}

}  // namespace platform
