/*
 * Turns last frame's probe contacts into the skater's position, tilt, heading and a class number,
 * and registers the probes for the next round. Classify looks for ground under the foot segment,
 * then under the body segment; with ground it goes on to charaClassNearObject, without it to
 * charaClassNoGround, and both may turn the skater along an object and push it out of walls.
 * Functions such as charaClassGround wrap this and add the warp offset last. The probe steps and
 * side probes read the ground id, position and offsets left by the class function, so they belong
 * after it.
 */
#include "SRCGAME/characters/charaClassify.h"

#include <cmath>
#include <cstring>

#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMove.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/volume.h"

namespace {

constexpr s32 kSideProbeKind = 129;
// The side probes stand beside the back feet and ahead of the board, in the skater's frame (x, z).
constexpr float kSideProbeAt[3][2] = {{2.5f, -2.5f}, {-2.5f, -2.5f}, {0.0f, 8.0f}};
constexpr s32 kPosedBodyPoint = 18;
constexpr float kMeshReach = 5.0f;
constexpr s32 kStepGround = 12;
// With 0x8000 as a half turn this is 60 degrees; 8192, 5461 and 910 further down are 45, 30 and 5.
constexpr s32 kLevelAxisLimit = 10922;
constexpr s32 kMarkerId = 8;
constexpr s32 kNoCarryId = 61;
constexpr s32 kObject27 = 27;
constexpr s32 kObject4 = 4;
constexpr s32 kMoveEdgeAngle = 220;
constexpr float kNearSpeedCap = 2.314815f;
constexpr float kNearSlowCap = 0.9259259f;
constexpr float kNearFastSpeed = 2.777778f;
constexpr float kAirSlowSpeed = 3.086389f;
constexpr float kAirFastSpeed = 3.703704f;

#define ZT_GROUND_ALL_BUT_RAMPS                                                                                       \
  0, 6, 5, 31, 9, 12, 16, 17, 23, 24, 25, 26, 14, 46, 47, 48, 49, 50, 51, 52, 13, 39, 40, 41, 42, 43, 44, 45, 32, 30, \
      33, 34, 35, 36, 37, 38, 55, 56, 61
#define ZT_RAILS 3, 15, 19, 20, 57, 58, 59, 60
// The order of ids in a list has no effect: the searches walk the contacts from the front and ask
// of each whether its id is listed.
const s32 kGroundAll[] = {ZT_GROUND_ALL_BUT_RAMPS, 10, 53, 54, -1};
const s32 kGroundOn10[] = {ZT_GROUND_ALL_BUT_RAMPS, 10, -1};
const s32 kGroundOn53[] = {ZT_GROUND_ALL_BUT_RAMPS, 53, 54, -1};
const s32 kGroundWithRails[] = {ZT_GROUND_ALL_BUT_RAMPS, 10, 53, 54, ZT_RAILS, -1};
const s32 kGroundWithRailsNo12[] = {0,  6,  5,  31, 9,  16, 17, 23, 24, 25, 26, 14,       46, 47, 48,
                                    49, 50, 51, 52, 13, 39, 40, 41, 42, 43, 44, 45,       32, 30, 33,
                                    34, 35, 36, 37, 38, 55, 56, 61, 10, 53, 54, ZT_RAILS, -1};
const s32 kAxisAlignedGrounds[] = {5, 31, 61, -1};
const s32 kRailGrounds[] = {ZT_RAILS, -1};
#undef ZT_RAILS
#undef ZT_GROUND_ALL_BUT_RAMPS
const s32 kNearFirst[] = {1, 2, 4, 18, 27, 55, 56, -1};
const s32 kNearSecond[] = {1, 4, 18, 55, 56, -1};
const s32 kObject4List[] = {4, -1};
const s32 kNearNoGround[] = {1, 2, 4, 11, 18, 27, 10, 55, 56, -1};
// The grounds whose probes use the larger set.
const s32 kLargerProbeGrounds[] = {0, 16, 23, 25, 14, 47, 49, 51, 13, 40, 42, 44, 32, 33, 35, 37, 53, -1};

void Shift(Point3& p, const Vector3& d) { p = {p.x + d.x, p.y + d.y, p.z + d.z}; }

}  // namespace

