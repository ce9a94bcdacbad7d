/*
 * Runs a cut-scene camera as a task: setters store requests, the next exec turns them into a view,
 * and the display pass publishes that view to the renderer, the lights and the stage. Exec applies
 * the pending requests, samples the keyframe path if one is playing, then rotates and moves the
 * result. The setters find the task by its id and write into its record, so they do nothing while
 * it does not exist. The path sampler and its continuity test use only their arguments. The light
 * direction computed by the display is file-wide state that the light functions share.
 */
#include "SRCGAME/stageplay/eventCamera.h"

#include <cmath>

#include "HOST/base/memory.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/charaLight.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/shadow.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// 65536 units make a full turn, so one degree is about 182.04 units and the 30 degrees of
// kCutAngle truncate to 5461.
constexpr float kDegreesToAngle = 65536.0f * 0.0027777778f;
constexpr float kCutDistanceSq = 900.0f;  // 30 units
constexpr s32 kCutAngle = 5461;           // 30 degrees
constexpr float kShadowExtrusion = 500.0f;

Vector3 eventLight = {1.0f, 1.0f, 1.0f};

EventCameraTask* Cam(TaskRecord* task) { return reinterpret_cast<EventCameraTask*>(task); }

// The exec pointer is compared as well as the id, so the cast is made only on a task that really
// runs this camera's exec.
EventCameraTask* Current() {
  TaskRecord* task = taskGet(kTaskIdEventCamera);
  return task && task->exec == eventCameraExec ? Cam(task) : nullptr;
}

// One channel of a path's key table, its keys checked to lie inside the image when the table does.
template <class Key>
struct Channel {
  // Null keys mark a channel that is absent or failed its range check; readers then keep the base
  // view's value.
  const Key* keys = nullptr;
  u32 count = 0;
  // Key i + 1 while it exists, else key i: the last frame blends with itself at weight 0.
  const Key& Next(u32 i) const { return keys[i + 1 < count ? i + 1 : i]; }
};

template <class Key>
Channel<Key> ChannelOf(const EventCameraPathKeys* table, Key* keys, u32 count) {
  Channel<Key> c;
  // The count is widened to 64 bits before the multiplication, so a huge count in the data cannot
  // wrap to a small size and pass the check.
  if (keys && count && host::PointerFromDataOk(table, keys, static_cast<u64>(count) * sizeof(Key), 4)) {
    c.keys = keys;
    c.count = count;
  }
  return c;
}

struct PathChannels {
  u16 flags = 0;
  Channel<MotionKeyPoint> position, target;
  Channel<MotionKeyScalar> roll, angle;
};

// The record is checked before its key table pointer is read, and the table before its channels.
// True means only that the table was readable: single channels may still be empty, so callers test
// each one's keys.
bool ChannelsOf(const MotionRecord* path, PathChannels* out) {
  if (!path || !host::PointerFromDataOk(nullptr, path, sizeof(MotionRecord), 4)) return false;
  const auto* table = reinterpret_cast<const EventCameraPathKeys*>(path->keyTable);
  if (!table || !host::PointerFromDataOk(path, table, sizeof(EventCameraPathKeys), 4)) return false;
  out->flags = path->flags;
  out->position = ChannelOf(table, table->position, table->positionCount);
  out->target = ChannelOf(table, table->target, table->targetCount);
  out->roll = ChannelOf(table, table->roll, table->rollCount);
  out->angle = ChannelOf(table, table->angle, table->angleCount);
  return true;
}

// Linear blend of keys i and i + 1; i must be below the channel's count. Values 10 and 20 at t
// 0.25 give 12.5.
Point3 Blend(const Channel<MotionKeyPoint>& c, u32 i, float t) {
  const MotionKeyPoint& a = c.keys[i];
  const MotionKeyPoint& b = c.Next(i);
  return {a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t, a.z * (1.0f - t) + b.z * t};
}
s32 Blend(const Channel<MotionKeyScalar>& c, u32 i, float t) {
  return kpMotionTruncate(static_cast<float>(c.keys[i].value) * (1.0f - t) + static_cast<float>(c.Next(i).value) * t);
}

bool Inside(float x, u32 count) { return x < static_cast<float>(count); }

