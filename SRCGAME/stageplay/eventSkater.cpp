/*
 * Runs the two event actors: script commands change an actor's fields, and its exec turns them
 * into a pose and a placement once per call. Exec follows the path, advances the frame counters,
 * settles the state and then writes one pose into the actor's own work motion, which the display
 * functions draw at frame 0. Commands reach the actors through two module pointers, set at
 * creation and cleared when the actor is destroyed. The motion must be chosen before the body is
 * first set, because the work motion is made from both.
 */
#include "SRCGAME/stageplay/eventSkater.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventPath.h"
#include "SRCGAME/stageplay/eventScript.h"
#include "SRCGAME/stageplay/objectResource.h"

namespace {

constexpr s32 kBodyNode = 11;
constexpr s32 kPoseDefault = 2;
constexpr float kRaisedFrame = 130.0f;
// The highest index here is 15, which is why PropPoint asks for 16 tracks before it reads any of
// them.
constexpr s32 kPropTracks[8] = {0, 1, 8, 9, 12, 13, 14, 15};
constexpr Point3 kPropPoint{-5.0f, 0.0f, 0.0f};

// The cast relies on the task record being the first member of SkaterActor.
SkaterActor* As(TaskRecord* task) { return reinterpret_cast<SkaterActor*>(task); }

// Gives -1 while no flow task exists.
s32 SelectedCharacter() {
  const auto* flow = reinterpret_cast<const FlowTaskRecord*>(taskGet(kTaskIdFlow));
  return flow ? flow->selection[kSelectCharacter] : -1;
}

constexpr float kEaseOut[11] = {0, 0.184f, 0.35f, 0.5f, 0.629f, 0.741f, 0.833f, 0.905f, 0.958f, 0.99f, 1.0f};
constexpr float kEaseIn[11] = {0, 0.01f, 0.027f, 0.064f, 0.121f, 0.199f, 0.301f, 0.43f, 0.588f, 0.777f, 1.0f};

// The motion of an action: charaActionMotion writes nothing for an action outside the table, so the
// current motion stays.
void ActionMotion(SkaterActor* a, s32 action) { charaActionMotion(a->character, action, &a->motion); }

// The body of the variant; the work motion follows a body of another node count, so that posing never
// walks a tree past the work motion's tracks.
void SetBody(SkaterActor* a, s32 variant) {
  charaResourceGet(a->character, variant, &a->body, &a->shadow, &a->textures);
  a->body = eventModel(a->body);
  a->shadow = eventModel(a->shadow);
  a->textures = eventTextures(a->textures);
  s32 nodes = 0;
  if (a->body) zbCountNodes(a->body, &nodes);
  // Only the node count is compared, so changing to another body with the same count keeps the
  // allocation. Otherwise the old work motion is freed first and the pointer cleared, which leaves
  // the actor without one if the new one can't be made; posing and body drawing then skip it.
  if (a->work && nodes == a->workNodes) return;
  if (a->work) dvMemFree(a->work);
  a->work = nullptr;
  a->workNodes = 0;
  if (a->body && a->motion) {
    a->work = zbCreateMotionWork(a->body, a->motion, 1);
    if (a->work) a->workNodes = nodes;
  }
}

void StepPath(SkaterActor* a) {
  if (!a->path) return;
  // The path is sampled before the position moves on, so a new path shows its frame 0 on the first
  // exec after the command.
  pathPointAt(a->path, a->pathPosition, &a->position);
  pathAnglesAt(a->path, a->pathPosition, a->rotation);
  pathScaleAt(a->path, a->pathPosition, &a->scale);
  const float last = static_cast<float>(pathFrameCount(a->path)) - 1.0f;
  // The same flag bit means a held prop for A and the path mode for B, so isB must be tested
  // first. On a path of 30 frames, last is 29: frames 0 to 29 are sampled, then 30 exceeds last
  // and the path is dropped. The actor keeps the placement of frame 29.
  if (!a->isB || !(a->flags & kSkaterBackAndForth)) {
    a->pathPosition += 1.0f;
    if (a->pathPosition > last) {
      a->pathPosition = 0.0f;
      a->path = nullptr;
    }
  } else if (a->pathDirection) {
    a->pathPosition += 1.0f;
    // The turn is made on arrival, so an end frame is sampled once: with last at 29 the samples
    // run 28, 29, 28, and at the other end 1, 0, 1.
    if (a->pathPosition >= last) {
      a->pathPosition = last;
      a->pathDirection = 0;
    }
  } else {
    a->pathPosition -= 1.0f;
    if (a->pathPosition <= 0.0f) {
      a->pathPosition = 0.0f;
      a->pathDirection = 1;
    }
  }
}

bool Walking(s32 action) { return (action >= 0 && action <= 7) || action == 58; }

void Pose(SkaterActor* a) {
  if (!a->body || !a->work || !a->motion) return;
  // Outside a blend the frame counter indexes the motion itself; during a blend it counts the
  // blend's progress instead. The new motion is then held at its frame 0 while the weight moves
  // away from the previous motion's stored frame.
  if (a->state != kSkaterBlend) {
    zbMotionWorkCopyFrame(a->body, a->work, 0, a->motion, static_cast<s32>(a->frame));
  } else if (a->previousMotion) {
    const float w = skaterActorBlendWeight(a->action, a->frame, a->blendLength);
    zbMotionWorkBlend(a->body, a->work, 0, a->previousMotion, a->motion, a->previousFrame, 0.0f, w);
  }
  // The request list ends with node -1. The walk starts from a unit matrix, so nodeMatrix is
  // relative to the actor and not to whatever was on the matrix stack; DrawHandItem multiplies it
  // onto the current matrix.
  ZbMatrixRequest list[2] = {{kBodyNode, &a->nodeMatrix}, {-1, nullptr}};
  ZbMatrixRequest* first = list;
  kpPushMatrix(nullptr);
  kpUnitMatrix(nullptr);
  zbGetMotionMatrices(a->body, a->work, 0.0f, &first);
  kpPopMatrix(1);
}

// The prop point: the position keys at the motion frame of the body motion's tracks 0, 1, 8, 9 and 12
// to 15, added up, applied to (-5, 0, 0).
bool PropPoint(const SkaterActor* a, Point3* out) {
  const ZbMotion* m = a->motion;
  const s32 f = static_cast<s32>(a->frame);
  if (!m || f < 0 || f >= m->frameCount || !loadedPointerOk(m, m->tracks, 16 * sizeof(ZbMotionTrack))) return false;
  Point3 p = kPropPoint;
  for (s32 t : kPropTracks) {
    const ZbMotionTrack& track = m->tracks[t];
    // A track without position keys, or whose keys do not reach frame f, adds nothing instead of
    // failing the whole point. The count is widened before the multiplication so the size can't
    // overflow 32 bits.
    if (!(track.flags & kZbPosition) || !loadedPointerOk(m->tracks, track.position, u64(f + 1) * sizeof(Point3)))
      continue;
    p.x += track.position[f].x;
    p.y += track.position[f].y;
    p.z += track.position[f].z;
  }
  *out = p;
  return true;
}

void DrawHandItem(SkaterActor* a) {
  if (!a->handModel || !a->handMotion) return;
  kpSet3DControl(0);
  kpPushMatrix(nullptr);
  kpMultiMatrix(nullptr, &a->nodeMatrix);
  if (a->handTextures) kpSetTextureList(a->handTextures);
  zbDrawMotion(a->handModel, a->handMotion, a->handFrame, kZbDrawTiny);
  kpPopMatrix(1);
}

// Looks the resource up on every draw and leaves the result in the actor's prop fields, the same
// ones command 65 fills. Exec steps A's propFrame by the motion it finds there.
void DrawResourceProp(SkaterActor* a, s32 resource, float scale, s32 mode) {
  ObjectNode* model = nullptr;
  void* value = nullptr;
  objectResourceGet(resource, &model, nullptr, &value);
  a->propModel = eventModel(model);
  a->propMotion = eventMotion(value);
  if (!a->propModel || !a->propMotion) return;
  kpPushMatrix(nullptr);
  kpScale(nullptr, scale, scale, scale);
  zbDrawMotion(a->propModel, a->propMotion, a->propFrame, mode);
  kpPopMatrix(1);
}

}  // namespace

