#pragma once

// Fix64Matrix: the 3x3 rotation and linear-map matrix of the simulation. Mij is row i, column j;
// the rows are the axes of a frame (LookAt stores right, up and forward as rows 1 to 3) and
// Fix64Vector3::Transform multiplies a row vector by the matrix. Products are grouped exactly as
// written below; sums may be formed in any order. Angles are radians here (Fix64Quaternion's
// engine-style functions take degrees).
//
// By-reference forms give the same bits as the value forms and may alias an input.

#include "math/Fix64.h"
#include "math/Fix64Vector3.h"

#include <any>
#include <string>

class Fix64Quaternion;

class Fix64Matrix {
public:
    Fix64 M11, M12, M13;
    Fix64 M21, M22, M23;
    Fix64 M31, M32, M33;

    static const Fix64Matrix InternalIdentity;
    static const Fix64Matrix Identity;
    static const Fix64Matrix Zero;

    constexpr Fix64Matrix() = default;
    constexpr Fix64Matrix(Fix64 m11, Fix64 m12, Fix64 m13, Fix64 m21, Fix64 m22, Fix64 m23, Fix64 m31,
                          Fix64 m32, Fix64 m33)
        : M11(m11)
        , M12(m12)
        , M13(m13)
        , M21(m21)
        , M22(m22)
        , M23(m23)
        , M31(m31)
        , M32(m32)
        , M33(m33) {}

    // Degrees: -(Atan2(M32, M33), Atan2(-M31, Sqrt(M32² + M33²)), Atan2(M21, M11)) * Rad2Deg.
    Fix64Vector3 eulerAngles() const;
    // (M11 M22) M33 + (M12 M23) M31 + (M13 M21) M32 - (M22 M31) M13 - (M21 M33) M12 - (M23 M32) M11.
    constexpr Fix64 Determinant() const;
    constexpr Fix64 Trace() const { return M11 + M22 + M33; }

    // --- construction ----------------------------------------------------------------------------
    static Fix64Matrix CreateRotationX(Fix64 radians);
    static void CreateRotationX(Fix64 radians, Fix64Matrix& result);
    static Fix64Matrix CreateRotationY(Fix64 radians);
    static void CreateRotationY(Fix64 radians, Fix64Matrix& result);
    static Fix64Matrix CreateRotationZ(Fix64 radians);
    static void CreateRotationZ(Fix64 radians, Fix64Matrix& result);
    static Fix64Matrix CreateFromYawPitchRoll(Fix64 yaw, Fix64 pitch, Fix64 roll);
    // Not normalised: a quaternion of another length gives a scaled, sheared matrix.
    static Fix64Matrix CreateFromQuaternion(const Fix64Quaternion& quaternion);
    static void CreateFromQuaternion(const Fix64Quaternion& quaternion, Fix64Matrix& result);
    // The axis is used as given (not normalised).
    static Fix64Matrix CreateFromAxisAngle(const Fix64Vector3& axis, Fix64 angle);
    static void CreateFromAxisAngle(const Fix64Vector3& axis, Fix64 angle, Fix64Matrix& result);
    // CreateFromAxisAngle(axis, angle): radians, unlike Fix64Quaternion::AngleAxis.
    static Fix64Matrix AngleAxis(Fix64 angle, Fix64Vector3 axis);
    // Rows: right = normalised Cross(upwards, forward), up = Cross(forward, right), forward
    // normalised. A zero forward gives the zero matrix.
    static Fix64Matrix LookAt(Fix64Vector3 forward, Fix64Vector3 upwards);
    static void LookAt(const Fix64Vector3& forward, const Fix64Vector3& upwards, Fix64Matrix& result);
    // LookAt(forward, Fix64Vector3::up, result), with the products by the up vector's zeros and
    // ones left out.
    static void LookAtWithWorldUp(const Fix64Vector3& forward, Fix64Matrix& result);
    static Fix64Matrix CreateFromLookAt(Fix64Vector3 position, Fix64Vector3 target);

