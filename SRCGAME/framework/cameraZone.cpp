/*
 * Decides what lies in view and where in the stage the camera is. The view tests and culled
 * drawers judge depth under the current matrix, so that matrix must be set before they run.
 * viewSetCullCone stores two cone factors, which viewTestSphere reads for its side test. The zone
 * lookup keeps its table, point and last answer in one shared state: the table and point are set
 * first, then cameraZoneUpdate searches, and the getters return the stored area and section until
 * a later match, a reset or a direct set replaces them.
 */
#include "SRCGAME/framework/cameraZone.h"

#include "HOST/base/report.h"
#include "KAPPO/kpCnk.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/relocate.h"

namespace {

// The table is borrowed, so it must stay valid while it is set. The point means something only
// while lookup is true, and area and section outlive both the table and the lookup.
struct ZoneState {
  const CameraZoneTable* table = nullptr;
  bool lookup = false;
  Point3 point{};
  s32 area = 0;
  s32 section = 0;
};
ZoneState g_zones;

// 1 / cos and tan of the widened half-angle. Until a view sets them, nothing is culled at the sides.
float g_coneInverseCosine = 0.0f;
// With both factors at zero the side test comes down to radius >= 0, which a sphere of ordinary
// radius passes.
float g_coneTangent = 0.0f;

// holder is the record that names the volumes.
bool inAnyVolume(const Point3* p, const void* holder, const PlaneVolume* volumes, s32 count) {
  if (!volumes || count <= 0) return false;
  // The count is known to be positive here and is widened before the multiplication, so a huge
  // count cannot wrap round to a small size and pass the check.
  if (!ZT_CHECK_TEXT(loadedPointerOk(holder, volumes, u64(count) * sizeof(PlaneVolume)),
                     "zone volumes inside the image"))
    return false;
  for (s32 i = 0; i < count; ++i) {
    if (pointInPlaneVolume(p, &volumes[i])) return true;
  }
  return false;
}

float viewDepth(const Point3* p) {
  Point3 v;
  calcPoint(p, &v);
  return v.z;
}

using ModelDraw = s32 (*)(ChunkModel* model);
using TreeDraw = void (*)(ObjectNode* node, s32 arg);

// The model when its bounding sphere, placed by the current matrix, is not wholly behind the camera.
// The pointer may hold a console address, as the library's drawers allow.
template <ModelDraw Draw, bool Scaled>
s32 drawInFront(ChunkModel* model) {
  if (!model) return 0;
  // The centre is in the model's own space, and viewDepth carries it through the matrix that the
  // model is about to be drawn with. A centre at depth -3 with radius 5 gives 2 and is drawn,
  // while radius 2 gives -1 and is culled.
  const Point3 centre{model->centre[0], model->centre[1], model->centre[2]};
  const float radius = Scaled ? cullRadiusScaled(model->radius) : model->radius;
  if (viewDepth(&centre) + radius < 0.0f) return -1;
  return Draw(model);
}
template <ModelDraw Draw, bool Scaled>
s32 drawIfInFront(ChunkModel* stored) {
  return drawInFront<Draw, Scaled>(kpCnkTranslate<ChunkModel>(stored));
}

// The node and its siblings, each on a level of its own; the children through Children.
template <ModelDraw Draw, bool Scaled, TreeDraw Children>
void drawTreeCulled(ObjectNode* node, s32 arg) {
  // Siblings are walked in a loop and children by a call, so the call depth grows with the levels
  // of the tree and not with the length of a sibling chain.
  for (node = kpCnkRecord<ObjectNode>(node); node; node = kpCnkFollow<ObjectNode>(node, node->sibling)) {
    const u32 f = node->flags;
    // Lives for one pass of the loop, so the next sibling starts from the parent's matrix again.
    // The children are drawn before it ends and therefore inherit this node's translation,
    // rotation and scale.
    ScopedMatrix level;
    if (!(f & kNodeNoTranslate)) translateMatrix(node->position[0], node->position[1], node->position[2]);
    if (!(f & kNodeNoRotate)) rotateMatrixVec(node->angle);
    if (!(f & kNodeNoScale)) scaleMatrix(node->scale[0], node->scale[1], node->scale[2]);
    // A tree's links are followed from its nodes only into the image, as the library's drawers do.
    if (!(f & kNodeHide) && node->model) drawInFront<Draw, Scaled>(kpCnkFollow<ChunkModel>(node, node->model));
    // Hiding a node or culling its model does not stop the walk: the children are still visited
    // unless kNodeNoChildren is set.
    if (!(f & kNodeNoChildren) && node->child) {
      if (ObjectNode* child = kpCnkFollow<ObjectNode>(node, node->child)) Children(child, arg);
    }
  }
}

}  // namespace