s32 skaterActorRivalCharacter(s32 rival, s32 selected) {
  if (rival >= 1 && rival <= 13) return rival - 1;
  if (rival == 14) return 15;
  return selected;
}

s32 skaterActorBodyVariant(s32 action) {
  return (action >= 129 && action <= 156) || (action >= 160 && action <= 166) ? 1 : 0;
}

float skaterActorBlendWeight(s32 action, float frame, float length) {
  // A blend of length 0 counts as finished, which also avoids dividing by zero. With length 15 and
  // frame 3 the weight before easing is 0.2.
  const float w = length != 0.0f ? frame / length : 1.0f;
  const float* curve = nullptr;
  switch (action) {
    case 19:
    case 23:
    case 27:
    case 31:
    case 64: curve = kEaseOut; break;
    case 20:
    case 24:
    case 28:
    case 32:
    case 65: curve = kEaseIn; break;
    default: return w;
  }
  Point3 points[11];
  // The curve is one-dimensional: the table values go in as x with y and z zero, so only out.x
  // carries the weight.
  for (s32 i = 0; i < 11; ++i) points[i] = Point3{curve[i], 0.0f, 0.0f};
  static const s32 kCount = 11;
  const BezierCountRef count{0, &kCount};
  Point3 out{};
  kpBezierCurvePoint(points, &out, &count, w);
  return out.x;
}

