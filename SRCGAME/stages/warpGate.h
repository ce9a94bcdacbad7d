// Warp gates: quads that move whoever crosses them from the front by a fixed offset (a seamless jump
// between two copies of a place). The areas register their gates and the characters their step of the
// frame; after all tasks each mover is matched against the gates, the first gate crossed giving it its
// offset for the next frame. All lists live for one frame.
#pragma once

#include <cstddef>

#include "HOST/base/types.h"
#include "KAPPO/kpTypes.h"
#include "OTHERS/asmfuncs.h"

// Loaded data or built into a module. Its two triangles are corners 0, 1, 2 and corners 1, 2, 3; its front
// faces away from the normal: a crossing counts when the mover moves against it.
struct WarpGate {
  AxisBox box;
  Point3 corner[4];
  Vector3 normal;
  Vector3 offset;
  u32 reserved[4];
};
static_assert(sizeof(WarpGate) == 112 && offsetof(WarpGate, corner) == 24 && offsetof(WarpGate, normal) == 72 &&
              offsetof(WarpGate, offset) == 84 && offsetof(WarpGate, reserved) == 96);

// A mover's step of the frame.
struct WarpMover {
  Point3 from;
  Point3 to;
  Point3 point;       // the segment's point (from again)
  Vector3 direction;  // to - from, unit
  Point3 middle;
  float radius;  // half the step + 1
  s32 taskId;
};
static_assert(sizeof(WarpMover) == 68 && offsetof(WarpMover, middle) == 48 && offsetof(WarpMover, taskId) == 64);

constexpr s32 kWarpGateMax = 20;
constexpr s32 kWarpMoverMax = 10;

// Before the tasks run: gate, mover and hit counts 0.
void warpGateFrameReset();
// Copies the gate; ignored once 20 are registered.
void warpGateRegister(const WarpGate* gate);
// *out := null, then the step is registered unless it does not move or 10 movers are registered; the
// match writes the gate crossed into *out.
void warpGateMoverRegister(const Point3* from, const Point3* to, const WarpGate** out, s32 id);
// The hit list's copy of the gate when the mover crosses it from the front, else null.
const WarpGate* warpGateTest(const WarpMover* mover, const WarpGate* gate);
// One triangle of a gate: 1 when the mover crosses it against the plane's normal.
s32 warpGateTriangleTest(const WarpMover* mover, const PlaneRecord* plane, const Point3* a, const Point3* b,
                         const Point3* c);
// After the tasks ran: every mover, in registration order, against the gates in registration order.
void warpGateMatchAll();

// What this frame registered.
s32 warpGateCount();
s32 warpMoverCount();
const WarpMover* warpMover(s32 i);