void cameraZoneReset() {
  // The point is left as it was, since with lookup off it is not read until cameraZoneSetPoint
  // replaces it.
  g_zones.table = nullptr;
  g_zones.lookup = false;
  g_zones.area = 0;
  g_zones.section = 0;
}

void cameraZoneDisable() { g_zones.lookup = false; }

void cameraZoneUpdate() {
  const CameraZoneTable* table = g_zones.table;
  if (!g_zones.lookup || !table) return;
  if (!ZT_CHECK_TEXT(loadedPointerOk(table, table, sizeof *table), "zone table inside the image")) return;
  if (!table->zones) return;
  const Point3* p = &g_zones.point;
  const s32 count = table->count;
  // A table whose zones lie outside the image, or run past its end, is not looked at.
  if (count <= 0 ||
      !ZT_CHECK_TEXT(loadedPointerOk(table, table->zones, u64(count) * sizeof(CameraZone)), "zones inside the image"))
    return;
  for (s32 i = 0; i < count; ++i) {
    const CameraZone& zone = table->zones[i];
    // The single box test comes first and spares most zones the walk through their volume lists.
    if (!pointInBox(p, &zone.box)) continue;
    if (!inAnyVolume(p, &zone, zone.volumes, zone.volumeCount)) continue;
    if (inAnyVolume(p, &zone, zone.excluded, zone.excludedCount)) continue;
    // The order of the table decides between overlapping zones, because the search ends at the
    // first match. When the loop runs out instead, the previous area and section stay.
    g_zones.area = zone.area;
    g_zones.section = zone.section;
    return;
  }
}

void cameraZoneSetTable(const CameraZoneTable* table) { g_zones.table = table; }
void cameraZoneClearTable() { g_zones.table = nullptr; }

void cameraZoneSetPoint(const Point3* point) {
  if (!point) return;
  // The point is copied, so the caller's may change afterwards. The lookup stays on after an
  // update, and later updates reuse this point until a new one arrives or the lookup is disabled.
  g_zones.point = *point;
  g_zones.lookup = true;
}

s32 cameraZoneGetArea() { return g_zones.area; }
s32 cameraZoneGetSection() { return g_zones.section; }

void cameraZoneSetCurrent(s32 area, s32 section) {
  g_zones.area = area;
  g_zones.section = section;
}

void viewSetCullCone(const ViewRecord* view) {
  if (!view) return;
  // The view's angle spans both sides, so half of it is measured from the axis. An angle of 0x2000
  // gives a half of 0x1000 (4096), widened to about 4915.
  const s32 half = view->angle >> 1;
  // The cone is a fifth wider than the view, so that models at the edge are not cut off.
  const s32 b = static_cast<s32>(static_cast<float>(half) * 1.2f);
  g_coneInverseCosine = 1.0f / kpCos(b);
  g_coneTangent = kpTan(b);
}

s32 viewTestFront(const Point3* point, float radius, float, float* depth) {
  const float z = viewDepth(point);
  // The depth is stored before the verdict, so the caller receives it for a rejected point too.
  if (depth) *depth = z;
  return z < -radius ? 0 : 1;
}

