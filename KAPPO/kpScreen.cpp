#include "KAPPO/kpScreen.h"

#include <climits>
#include <cmath>

#include "KAPPO/kpMatrix.h"

// Not yet built: the screen record comes with the screen-and-view issue; until then the virtual width.
int kpScreenOutputWidth() { return 640; }

namespace {

// Scratch of the look-at and roll operations (and, later, the matrix kpSetView builds).
Matrix44 g_viewMatrix;

// acos in 16-bit units, toward zero; NaN (a vertical or zero direction) gives a value whose low 16 bits
// are 0, so that turn is the identity.
s32 acosUnits(float c) {
  const float units = std::acos(c) * 65536.0f / 6.28318530718f;
  if (units >= -2147483648.0f && units < 2147483648.0f) return static_cast<s32>(units);
  return INT_MIN;
}

void anglesFromDirection(const Vector3& d, s32* pitch, s32* yaw) {
  const float h = kpSqrt(d.x * d.x + d.z * d.z);
  const float len = kpSqrt(d.y * d.y + h * h);
  const s32 p = acosUnits(h / len);
  *pitch = d.y >= 0.0f ? -p : p;
  const s32 y = acosUnits(d.z / h);
  *yaw = d.x >= 0.0f ? y : -y;
}

}  // namespace

// Not yet built: the view operations come with the screen-and-view issue. kpSetView makes nothing
// current yet; the look-at, roll and angle setters already follow the view rules so that posed views
// can be checked.
void kpSetView(const ViewRecord*) {}

void kpSetViewAngle(ViewRecord* view, s32 angle) { view->angle = angle; }

void kpLookAtView(ViewRecord* view, float x, float y, float z) {
  Vector3 d = {x - view->position.x, y - view->position.y, z - view->position.z};
  const float k = 1.0f / kpSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d = {d.x * k, d.y * k, d.z * k};
  view->direction = d;
  s32 pitch, yaw;
  anglesFromDirection(d, &pitch, &yaw);
  kpUnitMatrix(&g_viewMatrix);
  kpRotateY(&g_viewMatrix, yaw);
  kpRotateX(&g_viewMatrix, pitch);
  kpRotateZ(&g_viewMatrix, view->roll);
  const Vector3 side = {-1.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  kpCalcVector(&g_viewMatrix, &side, &view->side);
  kpUnitVector(&view->side);
  kpCalcVector(&g_viewMatrix, &up, &view->up);
  kpUnitVector(&view->up);
}

void kpRollView(ViewRecord* view, s32 angle) {
  view->roll = static_cast<s32>(static_cast<u32>(view->roll) + static_cast<u32>(angle));
  kpUnitMatrix(&g_viewMatrix);
  kpRotateAxis(&g_viewMatrix, &view->direction, angle);
  kpCalcVector(&g_viewMatrix, &view->side, &view->side);
  kpUnitVector(&view->side);
  kpCalcVector(&g_viewMatrix, &view->up, &view->up);
  kpUnitVector(&view->up);
}