// Both actors share init, exec and destroy; only the display function differs. The module pointer
// changes only after creation succeeds, so a failure leaves the earlier value.
SkaterActor* skaterActorCreate(TaskRecord* manager, s32 b) {
  TaskRecord* task = eventObjectCreate(manager, skaterActorExec, b ? skaterActorDisplayB : skaterActorDisplayA,
                                       skaterActorInit, skaterActorDestroy, sizeof(SkaterActor), b);
  if (!task) return nullptr;
  (b ? eventSkaterActorB : eventSkaterActorA) = task;
  return As(task);
}

void skaterActorInit(TaskRecord* task, s32 b) {
  SkaterActor* a = As(task);
  a->isB = b ? 1 : 0;
  a->state = kSkaterNew;
  a->afterBlend = -1;
  a->character = b ? skaterActorRivalCharacter(sceneRecordRival(), SelectedCharacter()) : SelectedCharacter();
  a->scale = Vector3{1.0f, 1.0f, 1.0f};
  a->action = kSkaterStandAction;
  // The motion has to be in place before SetBody below, which makes no work motion without one.
  ActionMotion(a, kSkaterStandAction);
  a->motion = eventMotion(a->motion);
  a->blendLength = 15.0f;
  a->pathDirection = 1;
  kpUnitMatrix(&a->nodeMatrix);
  SetBody(a, 0);
  skaterActorPose(a, kPoseDefault);
}

// Also serves as the restart of a pose, since it resets the hand frame. A negative pose, or one
// whose table slot fails the check, leaves handMotion null: the hand item is then neither stepped
// nor drawn.
void skaterActorPose(SkaterActor* a, s32 pose) {
  a->handPose = pose;
  a->handTextures = eventTextures(playTexSlot19(a->character));
  a->handModel = eventModel(playDataSlot19(a->character));
  a->handMotion = nullptr;
  auto* const* list = static_cast<ZbMotion* const*>(playDataSlot24(a->character));
  if (list && pose >= 0 && imageRecord(list + pose, sizeof(void*))) a->handMotion = eventMotion(list[pose]);
  a->handFrame = pose == 1 ? kRaisedFrame : 0.0f;
}

void skaterActorBlendAction(SkaterActor* a, s32 action, float length, s32 after) {
  a->blendLength = length;
  a->previousMotion = a->motion;
  // While a blend is running the frame counter is blend progress and the motion stands at its
  // frame 0, so 0 is where the next blend has to start from.
  a->previousFrame = a->state == kSkaterBlend ? 0.0f : a->frame;
  a->action = action;
  ActionMotion(a, action);
  a->motion = eventMotion(a->motion);
  SetBody(a, skaterActorBodyVariant(action));
  a->frame = 0.0f;
  a->state = kSkaterBlend;
  a->afterBlend = after;
}

void skaterActorBlendMotion(SkaterActor* a, ZbMotion* motion, s32 variant, float length, s32 after) {
  a->blendLength = length;
  a->previousMotion = a->motion;
  a->previousFrame = a->frame;
  // With action -1 the blend weight is straight, and the footsteps and props tied to action
  // numbers stay off.
  a->action = -1;
  // The body comes first here, unlike in skaterActorBlendAction, because the motion is checked
  // against the tree of the new variant.
  SetBody(a, variant);
  // A motion of the event file is posed on the body only when it fits the body's tree.
  if (ZbMotion* fits = eventMotionFor(a->body, motion)) a->motion = fits;
  a->frame = 0.0f;
  a->state = kSkaterBlend;
  a->afterBlend = after;
}

