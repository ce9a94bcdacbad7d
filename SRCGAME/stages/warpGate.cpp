/*
 * Collects the frame's gates and character steps in fixed arrays, then tests each step as a line
 * segment against the gate quads. A frame runs as reset, registrations, then one match pass. The
 * match hands each live mover a pointer to a copy of the first gate crossed and writes the gate's
 * offset into its task work. Those copies share one hit list, which only the reset empties.
 */
#include "SRCGAME/stages/warpGate.h"

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/stages/stageData.h"

namespace {

struct State {
  WarpGate gates[kWarpGateMax];
  s32 gateCount = 0;
  WarpMover movers[kWarpMoverMax];
  const WarpGate** out[kWarpMoverMax];
  s32 moverCount = 0;
  // One slot per mover is enough for the match pass, which stops at a mover's first hit. Pointers
  // into this array hold their gate only until a later frame's hits reuse the slots.
  WarpGate hits[kWarpMoverMax];
  s32 hitCount = 0;
};
State g_warp;

Vector3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void warpGateFrameReset() {
  g_warp.gateCount = 0;
  g_warp.moverCount = 0;
  g_warp.hitCount = 0;
}

void warpGateRegister(const WarpGate* gate) {
  if (!stageRecordOk(gate, sizeof *gate, "warp gate inside the image")) return;
  if (g_warp.gateCount >= kWarpGateMax) return;
  g_warp.gates[g_warp.gateCount++] = *gate;
}

void warpGateMoverRegister(const Point3* from, const Point3* to, const WarpGate** out, s32 id) {
  // Cleared before the early returns, so a step that is not registered still reads as no gate
  // crossed.
  if (out) *out = nullptr;
  if (!from || !to) return;
  // A zero step has no direction to normalise.
  if (from->x == to->x && from->y == to->y && from->z == to->z) return;
  if (g_warp.moverCount >= kWarpMoverMax) return;
  WarpMover& m = g_warp.movers[g_warp.moverCount];
  m.from = *from;
  m.to = *to;
  m.point = *from;
  m.direction = Sub(*to, *from);
  normalizeVector(&m.direction);
  m.middle = {(from->x + to->x) * 0.5f, (from->y + to->y) * 0.5f, (from->z + to->z) * 0.5f};
  // A step from (0, 0, 0) to (6, 8, 0) has length 10, so middle (3, 4, 0) and radius 6.
  m.radius = calcDistance(from, to) * 0.5f + 1.0f;
  m.taskId = id;
  g_warp.out[g_warp.moverCount] = out;
  ++g_warp.moverCount;
}

s32 warpGateTriangleTest(const WarpMover* mover, const PlaneRecord* plane, const Point3* a, const Point3* b,
                         const Point3* c) {
  if (Dot(plane->normal, mover->direction) > 0.0f) return 0;
  if (calcPlanePointDistance(&mover->middle, plane, nullptr) > mover->radius) return 0;
  const LineRecord line{mover->point, mover->direction};
  Point3 x;
  if (calcLinePlaneIntersection(&line, plane, &x)) return 0;
  // The vectors from the plane point to both ends oppose each other only between the ends. On a
  // step from 0 to 10, a point at 4 gives 4 * -6 = -24 and stays; 12 gives 12 * 2 = 24 and is
  // rejected.
  if (Dot(Sub(x, mover->from), Sub(x, mover->to)) > 0.0f) return 0;
  Vector3 u = Sub(*a, x), v = Sub(*b, x), w = Sub(*c, x);
  Vector3 c1, c2, c3;
  const float l1 = kpCrossProduct(&v, &w, &c1);
  const float l2 = kpCrossProduct(&w, &u, &c2);
  const float l3 = kpCrossProduct(&u, &v, &c3);
  // On the line of an edge.
  if (l1 == 0.0f || l2 == 0.0f || l3 == 0.0f) return 1;
  // Inside the triangle the three cross products point the same way, whichever way the corners
  // wind.
  const float d12 = Dot(c1, c2), d23 = Dot(c2, c3), d31 = Dot(c3, c1);
  return (d12 <= 0.0f && d23 <= 0.0f && d31 <= 0.0f) || (d12 >= 0.0f && d23 >= 0.0f && d31 >= 0.0f) ? 1 : 0;
}

const WarpGate* warpGateTest(const WarpMover* mover, const WarpGate* gate) {
  const SphereRecord sphere{mover->middle, mover->radius};
  if (!sphereInBox(&sphere, &gate->box)) return nullptr;
  if (!segmentBoxTest(&mover->from, &mover->to, &gate->box)) return nullptr;
  const PlaneRecord first{gate->corner[0], gate->normal};
  const PlaneRecord second{gate->corner[1], gate->normal};
  if (!warpGateTriangleTest(mover, &first, &gate->corner[0], &gate->corner[1], &gate->corner[2]) &&
      !warpGateTriangleTest(mover, &second, &gate->corner[1], &gate->corner[2], &gate->corner[3]))
    return nullptr;
  // Every successful test uses up a slot, and with the list full a crossing returns null.
  if (g_warp.hitCount >= kWarpMoverMax) return nullptr;
  WarpGate* hit = &g_warp.hits[g_warp.hitCount++];
  *hit = *gate;
  return hit;
}

void warpGateMatchAll() {
  for (s32 i = 0; i < g_warp.moverCount; ++i) {
    const WarpMover& m = g_warp.movers[i];
    // The out slot and the work record belong to the mover's task: a task gone or released in this pass
    // gets no write.
    TaskRecord* task = taskGet(m.taskId);
    if (!task || taskIdReleased(m.taskId)) continue;
    TaskWork* work = task->work;
    // Zeroed first so a miss leaves no old offset; secondPosition changes only on a hit.
    if (work) work->position = {};
    const WarpGate** out = g_warp.out[i];
    for (s32 g = 0; g < g_warp.gateCount; ++g) {
      const WarpGate* hit = warpGateTest(&m, &g_warp.gates[g]);
      if (out) *out = hit;
      if (!hit) continue;
      if (work) {
        work->position = hit->offset;
        work->secondPosition = {-hit->offset.x, -hit->offset.y, -hit->offset.z};
      }
      if (m.taskId == kTaskIdPlayer) playerWarpOffset = hit->offset;
      break;
    }
  }
}

s32 warpGateCount() { return g_warp.gateCount; }
s32 warpMoverCount() { return g_warp.moverCount; }
const WarpMover* warpMover(s32 i) { return i >= 0 && i < g_warp.moverCount ? &g_warp.movers[i] : nullptr; }
