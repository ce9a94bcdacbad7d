/*
 * Places a character's collision probes for a frame, then turns the contacts they gather into
 * corrections of position, speed and heading. The register functions build the character's frame
 * on the current matrix, hand segments and capsules to the collision pass with the list heads that
 * receive their contacts, and note them in the registered bits. The push-outs walk those heads, so
 * they need an earlier registration, and they shift the stored sweep starts along with the
 * position. Sideways movement passes from the lateral fields through pushVelocity, or directly,
 * into speed. charaClearUnregistered closes the round by dropping heads whose bit is unset and
 * resetting the bits.
 */
#include "SRCGAME/characters/charaMove.h"

#include <cmath>

#include "KAPPO/kpMatrix.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/framework/zbMotion.h"

const s32 kCharaWallKinds[] = {1, 2, 4, 18, 27, 10, 55, 56, -1};
const s32 kCharaCeilingKinds[] = {11, -1};
const s32 kCharaFixedEdgeKinds[] = {15, 20, 22, 58, 60, -1};
const s32 kCharaStepKinds[] = {12, -1};
const s32 kCharaGroundKindsA[] = {5, 31, 13, 39, 40, 41, 42, 43, 44, 45, 32, 30, 33, 34, 35, 36, 37, 38, -1};
const s32 kCharaGroundKindsB[] = {14, 46, 47, 48, 49, 50, 51, 52, 32, 30, 33, 34, 35, 36, 37, 38, 57, 58, 59, 60, -1};

// Kept between calls because charaAreaFourFence changes it just when the vertical velocity leaves
// -0.2 to 0.2; on level stretches the last direction stands.
s32 charaFenceTravelSign = 1;