// The order matters: the path moves the actor before its held sound is given the position, and the
// state is settled before posing, so the pose and the matrix belong to the same frame.
void skaterActorExec(TaskRecord* task) {
  SkaterActor* a = As(task);
  StepPath(a);
  eventHeldSoundUpkeep(&a->sound, &a->position);
  if (a->handMotion) {
    a->handFrame += 1.0f;
    // A hand motion that runs out falls back to pose 2, so pose 2 repeats and any other pose plays
    // once.
    if (a->handFrame >= static_cast<float>(a->handMotion->frameCount - 1)) skaterActorPose(a, kPoseDefault);
  }
  if (!a->isB && Walking(a->action)) {
    const s32 f = static_cast<s32>(a->frame);
    // Tested before the frame advances and on exact values, so each of the two sounds is started
    // once per pass through the motion.
    if (f == 1 || f == 16) eventSoundEffectAt(task, &a->position, 4, 10);
  }
  a->frame += 1.0f;
  if (!a->isB && a->propMotion) {
    a->propFrame += 1.0f;
    if (a->propFrame >= static_cast<float>(a->propMotion->frameCount - 1)) a->propFrame = 0.0f;
  }
  const float last = static_cast<float>(eventMotionFrames(a->motion) - 1);
  switch (a->state) {
    case kSkaterNew: a->state = kSkaterLoop; break;
    case kSkaterLoop:
      // The wrap happens on reaching the last frame, so that frame is not posed: a motion of 30
      // frames shows 0 to 28 and then 0 again.
      if (a->frame >= last) a->frame = 0.0f;
      break;
    case kSkaterOnce:
      // A stays clamped to the last frame, or to 0 when the motion has no frames. B instead blends
      // into the standing action, using the blend length that was last set.
      if (!a->isB) {
        if (a->frame >= last) a->frame = last < 0.0f ? 0.0f : last;
      } else if (a->frame >= last) {
        a->frame = 0.0f;
        a->previousMotion = a->motion;
        a->previousFrame = 0.0f;
        a->action = kSkaterStandAction;
        ActionMotion(a, kSkaterStandAction);
        a->motion = eventMotion(a->motion);
        a->state = kSkaterBlend;
        a->afterBlend = kSkaterLoop;
      }
      break;
    case kSkaterBlend:
      // The frame was already advanced, so a blend of length 15 is posed with 1/15 to 14/15. At 15
      // the next state starts at frame 0, the pose the blend was heading for, so there is no jump.
      if (a->frame >= a->blendLength) {
        a->state = a->afterBlend;
        a->frame = 0.0f;
      }
      break;
    default: break;
  }
  Pose(a);
  eventTaskMatrix(task, &a->position, a->rotation, &a->scale);
}

void skaterActorDisplayA(TaskRecord* task) {
  SkaterActor* a = As(task);
  eventLightStageApply();
  if (a->flags & kSkaterHoldsProp) {
    if (a->propTextures) kpSetTextureList(a->propTextures);
    Point3 at{};
    // The prop is drawn only when the current motion yields a point for this frame.
    if (a->propModel && PropPoint(a, &at)) {
      kpPushMatrix(nullptr);
      kpTranslate(nullptr, at.x, at.y, at.z);
      kpCnkEasyDrawObject(a->propModel);
      kpPopMatrix(1);
    }
  }
  if (a->action == 12) {
    eventLightTinyApply();
    DrawResourceProp(a, 6, 1.5f, kZbDrawTiny);
  } else if (a->action >= 97 && a->action <= 111) {
    eventLightStageApply();
    DrawResourceProp(a, 7, 1.0f, kZbDrawEasy);
  }
  eventLightTinyApply();
  if (a->textures) kpSetTextureList(a->textures);
  if (a->body && a->work) {
    // Body and shadow use the same one-frame work motion, so the shadow has the pose of the body.
    zbDrawMotion(a->body, a->work, 0.0f, kZbDrawTiny);
    if (a->shadow) zbDrawMotion(a->shadow, a->work, 0.0f, kZbDrawShadowVolume);
  }
  DrawHandItem(a);
}

void skaterActorDisplayB(TaskRecord* task) {
  SkaterActor* a = As(task);
  eventLightTinyApply();
  if (a->textures) kpSetTextureList(a->textures);
  if (a->body && a->work) zbDrawMotion(a->body, a->work, 0.0f, kZbDrawTiny);
  DrawHandItem(a);
  kpColorBlendingMode(0, 8);
  kpColorBlendingMode(1, 6);
}

void skaterActorDestroy(TaskRecord* task) {
  SkaterActor* a = As(task);
  if (a->work) dvMemFree(a->work);
  a->work = nullptr;
  // The pointer is cleared only if it still names this task, so destroying an old actor doesn't
  // detach a newer one.
  if (eventSkaterActorA == task) eventSkaterActorA = nullptr;
  if (eventSkaterActorB == task) eventSkaterActorB = nullptr;
}