namespace {

// Gives the first fitting contact in list order, not the nearest or highest. Records without
// detail are passed over, and id is written only on a hit.
const SegmentContact* GroundContact(ContactRecord* list, const s32* ground, s16* id) {
  for (const ContactRecord* r = list; r; r = r->next) {
    if (r->type != kContactSegment || !r->detail || !charaIdInList(r->code, ground)) continue;
    *id = r->code;
    return static_cast<const SegmentContact*>(r->detail);
  }
  return nullptr;
}

s32 Abs(s32 v) { return v < 0 ? -v : v; }
float Absf(float v) { return v < 0.0f ? -v : v; }

// The ground angles from the polygon's normal.
void NormalAngles(CharaRecord* chara, const Vector3& n) {
  // angleX and angleZ fit the order in which SideProbes applies them, X and then Z, so that the up
  // axis turned by both lies along n. That is why angleZ is measured against the length of the y
  // and z parts and not against y alone.
  chara->groundSteepness = calcAngle2D(std::sqrt(n.x * n.x + n.z * n.z), n.y);
  chara->angleX = -calcAngle2D(-n.z, n.y);
  chara->angleZ = calcAngle2D(-n.x, std::sqrt(n.y * n.y + n.z * n.z));
}

// The marker contact of the main ground probe.
void FindMarker(CharaRecord* chara) {
  for (const ContactRecord* r = chara->collision.probeContacts[kProbeSegFoot]; r; r = r->next) {
    if (r->code == kMarkerId && r->type == kContactSegment && r->detail) {
      chara->markerFlag = 1;
      chara->markerPoint = static_cast<const SegmentContact*>(r->detail)->point;
      return;
    }
  }
}

s32 PushOuts(CharaRecord* chara);

bool HoldsStep(const ContactRecord* list) {
  for (const ContactRecord* r = list; r; r = r->next)
    if (r->code == kStepGround) return true;
  return false;
}

// On a step the first side probe that has lost it (the first when none has) pushes the skater toward
// itself: the level way from the position to the probe's lower end, in the skater's frame, where the
// registrations apply the ground push. Only probes registered last frame push.
void StepPush(CharaRecord* chara) {
  const CharaCollisionBlock& c = chara->collision;
  // Lower ends a frame did not register would push by wherever the probes last stood.
  if (!chara->sideProbesKept) return;
  s32 probe = 0;
  for (s32 i = 0; i < 3; ++i) {
    if (!HoldsStep(c.sideContacts[i])) {
      probe = i;
      break;
    }
  }
  const Point3& lower = c.sideLowerPoints[probe];
  // The y part is dropped to keep the push level. Turning by the negative of the angle SideProbes
  // turns by brings the way into the frame where groundPush is applied.
  const Vector3 way{lower.x - chara->position.x, 0.0f, lower.z - chara->position.z};
  Vector3 push;
  {
    ScopedMatrix level(true);
    rotateMatrixY(-(chara->heading + 0x8000));
    calcVector(&way, &push);
  }
  chara->groundPush = {chara->groundPush.x + push.x, chara->groundPush.y, chara->groundPush.z + push.z};
}

enum class Variant { kGround, kRail };

// Class numbers fall into groups: 0 to 7 without ground, 8 for ground with nothing to react to, 9
// to 17 for an object met on the ground, 18 for object 4 taken as an edge, 19 for a rail. On a
// rail kRail answers 19 at once, while kGround lets a near object's class win over 19.
s32 Classify(CharaRecord* chara, const s32* ground, Variant variant) {
  CharaCollisionBlock& c = chara->collision;
  // The contacts come from probes that stood where the skater was before it was placed, so none is
  // read and the position and angles are kept.
  if (chara->justPlaced) {
    chara->speedCap = -1.0f;
    return variant == Variant::kRail ? 0 : 8;
  }
  FindMarker(chara);
  s16 id = 0;
  const SegmentContact* contact = GroundContact(c.probeContacts[kProbeSegFoot], ground, &id);
  if (!contact) contact = GroundContact(c.probeContacts[kProbeSegBody], ground, &id);
  if (!contact) {
    charaLateralToPush(chara);
    chara->position = c.bodyOrigin;
    c.groundWork[0] = c.groundWork[1] = 0;
    return charaClassNoGround(chara);
  }
  chara->groundObjectId = id;
  charaGroundKindFlags(chara, 1);
  chara->position = contact->point;
  const Vector3& n = contact->normal;
  const bool rail = charaIdInList(id, kRailGrounds);
  if (charaIdInList(id, kAxisAlignedGrounds)) {
    // One of slopeAngle and groundAxisAngle holds the polygon's pitch and the other is 0. Either
    // way the pitch is taken against the heading before this contact turns it.
    chara->slopeAngle = 0;
    chara->groundAxisAngle = charaPolygonPitch(chara->heading, contact);
    chara->groundSteepness = 0;
    chara->angleX = chara->angleZ = 0;
    chara->heading += contact->turn;
  } else {
    chara->slopeAngle = charaPolygonPitch(chara->heading, contact);
    chara->groundAxisAngle = 0;
    NormalAngles(chara, n);
    if (rail) {
      const s32 old = chara->heading;
      if (variant == Variant::kRail) charaMergeLateral(chara);
      Point3 foot;
      chara->heading = charaSurfaceHeading(id, chara->heading, contact, &foot);
      if (variant == Variant::kRail) {
        // Example: an old heading of 1000 and a rail heading of 3000 give -2000 and mirrorSide 1;
        // the other way round gives 0.
        chara->mirrorSide = calcAngleSigned(old - chara->heading) < 0 ? 1 : 0;
      } else {
        charaAreaFourFence(chara, id);
      }
    } else {
      chara->heading += contact->turn;
    }
  }
  static_assert(sizeof(chara->surfaceData) == sizeof(contact->planePoint) + sizeof(contact->normal));
  std::memcpy(chara->surfaceData, &contact->planePoint, sizeof(contact->planePoint));
  std::memcpy(&chara->surfaceData[3], &contact->normal, sizeof(contact->normal));
  // A vertical normal has no level direction to take an angle from, so the heading, already turned
  // above, is used.
  chara->groundAxisHeading = (n.x == 0.0f && n.z == 0.0f) ? chara->heading : calcAngle2D(-n.x, -n.z);
  chara->groundY = chara->position.y;
  chara->lateralOffset = id == kNoCarryId ? Vector3{} : contact->motion;
  if (id == kStepGround) StepPush(chara);
  if (rail && variant == Variant::kRail) return 19;
  const s32 klass = charaClassNearObject(chara);
  return rail && klass == 8 ? 19 : klass;
}

// The object point, the foot point F of the object point moved by the skater's velocity, and the
// heading b from F to the object point.
struct NearGeometry {
  Point3 point;
  Point3 foot;
  s32 toward;
};

// Slides the velocity along the object's plane and reads it backwards, from F to the point,
// because a skater at heading 0 looks to -z. Example: a plane facing x through the point (0, 0, 0)
// and a velocity of (1, 0, -2) give F = (0, 0, -2); the way (0, 0, 2) is heading 0, which looks
// along the slide.
NearGeometry Geometry(const CharaRecord* chara, const CapsuleContact* object) {
  NearGeometry g{};
  g.point = object->foot;
  const Point3 moved{g.point.x + chara->velocity.x, g.point.y, g.point.z + chara->velocity.z};
  const PlaneRecord plane{object->planePoint, object->planeNormal};
  calcPlanePointDistance(&moved, &plane, &g.foot);
  g.toward = calcAngle2D(g.point.x - g.foot.x, g.point.z - g.foot.z);
  return g;
}

s32 PushOuts(CharaRecord* chara) {
  charaPushOutCeiling(chara, kNearFirst, kNearSecond, 0.0f);
  return charaPushOutWalls(chara, kNearFirst, kNearSecond, 0.0f);
}

// A speed of 0 counts as forward. Example: d = -9000 is true going forward and false going
// backward.
bool TravelSide(const CharaRecord* chara, s32 d) {
  return (chara->speed >= 0.0f && d <= 0) || (chara->speed < 0.0f && d > 0);
}

}  // namespace

