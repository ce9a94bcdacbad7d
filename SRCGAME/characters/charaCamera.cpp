/*
 * Builds the view of one skater's camera frame by frame and hands it to the renderers along with
 * the light. cameraExec takes one source per frame, in the order intro motion, camera volume,
 * cameraRequest, and that source poses chaseView. outputView is then filled from the demo shots,
 * the overhead view or chaseView, and cameraDisplay reads it. Between frames cameraPosition and
 * lookAt hold the goal, while viewPosition and viewTarget hold what is shown. cameraMode tells
 * Chase how the last frame was posed: it eases only from kCameraChase and otherwise jumps to the
 * goal. cameraInit has to run before cameraExec.
 */
#include "SRCGAME/characters/charaCamera.h"

#include <cmath>
#include <cstring>

#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "OTHERS/cameraAttach.h"
#include "OTHERS/mathWrap.h"
#include "OTHERS/zbCameraMotion.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/volume.h"

namespace {

constexpr Point3 kResetOffset{0.0f, 18.0f, 30.0f};
constexpr float kLookHeight = 14.0f;
constexpr float kFollowNear = 30.0f;
constexpr float kFollowFar = 43.0f;
// Angles count 0x10000 to the turn, so 182 is about one degree per frame; likewise kOrbitTurn is
// about a third of a degree and kViewAngleStep about three degrees.
constexpr s32 kRollStep = 182;
constexpr s32 kOrbitTurn = 60;
constexpr float kOrbitDistanceStep = 0.462963f;
constexpr float kOrbitHeightStep = 1.851852f;
constexpr s32 kViewAngleStep = 546;
// Share of the remaining gap closed per frame: after three frames 0.7 * 0.7 * 0.7, about 34
// percent, is still left.
constexpr float kSmoothing = 0.3f;
constexpr float kWallPush = 4.0f;
constexpr float kOverheadNear = 10.0f;
constexpr float kShadowExtrusion = 500.0f;
constexpr s32 kSegmentFlags = 3;
constexpr s32 kCameraSprayShots = 24;
// Words left for the payload behind the first 76 bytes of a display entry. CameraEntryInit and
// CameraEntryDraw both use that offset, so the three must change together.
constexpr s32 kCameraEntryWords = (kCameraEntrySize - 76) / 4;

// The framing offsets of requests 3 to 6 (x sideways, y up, z behind).
constexpr Point3 kRequestOffsets[4] = {{0, 20, 25}, {0, 25, 25}, {0, 10, 30}, {0, 25, 25}};

// The areas where the camera-zone point is the skater's point raised by 10: (area module, area) of stage
// set 1. Not known yet: none listed, so the view position is the zone point everywhere.
struct ZoneArea {
  s32 module;
  s32 area;
};
constexpr ZoneArea kSkaterZoneAreas[1] = {{-1, -1}};
constexpr s32 kSkaterZoneAreaCount = 0;

// The cast works only while the task record is the first member of CameraTask. The same holds for
// CharaRecord in Skater, which also needs the camera's parent task to be a character.
CameraTask* Cam(TaskRecord* t) { return reinterpret_cast<CameraTask*>(t); }
CharaRecord* Skater(CameraTask* c) { return reinterpret_cast<CharaRecord*>(c->task.parent); }

Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Scale(Point3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Point3 Toward(Point3 a, Point3 b, float k) { return Add(a, Scale(Sub(b, a), k)); }

// The heading whose behind direction (the frame's +z) points along (dx, dz).
s32 HeadingOf(float dx, float dz) { return calcAngle2D(dx, dz); }

// The point through a frame at `at`: turned by X, Z and then the heading.
Point3 ThroughFrame(const Point3& at, s32 x, s32 z, s32 heading, const Point3& p) {
  ScopedMatrix level(true);
  translateMatrixVec(&at);
  rotateMatrixX(x);
  rotateMatrixZ(z);
  rotateMatrixY(heading);
  Point3 out;
  calcPoint(&p, &out);
  return out;
}

// Raised along the world's y whatever the skater's tilt, unlike the look point in OffsetStep,
// which leans with angleX and angleZ.
Point3 LookPoint(const CharaRecord* s) { return {s->position.x, s->position.y + kLookHeight, s->position.z}; }

// The character's camera motion list (slot 32), ended by its first null entry.
const ZbCameraMotion* CameraMotion(const CharaRecord* s, s32 entry) {
  if (entry < 0) return nullptr;
  const ZbCameraMotion* const* list =
      static_cast<const ZbCameraMotion* const*>(playDataSlot32(charaResolveKind(s->kind)));
  if (!list) return nullptr;
  // The list carries no count, so the slots are walked from the start and each address is checked
  // before it is read. A null at slot 2 therefore makes entry 3 unreachable, even if something is
  // stored behind it.
  for (s32 i = 0; i <= entry; ++i)
    if (!imageRecord(list + i, sizeof(void*)) || !list[i]) return nullptr;
  const ZbCameraMotion* m = list[entry];
  return imageRecord(m, sizeof(ZbCameraMotion)) && m->frameCount > 0 ? m : nullptr;
}

void SetView(ViewRecord* v, const Point3& from, const Point3& to, s32 angle, s32 roll) {
  v->position = from;
  Vector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
  // Two equal points give no direction, so the view falls back to straight along -z and the stored
  // direction keeps unit length.
  if (kpUnitVector(&d) == 0.0f) d = {0.0f, 0.0f, -1.0f};
  v->direction = d;
  v->angle = angle;
  v->roll = roll;
}

// Sets the goal points only. Chase switches the mode to kCameraFixed right after the call, and
// that makes it copy the goal into the shown points instead of easing. Roll is not cleared but
// moved one step towards 0.
void ResetBehind(CameraTask* c, const CharaRecord* s) {
  c->cameraPosition = ThroughFrame(s->position, 0, 0, s->heading, kResetOffset);
  c->lookAt = ThroughFrame(s->position, 0, 0, s->heading, {0.0f, kLookHeight, 0.0f});
  c->viewAngle = kCameraViewAngle;
  c->roll = calcAngleSigned(calcAngleApproach(c->roll, 0, kRollStep));
  c->shotFrame = 0.0f;
  c->cameraHeading = s->heading;
  c->heading = static_cast<float>(s->heading);
}

// Poses a camera motion relative to the skater into the chase view; 1 when it reached its last frame.
s32 PoseMotion(CameraTask* c, const CharaRecord* s, const ZbCameraMotion* m, bool clampEnd) {
  {
    ScopedMatrix level(true);
    translateMatrixVec(&s->position);
    rotateMatrixX(s->angleX);
    rotateMatrixZ(s->angleZ);
    // The half turn makes a motion's +z point ahead of the skater, whereas in ThroughFrame +z lies
    // behind.
    rotateMatrixY(s->heading + 0x8000);
    zbCalcCameraMotion(&c->chaseView, m, c->shotFrame, &c->chaseView);
  }
  // Goal and shown points both take the posed position, so the camera state matches the picture
  // when another step takes over.
  c->cameraPosition = c->viewPosition = c->chaseView.position;
  c->lookAt = c->viewTarget = LookPoint(s);
  const float last = static_cast<float>(m->frameCount) - 1.0f;
  c->shotFrame += 1.0f;
  // With 10 frames, last is 9: the call that poses frame 8 moves shotFrame to 9 and returns 1.
  // With clampEnd it then stays at 9 and that frame is held. Without it the next call poses frame
  // 9, reaches 10 and wraps to 0, so the motion loops.
  if (c->shotFrame >= last) {
    c->shotFrame = clampEnd ? last : (c->shotFrame >= static_cast<float>(m->frameCount) ? 0.0f : c->shotFrame);
    return 1;
  }
  return 0;
}

void FollowStep(CameraTask* c, const CharaRecord* s) {
  // The lower of ground and skater is the base height, so a jump does not lift the camera along
  // with it.
  const float h = s->groundY < s->position.y ? s->groundY : s->position.y;
  float dx = c->cameraPosition.x - s->position.x;
  float dz = c->cameraPosition.z - s->position.z;
  float d = std::sqrt(dx * dx + dz * dz);
  // The camera keeps its own bearing from the skater and is merely dragged along; the heading
  // matters only when it stands exactly over the skater, where there is no direction to normalise.
  if (d > 0.0f) {
    dx /= d, dz /= d;
  } else {
    const Point3 behind = Sub(ThroughFrame(s->position, 0, 0, s->heading, {0, 0, 1}), s->position);
    dx = behind.x, dz = behind.z;
  }
  // Inside the range the distance is left alone: 20 becomes 30, 35 stays 35 and 50 becomes 43.
  d = d < kFollowNear ? kFollowNear : d > kFollowFar ? kFollowFar : d;
  const Point3 base{s->position.x + dx * d, h, s->position.z + dz * d};
  c->cameraHeading = HeadingOf(dx, dz);
  // Only the y of the tilted point is used below; x and z come from base, so a slope changes the
  // camera's height but not its distance.
  const Point3 raised = ThroughFrame(base, s->angleX, s->angleZ, 0, {0.0f, 18.0f, 0.0f});
  const float oldY = c->cameraPosition.y;
  c->cameraPosition = {base.x, raised.y + c->verticalOffset, base.z};

  // Lifts the look point once the skater is more than 14 above the ground. On level ground at 0, a
  // skater at 10 gives k = 14, and one at 20 gives above = 6 and k = 20.
  const float above = s->position.y - (s->groundY + kLookHeight);
  const float k = kLookHeight + (above > 0.0f ? above : 0.0f);
  // Keeps the horizontal gap between camera and look point at 43: at d = 43 it lies on the skater,
  // at d = 30 it lies 13 past the skater on the far side.
  const Point3 lookBase{s->position.x + dx * (d - kFollowFar), h, s->position.z + dz * (d - kFollowFar)};
  const Point3 lookRaised = ThroughFrame(lookBase, s->angleX, s->angleZ, 0, {0.0f, k, 0.0f});
  c->lookAt = {lookBase.x, lookRaised.y, lookBase.z};

  if (s->flags & kCharaWaitStart) {
    float p[3] = {c->cameraPosition.x, c->cameraPosition.y, c->cameraPosition.z};
    const float t[3] = {c->lookAt.x, c->lookAt.y, c->lookAt.z};
    // The stick's x and z apply at once, but the height goes only a twentieth of the way from
    // oldY. That is why oldY is saved before cameraPosition is overwritten.
    if (OrbitCameraWithStick(p, t)) c->cameraPosition = {p[0], oldY + (p[1] - oldY) * 0.05f, p[2]};
  }
  c->viewAngle = kCameraViewAngle;
  c->roll = calcAngleSigned(calcAngleApproach(c->roll, 0, kRollStep));
}

void OffsetStep(CameraTask* c, const CharaRecord* s, s32 request) {
  // Valid for requests 3 to 6 only; Chase checks the range before calling.
  const Point3& offset = kRequestOffsets[request - 3];
  Point3 target, look;
  // Request 5 frames from the ground point and the jump heading, and looks at a point stored in
  // the skater's record, so height and tilt in the air do not move the goal.
  if (request == 5) {
    const Point3 at{s->position.x, s->groundY, s->position.z};
    target = ThroughFrame(at, 0, 0, s->jumpHeading, offset);
    look = s->cameraLookAt;
  } else {
    target = ThroughFrame(s->position, s->angleX, s->angleZ, s->heading, offset);
    look = ThroughFrame(s->position, s->angleX, s->angleZ, s->heading, {0.0f, kLookHeight, 0.0f});
  }
  // Angle, distance and height around the look point approach their targets separately, so the
  // camera swings around the skater rather than cutting across in a straight line.
  const float cx = c->cameraPosition.x - look.x, cz = c->cameraPosition.z - look.z;
  const float tx = target.x - look.x, tz = target.z - look.z;
  const s32 angle = calcAngleApproach(calcAngle2D(cx, cz), calcAngle2D(tx, tz), kOrbitTurn);
  const float dist = calcValueApproach(std::sqrt(cx * cx + cz * cz), std::sqrt(tx * tx + tz * tz), kOrbitDistanceStep);
  const float height = calcValueApproach(c->cameraPosition.y - look.y, target.y - look.y, kOrbitHeightStep);
  // calcAngle2D(a, b) is the angle of (b, a): a = sin, b = cos.
  c->cameraPosition = {look.x + kpSin(angle) * dist, look.y + height, look.z + kpCos(angle) * dist};
  c->cameraHeading = angle;
  c->lookAt = look;
  // Steps from either side and stops exactly on the default: from 1000 below, the first frame adds
  // 546 and the second would overshoot, so it takes the default.
  c->viewAngle =
      c->viewAngle < kCameraViewAngle
          ? (c->viewAngle + kViewAngleStep > kCameraViewAngle ? kCameraViewAngle : c->viewAngle + kViewAngleStep)
          : (c->viewAngle - kViewAngleStep < kCameraViewAngle ? kCameraViewAngle : c->viewAngle - kViewAngleStep);
  // Request 3 rolls a quarter turn to the side given by edgeSide, which takes about 90 frames at
  // kRollStep; the other requests bring the roll back to level.
  const s32 rollTarget = request == 3 ? (s->edgeSide ? 0x4000 : -0x4000) : 0;
  c->roll = calcAngleSigned(calcAngleApproach(c->roll, rollTarget, kRollStep));
}

void Chase(CameraTask* c, CharaRecord* s) {
  const s32 before = c->cameraMode;
  // Has to come before the follow or offset step, which both start from the current
  // cameraPosition.
  if (s->cameraReset || before == kCameraResetRequest || before == kCameraSprayShot) {
    ResetBehind(c, s);
    c->cameraMode = kCameraFixed;
  }
  const s32 request = s->cameraRequest;
  if (request >= 3 && request <= 6) {
    OffsetStep(c, s, request);
  } else {
    FollowStep(c, s);
  }

  const Point3 look = LookPoint(s);
  if (c->cameraMode == kCameraChase) {
    c->viewPosition = Toward(c->viewPosition, c->cameraPosition, kSmoothing);
    c->viewTarget = Toward(c->viewTarget, c->lookAt, kSmoothing);
    // This contact answers the segment handed over near the end of an earlier call, so the wall
    // test trails the camera's movement.
    const ContactRecord* hit = c->contacts[kSegLookToCamera];
    if (hit && hit->type == kContactSegment && hit->detail) {
      const SegmentContact* sc = static_cast<const SegmentContact*>(hit->detail);
      // The goal moves 4 off the wall along its normal, and the shown position restarts at the
      // skater's look point, from where the following frames ease it outwards.
      c->cameraPosition = Add(sc->point, Scale(sc->normal, kWallPush));
      c->viewPosition = look;
      // With less than 10 of room there is no space behind the skater, so a view from 5 above the
      // look point straight down is prepared; cameraExec shows it while overheadFlag is set.
      if (hit->distance < kOverheadNear) {
        c->overheadFlag = 1;
        const Point3 above{look.x, look.y + 5.0f, look.z};
        kpInitView(&c->overheadView);
        SetView(&c->overheadView, above, s->position, c->viewAngle, 0);
      } else {
        c->overheadFlag = 0;
      }
    } else {
      c->overheadFlag = 0;
    }
    // Goal and shown points shift by the same amount, so a warp leaves the easing between them
    // unchanged.
    for (Point3* p : {&c->cameraPosition, &c->viewPosition, &c->lookAt, &c->viewTarget}) *p = Add(*p, s->warpOffset);
  } else {
    c->viewPosition = c->cameraPosition;
    c->viewTarget = c->lookAt;
  }

  // cameraInit allocates segments for an own camera only. They are entered after the view is
  // settled, so they run between this frame's points.
  if (c->ownCamera) {
    const TaskId id = c->task.id;
    if (c->segments[kSegLookToCamera])
      collisionEntrySegment(c->segments[kSegLookToCamera], &look, &c->cameraPosition, &c->contacts[kSegLookToCamera],
                            id, kSegmentFlags);
    if (c->segments[kSegViewToCamera])
      collisionEntrySegment(c->segments[kSegViewToCamera], &c->viewPosition, &c->cameraPosition,
                            &c->contacts[kSegViewToCamera], id, kSegmentFlags);
    Vector3 along{c->viewTarget.x - c->viewPosition.x, 0.0f, c->viewTarget.z - c->viewPosition.z};
    // A vertical view has no horizontal part; the zero vector then puts the probe directly below
    // the look point.
    if (kpUnitVector(&along) == 0.0f) along = {0.0f, 0.0f, 0.0f};
    const Point3 probe{look.x - along.x * 30.0f, look.y - 5.0f, look.z - along.z * 30.0f};
    if (c->segments[kSegGround])
      collisionEntrySegment(c->segments[kSegGround], &look, &probe, &c->contacts[kSegGround], id, kSegmentFlags);
  }

  if (s->spray.tapActive && s->spray.tapKind == 1) {
    const Point3 from = Add(look, Scale(s->spray.tapSpotNormal, 30.0f));
    SetView(&c->chaseView, from, Toward(s->spray.tapSpotPoint, look, 0.5f), 0x4000, c->roll);
  } else {
    Point3 target = c->viewTarget;
    // The bob is added to a local copy, so it does not build up in viewTarget. One full swing
    // spans 9 units of the timer: at 2.25 the sine is 1 and the target is 5 higher.
    if (s->hitFlashTimer > 0.0f) target.y += 5.0f * kpSin(static_cast<s32>(s->hitFlashTimer * 65536.0f / 9.0f));
    SetView(&c->chaseView, c->viewPosition, target, c->viewAngle, c->roll);
  }
  // Set last, because the branches above still need the mode the frame began with.
  c->cameraMode = kCameraChase;
}

// The path-angle rule of a volume: angle A while a > d, angle B while d > b, else between.
s32 PathAngle(float d, float a, float b, s32 angleA, s32 angleB) {
  if (a > d) return angleA;
  if (d > b) return angleB;
  // Reached with equal distances only when d equals both, where the division below would be by
  // zero. Otherwise the blend is linear: a = 10, b = 20 and d = 15 give the angle halfway between
  // A and B.
  if (b == a) return angleA;
  return angleA + static_cast<s32>(static_cast<float>(angleB - angleA) * (d - a) / (b - a));
}

// The parameter words are read as camera point 0 to 2, fixed look point 3 to 5, view angle 6, roll
// 7, path switch 8, point A 9 to 11 with its angle in 12, and point B 13 to 15 with its angle in
// 16.
void VolumeCamera(CameraTask* c, CharaRecord* s, const VolumeTrigger* v) {
  const u32* w = v->parameters;
  auto point = [&](s32 i) {
    Point3 p;
    // The words hold float bits, so they are copied bytewise rather than converted.
    std::memcpy(&p, w + i, sizeof p);
    return p;
  };
  auto word = [&](s32 i) { return static_cast<s32>(w[i]); };
  const Point3 camera = point(0);
  c->cameraPosition = c->viewPosition = camera;
  if (v->kind == 1) {
    c->lookAt = c->viewTarget = point(3);
  } else {
    // Aims above the ground under the skater, so a jump does not tilt the view.
    c->lookAt = c->viewTarget = {s->position.x, s->groundY + kLookHeight, s->position.z};
  }
  if (word(8)) {
    const Point3 a = point(9), b = point(13);
    c->viewAngle = PathAngle(calcDistanceXZ(&camera, &s->position), calcDistanceXZ(&camera, &a),
                             calcDistanceXZ(&camera, &b), word(12), word(16));
  } else {
    c->viewAngle = word(6);
  }
  c->roll = word(7);
  c->cameraHeading = calcAngle2D(camera.x - c->lookAt.x, camera.z - c->lookAt.z);
  c->heading = static_cast<float>(c->cameraHeading);
  SetView(&c->chaseView, c->viewPosition, c->viewTarget, c->viewAngle, c->roll);
  // Leaves a mode other than chase, so the first Chase after the volume jumps instead of gliding
  // over from the volume's camera.
  c->cameraMode = kCameraFixed;
}

// Ours: each of the 24 spraying shots views the skater from its own side, a step of 1/24 turn apart.
void SprayShot(CameraTask* c, CharaRecord* s) {
  const s32 shot = s->spray.sprayShot;
  // A shot number outside 0 to 23 shows shot 0.
  const s32 n = shot >= 0 && shot < kCameraSprayShots ? shot : 0;
  if (c->cameraMode != kCameraSprayShot || n != c->sprayShotShown) c->shotFrame = 0.0f;
  c->sprayShotShown = n;
  // The integer step is 2730, so shot 6 stands at 16380, just short of a quarter turn.
  const s32 angle = s->heading + n * (0x10000 / kCameraSprayShots);
  c->cameraPosition = c->viewPosition = ThroughFrame(s->position, 0, 0, angle, {0.0f, 15.0f, 40.0f});
  c->lookAt = c->viewTarget = LookPoint(s);
  c->cameraHeading = angle;
  c->heading = static_cast<float>(angle);
  c->viewAngle = kCameraViewAngle;
  SetView(&c->chaseView, c->viewPosition, c->viewTarget, c->viewAngle, 0);
  c->shotFrame += 1.0f;
  c->cameraMode = kCameraSprayShot;
}

void DemoOutput(CameraTask* c, CharaRecord* s) {
  const DemoShot* list = static_cast<const DemoShot*>(c->demoShotList);
  const DemoShot* current = nullptr;
  // The list ends at a negative frame and must ascend, since the search stops at the first later
  // entry. With shots at 0, 60 and 120, a demoFrame of 75 picks the one at 60 and passes 15 as its
  // local frame.
  for (const DemoShot* e = list; imageRecord(e, sizeof *e) && e->frame >= 0; ++e) {
    if (static_cast<float>(e->frame) > c->demoFrame) break;
    current = e;
  }
  if (current) {
    CameraAttach attach;
    std::memcpy(&attach, current->attach, sizeof attach);
    const Point3 look = LookPoint(s);
    float frame = c->demoFrame - static_cast<float>(current->frame);
    cameraCalcAttachedView(&c->outputView, &c->chaseView, &attach, &s->position, s->drawAngles, &look, &frame);
  } else {
    c->outputView = c->chaseView;
  }
  c->demoFrame += 1.0f;
  // True after the first demo frame following cameraViewInit, which sets the counter back to 0; by
  // then outputView has been filled.
  if (c->demoFrame == 1.0f) drawEnabled = 1;
}

// Keeps the packed words as well as the floats, because cameraDisplay gives words to the Tiny
// renderer and floats to the other two. The shifts 16, 8 and 0 take the channels from the top byte
// down, and 0x80 becomes 128 / 255, about 0.5.
void CopyLight(CameraLightSet* l) {
  l->direction = {charaLightDirection[0], charaLightDirection[1], charaLightDirection[2]};
  l->colourWord = charaLightColorWord;
  l->ambientWord = charaLightAmbientWord;
  for (s32 i = 0; i < 3; ++i) {
    const s32 shift = 16 - 8 * i;
    l->colour[i] = static_cast<float>((charaLightColorWord >> shift) & 0xFF) / 255.0f;
    l->ambient[i] = static_cast<float>((charaLightAmbientWord >> shift) & 0xFF) / 255.0f;
  }
  l->intensity = charaLightIntensity[0];
  l->ambientIntensity = charaLightIntensity[1];
}

// The entry stores a pointer to the camera, not a copy of the view, so outputView is read at the
// time of drawing.
void CameraEntryDraw(DisplayEntry* entry) {
  const CameraTask* const* cam = reinterpret_cast<CameraTask* const*>(reinterpret_cast<const u8*>(entry) + 76);
  if (*cam) kpSetView(&(*cam)->outputView);
}
void CameraEntryInit(TaskRecord* task, DisplayEntry* entry) {
  u32 words[kCameraEntryWords] = {};
  CameraTask* cam = Cam(task);
  std::memcpy(words, &cam, sizeof cam);
  std::memcpy(reinterpret_cast<u8*>(entry) + 76, words, sizeof words);
}

}  // namespace

Point3 cameraOffsetPoint(const Point3* position, s32 heading, float x, float y, float z) {
  return ThroughFrame(*position, 0, 0, heading, {x, y, z});
}

TaskRecord* cameraTaskCreate(CharaRecord* chara, s32 main) {
  // Only the main camera gets cameraDisplay, which sets the global view and light, and
  // cameraDestroy, which gives the segments back. The other kind takes a free id from its range,
  // and the result is null when none is left.
  if (main)
    return taskCreateCameraArg(&chara->task, cameraExec, cameraDisplay, cameraInit, cameraDestroy, kCameraTaskSize, 1);
  const TaskId id = taskFindFreeId(kTaskIdCameraFirst, kTaskIdCameraLast);
  if (id < 0) return nullptr;
  return taskCreateArg(&chara->task, cameraExec, nullptr, cameraInit, nullptr, kCameraTaskSize, id, 0, 0);
}

s32 cameraHeading(const TaskRecord* camera) {
  return camera ? reinterpret_cast<const CameraTask*>(camera)->cameraHeading : 0;
}

void cameraInit(TaskRecord* task, s32 own) {
  CameraTask* c = Cam(task);
  CharaRecord* s = Skater(c);
  c->ownCamera = own;
  c->demoShotList = nullptr;
  if (charaHooks().demoPlayWord())
    if (const DemoRecord* demo = charaHooks().demoRecord()) c->demoShotList = demo->shotList;
  if (own)
    for (CollisionSegment*& seg : c->segments) seg = collisionAllocSegment(task->id);
  // Comes before the intro setup, because it sets the mode to idle and shotFrame to 0.
  cameraViewInit(c);
  c->introShot = sceneRecordIntroMode();
  c->cameraMode = kCameraIdle;
  s->introRunning = 0;
  // Motion entries 0 and 1 serve requests 9 and 8's neighbours in cameraExec, so intro shot 0 is
  // entry 2. introRunning is raised only once the motion is known to exist.
  if (c->introShot >= 0 && (s->flags & kCharaWaitStart) && CameraMotion(s, c->introShot + 2)) {
    c->cameraMode = kCameraIntro;
    c->introPoints[0] = sceneRecordIntroPoint();
    c->introPoints[1] = sceneRecordIntroPoint2();
    s->introRunning = 1;
  }
}

void cameraViewInit(CameraTask* c) {
  const CharaRecord* s = Skater(c);
  kpInitView(&c->overheadView);
  kpInitView(&c->chaseView);
  kpInitView(&c->outputView);
  c->cameraMode = kCameraIdle;
  c->viewAngle = kCameraViewAngle;
  c->verticalOffset = 0.0f;
  c->cameraPosition = c->viewPosition = ThroughFrame(s->position, 0, 0, s->heading, kResetOffset);
  c->lookAt = c->viewTarget = ThroughFrame(s->position, 0, 0, s->heading, {0.0f, kLookHeight, 0.0f});
  c->heading = static_cast<float>(s->heading);
  c->cameraHeading = s->heading;
  c->frameCounter = 0;
  c->demoFrame = 0.0f;
  c->shotFrame = 0.0f;
  SetView(&c->chaseView, c->viewPosition, c->viewTarget, c->viewAngle, c->roll);
  c->outputView = c->chaseView;
}

void cameraExec(TaskRecord* task) {
  CameraTask* c = Cam(task);
  CharaRecord* s = Skater(c);
  // Handled first, so that the source chosen below already works from the rebuilt state; the flag
  // is cleared to make it happen once.
  if (s->cameraReinit) {
    cameraViewInit(c);
    s->cameraReinit = 0;
  }
  if (c->cameraMode == kCameraIntro) {
    const ZbCameraMotion* m = CameraMotion(s, c->introShot + 2);
    // A missing motion ends the intro just like a finished one, so introRunning cannot stay set
    // for lack of data.
    if (!m || PoseMotion(c, s, m, true)) {
      c->cameraMode = kCameraIdle;
      s->introRunning = 0;
    }
  } else if (s->cameraVolume[1]) {
    VolumeCamera(c, s, s->cameraVolume[1]);
  } else {
    switch (s->cameraRequest) {
      case 1:
        // Chase tests this mode and puts the camera back behind the skater for as long as the
        // request lasts.
        c->cameraMode = kCameraResetRequest;
        Chase(c, s);
        break;
      case 2: SprayShot(c, s); break;
      case 8:
        // Request 8 loops entry 0, while request 9 plays entry 1 and holds its last frame. If the
        // motion is missing, chaseView keeps its previous pose.
        if (const ZbCameraMotion* m = CameraMotion(s, 0)) PoseMotion(c, s, m, false);
        break;
      case 9:
        if (const ZbCameraMotion* m = CameraMotion(s, 1)) PoseMotion(c, s, m, true);
        c->cameraMode = kCameraEndMotion;
        break;
      default: Chase(c, s); break;
    }
  }

  if (c->demoShotList && charaHooks().demoPlayWord()) {
    DemoOutput(c, s);
  } else {
    c->outputView = c->overheadFlag ? c->overheadView : c->chaseView;
  }

  // Light and skater values are copied here, so cameraDisplay works with the state that belongs to
  // this frame's view.
  CopyLight(&c->light);
  c->skaterPosition = s->position;
  c->skaterAngles[0] = s->angleX;
  c->skaterAngles[1] = s->heading;
  c->skaterAngles[2] = s->angleZ;
  c->skaterLook = LookPoint(s);

  if (c->ownCamera) {
    taskAddDisplayEntry(task, CameraEntryDraw, CameraEntryInit, nullptr, kCameraEntrySize);
    charaHooks().areaTypeSetQueryPoint(&c->viewPosition);
  }
  ++c->frameCounter;
}

void cameraDisplay(TaskRecord* task) {
  CameraTask* c = Cam(task);
  kpSetView(&c->outputView);
  gameView = c->outputView;
  const CameraLightSet& l = c->light;
  kpCnkEasySetLight(l.direction.x, l.direction.y, l.direction.z);
  kpCnkEasySetLightColor(l.colour[0], l.colour[1], l.colour[2]);
  kpCnkEasySetLightIntensity(l.intensity, l.ambientIntensity);
  kpCnkSimpleSetLight(l.direction.x, l.direction.y, l.direction.z);
  kpCnkSimpleSetLightColor(l.colour[0], l.colour[1], l.colour[2]);
  kpCnkSimpleSetLightIntensity(l.intensity, l.ambientIntensity);
  kpCnkTinySetLight(l.direction.x, l.direction.y, l.direction.z);
  kpCnkTinySetLightColor(l.colourWord, l.ambientWord);
  kpCnkTinySetLightIntensity(l.intensity, l.ambientIntensity);
  zbSetShadowLight(&l.direction, kShadowExtrusion);

  Point3 zone = c->viewPosition;
  if (kSkaterZoneAreaCount > 0 && sceneRecordStage() == 1) {
    const s32 area = stageServices().stageGetArea();
    for (s32 i = 0; i < kSkaterZoneAreaCount; ++i)
      if (kSkaterZoneAreas[i].area == area)
        zone = {c->skaterPosition.x, c->skaterPosition.y + 10.0f, c->skaterPosition.z};
  }
  cameraZoneSetPoint(&zone);
}

void cameraDestroy(TaskRecord* task) {
  CameraTask* c = Cam(task);
  for (CollisionSegment*& seg : c->segments) {
    if (seg) collisionFreeSegment(seg);
    // Cleared after freeing, so a second call finds nothing to free.
    seg = nullptr;
  }
}

CharaRecord* cameraSetShot(const CameraShotRecord* shot) {
  TaskRecord* t = taskGet(kTaskIdMainCamera);
  if (!t || !shot) return nullptr;
  CameraTask* c = Cam(t);
  c->cameraPosition = c->viewPosition = shot->position;
  c->lookAt = c->viewTarget = {shot->position.x + shot->offsets[0], shot->position.y + shot->offsets[1],
                               shot->position.z + shot->offsets[2]};
  // The offsets run from camera to look point; negating them gives the direction from look point
  // to camera, as cameraHeading is measured elsewhere.
  c->cameraHeading = calcAngle2D(-shot->offsets[0], -shot->offsets[2]);
  c->heading = static_cast<float>(c->cameraHeading);
  c->roll = shot->roll;
  c->viewAngle = shot->viewAngle;
  c->cameraMode = kCameraFixed;
  SetView(&c->chaseView, c->viewPosition, c->viewTarget, c->viewAngle, c->roll);
  CharaRecord* player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
  // A pending reinit would make the next cameraExec rebuild the view behind the skater and lose
  // the shot. Without a player the shot is still applied, but the result is null.
  if (player) player->cameraReinit = 0;
  return player;
}
