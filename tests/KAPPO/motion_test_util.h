// Shared pieces of the motion tests: a recorder of the models a posed walk draws, and reference node
// transforms in double precision.
#pragma once

#include <vector>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpMotion.h"
#include "matrix_reference.h"

namespace motiontest {

struct DrawnModel {
  const ChunkModel* model;
  Matrix44 matrix;
  MotionDrawMode mode;
};

inline std::vector<DrawnModel>& Drawn() {
  static std::vector<DrawnModel> drawn;
  return drawn;
}

inline void Record(const ChunkModel* model, const Matrix44* current, MotionDrawMode mode) {
  Drawn().push_back({model, *current, mode});
}

// Point turns: scale, then rotation (X, Y, Z or Z, X, Y), then translation, then the parent.
inline ref::Mat NodeLocal(const double* t, const double* a, const double* s, bool zxy) {
  const ref::Mat rx = ref::RotX(a[0]), ry = ref::RotY(a[1]), rz = ref::RotZ(a[2]);
  const ref::Mat r = zxy ? ref::Mul(ref::Mul(rz, rx), ry) : ref::Mul(ref::Mul(rx, ry), rz);
  return ref::Mul(ref::Mul(ref::Scaling(s[0], s[1], s[2]), r), ref::Translation(t[0], t[1], t[2]));
}

// The same from 16-bit angle units.
inline ref::Mat NodeLocalUnits(const double* t, const s32* angle, const double* s, bool zxy) {
  const double a[3] = {ref::Radians(angle[0]), ref::Radians(angle[1]), ref::Radians(angle[2])};
  return NodeLocal(t, a, s, zxy);
}

}  // namespace motiontest