s32 viewTestSphere(const Point3* centre, float radius, float farLimit, float* depth) {
  Point3 v;
  calcPoint(centre, &v);
  if (depth) *depth = v.z;
  if (v.z < -radius) return 0;
  if (v.z > 2.0f * farLimit) return 0;
  const float d = mathSqrt(v.x * v.x + v.y * v.y);
  // For a centre inside the cone, d is less than the tangent times the depth, the right side is
  // negative, and a sphere of radius zero or more passes.
  return radius >= (d - g_coneTangent * v.z) * g_coneInverseCosine ? 1 : 0;
}

s32 viewTestPointFront(const Point3* point, float margin) { return viewDepth(point) + margin < 0.0f ? 0 : 1; }

// The origin transforms to the matrix's translation alone, so its depth is read straight from
// element 14 without transforming a point.
s32 viewTestOriginFront(float margin) { return kpMatrixStack().current->m[14] + margin < 0.0f ? 0 : 1; }

float cullRadiusScaled(float radius) {
  // Each component is r times the square root of 3, which makes the vector's length 3r. With r = 2
  // the components are about 3.46 and the length is 6; a uniform scale of 2 turns that into 12.
  const float a = mathSqrt(3.0f * radius * radius);
  const Vector3 v{a, a, a};
  Vector3 out;
  calcVector(&v, &out);
  return kpVectorLength(&out);
}

void drawObjectCulled(ObjectNode* node, s32 arg) {
  drawTreeCulled<kpCnkEasyDrawModel, false, drawObjectCulled>(node, arg);
}
void drawObjectCulledSimple(ObjectNode* node, s32 arg) {
  drawTreeCulled<kpCnkSimpleDrawModel, false, drawObjectCulledSimple>(node, arg);
}
void drawObjectCulledTiny(ObjectNode* node, s32 arg) {
  drawTreeCulled<kpCnkTinyDrawModel, false, drawObjectCulledTiny>(node, arg);
}
void drawObjectCulledScaled(ObjectNode* node, s32 arg) {
  // The children go to the plain drawer, named here as the template's last argument, so the scaled
  // radius does not reach below this level.
  drawTreeCulled<kpCnkEasyDrawModel, true, drawObjectCulled>(node, arg);
}
void drawObjectCulledScaledSimple(ObjectNode* node, s32 arg) {
  drawTreeCulled<kpCnkSimpleDrawModel, true, drawObjectCulledSimple>(node, arg);
}
void drawObjectCulledScaledTiny(ObjectNode* node, s32 arg) {
  drawTreeCulled<kpCnkTinyDrawModel, true, drawObjectCulledTiny>(node, arg);
}

s32 drawModelCulled(ChunkModel* model) { return drawIfInFront<kpCnkEasyDrawModel, false>(model); }
s32 drawModelCulledSimple(ChunkModel* model) { return drawIfInFront<kpCnkSimpleDrawModel, false>(model); }
s32 drawModelCulledTiny(ChunkModel* model) { return drawIfInFront<kpCnkTinyDrawModel, false>(model); }
s32 drawModelCulledScaled(ChunkModel* model) { return drawIfInFront<kpCnkEasyDrawModel, true>(model); }
s32 drawModelCulledScaledSimple(ChunkModel* model) { return drawIfInFront<kpCnkSimpleDrawModel, true>(model); }
s32 drawModelCulledScaledTiny(ChunkModel* model) { return drawIfInFront<kpCnkTinyDrawModel, true>(model); }

s32 pointInVolumeSetA(const Point3* point, const PlaneVolumeSets* sets) {
  if (!point || !sets) return 0;
  // The record itself is passed as the holder, so the check on the list's address is made against
  // the data that names it.
  return inAnyVolume(point, sets, sets->volumesA, sets->countA) ? 1 : 0;
}

s32 pointInVolumeSetB(const Point3* point, const PlaneVolumeSets* sets) {
  if (!point || !sets) return 0;
  return inAnyVolume(point, sets, sets->volumesB, sets->countB) ? 1 : 0;
}
