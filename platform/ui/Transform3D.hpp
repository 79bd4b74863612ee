#pragma once
// A 4×4 layer transform in the row-vector convention of the platform's layers
// (a point is the row (x, y, z, 1) multiplied on the left). Only its 2D part is
// drawn: the perspective and z terms are kept so the app can store and read
// them back, and a rotation about x or y draws as the squash it makes on the
// screen plane.

#include "platform/graphics/Geometry.hpp"

namespace platform {

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz = 0);
    static Transform3D scale(double sx, double sy, double sz = 1);
    // Rotation by the angle (radians) about the axis (x, y, z); a zero axis
    // gives the identity.
    static Transform3D rotation(double radians, double x, double y, double z);
    static Transform3D fromAffine(const AffineTransform& t);

    // this followed by t.
    Transform3D concat(const Transform3D& t) const;
    Transform3D translatedBy(double tx, double ty, double tz = 0) const {
        return translation(tx, ty, tz).concat(*this);
    }
    Transform3D scaledBy(double sx, double sy, double sz = 1) const {
        return scale(sx, sy, sz).concat(*this);
    }
    Transform3D rotatedBy(double radians, double x, double y, double z) const {
        return rotation(radians, x, y, z).concat(*this);
    }

    bool isIdentity() const { return *this == Transform3D(); }
    // True when the transform has no z or perspective terms.
    bool isAffine() const;
    // The part that acts on the screen plane: what is drawn.
    AffineTransform affine() const { return {m11, m12, m21, m22, m41, m42}; }

    bool operator==(const Transform3D& o) const;
    bool operator!=(const Transform3D& o) const { return !(*this == o); }
};

}  // namespace platform
