#include "KAPPO/kpView.h"

#include <cmath>
#include <cstring>

#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"

namespace {

Matrix44 g_viewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
CameraRecord* g_camera = nullptr;

// acos in 16-bit angle units, truncated toward zero. A quotient that is not a number (0 / 0) gives 0: the
// conversion of NaN to an integer leaves nothing in the low 16 bits, which is the angle that counts.
s32 AcosUnits(float q) {
  if (std::isnan(q)) return 0;
  if (q > 1.0f) q = 1.0f;
  if (q < -1.0f) q = -1.0f;
  return static_cast<s32>(std::acos(q) * (65536.0f / 6.28318530718f));
}

// World to view: by -position, back by yaw, then pitch, then roll.
void BuildViewMatrix(Matrix44* m, const Point3& position, const Vector3& direction, s32 roll) {
  s32 pitch, yaw;
  kpAnglesFromDirection(&direction, &pitch, &yaw);
  kpUnitMatrix(m);
  // Only the low 16 bits of an angle count; a roll from data may be any word, so negate it as one.
  kpRotateZ(m, static_cast<s32>(0u - static_cast<u32>(roll)));
  kpRotateX(m, -pitch);
  kpRotateY(m, -yaw);
  kpTranslate(m, -position.x, -position.y, -position.z);
}

// The stack's base := m x diag(-1, -1, 1, 1), depth 1.
Matrix44* BaseFrom(const Matrix44* m) {
  kpResetMatrixStack();
  Matrix44* base = kpMatrixStack().base;
  kpUnitMatrix(base);
  kpScale(base, -1.0f, -1.0f, 1.0f);
  kpMultiMatrix(base, m);
  return base;
}

void SetViewWith(const ViewRecord* view, float wideFactor) {
  if (!view) return;
  BuildViewMatrix(&g_viewMatrix, view->position, view->direction, view->roll);
  BaseFrom(&g_viewMatrix);
  ScreenState& s = kpScreenState();
  s.screen.distance = (s.screen.width / s.aspectX * wideFactor) / (2.0f * kpTan(view->angle / 2));
  s.nearZ = -view->near;
  s.farZ = -view->far;
}

float ClampDepth(float v) {
  if (v > -1.0f) return -1.0f;
  if (v < -65535.0f) return -65535.0f;
  return v;
}

}  // namespace

void kpAnglesFromDirection(const Vector3* d, s32* pitch, s32* yaw) {
  const float h = kpSqrt(d->x * d->x + d->z * d->z);
  const float length = kpSqrt(d->y * d->y + h * h);
  const s32 p = AcosUnits(h / length);
  const s32 w = AcosUnits(d->z / h);
  if (pitch) *pitch = d->y >= 0.0f ? -p : p;
  if (yaw) *yaw = d->x >= 0.0f ? w : -w;
}

ViewRecord* kpInitView(ViewRecord* view) {
  if (!view) return view;
  *view = ViewRecord{};
  view->direction = {0.0f, 0.0f, -1.0f};
  view->angle = 0x2AAA;
  view->near = -1.0f;
  view->far = -60000.0f;
  view->side = {1.0f, 0.0f, 0.0f};
  view->up = {0.0f, 1.0f, 0.0f};
  return view;
}

void kpSetView(const ViewRecord* view) { SetViewWith(view, kpScreenState().wideFactor); }

void kpSetViewUnscaled(const ViewRecord* view) { SetViewWith(view, 1.0f); }

void kpSetViewNearFar(ViewRecord* view, float near, float far) {
  if (!view) return;
  view->near = ClampDepth(near);
  view->far = ClampDepth(far);
}

void kpSetViewAngle(ViewRecord* view, s32 angle) {
  if (view) view->angle = angle;
}

void kpLookAtView(ViewRecord* view, float x, float y, float z) {
  if (!view) return;
  Vector3 d = {x - view->position.x, y - view->position.y, z - view->position.z};
  const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  // A target at the view's own position has no direction: the view keeps the one it has rather than
  // taking a direction of NaNs that every later view would inherit.
  if (lengthSq > 0.0f) {
    const float inverse = 1.0f / kpSqrt(lengthSq);
    view->direction = {d.x * inverse, d.y * inverse, d.z * inverse};
  }
  s32 pitch, yaw;
  kpAnglesFromDirection(&view->direction, &pitch, &yaw);
  kpUnitMatrix(&g_viewMatrix);
  kpRotateY(&g_viewMatrix, yaw);
  kpRotateX(&g_viewMatrix, pitch);
  kpRotateZ(&g_viewMatrix, view->roll);
  const Vector3 left = {-1.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  kpCalcVector(&g_viewMatrix, &left, &view->side);
  kpUnitVector(&view->side);
  kpCalcVector(&g_viewMatrix, &up, &view->up);
  kpUnitVector(&view->up);
}

void kpRollView(ViewRecord* view, s32 angle) {
  if (!view) return;
  view->roll = static_cast<s32>(static_cast<u32>(view->roll) + static_cast<u32>(angle));  // wraps as angles do
  kpUnitMatrix(&g_viewMatrix);
  kpRotateAxis(&g_viewMatrix, &view->direction, angle);
  kpCalcVector(&g_viewMatrix, &view->side, &view->side);
  kpUnitVector(&view->side);
  kpCalcVector(&g_viewMatrix, &view->up, &view->up);
  kpUnitVector(&view->up);
}

void kpMoveView(ViewRecord* view, float dx, float dy, float dz) {
  if (!view) return;
  view->position.x += dx;
  view->position.y += dy;
  view->position.z += dz;
}

const Matrix44* kpViewMatrix() { return &g_viewMatrix; }

void kpInitCamera(CameraRecord* camera) {
  if (!camera) return;
  kpUnitMatrix(&camera->matrix);
  camera->position = {0.0f, 0.0f, 0.0f};
  camera->direction = {0.0f, 0.0f, -1.0f};
  camera->roll = 0;
  const float minusOne = -1.0f;
  for (s32& w : camera->words) w = 0;
  std::memcpy(&camera->words[5], &minusOne, 4);
}

Matrix44* kpSetCamera(CameraRecord* camera) {
  if (!camera) return kpMatrixStack().base;
  BuildViewMatrix(&camera->matrix, camera->position, camera->direction, camera->roll);
  g_camera = camera;
  return kpSetCameraMatrix();
}

Matrix44* kpSetCameraMatrix() {
  // Without a camera there is no matrix to start from: the stack stays as it is.
  if (!ZT_CHECK_TEXT(g_camera != nullptr, "kpSetCamera before kpSetCameraMatrix")) return kpMatrixStack().base;
  return BaseFrom(&g_camera->matrix);
}

CameraRecord* kpCurrentCamera() { return g_camera; }