namespace {

// Byte offsets of the tuning blocks these helpers read.
constexpr s32 kParamHeadRadius = 284;
constexpr s32 kParamHeadRadiusWide = 288;
constexpr s32 kParamBrakeFactor = 204;
constexpr s32 kParamBrakeFloor = 212;
constexpr s32 kMoveWallFacing = 168;
constexpr s32 kMoveSlopeLimit = 116;
constexpr s32 kMoveFollowAngle = 228;
constexpr s32 kMoveVolumePoint = 240;

constexpr s32 kFootKindPlain = 0x4;  // added to an air probe's kind while no knock-back runs
constexpr s32 kPlumbKind = 0x10;
constexpr s32 kBodySegmentKind = 8;
constexpr s32 kFollowTurn = 910;
constexpr float kFollowReach = 20.0f;

// The fast sideways offset and the slow speed of a glance.
constexpr float kGlanceFastOffset = 0.9259259f;
constexpr float kGlanceSlowSpeed = 0.46296296f;

Vector3 Add(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Scale(const Vector3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }

// The facing vector of a heading: where (0, 0, 1) points after a turn by heading + 0x8000.
Vector3 Facing(s32 heading) { return {-kpSin(heading), 0.0f, -kpCos(heading)}; }
// The heading whose facing vector points along (x, z).
s32 HeadingOf(float x, float z) { return calcAngle2D(-x, -z); }

// The result depends on the matrix at the moment of the call: in charaRegisterGround the same
// probe point gives the place before the move ahead of translateMatrixZ, and the place after it
// below.
Point3 Transformed(const Point3& p) {
  Point3 out;
  calcPoint(&p, &out);
  return out;
}

void ClearLateral(CharaRecord* chara) {
  chara->lateralHeading = 0;
  chara->lateralSpeed = 0.0f;
  chara->lateralDecay = 0.0f;
}

float HeadRadius(const CharaRecord* chara) { return chara->params->f(kParamHeadRadius); }

// A slot without a collider is skipped with its bit left clear, so charaClearUnregistered then
// nulls that slot's contact head.
void Segment(CharaRecord* chara, s32 slot, const Point3& a, const Point3& b, s32 kind, u32 bit) {
  CharaCollisionBlock& c = chara->collision;
  if (!c.probeSegments[slot]) return;
  collisionEntrySegment(c.probeSegments[slot], &a, &b, &c.probeContacts[slot], chara->task.id, kind);
  c.registered |= bit;
}

// Sweeps each head capsule from last frame's head point to the new one and keeps the new points.
void Capsules(CharaRecord* chara, const CharaProbeTemplate* probe, const Point3 heads[3], float firstTwoRadius) {
  CharaCollisionBlock& c = chara->collision;
  for (s32 i = 0; i < 3; ++i) {
    // The caller's radius goes to the first two capsules; the third keeps the normal head radius
    // even when charaRegisterGroundC passes the wider one.
    const float radius = i < 2 ? firstTwoRadius : HeadRadius(chara);
    if (c.capsules[i]) {
      collisionEntryCapsule(c.capsules[i], &c.bodyOrigin, &c.threeHeadPoints[i], &heads[i], radius,
                            &c.capsuleContacts[i], chara->task.id, probe->kinds[1]);
    }
    // The old point is the start of this sweep, so it is replaced after the entry. It is kept even
    // for a slot without a capsule.
    c.threeHeadPoints[i] = heads[i];
  }
  c.registered |= kProbeCapsules;
}

void HeadPoints(const CharaProbeTemplate* probe, Point3 heads[3]) {
  for (s32 i = 0; i < 3; ++i) heads[i] = Transformed(probe->points[2 + i]);
}

// The character's ground frame on the current matrix: the position plus an offset, the ground's angles,
// the heading, then the classification's ground push.
void GroundFrame(CharaRecord* chara, const Vector3& offset) {
  // The order matters: the offset is in world axes, the heading turns within the tilted ground
  // because its rotation comes after the two ground angles, and groundPush, coming last, is
  // measured in the character's own turned axes.
  translateMatrix(chara->position.x + offset.x, chara->position.y + offset.y, chara->position.z + offset.z);
  rotateMatrixX(chara->angleX);
  rotateMatrixZ(chara->angleZ);
  rotateMatrixY(chara->heading + 0x8000);
  translateMatrixVec(&chara->groundPush);
}

void EndRegistration(CharaRecord* chara) { chara->bodySegmentContacts = nullptr; }

// The two air segments: last frame's foot probe to the new one, the new one to the body origin.
void AirSegments(CharaRecord* chara, const CharaProbeTemplate* probe) {
  CharaCollisionBlock& c = chara->collision;
  const Point3 foot = Transformed(probe->points[0]);
  const Point3 origin = Transformed(Point3{0.0f, 0.0f, 0.0f});
  // With the air set's segment kind 0x1 this gives 0x5 normally and 0x1 while knockWord is set.
  const s32 kind = probe->kinds[0] + (chara->knockWord == 0 ? kFootKindPlain : 0);
  Segment(chara, kProbeSegFoot, c.probeReference, foot, kind, kProbeFoot);
  Segment(chara, kProbeSegBody, foot, origin, kind, kProbeBody);
  // Stored after the sweep has used the old value; the next air registration starts its foot
  // segment here.
  c.probeReference = foot;
  c.bodyOrigin = origin;
}

struct PushDirection {
  Vector3 direction;
  float depth;
};

// Gathers the push directions of the head capsules' first two lists.
s32 GatherPushes(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, const s32* ownKinds, bool vertical,
                 float mergeCos, PushDirection* out) {
  const Vector3 travel = Scale(Facing(chara->heading), chara->speed < 0.0f ? -1.0f : 1.0f);
  // With the block's 8192, an eighth of a turn or 45 degrees, this is about 0.707.
  const float facingCos = kpCos(chara->moveParams->i(kMoveWallFacing));
  s32 n = 0;
  const s32* kinds[2] = {bodyKinds, headKinds};
  // Just the first two capsules take part; contacts of the third are not read here.
  for (s32 list = 0; list < 2; ++list) {
    for (const ContactRecord* r = chara->collision.capsuleContacts[list]; r; r = r->next) {
      if (r->type != kContactCapsule || !r->detail) continue;
      // A contact must pass both the fixed list and the caller's list for its capsule. A null
      // caller's list matches nothing, which switches that capsule off.
      if (!charaIdInList(r->code, ownKinds) || !charaIdInList(r->code, kinds[list])) continue;
      const CapsuleContact* contact = static_cast<const CapsuleContact*>(r->detail);
      Vector3 d = contact->normal;
      // Flattened before the length test, so a nearly horizontal normal is dropped from a ceiling
      // pass instead of being stretched into a full vertical push. The 0.1 limit also keeps the
      // division below away from zero.
      if (vertical) d = {0.0f, d.y, 0.0f};
      const float length = Length(d);
      if (length <= 0.1f) continue;
      d = Scale(d, 1.0f / length);
      // A normal straight against the travel gives -1, below -0.707, and sets headOn; one 60
      // degrees off gives -0.5 and does not. The flag is set here but not reset, and a vertical
      // direction gives 0 because the travel is level.
      if (Dot(d, travel) < -facingCos) chara->headOn = 1;
      const float depth = r->distance;
      s32 best = -1;
      // Starting at the merge limit means that a kept direction matches only if it lies closer
      // than that angle: 0.9397 is 20 degrees for walls, 0.98481 is 10 degrees for ceilings.
      float bestDot = mergeCos;
      for (s32 i = 0; i < n; ++i) {
        const float dot = Dot(out[i].direction, d);
        if (dot > bestDot) {
          bestDot = dot;
          best = i;
        }
      }
      if (best < 0 && n < kCharaPushDirectionMax) {
        out[n++] = {d, depth};
        continue;
      }
      if (best < 0) {  // no room: the nearest kept direction takes it
        bestDot = -2.0f;
        for (s32 i = 0; i < n; ++i) {
          const float dot = Dot(out[i].direction, d);
          if (dot > bestDot) {
            bestDot = dot;
            best = i;
          }
        }
      }
      // The deepest contact counts, not the sum: two contacts on one wall with depths 0.4 and 0.7
      // push by 0.7. The first direction is kept unchanged.
      if (depth > out[best].depth) out[best].depth = depth;
    }
  }
  return n;
}

// The stored foot and head points move too; otherwise the next sweep would start from inside the
// wall and include the push-out as travel. bodyOrigin can stay, since each register function works
// it out again before using it.
void MoveBy(CharaRecord* chara, const Vector3& m) {
  auto move = [&m](Point3& p) { p = {p.x + m.x, p.y + m.y, p.z + m.z}; };
  move(chara->position);
  move(chara->collision.probeReference);
  for (Point3& p : chara->collision.threeHeadPoints) move(p);
}

s32 PushOut(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, float margin, bool vertical) {
  PushDirection pushes[kCharaPushDirectionMax];
  const s32 n = GatherPushes(chara, bodyKinds, headKinds, vertical ? kCharaCeilingKinds : kCharaWallKinds, vertical,
                             vertical ? 0.98481f : 0.9397f, pushes);
  Vector3 sum{};
  // The margin is added once per direction: in a square corner with depths 0.5 and 0.3 and a
  // margin of 0.1, the character moves 0.6 along one normal and 0.4 along the other. With no
  // directions the sum stays zero and nothing moves.
  for (s32 i = 0; i < n; ++i) sum = Add(sum, Scale(pushes[i].direction, pushes[i].depth + margin));
  if (vertical) {
    sum.x = sum.z = 0.0f;
  } else {
    // Dropping the height after the sum shortens the push from a leaning wall: a normal of (0.8,
    // 0.6, 0) with depth 1 and no margin moves the character 0.8 sideways.
    sum.y = 0.0f;
  }
  MoveBy(chara, sum);
  return n;
}

// (0, 0, z) turned by the current matrix's rotation, which the caller set up.
Vector3 TurnedZ(float z) {
  Vector3 out;
  calcVectorXYZ(&out, 0.0f, 0.0f, z);
  return out;
}

// Folds a push into the scalar speed by the length of the combined vector, so the sideways part is
// turned into speed along the heading and not lost. Forward 3 with 4 sideways becomes 5, before
// the limit; the heading itself does not change.
void MergeSpeed(CharaRecord* chara, const Vector3& add, bool groundAngles) {
  Vector3 v, forward;
  {
    ScopedMatrix level(true);
    if (groundAngles) {
      rotateMatrixX(chara->angleX);
      rotateMatrixZ(chara->angleZ);
    }
    rotateMatrixY(chara->heading + 0x8000);
    v = TurnedZ(chara->speed);
    forward = TurnedZ(1.0f);
  }
  v = Add(v, add);
  float speed = Length(v);
  // Length has no sign, so reverse travel is restored from the facing. A purely sideways result
  // has a dot of zero and counts as forward.
  if (Dot(v, forward) < 0.0f) speed = -speed;
  const float limit = chara->params->f(kParamSpeedLimit);
  if (speed > limit) speed = limit;
  if (speed < -limit) speed = -limit;
  chara->speed = speed;
}

}  // namespace

// The list must end in -1, or the loop reads past it; for the same reason -1 can never be found as
// an id. A null list counts as empty.
s32 charaIdInList(s32 id, const s32* list) {
  if (!list) return 0;
  for (; *list != -1; ++list)
    if (*list == id) return 1;
  return 0;
}

void calcVectorXYZ(Vector3* out, float x, float y, float z) {
  const Vector3 v{x, y, z};
  calcVector(&v, out);
}

Vector3 charaLateralVector(const CharaRecord* chara) {
  const float s = chara->lateralSpeed;
  return {-s * kpSin(chara->lateralHeading), 0.0f, -s * kpCos(chara->lateralHeading)};
}

void charaRegisterGround(CharaRecord* chara, const CharaProbeTemplate* probe) {
  CharaCollisionBlock& c = chara->collision;
  {
    ScopedMatrix level(true);
    const Vector3 lateral = charaLateralVector(chara);
    // Applied before the ground frame so that the lateral push stays in world axes, whatever the
    // ground angles and heading are.
    translateMatrixVec(&lateral);
    GroundFrame(chara, chara->lateralOffset);
    // Must be taken before the speed step: the foot segment runs from here to the same probe after
    // the move and so covers the ground passed in the frame.
    const Point3 front = Transformed(probe->points[0]);
    translateMatrixZ(chara->speed);
    charaSetOffsetToPoint(chara, 0.0f, 0.0f, 0.0f);
    const Point3 movedFront = Transformed(probe->points[0]);
    const Point3 movedBack = Transformed(probe->points[1]);
    // Set before Capsules, which hands bodyOrigin to every capsule entry.
    c.bodyOrigin = Transformed(Point3{0.0f, 0.0f, 0.0f});
    Segment(chara, kProbeSegFoot, front, movedFront, probe->kinds[0], kProbeFoot);
    Segment(chara, kProbeSegBody, movedFront, movedBack, probe->kinds[0], kProbeBody);
    c.probeReference = movedFront;

    if (charaIdInList(chara->groundObjectId, kCharaStepKinds)) {
      // The shifts are in the character's own axes: one unit further in the direction of travel,
      // then three units to either side.
      const Point3 shifts[3] = {
          {0.0f, 0.0f, chara->speed >= 0.0f ? 1.0f : -1.0f}, {3.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}};
      for (s32 i = 0; i < 3; ++i) {
        const Point3& s = shifts[i];
        const Point3& f = probe->points[0];
        const Point3& b = probe->points[1];
        const Point3 a = Transformed(Point3{f.x + s.x, f.y + s.y, f.z + s.z});
        const Point3 e = Transformed(Point3{b.x + s.x, b.y + s.y, b.z + s.z});
        if (c.stepSegments[i]) {
          collisionEntrySegment(c.stepSegments[i], &a, &e, &c.stepContacts[i], chara->task.id, probe->kinds[0]);
        }
      }
      c.registered |= kProbeSteps;
    } else {
      // Off step ground the old step contacts are dropped at once, without waiting for
      // charaClearUnregistered.
      for (ContactRecord*& head : c.stepContacts) head = nullptr;
    }
    Point3 heads[3];
    HeadPoints(probe, heads);
    Capsules(chara, probe, heads, HeadRadius(chara));
  }
  // The decay comes after the probes are placed, so this frame still uses the full push. Stopping
  // at zero keeps the push from reversing.
  if (chara->lateralSpeed > 0.0f) {
    chara->lateralSpeed -= chara->lateralDecay;
    if (chara->lateralSpeed < 0.0f) chara->lateralSpeed = 0.0f;
  }
  EndRegistration(chara);
}

void charaRegisterAir(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead) {
  {
    ScopedMatrix level(true);
    const Point3& p = chara->position;
    const Vector3& push = chara->pushVelocity;
    translateMatrix(p.x + push.x, p.y + push.y, p.z + push.z);
    rotateMatrixY(chara->heading + 0x8000);
    rotateMatrixX(-chara->tilt);
    // Comes after the tilt, so both the jump speed and the forward speed follow the tilted axes.
    translateMatrix(0.0f, chara->jumpVerticalSpeed, chara->speed);
    charaSetOffsetToPoint(chara, 0.0f, 0.0f, 0.0f);
    AirSegments(chara, probe);
    Point3 heads[3];
    HeadPoints(probe, heads);
    // Stored before Capsules reads it, which makes start and end of each sweep the same point.
    if (resetHead) HeadPoints(probe, chara->collision.threeHeadPoints);
    Capsules(chara, probe, heads, HeadRadius(chara));
  }
  EndRegistration(chara);
}

void charaRegisterGroundB(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead) {
  CharaCollisionBlock& c = chara->collision;
  {
    ScopedMatrix level(true);
    GroundFrame(chara, chara->lateralOffset);
    // Taken before the speed step, unlike in charaRegisterAir, so after a reset the capsules still
    // sweep this frame's forward move.
    if (resetHead) HeadPoints(probe, c.threeHeadPoints);
    const Point3 origin = Transformed(Point3{0.0f, 0.0f, 0.0f});
    translateMatrixZ(chara->speed);
    charaSetOffsetToPoint(chara, 0.0f, 0.0f, 0.0f);
    const Point3 moved = Transformed(Point3{0.0f, 0.0f, 0.0f});
    c.bodyOrigin = moved;
    auto plus = [](const Point3& a, const Point3& b) { return Point3{a.x + b.x, a.y + b.y, a.z + b.z}; };
    // The probe offsets are added in world axes and not turned by the ground frame, so probes at
    // heights 6 and -6 stay upright on a slope.
    const Point3 a = plus(origin, probe->points[0]);
    const Point3 b = plus(moved, probe->points[0]);
    const Point3 e = plus(moved, probe->points[1]);
    Segment(chara, kProbeSegFoot, a, b, probe->kinds[0], kProbeFoot);
    Segment(chara, kProbeSegBody, b, e, probe->kinds[0], kProbeBody);
    Point3 heads[3];
    HeadPoints(probe, heads);
    Capsules(chara, probe, heads, HeadRadius(chara));
    // The third head point is stored here, so an air registration that follows starts its foot
    // segment at head height.
    c.probeReference = heads[2];
  }
  EndRegistration(chara);
}

void charaRegisterGroundC(CharaRecord* chara, const CharaProbeTemplate* probe) {
  CharaCollisionBlock& c = chara->collision;
  {
    ScopedMatrix level(true);
    const Point3& p = chara->position;
    const Vector3& o = chara->lateralOffset;
    translateMatrix(p.x + o.x, p.y + o.y + chara->jumpVerticalSpeed, p.z + o.z);
    rotateMatrixY(chara->heading + 0x8000);
    rotateMatrixX(-chara->tilt);
    charaSetOffsetToPoint(chara, 0.0f, 0.0f, 0.0f);
    c.bodyOrigin = Transformed(Point3{0.0f, 0.0f, 0.0f});
    const Point3 front = Transformed(probe->points[0]);
    const Point3 back = Transformed(probe->points[1]);
    // Runs from front to back probe at a single position, since this variant applies no forward
    // speed. The body slot stays unregistered, so charaClearUnregistered empties it.
    Segment(chara, kProbeSegFoot, front, back, probe->kinds[0], kProbeFoot);
    c.probeReference = front;
    Point3 heads[3];
    HeadPoints(probe, heads);
    Capsules(chara, probe, heads, chara->params->f(kParamHeadRadiusWide));
  }
  EndRegistration(chara);
}

void charaRegisterAirPlumb(CharaRecord* chara, const CharaProbeTemplate* probe, s32 resetHead) {
  CharaCollisionBlock& c = chara->collision;
  {
    ScopedMatrix level(true);
    const Point3& p = chara->position;
    const Vector3& push = chara->pushVelocity;
    translateMatrix(p.x + push.x, p.y + push.y, p.z + push.z);
    rotateMatrixY(chara->jumpHeading + 0x8000);
    translateMatrix(0.0f, chara->jumpVerticalSpeed, chara->speed);
    // The move along jumpHeading is already in the position by now; the posture that follows takes
    // the ground angles alone, without a heading.
    kpClearRotation(nullptr);
    rotateMatrixX(chara->angleX);
    rotateMatrixZ(chara->angleZ);
    charaSetOffsetToPoint(chara, 0.0f, 0.0f, 0.0f);
    AirSegments(chara, probe);
    // A vertical line through the body origin, long enough to meet surfaces far above and below
    // the character.
    const Point3 top{c.bodyOrigin.x, 10000.0f, c.bodyOrigin.z};
    const Point3 bottom{c.bodyOrigin.x, -10000.0f, c.bodyOrigin.z};
    Segment(chara, kProbeSegPlumb, top, bottom, kPlumbKind, kProbePlumb);
    Point3 heads[3];
    HeadPoints(probe, heads);
    if (resetHead) HeadPoints(probe, c.threeHeadPoints);
    Capsules(chara, probe, heads, HeadRadius(chara));
  }
  EndRegistration(chara);
}

void charaRegisterBody(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  const ZbMotion* motion = chara->workMotions[kWorkCurrent];
  {
    ScopedMatrix level(true);
    translateMatrixVec(&chara->position);
    rotateMatrixX(chara->drawAngles[0]);
    rotateMatrixZ(chara->drawAngles[2]);
    rotateMatrixY(chara->drawAngles[1] + 0x8000);
    chara->cameraLookAt = Transformed(Point3{0.0f, 10.0f, 0.0f});
    if (c.model) {
      collisionEntryModel(c.model, motion, 0.0f, &chara->contactList, chara->task.id, chara->posedPoints);
      c.registered |= kProbeBodyModel;
    }
    if ((chara->flags & kCharaOwnSpot) && chara->spotObject) {
      sprayTargetUpdate(chara->spotObject);
      sprayTargetEntry(chara->spotObject, &chara->spotMarker);
    }
    if (motion && chara->models.model) {
      Matrix44 m[3];
      ZbMatrixRequest requests[4] = {{23, &m[0]}, {24, &m[1]}, {25, &m[2]}, {-1, nullptr}};
      ZbMatrixRequest* list = requests;
      zbGetMotionMatrices(chara->models.model, motion, 0.0f, &list);
      const Point3 zero{0.0f, 0.0f, 0.0f};
      // The origin of each requested matrix gives the anchor, which is why a zero point is
      // transformed.
      for (s32 i = 0; i < 3; ++i) kpCalcPoint(&m[i], &zero, &chara->holdAnchors[i]);
    }
  }
  if (chara->bodySegment) {
    // Measured upright from the position, 5.1 above to 2 below, independent of the drawn angles.
    const Point3& p = chara->position;
    const Point3 top{p.x, p.y + 5.1f, p.z};
    const Point3 bottom{p.x, p.y - 2.0f, p.z};
    collisionEntrySegment(chara->bodySegment, &top, &bottom, &chara->bodySegmentContacts, chara->task.id,
                          kBodySegmentKind);
    c.registered |= kProbeBodySegment;
  }
}

void charaClearUnregistered(CharaRecord* chara) {
  CharaCollisionBlock& c = chara->collision;
  const u32 r = c.registered;
  if (!(r & kProbeFoot)) c.probeContacts[kProbeSegFoot] = nullptr;
  if (!(r & kProbeBody)) c.probeContacts[kProbeSegBody] = nullptr;
  if (!(r & kProbePlumb)) c.probeContacts[kProbeSegPlumb] = nullptr;
  // This slot has no bit of its own, so it is emptied on every call.
  c.probeContacts[3] = nullptr;
  if (!(r & kProbeCapsules))
    for (ContactRecord*& head : c.capsuleContacts) head = nullptr;
  if (!(r & kProbeSteps))
    for (ContactRecord*& head : c.stepContacts) head = nullptr;
  if (!(r & kProbeSides))
    for (ContactRecord*& head : c.sideContacts) head = nullptr;
  chara->sideProbesKept = (r & kProbeSides) ? 1 : 0;
  if (!(r & kProbeMesh)) c.meshContacts = nullptr;
  if (!(r & kProbeBodyModel)) chara->contactList = nullptr;
  if (!(r & kProbeBodySegment)) chara->bodySegmentContacts = nullptr;
  c.nearLists[0] = c.nearLists[1] = nullptr;
  // The register functions only add bits, so they must be cleared last, after the tests above have
  // used them.
  c.registered = 0;
}

void charaVolumePoint(CharaRecord* chara) {
  ScopedMatrix level(true);
  const Point3& a = chara->anchorPosition;
  const Vector3& o = chara->lateralOffset;
  translateMatrix(a.x + o.x, a.y + o.y, a.z + o.z);
  rotateMatrixX(chara->angleX);
  rotateMatrixZ(chara->angleZ);
  rotateMatrixY(chara->anchorHeading);
  // The block's point is (0, 0, -10). The heading is applied without the usual half turn, so
  // negative z lies along the facing and the query point is 10 units ahead of the anchor.
  const Point3 body{chara->moveParams->f(kMoveVolumePoint), chara->moveParams->f(kMoveVolumePoint + 4),
                    chara->moveParams->f(kMoveVolumePoint + 8)};
  chara->volumePoint = Transformed(body);
  volumeObjectAddPoint(&chara->volumePoint, &chara->volumeHit);
}

s32 charaFollowVolume(CharaRecord* chara, s32* outFlag) {
  // For other actions nothing is touched, neither followWord nor the anchor heading.
  if (chara->action < 4 || chara->action > 7) return 0;
  s32& follow = chara->collision.followWord;
  const VolumeHit* hit = chara->volumeHit;
  if (!hit) {
    follow = 0;
    return 0;
  }
  // A non-zero followWord blocks following until a call finds no hit and resets it.
  if (follow == 0) {
    const Vector3& d = hit->movement;
    const s32 hitHeading = HeadingOf(d.x, d.z);
    const s32 off = calcAngleDiff(chara->anchorHeading, hitHeading);
    // The block's limit of 10922 is 60 degrees to either side of the anchor heading.
    if ((off < 0 ? -off : off) < chara->moveParams->i(kMoveFollowAngle)) {
      const Vector3 offset = Sub(hit->point, chara->position);
      if (Length(offset) < kFollowReach) {
        // Closes a fifth of the gap per call, so a gap of 10 units adds 2 to the offset and the
        // character eases onto the rail.
        chara->lateralOffset = Add(chara->lateralOffset, Scale(offset, 0.2f));
        chara->heading = calcAngleApproach(chara->heading, hitHeading, kFollowTurn);
        chara->speed = Length(d);
        // The anchor takes the rail's heading at once while the character's own heading turns by
        // steps of 910, about 5 degrees. The next angle test is thus measured from the rail, not
        // from the lagging body.
        chara->anchorHeading = hitHeading;
        chara->anchorPosition = hit->centre;
        return 1;
      }
      if (outFlag) *outFlag = 1;
    }
  }
  // When not following, the anchor heading returns to the character's, so the next volume point
  // lies ahead of the body again.
  chara->anchorHeading = chara->heading;
  return 0;
}

s32 charaPushOutWalls(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, float margin) {
  return PushOut(chara, bodyKinds, headKinds, margin, false);
}

s32 charaPushOutCeiling(CharaRecord* chara, const s32* bodyKinds, const s32* headKinds, float margin) {
  return PushOut(chara, bodyKinds, headKinds, margin, true);
}

void charaLateralToPush(CharaRecord* chara) {
  // Replaces the old pushVelocity. lateralOffset is read but kept, while the lateral fields are
  // cleared so that they are not counted twice.
  chara->pushVelocity = Add(chara->lateralOffset, charaLateralVector(chara));
  ClearLateral(chara);
}

// Splits the combined movement after a wall push. While lateralOffset is small the movement is
// shared between forward speed and a fading sideways push; above the threshold the offset itself
// decides whether the character stops. glanceResult stays 0 unless the movement is mostly sideways
// to the facing (9) or to the offset (8).
void charaWallGlance(CharaRecord* chara) {
  const Vector3 forward = Facing(chara->heading);
  const Vector3 v = Add(Scale(forward, chara->speed), chara->pushVelocity);
  const float s = Length(v);
  const float offset = Length(chara->lateralOffset);
  chara->glanceResult = 0;
  if (offset <= kGlanceFastOffset) {
    if (Length(chara->pushVelocity) <= 0.0f || s <= 0.0f) {
      ClearLateral(chara);
    } else {
      const float c = Dot(v, forward) / s;
      // Negated so that charaLateralVector, which negates again, points along v.
      chara->lateralHeading = calcAngle2D(-v.x, -v.z);
      if (c > 0.5f || c < -0.5f) {
        // Within 60 degrees of the facing or its opposite. With s = 2 and c = 0.8, speed becomes
        // 1.6 and lateralSpeed 0.4, which fades over about 15 ground registrations; with c = -0.8,
        // speed is -1.6 and lateralSpeed again 0.4.
        chara->lateralSpeed = (c > 0.5f ? 1.0f - c : c + 1.0f) * s;
        chara->lateralDecay = chara->lateralSpeed / 15.0f;
        chara->speed = c * s;
      } else {
        // Between 60 and 120 degrees all movement goes sideways and fades over about 30
        // registrations, twice as long.
        chara->lateralSpeed = s;
        chara->lateralDecay = s / 30.0f;
        chara->speed = 0.0f;
        chara->glanceResult = 9;
      }
    }
  } else {
    ClearLateral(chara);
    if (s < kGlanceSlowSpeed) {
      chara->speed = 0.0f;
    } else {
      const float c = Dot(chara->lateralOffset, v) / (offset * s);
      if (c <= 0.5f) {
        chara->speed = 0.0f;
        if (c >= -0.5f) chara->glanceResult = 8;
      } else {
        // Moving along the offset, the character keeps what the offset has not used up: s = 2 with
        // an offset of 1.2 leaves 0.8. An offset as large as s leaves nothing, never a negative
        // speed.
        chara->speed = offset < s ? s - offset : 0.0f;
      }
    }
  }
  chara->pushVelocity = {};
}

void charaMergeLateral(CharaRecord* chara) {
  MergeSpeed(chara, charaLateralVector(chara), true);
  ClearLateral(chara);
}

void charaMergePush(CharaRecord* chara) {
  // Unlike charaMergeLateral, this leaves out the ground angles, so the speed is taken along the
  // level heading.
  MergeSpeed(chara, chara->pushVelocity, false);
  chara->pushVelocity = {};
}

void charaSlopeBrake(CharaRecord* chara) {
  const float floor = chara->params->f(kParamBrakeFloor);
  const float factor = chara->params->f(kParamBrakeFactor);
  float& speed = chara->speed;
  // With the kind 0 factor 0.642 and floor 0.462963, a speed of 2 goes to 1.284, 0.824, 0.529 and
  // then stops at the floor. Speeds already within the floor are left alone, so braking does not
  // bring the character to a halt.
  if (speed > floor) {
    speed *= factor;
    if (speed < floor) speed = floor;
  } else if (speed < -floor) {
    speed *= factor;
    if (speed > -floor) speed = -floor;
  }
}

void charaSlopeBrakeIfSteep(CharaRecord* chara) {
  if (!chara->brakeWord) return;
  const s32 limit = chara->moveParams->i(kMoveSlopeLimit);
  // Speed and slope angle must have the same sign, and the angle must exceed the limit; the
  // block's 546 is about 3 degrees. A standing character does not brake.
  const bool against =
      (chara->speed < 0.0f && chara->slopeAngle < -limit) || (chara->speed > 0.0f && chara->slopeAngle > limit);
  if (against) charaSlopeBrake(chara);
}

void charaGroundKindFlags(CharaRecord* chara, s32 enable) {
  // The two lists overlap: ids 30 and 32 to 38 are in both, so both flags can be set together.
  chara->groundKindA = enable ? charaIdInList(chara->groundObjectId, kCharaGroundKindsA) : 0;
  chara->groundKindB = enable ? charaIdInList(chara->groundObjectId, kCharaGroundKindsB) : 0;
}

s32 charaSurfaceHeading(s32 objectId, s32 heading, const SegmentContact* polygon, Point3* outFoot) {
  const Point3* v = polygon->vertex;
  auto mid = [v](s32 a, s32 b) {
    return Point3{(v[a].x + v[b].x) * 0.5f, (v[a].y + v[b].y) * 0.5f, (v[a].z + v[b].z) * 0.5f};
  };
  Point3 from{}, to{};
  bool found = false;
  if (charaIdInList(objectId, kCharaFixedEdgeKinds)) {
    for (s32 c = 0; c < 3 && !found; ++c) {
      const s32 c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      Vector3 e1 = Sub(v[c1], v[c]), e2 = Sub(v[c2], v[c]);
      if (normalizeVector(&e1) <= 0.0f || normalizeVector(&e2) <= 0.0f) continue;
      // 0.087155 is the cosine of 85 degrees, so corners from 85 to 95 degrees pass. Joining the
      // middles of the two sides at that corner gives an axis parallel to the third side.
      if (std::fabs(Dot(e1, e2)) < 0.087155f) {
        from = mid(c, c1);
        to = mid(c, c2);
        found = true;
      }
    }
  }
  // Also reached by listed polygons without a right angle. For vertices (0,0,0), (2,0,0), (0,0,10)
  // the shortest edge has its middle at (1,0,0) and the longest at (1,0,5), so the axis runs
  // lengthwise along z.
  if (!found) {
    // Edge k runs from vertex k to vertex k + 1.
    float len[3];
    for (s32 k = 0; k < 3; ++k) len[k] = Length(Sub(v[(k + 1) % 3], v[k]));
    s32 shortest = 0, longest = 0;
    for (s32 k = 1; k < 3; ++k) {
      if (len[k] < len[shortest]) shortest = k;
      if (len[k] > len[longest]) longest = k;
    }
    from = mid(shortest, (shortest + 1) % 3);
    to = mid(longest, (longest + 1) % 3);
  }
  Vector3 axis = Sub(to, from);
  LineRecord line{from, axis};
  normalizeVector(&line.direction);
  Point3 foot = polygon->point;
  calcLinePointDistance(&polygon->point, &line, &foot);
  if (outFoot) *outFoot = foot;
  // Flattened after the foot is found, because the foot needs the sloping line while the heading
  // needs just its level direction.
  axis.y = 0.0f;
  normalizeVector(&axis);
  const Vector3 facing = Facing(heading);
  // Projecting the facing picks the end of the axis that the character already faces, so the
  // heading is not turned round by the vertex order.
  const Vector3 projection = Scale(axis, Dot(facing, axis));
  if (projection.z != 0.0f) return calcAngle2D(-projection.x, -projection.z);
  // With z at zero the sign of x alone decides: facing -x is heading 0x4000, facing +x is -0x4000.
  // If both are zero the facing is square to the axis, and a quarter turn is chosen.
  if (projection.x < 0.0f) return 0x4000;
  if (projection.x > 0.0f) return -0x4000;
  return heading - 0x4000;
}

s32 charaPolygonPitch(s32 heading, const SegmentContact* polygon) {
  const Point3& p = polygon->point;
  const LineRecord line{{p.x - kpSin(heading), p.y, p.z - kpCos(heading)}, {0.0f, 1.0f, 0.0f}};
  const PlaneRecord plane{polygon->planePoint, polygon->normal};
  Point3 crossing;
  if (calcLinePlaneIntersection(&line, &plane, &crossing) != 0) return 0x4000;
  const float dx = crossing.x - p.x, dz = crossing.z - p.z;
  // The level distance is one unit, so the height gained there is the tangent of the pitch: a rise
  // of 1 gives 0x2000, or 45 degrees. The pitch is positive uphill.
  return calcAngle2D(crossing.y - p.y, std::sqrt(dx * dx + dz * dz));
}

s32 charaPlaneFootAngle(const CharaRecord* chara, const Point3* foot) {
  const float x = chara->position.x + chara->velocity.x - foot->x;
  const float z = chara->position.z + chara->velocity.z - foot->z;
  return HeadingOf(x, z);
}

s32 charaNormalAngle(const Vector3* normal) { return calcAngle2D(normal->x, normal->z); }

s32 charaAboveGround(const CharaRecord* chara) {
  if (chara->position.y <= chara->groundY) return 0;
  const Vector3 d = Sub(chara->position, chara->edgePoint);
  // A position exactly on the edge plane still counts as inside.
  if (Dot(d, chara->edgeNormal) > 0.0f) return 0;
  return 1;
}

void charaAreaFourFence(CharaRecord* chara, s32 id) {
  // Updated before the stage and area tests, so the sign is current when a character enters the
  // ramp.
  if (chara->velocity.y < -0.2f) {
    charaFenceTravelSign = -1;
  } else if (chara->velocity.y > 0.2f) {
    charaFenceTravelSign = 1;
  }
  if (sceneRecordStage() != 4 || id != 15) return;
  const Point3& p = chara->position;
  if (!(p.x > 160.0f && p.x < 180.0f && p.z > 80.0f && p.z < 160.0f)) return;
  const s32 h = calcAngleSigned(chara->heading);
  const bool forward = chara->speed > 0.0f, backward = chara->speed < 0.0f;
  const s32 sign = charaFenceTravelSign;
  // Three height bands have their own rules, and between them the heading is left alone. In this
  // one, a character going down and forward may head from -0x4000 to 0: at height 70 a heading of
  // 0x2000 is set to -0x4000, which faces +x.
  if (p.y > 65.0f && p.y < 75.0f) {
    if (sign < 0 && forward && (h > 0 || h < -0x4000)) chara->heading = -0x4000;
  } else if (p.y > 100.0f && p.y < 110.0f) {
    if (sign > 0 && forward && h < 0) chara->heading = 0x4000;
    if (sign < 0 && backward && h > 0) chara->heading = -0x4000;
  } else if (p.y > 130.0f && p.y < 140.0f) {
    if (sign > 0 && forward && h < -0x4000) chara->heading = -0x4000;
    if (sign < 0 && backward && h > 0) chara->heading = -0x4000;
  }
}