s32 charaClassifyGround(CharaRecord* chara, const s32* groundList) {
  return Classify(chara, groundList, Variant::kGround);
}

s32 charaClassifyGroundRail(CharaRecord* chara, const s32* groundList) {
  return Classify(chara, groundList, Variant::kRail);
}

s32 charaClassGround(CharaRecord* chara) {
  // The list depends on the ground of the last frame, so the id is read before Classify replaces
  // it. On 10 the grounds 53 and 54 are not looked for, and on 53 or 54 ground 10 is not, so where
  // they overlap the skater stays on the one it rides.
  const s32 id = chara->groundObjectId;
  const s32* list = id == 10 ? kGroundOn10 : (id == 53 || id == 54) ? kGroundOn53 : kGroundAll;
  const s32 klass = charaClassifyGround(chara, list);
  charaApplyWarpOffset(chara);
  return klass;
}

s32 charaClassRail(CharaRecord* chara) {
  const s32 klass = charaClassifyGroundRail(chara, kGroundWithRails);
  charaApplyWarpOffset(chara);
  return klass;
}

// Ground 12 is not in this list, so StepPush does not run here.
s32 charaClassGrind(CharaRecord* chara) {
  const s32 klass = charaClassifyGround(chara, kGroundWithRailsNo12);
  charaApplyWarpOffset(chara);
  return klass;
}