float DistanceSq(const Point3& a, const Point3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The target point of the path at whole frame i: its key, else the base view's position.
Point3 TargetAt(const PathChannels& c, const ViewRecord* base, u32 i) {
  if ((c.flags & kCameraPathTarget) && c.target.keys && i < c.target.count) {
    const MotionKeyPoint& k = c.target.keys[i];
    return {k.x, k.y, k.z};
  }
  return base->position;
}
s32 AngleAt(const PathChannels& c, const ViewRecord* base, u32 i) {
  if ((c.flags & kCameraPathAngle) && c.angle.keys && i < c.angle.count) return c.angle.keys[i].value;
  return base->angle;
}

// The order decides which request wins when several arrive between two execs. A whole view
// replaces separately requested parts, and a path comes after both, so its mode replaces Holding.
// Back and forth is tested after once and wins if both bits are set. Translation and rotation
// leave the mode alone and stay in force until replaced. Clearing the bits at the end makes each
// request apply once.
void ApplyRequests(EventCameraTask* c) {
  const s32 r = c->requests;
  if (r & kCameraRequestPosition) {
    c->view.position = c->requestedView.position;
    c->mode = kCameraModeHolding;
  }
  if (r & kCameraRequestDirection) {
    c->view.direction = c->requestedView.direction;
    c->mode = kCameraModeHolding;
  }
  if (r & kCameraRequestView) {
    c->view = c->requestedView;
    c->mode = kCameraModeHolding;
  }
  if (r & (kCameraRequestPathOnce | kCameraRequestPathBackAndForth)) {
    c->baseView = c->requestedBaseView;
    c->path = c->requestedPath;
    c->frame = c->requestedFrame;
    if (r & kCameraRequestPathOnce) c->mode = kCameraModePathOnce;
    if (r & kCameraRequestPathBackAndForth) {
      c->direction = c->requestedDirection;
      c->mode = kCameraModePathBackAndForth;
    }
  }
  if (r & kCameraRequestTranslation) c->translation = c->requestedTranslation;
  if (r & kCameraRequestRotation)
    for (s32 k = 0; k < 3; ++k) c->rotation[k] = c->requestedRotation[k];
  c->requests = 0;
}

// The sample of the current frame, snapped to the key before a cut.
void SamplePath(EventCameraTask* c) {
  // Across a cut the fraction is dropped, so the blend weight is 0 and the view stays on the
  // earlier key instead of sweeping between two shots: 12.5 is sampled as 12.
  const float x = eventCameraPathContinuous(c->baseView, c->path, c->frame) ? c->frame : std::floor(c->frame);
  eventCameraSample(&c->view, c->baseView, c->path, x);
}

// Samples first and advances afterwards. With a frameCount of 10, last is 9: a single run samples
// 0 to 8, then rewinds the counter and holds the view it has. Back and forth samples 0 up to 9 and
// down to 0 again, without repeating either end.
void Play(EventCameraTask* c) {
  if (!c->path || !c->baseView) {
    c->mode = kCameraModeHolding;
    return;
  }
  const float last = static_cast<float>(c->path->frameCount) - 1.0f;
  SamplePath(c);
  if (c->mode == kCameraModePathOnce) {
    c->frame += 1.0f;
    if (c->frame >= last) {
      c->frame = 0.0f;
      c->mode = kCameraModeHolding;
    }
  } else if (c->direction == 0) {
    c->frame += 1.0f;
    if (c->frame >= last) {
      c->frame = last;
      c->direction = 1;
    }
  } else {
    c->frame -= 1.0f;
    if (c->frame <= 0.0f) {
      c->frame = 0.0f;
      c->direction = 0;
    }
  }
}

// Rotates position and direction about the world origin, then translates the position only. While
// a path plays, the view is sampled afresh before each call, so the offset stays constant. While
// holding, the input is the previous result, so the movement accumulates: a translation of (1, 0,
// 0) shifts the camera one unit per exec.
void Place(EventCameraTask* c) {
  Matrix44 m;
  kpUnitMatrix(&m);
  kpRotateXYZ(&m, c->rotation[0], c->rotation[1], c->rotation[2]);
  Point3 position, direction;
  kpCalcPoint(&m, &c->view.position, &position);
  kpCalcPoint(&m, &c->view.direction,
              &direction);  // the unit matrix rotated has no translation
  c->view.position = {position.x + c->translation.x, position.y + c->translation.y, position.z + c->translation.z};
  c->view.direction = direction;
}

// The section the area tracking last recorded: the sizes of the areas before the current one plus the
// section within it.
void ForceTrackedSection() {
  const s32 area = stageGetArea();
  const s32* sizes = stageAreaSizes();
  s32 section = stageSectionInArea();
  if (section < 0) return;
  // With area sizes 3 and 4, section 1 of area 2 becomes 3 + 4 + 1 = 8. A negative section has
  // already returned, and a sum beyond the stage's section count is dropped below.
  for (s32 k = 0; k < area && k < kStageAreaCount; ++k) section += sizes ? sizes[k] : 0;
  if (section < stageSectionCount()) stageSetSection(section);
}

}  // namespace