void eventSkaterPlacePlayer(TaskRecord* actorA) {
  if (!actorA) return;
  SkaterActor* a = As(actorA);
  const ZbMotion* motion = a->motion;
  float frame = a->frame;
  // The upper limit is applied before the lower one in the call below, so a motion with 0 frames
  // gives -1 and then 0.
  if (motion && frame > static_cast<float>(motion->frameCount - 1)) frame = static_cast<float>(motion->frameCount - 1);
  eventPlacePlayer(&a->position, a->rotation, motion, frame < 0.0f ? 0.0f : frame, 0.0f);
}

// ---- Commands 57 to 79

namespace {

SkaterActor* Actor(s32 b) { return As(b ? eventSkaterActorB : eventSkaterActorA); }

// Sound rows: below 15 bank 4; 15 to 30 bank 6 (A) or 7 (B) with the row less 15.
void SoundRow(SkaterActor* a, s32 row, s32 frames) {
  // Rows outside 0 to 30 are ignored and leave the held sound as it is. Row 17 is cue 2 of bank 6
  // for A and of bank 7 for B.
  if (row < 0 || row > 30) return;
  const s32 bank = row < 15 ? 4 : (a->isB ? 7 : 6);
  const s32 cue = row < 15 ? row : row - 15;
  eventHeldSoundTake(&a->sound, eventSoundEffectAt(&a->task, &a->position, bank, cue), frames);
}

}  // namespace

s32 eventSkaterCommand(TaskRecord* manager, s32 type, s32 p1, s32 p2, s32 p3, s32) {
  if (type < 57 || type > 79) return 0;
  const s32 b = type >= 69 ? 1 : 0;
  // B's commands 69 to 78 mirror A's 57 to 66 and 67 to 68 with the path of 72 added: map them on A's.
  s32 t = type;
  if (b) {
    // Type 73, for example, is index 4 and runs as 60. Type 72 keeps its own number because A has
    // no such command, so that case is reached for B only.
    static constexpr s32 kOfB[11] = {57, 58, 59, 72, 60, 61, 62, 63, 67, 68, 79};
    t = kOfB[type - 69];
  }
  if (t == 57) {
    skaterActorCreate(manager, b);
    return 1;
  }
  SkaterActor* a = Actor(b);
  // The command still counts as handled when its actor doesn't exist.
  if (!a) return 1;
  switch (t) {
    case 58:
      a->position = Point3{eventParamFloat(p1), eventParamFloat(p2), eventParamFloat(p3)};
      a->path = nullptr;
      a->pathPosition = 0.0f;
      // Placing the actor cuts straight to the looping stand action, without a blend, and ends any
      // path.
      a->frame = 0.0f;
      a->state = kSkaterLoop;
      a->previousMotion = a->motion;
      a->previousFrame = 0.0f;
      a->action = kSkaterStandAction;
      ActionMotion(a, kSkaterStandAction);
      a->motion = eventMotion(a->motion);
      break;
    case 59:
      a->path = eventScriptRecord<const MotionRecord>(p1);
      a->pathPosition = 0.0f;
      // For A this bit is the held prop, so starting a path must leave it alone.
      if (b) {
        a->flags &= ~kSkaterBackAndForth;
        a->pathDirection = 1;
      }
      break;
    case 72:
      a->path = eventScriptRecord<const MotionRecord>(p1);
      a->pathPosition = 0.0f;
      a->flags |= kSkaterBackAndForth;
      a->pathDirection = 1;
      break;
    case 60:
    case 62: skaterActorBlendAction(a, p1, eventParamFloat(p2), t == 60 ? kSkaterOnce : kSkaterLoop); break;
    case 61:
    case 63: {
      // A takes body variant 1 when the parameter is not 0, B when it is 0.
      const s32 variant = b ? (p2 == 0 ? 1 : 0) : (p2 != 0 ? 1 : 0);
      skaterActorBlendMotion(a, eventScriptRecord<ZbMotion>(p1), variant, eventParamFloat(p3),
                             t == 61 ? kSkaterOnce : kSkaterLoop);
      break;
    }
    case 64: break;
    case 65: {
      ObjectNode* model = nullptr;
      void* entry = nullptr;
      void* value = nullptr;
      objectResourceGet(0, &model, &entry, &value);
      a->propModel = eventModel(model);
      a->propTextures = eventTextures(entry);
      a->propMotion = eventMotion(value);
      a->propFrame = 0.0f;
      a->flags |= kSkaterHoldsProp;
      break;
    }
    // Only the flag is cleared; the model, textures and motion stay in the actor.
    case 66: a->flags &= ~kSkaterHoldsProp; break;
    case 67: SoundRow(a, p1, p2); break;
    case 68: skaterActorPose(a, p1); break;
    case 79:
      taskKill(&a->task);
      eventSkaterActorB = nullptr;
      break;
    default: break;
  }
  return 1;
}