// Here the foot segment alone counts, with no second try on the body segment, and the contact
// itself leaves heading, slopeAngle and lateralOffset as they were.
s32 charaClassWallRide(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  s16 id = 0;
  s32 klass;
  if (const SegmentContact* contact = GroundContact(c.probeContacts[kProbeSegFoot], kGroundWithRails, &id)) {
    chara->groundObjectId = id;
    chara->position = contact->point;
    NormalAngles(chara, contact->normal);
    chara->groundY = chara->position.y;
    klass = charaClassNearObject(chara);
    if (klass == 8 && charaIdInList(id, kRailGrounds)) klass = 19;
  } else {
    chara->position = c.bodyOrigin;
    klass = charaClassNoGroundWallRide(chara);
  }
  charaApplyWarpOffset(chara);
  return klass;
}

// Three side probes on ground fit a plane; otherwise the foot contact is used, and without that
// the skater is levelled at the body origin. The result speaks for the foot segment alone: three
// side hits without a foot hit give 0 although the height was fitted.
s32 charaAirFit(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  if (!chara->justPlaced) FindMarker(chara);
  const SegmentContact* sides[3];
  s32 hits = 0;
  s16 id = 0;
  for (s32 i = 0; i < 3; ++i) {
    sides[i] = GroundContact(c.sideContacts[i], kGroundAll, &id);
    if (sides[i]) ++hits;
  }
  const SegmentContact* main = GroundContact(c.probeContacts[kProbeSegFoot], kGroundAll, &id);
  if (hits == 3) {
    Vector3 n;
    calcPlaneNormal(&sides[0]->point, &sides[1]->point, &sides[2]->point, &n);
    // The points may wind either way, so the normal is made to point up. Points in one line give
    // no normal, and an upright plane has no single height at x and z; both leave position and
    // angles alone.
    if (n.y < 0.0f) n = {-n.x, -n.y, -n.z};
    if (normalizeVector(&n) > 0.0f && n.y > 0.0f) {
      const Point3& a = sides[0]->point;
      Point3& p = chara->position;
      // Example: n = (-0.6, 0.8, 0), a.y = 1 and p.x 4 beyond a.x give 1 - (-2.4) / 0.8 = 4.
      p.y = a.y - (n.x * (p.x - a.x) + n.z * (p.z - a.z)) / n.y;
      NormalAngles(chara, n);
    }
  } else if (main) {
    chara->position = main->point;
    NormalAngles(chara, main->normal);
  } else {
    chara->angleX = chara->angleZ = 0;
    chara->position = c.bodyOrigin;
  }
  chara->groundY = chara->position.y;
  PushOuts(chara);
  c.groundWork[0] = c.groundWork[1] = 0;
  return main ? 1 : 0;
}

s32 charaAirGround(CharaRecord* chara) {
  charaAirFit(chara);
  charaApplyWarpOffset(chara);
  return 0;
}

s32 charaAirGroundResult(CharaRecord* chara) {
  const s32 result = charaAirFit(chara);
  charaApplyWarpOffset(chara);
  return result;
}