TaskRecord* eventCameraCreate(TaskRecord* parent) {
  if (TaskRecord* task = taskGet(kTaskIdEventCamera)) return task;
  return taskCreateEventCamera(parent, eventCameraExec, eventCameraDisplay, eventCameraInit, eventCameraDestroy,
                               sizeof(EventCameraTask));
}

TaskRecord* eventCameraTaskCreate() {
  if (TaskRecord* task = taskGet(kTaskIdEventCamera)) return task;
  TaskRecord* manager = taskGet(kTaskIdEventScripts);
  return manager ? eventCameraCreate(manager) : nullptr;
}

s32 eventCameraGetMatrix(ViewRecord* view) {
  EventCameraTask* c = Current();
  if (!c) return 0;
  // A null view is allowed, which lets a caller just ask whether the camera exists. Requests still
  // pending are not reflected in the copy.
  if (view) *view = c->view;
  return 1;
}

void eventCameraSetMatrix(const ViewRecord* view) {
  EventCameraTask* c = Current();
  if (!c || !view) return;
  c->requestedView = *view;
  c->requests |= kCameraRequestView;
}

void eventCameraSetPosition(float x, float y, float z) {
  if (EventCameraTask* c = Current()) {
    // Only this part of the requested view is written, so a position and a direction requested
    // before the same exec combine.
    c->requestedView.position = {x, y, z};
    c->requests |= kCameraRequestPosition;
  }
}

void eventCameraSetDirection(float x, float y, float z) {
  if (EventCameraTask* c = Current()) {
    c->requestedView.direction = {x, y, z};
    c->requests |= kCameraRequestDirection;
  }
}

namespace {
void RequestPath(const ViewRecord* baseView, const MotionRecord* path, s32 request) {
  EventCameraTask* c = Current();
  if (!c) return;
  if (baseView) c->requestedView = *baseView;
  // The base view and path are kept as pointers and read again on every exec while the path plays,
  // so both must stay valid until it ends or is replaced.
  c->requestedBaseView = baseView;
  c->requestedPath = path;
  c->requestedFrame = 0.0f;
  c->requestedDirection = 0;
  c->requests |= request;
}
}  // namespace

void eventCameraSetPath(const ViewRecord* baseView, const MotionRecord* path) {
  RequestPath(baseView, path, kCameraRequestPathOnce);
}
void eventCameraSetPathBackAndForth(const ViewRecord* baseView, const MotionRecord* path) {
  RequestPath(baseView, path, kCameraRequestPathBackAndForth);
}

void eventCameraSetTranslation(float x, float y, float z) {
  if (EventCameraTask* c = Current()) {
    c->requestedTranslation = {x, y, z};
    c->requests |= kCameraRequestTranslation;
  }
}

void eventCameraSetRotation(float x, float y, float z) {
  if (EventCameraTask* c = Current()) {
    // Out of range (data can ask for any angle) as the processor converts: INT_MIN.
    c->requestedRotation[0] = kpMotionTruncate(x * kDegreesToAngle);
    c->requestedRotation[1] = kpMotionTruncate(y * kDegreesToAngle);
    c->requestedRotation[2] = kpMotionTruncate(z * kDegreesToAngle);
    c->requests |= kCameraRequestRotation;
  }
}

void eventCameraSample(ViewRecord* out, const ViewRecord* baseView, const MotionRecord* path, float frame) {
  if (!out || !baseView) return;
  // Copying through a local lets out and baseView be the same record.
  const ViewRecord base = *baseView;
  *out = base;
  PathChannels c;
  // Written as a negated range test so that NaN fails too; the bounds keep the conversion to u32
  // below defined. On failure the base view already stands in out.
  if (!(frame >= 0.0f && frame < 4294967296.0f) || !ChannelsOf(path, &c)) return;
  const u32 i = static_cast<u32>(frame);
  const float t = frame - static_cast<float>(i);
  // With 5 keys, frame 4.5 is still inside and blends key 4 with itself; at frame 5 the channel
  // drops out and the base value remains.
  const bool position = c.position.keys && Inside(frame, c.position.count);
  if ((c.flags & kCameraPathPosition) && position) out->position = Blend(c.position, i, t);
  // The direction runs from the path's position to its target, so position keys are needed here
  // even when the position flag is clear.
  if ((c.flags & kCameraPathTarget) && c.target.keys && Inside(frame, c.target.count) && position) {
    const Point3 target = Blend(c.target, i, t);
    const Point3 from = Blend(c.position, i, t);
    Vector3 d = {target.x - from.x, target.y - from.y, target.z - from.z};
    kpUnitVector(&d);
    out->direction = d;
  }
  if ((c.flags & kCameraPathRoll) && c.roll.keys && Inside(frame, c.roll.count)) out->roll = Blend(c.roll, i, t);
  if ((c.flags & kCameraPathAngle) && c.angle.keys && Inside(frame, c.angle.count)) out->angle = Blend(c.angle, i, t);
}