    // --- arithmetic ------------------------------------------------------------------------------
    static constexpr Fix64Matrix Multiply(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2);
    static constexpr void Multiply(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2,
                                   Fix64Matrix& result) {
        result = Multiply(matrix1, matrix2);
    }
    static constexpr Fix64Matrix Multiply(const Fix64Matrix& matrix1, Fix64 scaleFactor);
    static constexpr void Multiply(const Fix64Matrix& matrix1, Fix64 scaleFactor, Fix64Matrix& result) {
        result = Multiply(matrix1, scaleFactor);
    }
    static constexpr Fix64Matrix Add(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2);
    static constexpr void Add(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2, Fix64Matrix& result) {
        result = Add(matrix1, matrix2);
    }
    static constexpr Fix64Matrix Transpose(const Fix64Matrix& matrix) {
        const Fix64Matrix& m = matrix;
        return {m.M11, m.M21, m.M31, m.M12, m.M22, m.M32, m.M13, m.M23, m.M33};
    }
    static constexpr void Transpose(const Fix64Matrix& matrix, Fix64Matrix& result) {
        result = Transpose(matrix);
    }
    // Cofactors over the determinant, every product scaled by 1024 to keep the low bits of small
    // entries; meaningful for entries below about 128. A zero determinant gives PositiveInfinity
    // in all nine entries.
    static Fix64Matrix Inverse(const Fix64Matrix& matrix);
    static void Inverse(const Fix64Matrix& matrix, Fix64Matrix& result);
    // Cofactors times One / Determinant(), with no test for zero: a singular matrix gives the
    // adjugate times -1.
    static void Invert(const Fix64Matrix& matrix, Fix64Matrix& result);

    // --- equality and text -----------------------------------------------------------------------
    friend constexpr bool operator==(const Fix64Matrix& value1, const Fix64Matrix& value2) = default;
    // False unless obj holds a Fix64Matrix.
    bool Equals(const std::any& obj) const;
    constexpr int GetHashCode() const {
        return M11.GetHashCode() ^ M12.GetHashCode() ^ M13.GetHashCode() ^ M21.GetHashCode() ^
               M22.GetHashCode() ^ M23.GetHashCode() ^ M31.GetHashCode() ^ M32.GetHashCode() ^
               M33.GetHashCode();
    }
    // The nine entries with three decimals, joined by '|'.
    std::string ToString() const;
};

inline constexpr Fix64Matrix Fix64Matrix::Zero{0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr Fix64Matrix Fix64Matrix::Identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
inline constexpr Fix64Matrix Fix64Matrix::InternalIdentity = Fix64Matrix::Identity;

constexpr Fix64 Fix64Matrix::Determinant() const {
    return (M11 * M22) * M33 + (M12 * M23) * M31 + (M13 * M21) * M32 - (M22 * M31) * M13 - (M21 * M33) * M12 -
           (M23 * M32) * M11;
}

constexpr Fix64Matrix Fix64Matrix::Multiply(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2) {
    const Fix64Matrix& a = matrix1;
    const Fix64Matrix& b = matrix2;
    return {a.M11 * b.M11 + a.M12 * b.M21 + a.M13 * b.M31, a.M11 * b.M12 + a.M12 * b.M22 + a.M13 * b.M32,
            a.M11 * b.M13 + a.M12 * b.M23 + a.M13 * b.M33, a.M21 * b.M11 + a.M22 * b.M21 + a.M23 * b.M31,
            a.M21 * b.M12 + a.M22 * b.M22 + a.M23 * b.M32, a.M21 * b.M13 + a.M22 * b.M23 + a.M23 * b.M33,
            a.M31 * b.M11 + a.M32 * b.M21 + a.M33 * b.M31, a.M31 * b.M12 + a.M32 * b.M22 + a.M33 * b.M32,
            a.M31 * b.M13 + a.M32 * b.M23 + a.M33 * b.M33};
}

constexpr Fix64Matrix Fix64Matrix::Multiply(const Fix64Matrix& matrix1, Fix64 scaleFactor) {
    const Fix64Matrix& m = matrix1;
    const Fix64 s = scaleFactor;
    return {m.M11 * s, m.M12 * s, m.M13 * s, m.M21 * s, m.M22 * s,
            m.M23 * s, m.M31 * s, m.M32 * s, m.M33 * s};
}

constexpr Fix64Matrix Fix64Matrix::Add(const Fix64Matrix& matrix1, const Fix64Matrix& matrix2) {
    const Fix64Matrix& a = matrix1;
    const Fix64Matrix& b = matrix2;
    return {a.M11 + b.M11, a.M12 + b.M12, a.M13 + b.M13, a.M21 + b.M21, a.M22 + b.M22,
            a.M23 + b.M23, a.M31 + b.M31, a.M32 + b.M32, a.M33 + b.M33};
}

constexpr Fix64Matrix operator*(const Fix64Matrix& value1, const Fix64Matrix& value2) {
    return Fix64Matrix::Multiply(value1, value2);
}
constexpr Fix64Matrix operator+(const Fix64Matrix& value1, const Fix64Matrix& value2) {
    return Fix64Matrix::Add(value1, value2);
}
// value1 + value2 * -One, which is the entry-wise difference in every bit.
constexpr Fix64Matrix operator-(const Fix64Matrix& value1, const Fix64Matrix& value2) {
    return Fix64Matrix::Add(value1, Fix64Matrix::Multiply(value2, -Fix64::One));
}