s32 charaClassNoGroundWallRide(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  const ContactRecord* near = charaTargetSearch(c.capsuleContacts[0], kObject4List);
  if (!near) near = charaTargetSearch(c.capsuleContacts[1], kObject4List);
  if (near && near->type == kContactCapsule && near->detail) {
    const CapsuleContact* object = static_cast<const CapsuleContact*>(near->detail);
    const NearGeometry g = Geometry(chara, object);
    const s32 d = calcAngleDiff(chara->heading, g.toward);
    // The window is lopsided and mirrors with edgeSide. Example: d = 3000 passes with edgeSide 0
    // and fails with 1, where the skater is pushed out and the class is 0.
    const bool inside = chara->edgeSide == 0 ? (d >= -910 && d <= 5461) : (d >= -5461 && d <= 910);
    if (inside) {
      chara->heading = g.toward;
      std::memcpy(chara->nearAxisData, &object->planePoint, sizeof chara->nearAxisData);
      return 18;
    }
  }
  PushOuts(chara);
  return 0;
}

s32 charaClassNearObject(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  ContactRecord* first = c.capsuleContacts[0];
  ContactRecord* second = c.capsuleContacts[1];
  chara->nearObjectId = first ? first->code : second ? second->code : 0;
  chara->speedCap = -1.0f;

  // While the timer is not 0, object 27 is left to the search below, which knows it for the first
  // capsule only.
  if (chara->object27Timer == 0) {
    for (const ContactRecord* r = second; r; r = r->next) {
      if (r->code != kObject27 || r->type != kContactCapsule || !r->detail) continue;
      charaMergeLateral(chara);
      PushOuts(chara);
      chara->object27Timer = chara->moveParams->i(kMoveObject27Block);
      const Vector3& axis = static_cast<const CapsuleContact*>(r->detail)->normal;
      const s32 reversed = calcAngle2D(axis.x, axis.z);
      return Abs(calcAngleDiff(chara->heading, reversed)) < 0x4000 ? 17 : 14;
    }
  }
  const ContactRecord* near = charaFindNearObject(chara);
  if (!near) return 8;
  const CapsuleContact* object = static_cast<const CapsuleContact*>(near->detail);
  chara->speedCap = kNearSpeedCap;
  charaMergeLateral(chara);
  const NearGeometry g = Geometry(chara, object);
  const s32 d = calcAngleDiff(chara->heading, g.toward);
  const s32 walls = PushOuts(chara);
  if (Abs(d) < 8192 && (walls == 1 || !chara->headOn)) {
    chara->heading = g.toward;
    return 9;
  }
  if (charaIdInList(chara->groundObjectId, kAxisAlignedGrounds)) {
    chara->heading = g.toward;
    return 9;
  }
  const float speed = Absf(chara->speed);
  // A slow skater keeps its heading and gets the lower cap. Past this test speed is above
  // 2.314815, so classes 12 and 15 cover only the band up to 2.777778.
  if (speed <= kNearSpeedCap) {
    chara->speedCap = kNearSlowCap;
    return 9;
  }
  if (Abs(d) < 10922) {
    chara->heading = g.toward;
    // Example: at speed 2.5 on ground outside kAxisAlignedGrounds, d = 9000 is past 8192 but under
    // 10922, so the class is 11; d = -9000 gives 10.
    return TravelSide(chara, d) ? 10 : 11;
  }
  const s32 a = charaNormalAngle(&object->normal);
  // Of the normal's direction and its opposite the one nearer to the heading is taken, so the
  // skater turns by a quarter turn at most.
  if (Abs(calcAngleDiff(chara->heading, a)) >= 0x4000) {
    chara->heading = a + 0x8000;
    return speed < kNearFastSpeed ? 12 : 13;
  }
  chara->heading = a;
  if (speed < kNearFastSpeed) return charaHooks().demoPlayWord() != 0 ? 8 : 15;
  return 16;
}