s32 eventCameraPathContinuous(const ViewRecord* baseView, const MotionRecord* path, float frame) {
  PathChannels c;
  // A path that cannot be read counts as continuous, since sampling it yields the base view at any
  // frame.
  if (!baseView || !(frame >= 0.0f && frame < 4294967296.0f) || !ChannelsOf(path, &c)) return 1;
  const u32 i = static_cast<u32>(frame);
  ViewRecord a, b;
  eventCameraSample(&a, baseView, path, static_cast<float>(i));
  eventCameraSample(&b, baseView, path, static_cast<float>(i) + 1.0f);
  if (DistanceSq(a.position, b.position) > kCutDistanceSq) return 0;
  if (DistanceSq(TargetAt(c, baseView, i), TargetAt(c, baseView, i + 1)) > kCutDistanceSq) return 0;
  // The turn between the two frames as a 16-bit angle; the words are loaded data, so the difference wraps.
  const u32 delta = static_cast<u32>(AngleAt(c, baseView, i + 1)) - static_cast<u32>(AngleAt(c, baseView, i));
  // Taking the low 16 bits as signed gives the short way round: from 65000 to 500 the difference
  // is -64500, which becomes 1036 and is no cut.
  const s32 turn = static_cast<s16>(static_cast<u16>(delta));
  return turn <= kCutAngle && turn >= -kCutAngle ? 1 : 0;
}

const Vector3* eventLightVector() { return &eventLight; }

void eventLightTinyApply() {
  kpCnkTinySetLight(eventLight.x, eventLight.y, eventLight.z);
  kpCnkTinySetLightColor(charaLightColorWord, charaLightAmbientWord);
  kpCnkTinySetLightIntensity(charaLightIntensity[0], charaLightIntensity[1]);
}

void eventLightStageApply() {
  const s32 section = stageGetSection();
  stageLightSet(section);
  stageColorSet(section);
  stageLightsApply();
}

void eventCameraInit(TaskRecord* task) {
  EventCameraTask* c = Cam(task);
  c->mode = kCameraModeNew;
  c->baseView = nullptr;
  c->path = nullptr;
  c->frame = 0.0f;
  kpInitView(&c->view);
  kpInitView(&c->requestedView);
}

// Requests come first, so one made before the first exec already sets the mode and its path starts
// at once. Place must follow Play, which overwrites the whole view, and the area query needs the
// final position.
void eventCameraExec(TaskRecord* task) {
  EventCameraTask* c = Cam(task);
  ApplyRequests(c);
  switch (c->mode) {
    case kCameraModeNew: c->mode = kCameraModeHolding; break;
    case kCameraModePathOnce:
    case kCameraModePathBackAndForth: Play(c); break;
    default: break;
  }
  Place(c);
  if (stageZoneDriven()) ForceTrackedSection();
  areaTypeSetQueryPoint(&c->view.position);
  zbSetShadowScale(300.0f, 100.0f, 300.0f);
}

void eventCameraDisplay(TaskRecord* task) {
  EventCameraTask* c = Cam(task);
  // The view has to be set first, because the light direction below is transformed by the current
  // view matrix.
  kpSetView(&c->view);
  Vector3 light = {charaLightDirection[0], charaLightDirection[1], charaLightDirection[2]};
  Vector3 inView;
  kpCalcVector(kpViewMatrix(), &light, &inView);
  kpUnitVector(&inView);
  zbSetShadowLight(&inView, kShadowExtrusion);
  // Must be stored before eventLightTinyApply, which reads it; otherwise the actors would be lit
  // with the previous display's direction.
  eventLight = inView;
  eventLightStageApply();
  eventLightTinyApply();
  ViewRecord* main = stageMainView();
  *main = c->view;
  stageViewSet(main);
  if (stageZoneDriven()) {
    // The zone point is normally the camera position plus its direction vector; once the end of
    // the event camera is requested, it is the game view's position instead.
    const Point3 ahead = taskSystem.eventCameraEndRequest ? gameView.position
                                                          : Point3{c->view.position.x + c->view.direction.x,
                                                                   c->view.position.y + c->view.direction.y,
                                                                   c->view.position.z + c->view.direction.z};
    cameraZoneSetPoint(&ahead);
  }
}

// Exec sets a shadow scale ten times larger on every run, so without this call that scale would
// stay in force after the camera has gone.
void eventCameraDestroy(TaskRecord*) { zbSetShadowScale(30.0f, 10.0f, 30.0f); }
