// Double-precision reference matrices for the matrix tests, built from the geometry of each transform
// (row vectors, rows = images of the axes) rather than from the library's own steps.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "KAPPO/kpTypes.h"

namespace ref {

using Mat = std::array<double, 16>;

constexpr double kPi = 3.14159265358979323846;

inline double Radians(s32 angle) {
  return static_cast<double>(static_cast<u32>(angle) & 0xFFFFu) * 2.0 * kPi / 65536.0;
}

inline Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// a x b: with row vectors, a acts first.
inline Mat Mul(const Mat& a, const Mat& b) {
  Mat r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r[4 * i + j] += a[4 * i + k] * b[4 * k + j];
  return r;
}

// Right-handed turns: about X, Y goes to Z; about Y, Z goes to X; about Z, X goes to Y.
inline Mat RotX(double t) {
  const double c = std::cos(t), s = std::sin(t);
  return {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
}
inline Mat RotY(double t) {
  const double c = std::cos(t), s = std::sin(t);
  return {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
}
inline Mat RotZ(double t) {
  const double c = std::cos(t), s = std::sin(t);
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
inline Mat Translation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
inline Mat Scaling(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

// Rodrigues: p' = p cos t + (k x p) sin t + k (k . p)(1 - cos t), written as rows (images of the axes).
inline Mat RotAxis(double kx, double ky, double kz, double t) {
  const double c = std::cos(t), s = std::sin(t), v = 1 - c;
  Mat r = Identity();
  const double k[3] = {kx, ky, kz};
  for (int i = 0; i < 3; ++i) {
    double e[3] = {0, 0, 0};
    e[i] = 1;
    const double kxe[3] = {k[1] * e[2] - k[2] * e[1], k[2] * e[0] - k[0] * e[2], k[0] * e[1] - k[1] * e[0]};
    for (int j = 0; j < 3; ++j) r[4 * i + j] = e[j] * c + kxe[j] * s + k[j] * k[i] * v;
  }
  return r;
}

// Householder reflection in the plane through p with unit normal d: x' = x - 2 ((x - p) . d) d.
inline Mat Mirror(const double* p, const double* d) {
  Mat r = Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[4 * i + j] -= 2 * d[i] * d[j];
  const double pd = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
  for (int j = 0; j < 3; ++j) r[12 + j] = 2 * pd * d[j];
  return r;
}

inline Mat FromKp(const Matrix44& m) {
  Mat r;
  for (int i = 0; i < 16; ++i) r[i] = m.m[i];
  return r;
}

inline Matrix44 ToKp(const Mat& m) {
  Matrix44 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(m[i]);
  return r;
}

inline ::testing::AssertionResult Near(const Matrix44& actual, const Mat& expected, double tolerance) {
  for (int i = 0; i < 16; ++i) {
    if (!(std::fabs(actual.m[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << "element " << i << " is " << actual.m[i] << ", expected " << expected[i] << " within " << tolerance;
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Point3& actual, const Point3& expected, double tolerance) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
      std::fabs(actual.z - expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ") within "
                                       << tolerance;
}

// A matrix with every element distinct and a non-trivial fourth column, so row operations show.
inline Matrix44 Busy() {
  Matrix44 m;
  for (int i = 0; i < 16; ++i) m.m[i] = 0.25f * static_cast<float>(i + 1) - (i % 3 == 0 ? 2.0f : 0.0f);
  return m;
}

}  // namespace ref