s32 charaClassNoGround(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  const ContactRecord* near = charaTargetSearch(c.capsuleContacts[0], kNearNoGround);
  if (!near) near = charaTargetSearch(c.capsuleContacts[1], kNearNoGround);
  if (!near || near->type != kContactCapsule || !near->detail) return 0;
  const CapsuleContact* object = static_cast<const CapsuleContact*>(near->detail);
  charaMergePush(chara);
  const NearGeometry g = Geometry(chara, object);
  const s32 d = calcAngleDiff(chara->heading, g.toward);
  const float speed = Absf(chara->speed);
  if (near->code == kObject4 && charaAboveGround(chara) && Abs(d) < chara->moveParams->i(kMoveEdgeAngle)) {
    PushOuts(chara);
    chara->heading = g.toward;
    const s32 e = calcAngleSigned(calcAngle2D(object->normal.x, object->normal.z) - chara->heading);
    // Riding backward swaps the side: e = 16384 gives 1 at speed 1 and 0 at speed -1. e is
    // measured from the new heading, and charaClassNoGroundWallRide picks its angle window by the
    // result.
    chara->edgeSide = ((e >= 1 && chara->speed >= 0.0f) || (e < 1 && chara->speed < 0.0f)) ? 1 : 0;
    chara->groundY = chara->position.y;
    std::memcpy(chara->nearAxisData, &object->planePoint, sizeof chara->nearAxisData);
    return 18;
  }
  if (Abs(d) < 8192) {
    if (PushOuts(chara) == 1) {
      chara->heading = calcAngle2D(g.point.x - g.foot.x, g.point.z - g.foot.z);
    }
    return 1;
  }
  // Below this speed the heading stays and the class is 1 whatever the angle; touching a wall also
  // levels the skater.
  if (speed < kAirSlowSpeed) {
    if (PushOuts(chara) > 0) chara->angleX = chara->angleZ = 0;
    return 1;
  }
  if (Abs(d) < 10922) {
    chara->heading = charaPlaneFootAngle(chara, &g.foot);
    PushOuts(chara);
    return TravelSide(chara, d) ? 3 : 2;
  }
  PushOuts(chara);
  const s32 o = calcAngle2D(object->normal.x, object->normal.z);
  if (Abs(calcAngleDiff(chara->heading, o)) < 0x4000) {
    chara->heading = o;
    return speed < kAirFastSpeed ? 6 : 7;
  }
  chara->heading = o + 0x8000;
  return speed < kAirFastSpeed ? 4 : 5;
}

// Shifts positions and heights together, so differences such as position minus prevPosition
// survive the jump. The offset is not cleared here and a second call would shift again, so a class
// function calls this once, at its end.
void charaApplyWarpOffset(CharaRecord* chara) {
  const Vector3& d = chara->warpOffset;
  Shift(chara->position, d);
  Shift(chara->prevPosition, d);
  Shift(chara->collision.probeReference, d);
  Shift(chara->collision.bodyOrigin, d);
  for (Point3& p : chara->collision.threeHeadPoints) Shift(p, d);
  chara->groundY += d.y;
  chara->peakHeight += d.y;
  chara->takeOffGroundY += d.y;
}

ContactRecord* charaFindNearObject(CharaRecord* chara) {
  ContactRecord* r = charaTargetSearch(chara->collision.capsuleContacts[0], kNearFirst);
  if (!r) r = charaTargetSearch(chara->collision.capsuleContacts[1], kNearSecond);
  return r && r->type == kContactCapsule && r->detail ? r : nullptr;
}

ContactRecord* charaTargetSearch(ContactRecord* list, const s32* ids) {
  for (ContactRecord* r = list; r; r = r->next) {
    if (!charaIdInList(r->code, ids)) continue;
    // The angle sets the axis's x against its y and z together; past the limit the search goes on.
    // A 55 or 56 without capsule detail skips the test and is returned, so callers check type and
    // detail themselves.
    if ((r->code == 55 || r->code == 56) && r->type == kContactCapsule && r->detail) {
      const Vector3& axis = static_cast<const CapsuleContact*>(r->detail)->normal;
      const s32 angle = calcAngle2D(axis.x, std::sqrt(axis.z * axis.z + axis.y * axis.y));
      if ((angle < 0 ? -angle : angle) > kLevelAxisLimit) continue;
    }
    return r;
  }
  return nullptr;
}

void charaProbeStep(CharaRecord* chara) {
  const s32 set = charaIdInList(chara->groundObjectId, kLargerProbeGrounds) ? 1 : 0;
  charaRegisterGround(chara, &chara->params->probes[set]);
  charaSprayQuery(chara);
}

