// 4 x 4 matrices as the fixed pipeline keeps them: floats, column by column, each
// operation multiplying the current matrix on the right; rotations, orthographic and
// perspective projections built as Mesa's and GLU's are, so that the layer places vertices
// where the desktop pipeline does to the last bits it can.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[column * 4 + row]; }
    float At(int row, int column) const { return m[column * 4 + row]; }
};

inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
            product.At(row, column) = sum;
        }
    }
    return product;
}

// The column vector v (x, y, z, w) times the matrix.
inline std::array<float, 4> Transform(const Matrix4& a, const float v[4]) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        out[row] = a.At(row, 0) * v[0] + a.At(row, 1) * v[1] + a.At(row, 2) * v[2] +
                   a.At(row, 3) * v[3];
    }
    return out;
}

inline Matrix4 Translation(float x, float y, float z) {
    Matrix4 t;
    t.At(0, 3) = x;
    t.At(1, 3) = y;
    t.At(2, 3) = z;
    return t;
}

inline Matrix4 Scaling(float x, float y, float z) {
    Matrix4 s;
    s.At(0, 0) = x;
    s.At(1, 1) = y;
    s.At(2, 2) = z;
    return s;
}

// About the axis (x, y, z); the sine and cosine are taken in double and stored as floats,
// and a rotation about one of the axes is written out exactly, as Mesa does.
inline Matrix4 Rotation(float degrees, float x, float y, float z) {
    Matrix4 r;
    const auto s = static_cast<float>(std::sin(degrees * std::numbers::pi / 180.0));
    const auto c = static_cast<float>(std::cos(degrees * std::numbers::pi / 180.0));
    const auto about = [&](int a, int b, float sign) {
        r.At(a, a) = c;
        r.At(b, b) = c;
        r.At(a, b) = sign < 0.0f ? s : -s;
        r.At(b, a) = sign < 0.0f ? -s : s;
    };
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        about(0, 1, z);
        return r;
    }
    if (x == 0.0f && z == 0.0f && y != 0.0f) {
        about(2, 0, y);
        return r;
    }
    if (y == 0.0f && z == 0.0f && x != 0.0f) {
        about(1, 2, x);
        return r;
    }
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return r;
    x /= length;
    y /= length;
    z /= length;
    const float oneMinusC = 1.0f - c;
    r.At(0, 0) = x * x * oneMinusC + c;
    r.At(0, 1) = x * y * oneMinusC - z * s;
    r.At(0, 2) = x * z * oneMinusC + y * s;
    r.At(1, 0) = y * x * oneMinusC + z * s;
    r.At(1, 1) = y * y * oneMinusC + c;
    r.At(1, 2) = y * z * oneMinusC - x * s;
    r.At(2, 0) = z * x * oneMinusC - y * s;
    r.At(2, 1) = z * y * oneMinusC + x * s;
    r.At(2, 2) = z * z * oneMinusC + c;
    return r;
}

inline Matrix4 Orthographic(double left, double right, double bottom, double top, double zNear,
                            double zFar) {
    Matrix4 o;
    o.At(0, 0) = static_cast<float>(2.0 / (right - left));
    o.At(1, 1) = static_cast<float>(2.0 / (top - bottom));
    o.At(2, 2) = static_cast<float>(-2.0 / (zFar - zNear));
    o.At(0, 3) = static_cast<float>(-(right + left) / (right - left));
    o.At(1, 3) = static_cast<float>(-(top + bottom) / (top - bottom));
    o.At(2, 3) = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    return o;
}

// gluPerspective's matrix: worked out in double, handed on as floats.
inline Matrix4 Perspective(double fovY, double aspect, double zNear, double zFar) {
    Matrix4 p;
    const double radians = fovY / 2.0 * std::numbers::pi / 180.0;
    const double cotangent = std::cos(radians) / std::sin(radians);
    const double depth = zFar - zNear;
    p.At(0, 0) = static_cast<float>(cotangent / aspect);
    p.At(1, 1) = static_cast<float>(cotangent);
    p.At(2, 2) = static_cast<float>(-(zFar + zNear) / depth);
    p.At(3, 2) = -1.0f;
    p.At(2, 3) = static_cast<float>(-2.0 * zNear * zFar / depth);
    p.At(3, 3) = 0.0f;
    return p;
}

// The inverse transpose of the upper 3 x 3, which carries normals into eye space; column
// by column, as a GLSL mat3 takes it.
inline std::array<float, 9> NormalMatrix(const Matrix4& a) {
    const float a00 = a.At(0, 0), a01 = a.At(0, 1), a02 = a.At(0, 2);
    const float a10 = a.At(1, 0), a11 = a.At(1, 1), a12 = a.At(1, 2);
    const float a20 = a.At(2, 0), a21 = a.At(2, 1), a22 = a.At(2, 2);
    // Cofactors; the inverse transpose is the cofactor matrix over the determinant.
    const float c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22;
    const float c02 = a10 * a21 - a11 * a20, c10 = a02 * a21 - a01 * a22;
    const float c11 = a00 * a22 - a02 * a20, c12 = a01 * a20 - a00 * a21;
    const float c20 = a01 * a12 - a02 * a11, c21 = a02 * a10 - a00 * a12;
    const float c22 = a00 * a11 - a01 * a10;
    const float determinant = a00 * c00 + a01 * c01 + a02 * c02;
    const float k = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    return {c00 * k, c10 * k, c20 * k, c01 * k, c11 * k, c21 * k, c02 * k, c12 * k, c22 * k};
}