void charaProbeStepB(CharaRecord* chara, s32 resetHead) {
  const CharaProbeTemplate* probe = &chara->params->probes[2];
  if (chara->jumpHeading) {
    charaRegisterAirPlumb(chara, probe, resetHead);
  } else {
    charaRegisterAir(chara, probe, resetHead);
  }
  zoneQueryAddPoint(&chara->position, &chara->zoneHit);
  charaSprayQuery(chara);
}

void charaProbeStepC(CharaRecord* chara, s32 resetHead) {
  charaRegisterGroundB(chara, &chara->params->probes[3], resetHead);
  charaSprayQuery(chara);
}

void charaProbeStepD(CharaRecord* chara) {
  charaRegisterGroundC(chara, &chara->params->probes[4]);
  charaSprayQuery(chara);
}

namespace {

// The side probes, and with a tilt the mesh model at the body point: null for none.
enum class SideMesh { kNone, kLevel, kTilted };

void SideProbes(CharaRecord* chara, SideMesh mesh) {
  CharaCollisionBlock& c = chara->collision;
  {
    ScopedMatrix level(true);
    const Point3& p = chara->position;
    const Vector3& o = chara->lateralOffset;
    // Places the probes where the skater is about to be: position and ground motion, then tilt and
    // heading, then groundPush and speed inside that frame. The half turn makes +z forward, so the
    // third probe's z of 8 lies ahead.
    translateMatrix(p.x + o.x, p.y + o.y, p.z + o.z);
    rotateMatrixX(chara->angleX);
    rotateMatrixZ(chara->angleZ);
    rotateMatrixY(chara->heading + 0x8000);
    translateMatrixVec(&chara->groundPush);
    translateMatrixZ(chara->speed);
    for (s32 i = 0; i < 3; ++i) {
      const Point3 top{kSideProbeAt[i][0], 3.0f, kSideProbeAt[i][1]};
      const Point3 bottom{kSideProbeAt[i][0], -2.0f, kSideProbeAt[i][1]};
      Point3 a;
      calcPoint(&top, &a);
      // The lower end is worked out even without a segment to register, since StepPush may read
      // any of the three later.
      calcPoint(&bottom, &c.sideLowerPoints[i]);
      if (c.sideSegments[i]) {
        collisionEntrySegment(c.sideSegments[i], &a, &c.sideLowerPoints[i], &c.sideContacts[i], chara->task.id,
                              kSideProbeKind);
      }
    }
  }
  c.registered |= kProbeSides;
  if (mesh == SideMesh::kNone || !c.meshModel) return;

  ScopedMatrix level(true);
  const Point3& p = chara->position;
  const Vector3& o = chara->lateralOffset;
  Point3 at = chara->posedPoints[kPosedBodyPoint];
  if (mesh == SideMesh::kTilted) {
    // A body point pulled far from the skater by a hold is taken at most this far from the position.
    Vector3 way{at.x - p.x, at.y - p.y, at.z - p.z};
    const float length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
    if (length > kMeshReach) {
      // Example: a body point 20 away gives k = 5 / 20 = 0.25, so the mesh stands a quarter of the
      // way out in the same direction.
      const float k = kMeshReach / length;
      at = {p.x + way.x * k, p.y + way.y * k, p.z + way.z * k};
    }
  }
  translateMatrix(at.x + o.x, at.y + o.y, at.z + o.z);
  rotateMatrixX(chara->angleX);
  rotateMatrixZ(chara->angleZ);
  rotateMatrixY(chara->heading);
  // A pinWeight of 1 is a half turn and 0.5 a quarter turn, added to the ground's tilt.
  if (mesh == SideMesh::kTilted) rotateMatrixX(static_cast<s32>(chara->pinWeight * 32768.0f));
  collisionEntryMeshModel(c.meshModel, nullptr, 0.0f, &c.meshContacts, chara->task.id, nullptr);
  c.registered |= kProbeMesh;
}

}  // namespace

void charaProbeSides(CharaRecord* chara) { SideProbes(chara, SideMesh::kNone); }
void charaProbeSidesMesh(CharaRecord* chara) { SideProbes(chara, SideMesh::kLevel); }
void charaProbeSidesMeshTilt(CharaRecord* chara) { SideProbes(chara, SideMesh::kTilted); }
