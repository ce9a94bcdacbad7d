// Module 3's object kinds: the rotating base, the four targets, the core, the sentinel and its arm.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "OTHERS/asmfuncs.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/enemyServices.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areas/area3.h"
#include "SRCGAME/stages/areas/areaModuleTable.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr s32 kStageBankOne = 23;  // the stage's first enemy sound bank
constexpr s32 kStageBankTwo = 24;

const Area3Table& T() { return *area3Table(); }

template <class T>
T* Item(u32 address, u32 bytes = sizeof(T)) {
  return reinterpret_cast<T*>(areaTablePtr<u8>(address, bytes));
}

template <class R>
R* As(TaskRecord* t) {
  return reinterpret_cast<R*>(t);
}

// The bank goes in the upper 16 bits and the cue in the lower: bank 23 with cue 1 gives
// 0x00170001.
s32 SoundId(s32 owner, s32 cue) { return static_cast<s32>(static_cast<u32>(owner) << 16 | static_cast<u32>(cue)); }

// The one is added in float, because RAND_MAX + 1 can overflow an int.
float Random() { return static_cast<float>(rand()) / (static_cast<float>(RAND_MAX) + 1.0f); }

// A missing motion counts as zero frames, so a state that waits for its end goes on at once and
// does not hang.
float Frames(const ZbMotion* m) { return m ? static_cast<float>(m->frameCount) : 0.0f; }

// Call it while the object's matrix is on the stack. The displays of the base, targets, core and
// sentinel apply no position of their own for the task.
void StoreMatrix(TaskRecord* task) {
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
}

// Leaves one matrix pushed, so each caller must pop it. A null angle leaves the rotation out.
void PushAt(const Point3& p, const s32* angle) {
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, p.x, p.y, p.z);
  if (angle) kpRotateXYZ(nullptr, angle[0], angle[1], angle[2]);
}

// A sound task whose done word is set is killed and forgotten; else it follows the point.
void SoundUpkeep(SoundEffectTaskRecord*& sound, const Point3* at) {
  if (!sound) return;
  if (sound->finished) {
    taskKill(&sound->task);
    sound = nullptr;
  } else {
    soundSourceUpdate(sound, &at->x);
  }
}

// Takes the pointer by reference so that the owner's copy is cleared and cannot be used after the
// kill.
void SoundKill(SoundEffectTaskRecord*& sound) {
  if (sound) taskKill(&sound->task);
  sound = nullptr;
}

// Takes an id from the object pool first and gives it back if the task cannot be made. Once the
// task exists, its destroy callback owns the id and returns it. Null means that either the pool or
// the creation failed.
TaskRecord* Create(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskInitArgCallback init,
                   TaskCallback destroy, s32 size, s32 argument, s32 flags) {
  const s32 id = taskIdAlloc(kIdObjectFirst, kIdObjectLast);
  if (id < 0) return nullptr;
  TaskRecord* task = taskCreateArg(parent, exec, display, init, destroy, size, id, argument, flags);
  if (!task) taskIdFree(id);
  return task;
}

// The 16-bit yaw and pitch of a direction (yaw 0 along +Z).
s32 YawOf(const Vector3& d) { return static_cast<s32>(std::atan2(d.x, d.z) * 32768.0f / kPi); }
// Positive for upward: the direction (0, 1, 1) gives an eighth of a turn, 8192.
s32 PitchOf(const Vector3& d) {
  return static_cast<s32>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 32768.0f / kPi);
}

// ---- The rotating base.

constexpr float kBaseSpeeds[6] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f};

// State, angle, frame and contacts are not set here, so the task's record must arrive zeroed: the
// angle is used a few lines on, and the exec takes state 0 as the starting one.
void BaseInit(TaskRecord* task, s32) {
  Area3Base* b = As<Area3Base>(task);
  const Area3Table& t = T();
  b->tree = Item<ObjectNode>(t.baseModel);
  b->textures = Item<TextureList>(t.baseTextures);
  b->motion = Item<const ZbMotion>(t.baseMotions[0]);
  b->position = t.basePosition;
  // The meshes are created with the base's own matrix current. A mesh without a definition stays
  // null and the exec skips it.
  PushAt(b->position, b->angle);
  for (s32 k = 0; k < 2; ++k)
    if (CollisionDefNode* def = Item<CollisionDefNode>(t.baseMeshes[k])) b->meshes[k] = collisionCreateMeshModel(def);
  kpPopMatrix(1);
}

// Call it with the base's matrix pushed. It poses the carry node at the current frame and
// publishes the result, which is what lets the core start riding. The request list ends at node
// -1, and the call takes the address of a pointer to it, hence the extra variable.
void BaseCarry(Area3Base* b) {
  ZbMatrixRequest request[2] = {{T().carryNode, &area3CarryMatrix()}, {-1, nullptr}};
  ZbMatrixRequest* list = request;
  if (b->tree && b->motion) zbGetMotionMatrices(b->tree, b->motion, b->frame, &list);
  area3CarryPointer() = &area3CarryMatrix();
}

void BaseExec(TaskRecord* task) {
  Area3Base* b = As<Area3Base>(task);
  const s32 phase = area3Phase();
  // Phase 2 turns at 1.5 frames per step. From phase 6 on, the speed is 0 and the base stands
  // still.
  const float speed = phase >= 0 && phase < 6 ? kBaseSpeeds[phase] : 0.0f;
  // Happens once, guarded by the state. The frame is kept, so the second motion goes on from where
  // the first one stood.
  if (phase >= 5 && b->state == 0) {
    b->state = 1;
    b->motion = Item<const ZbMotion>(T().baseMotions[1]);
    // The second mesh is entered without a contact list, so touches are no longer reported and the
    // old list must not be read again.
    b->contacts = nullptr;
  }
  if (b->motion && speed != 0.0f) zbStepMotionFrame(b->motion, &b->frame, speed, 0);
  // A touch by the player in phase 4 (last pass's contacts).
  if (b->state == 0 && phase == 4)
    for (const ContactRecord* c = b->contacts; c; c = c->next)
      if (c->otherOwner == kTaskIdPlayer) area3Pending() = 1;
  PushAt(b->position, b->angle);
  StoreMatrix(task);
  if (b->state == 1) BaseCarry(b);
  // During an event camera the base keeps turning but enters no collision.
  if (!eventCameraWord()) {
    if (b->state == 0 && b->meshes[0])
      collisionEntryMeshModel(b->meshes[0], b->motion, b->frame, &b->contacts, task->id, nullptr);
    else if (b->state == 1 && b->meshes[1])
      collisionEntryMeshModel(b->meshes[1], b->motion, b->frame, nullptr, task->id, nullptr);
  }
  kpPopMatrix(1);
}

void BaseDisplay(TaskRecord* task) {
  Area3Base* b = As<Area3Base>(task);
  if (!b->tree) return;
  stageLightsApply();
  kpSet3DControl(0);
  if (b->textures) kpSetTextureList(b->textures);
  zbDrawMotion(b->tree, b->motion, b->frame, 2);
  ObjectNode* extra = Item<ObjectNode>(T().baseExtraModel);
  if (b->state == 1 && extra && b->motion) {
    // The carry node's matrix again, in the display's space.
    Matrix44 node{};
    ZbMatrixRequest request[2] = {{T().carryNode, &node}, {-1, nullptr}};
    ZbMatrixRequest* list = request;
    // Loaded with the current matrix first, so that the extra model is drawn at the base's own
    // place if the request leaves the node unwritten.
    kpGetMatrix(&node);
    zbGetMotionMatrices(b->tree, b->motion, b->frame, &list);
    kpPushMatrix(&node);
    kpCnkEasyDrawObject(extra);
    kpPopMatrix(1);
  }
}

void BaseDestroy(TaskRecord* task) {
  Area3Base* b = As<Area3Base>(task);
  for (CollisionMeshModel*& m : b->meshes) {
    if (m) collisionFreeMeshModel(m);
    m = nullptr;
  }
  // The matrix itself is static and stays readable, but would be stale. Null sends the core back
  // to its own position.
  area3CarryPointer() = nullptr;
  taskIdFree(task->id);
}

// ---- The targets.

constexpr s32 kTargetWait = 90;
constexpr float kTargetSoundEnd = 259.0f;
constexpr float kMarkerHeight = 40.0f;

void TargetInit(TaskRecord* task, s32 index) {
  Area3Target* o = As<Area3Target>(task);
  o->index = index;
  // An index outside 0 to 3 leaves the tree, motions and spray null, so the target can neither be
  // drawn nor completed.
  if (index < 0 || index > 3) return;
  const Area3TargetRow& row = T().targets[index];
  o->tree = Item<ObjectNode>(row.model);
  o->textures = Item<TextureList>(row.textures);
  o->idle = Item<const ZbMotion>(row.idleMotion);
  o->breakMotion = Item<const ZbMotion>(row.breakMotion);
  o->position = row.position;
  o->soundPoint = row.soundPoint;
  // The spray target is created under the object's matrix, as it is later updated and entered
  // under it.
  PushAt(o->position, o->angle);
  if (const SprayTemplate* s = Item<const SprayTemplate>(row.sprayTemplate)) o->spray = sprayTargetCreatePlain(s);
  kpPopMatrix(1);
}

// A target without a spray never counts as complete, so it does not break and does not raise the
// phase.
bool Complete(const SprayTarget* s) { return s && s->layerComplete != 0; }

// The break motion with the idle pose under the channels it does not carry.
void TargetBreak(Area3Target* o) {
  // Bakes one pose for each frame of the break motion. The idle frame has stood still since
  // completion, so the break starts from the pose on screen. If a part is missing or the work
  // cannot be made, the plain break motion plays.
  o->work = nullptr;
  if (o->tree && o->breakMotion && o->idle) {
    o->work = zbCreateMotionWork(o->tree, o->breakMotion, o->breakMotion->frameCount);
    if (o->work)
      for (s32 f = 0; f < o->breakMotion->frameCount; ++f)
        zbMotionWorkOverlay(o->tree, o->work, f, o->idle, o->frame, o->breakMotion, static_cast<float>(f));
  }
  // Reset only after the bake, which reads this field as the idle frame.
  o->frame = 0.0f;
  o->state = 2;
  // The phase rises at the break and not at completion, so the base speeds up after the wait.
  ++area3Phase();
  if (!charaHooks().demoPlayWord()) soundPlayEffect(0, &o->task, 0, 17, 14, -1);
}

void TargetExec(TaskRecord* task) {
  Area3Target* o = As<Area3Target>(task);
  switch (o->state) {
    case 0:
      if (Complete(o->spray)) {
        o->state = 1;
        o->counter = 0;
      } else if (o->idle) {
        zbStepMotionFrame(o->idle, &o->frame, 1.0f, 0);
      }
      break;
    case 1:
      // The counter starts at 0 and is raised before the test, so the break comes on the 90th exec
      // in this state.
      if (++o->counter >= kTargetWait) TargetBreak(o);
      break;
    default: {
      const ZbMotion* m = o->work ? o->work : o->breakMotion;
      o->frame += 1.0f;
      // Once the touch event has taken the phase to 5, a target that is still breaking goes at
      // once, without playing to its end.
      if (area3Phase() > 4 || o->frame >= Frames(m)) {
        SoundKill(o->sound);
        taskKill(task);
        // Nothing below may run, since the task has just been killed.
        return;
      }
      break;
    }
  }
  // The odd targets' positional sound, until the break passes its frame 259.
  if (o->index & 1) {
    if (o->state == 2 && o->frame > kTargetSoundEnd) {
      SoundKill(o->sound);
    } else {
      // Comes before the restart test: a finished sound is cleared here, so a new one can start in
      // the same frame and the sound goes on.
      SoundUpkeep(o->sound, &o->soundPoint);
      if (!o->sound && !charaHooks().demoPlayWord()) {
        o->sound = soundPlayEffect(0, task, 0, 17, 13, -1);
        if (o->sound) soundSourceUpdate(o->sound, &o->soundPoint.x);
      }
    }
  }
  PushAt(o->position, o->angle);
  StoreMatrix(task);
  // Only an open target updates its spray and enters it, and this needs the object's matrix still
  // pushed.
  if (o->state == 0 && o->spray) {
    sprayTargetUpdate(o->spray);
    sprayTargetEntry(o->spray, &o->inSpray);
  }
  kpPopMatrix(1);
}

void TargetDisplay(TaskRecord* task) {
  Area3Target* o = As<Area3Target>(task);
  if (!o->tree) return;
  stageLightsApply();
  kpSet3DControl(0);
  if (o->textures) kpSetTextureList(o->textures);
  if (o->state == 2)
    zbDrawMotion(o->tree, o->work ? o->work : o->breakMotion, o->frame, 1);
  else
    zbDrawMotion(o->tree, o->idle, o->frame, 1);
  ObjectNode* marker = Item<ObjectNode>(T().markerModel);
  if (marker && o->spray && !Complete(o->spray) && o->spray->sprayWords[0] == 0) {
    if (TextureList* l = Item<TextureList>(T().markerTextures)) kpSetTextureList(l);
    kpPushMatrix(nullptr);
    // The offset is in the target's own space, because the pushed copy already holds its matrix.
    kpTranslate(nullptr, 0.0f, kMarkerHeight, 0.0f);
    kpCnkEasyDrawObject(marker);
    kpPopMatrix(1);
  }
}

void TargetDestroy(TaskRecord* task) {
  Area3Target* o = As<Area3Target>(task);
  if (o->spray) sprayTargetFree(o->spray);
  o->spray = nullptr;
  // The baked motion belongs to this task alone; the idle and break motions come from the stage
  // data and are not freed.
  if (o->work) dvMemFree(o->work);
  o->work = nullptr;
  o->sound = nullptr;  // a child: gone with the task
  taskIdFree(task->id);
}

// ---- The core.

constexpr float kBlendStep = 0.2f;

// A number outside 0 to 4 gives null, which Frames turns into zero length.
const ZbMotion* CoreMotion(s32 m) { return m >= 0 && m < 5 ? Item<const ZbMotion>(T().coreMotions[m]) : nullptr; }

void CoreSwitch(Area3Core* c, s32 next) {
  if (next != c->motion) {
    c->previous = c->motion;
    // The blend starts from the old motion's last frame, wherever it stood: 60 frames give 59. A
    // missing motion would give -1, so the value is held at 0.
    c->previousFrame = std::fmax(0.0f, Frames(CoreMotion(c->motion)) - 1.0f);
    c->weight = 0.0f;
  }
  // Switching to the same motion only rewinds it; the weight is left alone, so a loop does not
  // blend with itself.
  c->motion = next;
  c->frame = 0.0f;
}

void CoreMotionStep(Area3Core* c) {
  // From 0 the weight reaches 1 in five steps of 0.2.
  if (c->weight < 1.0f) c->weight = std::fmin(1.0f, c->weight + kBlendStep);
  c->frame += 1.0f;
  if (c->frame < Frames(CoreMotion(c->motion))) return;
  // Motion 2 is the resting loop, left for motion 3 about one time in ten. Motion 4 repeats for
  // good, and the others lead back to 2.
  switch (c->motion) {
    case 2: CoreSwitch(c, Random() < 0.1f ? 3 : 2); break;
    case 4: CoreSwitch(c, 4); break;
    default: CoreSwitch(c, 2); break;
  }
}

void CoreInit(TaskRecord* task, s32) {
  Area3Core* c = As<Area3Core>(task);
  const Area3Table& t = T();
  c->tree = Item<ObjectNode>(t.coreModel);
  c->textures = Item<TextureList>(t.coreTextures);
  c->position = t.corePosition;
  // Starts at full weight, so the first motion is shown without a blend.
  c->weight = 1.0f;
  c->soundCountdown = 210;
  PushAt(c->position, c->angle);
  if (const SprayTemplate* s = Item<const SprayTemplate>(t.coreSpray)) c->spray = sprayTargetCreatePlain(s);
  kpPopMatrix(1);
}

// Plays one cue at a time. While a sound lives, the countdown stands still, so the delay is
// measured from the end of one cue to the start of the next.
void CoreSound(Area3Core* c) {
  if (c->sound && c->sound->finished) {
    taskKill(&c->sound->task);
    c->sound = nullptr;
  }
  if (c->sound) {
    soundSourceUpdate(c->sound, &c->position.x);
    return;
  }
  if (--c->soundCountdown > 0) return;
  const s32 phase = area3Phase();
  c->sound =
      stageHooks().enemyPlaySoundAt(&c->task, &c->position, SoundId(kStageBankOne, area3CoreCue(phase, Random())));
  // The pause gets shorter as the stage goes on: 210 in phase 0, 126 in phase 4. It is set even if
  // no sound was made, so a failure is not retried on each frame.
  c->soundCountdown = 210 - 21 * phase;
}

void CoreExec(TaskRecord* task) {
  Area3Core* c = As<Area3Core>(task);
  const s32 phase = area3Phase();
  // Runs once, on reaching phase 5, and blends into the riding motion. Restarting the counter
  // gives the second texture table its full first interval.
  if (phase >= 5 && c->state == 0) {
    c->state = 1;
    c->textureCounter = 0;
    CoreSwitch(c, 4);
  }
  CoreMotionStep(c);
  ++c->textureCounter;
  // Rotating one of 16 entries on each 11th frame brings the table back to its start after 176
  // frames. The riding core swaps its two entries on each 31st.
  if (c->state == 0 && c->textureCounter % 11 == 0) area3RotateTextures(T().coreTable16, 16);
  if (c->state == 1 && c->textureCounter % 31 == 0) area3RotateTextures(T().coreTable2, 2);
  CoreSound(c);
  const Matrix44* carry = area3CarryPointer();
  if (c->state == 1 && carry) {
    kpPushMatrix(carry);
    Point3 origin{0.0f, 0.0f, 0.0f};
    // The carried origin overwrites the position, so the sound follows the ride. If the pointer
    // goes null later, the core stays at the last carried place.
    kpCalcPoint(nullptr, &origin, &c->position);
  } else {
    PushAt(c->position, c->angle);
  }
  StoreMatrix(task);
  if (c->state == 1 && c->spray) {
    sprayTargetUpdate(c->spray);
    sprayTargetEntry(c->spray, &c->inSpray);
    // The test for 5 lets the phase step to 6 once; without it, a completed spray would keep
    // pulling phases 7 and 8 back.
    if (Complete(c->spray) && area3Phase() == 5) area3Phase() = 6;
  }
  kpPopMatrix(1);
}

void CoreDisplay(TaskRecord* task) {
  Area3Core* c = As<Area3Core>(task);
  if (!c->tree) return;
  stageLightsApply();
  kpSet3DControl(0);
  if (c->textures) kpSetTextureList(c->textures);
  const ZbMotion* now = CoreMotion(c->motion);
  const ZbMotion* before = CoreMotion(c->previous);
  // The blend needs both motions; if one is missing, the current motion is drawn alone.
  if (c->weight < 1.0f && before && now)
    zbDrawMotionBlend(c->tree, before, now, c->previousFrame, c->frame, c->weight, 1);
  else
    zbDrawMotion(c->tree, now, c->frame, 1);
}

void CoreDestroy(TaskRecord* task) {
  Area3Core* c = As<Area3Core>(task);
  if (c->spray) sprayTargetFree(c->spray);
  c->spray = nullptr;
  c->sound = nullptr;
  taskIdFree(task->id);
}

// ---- The sentinel.

constexpr float kArmFrame = 297.0f;
constexpr float kSoundSwapFrame = 170.0f;
constexpr float kSentinelCull = 10000.0f;

// Static because the arm keeps this address for its whole life, long after the call that fills it.
// It points into the sentinel's record, so the arm must not outlive the sentinel.
Area3ArmAnchor g_anchor{};

void SentinelInit(TaskRecord* task, s32) {
  Area3Sentinel* s = As<Area3Sentinel>(task);
  // A zero here would mean quadrant 0, and the sentinel would set off before the area's exec had
  // written a real value.
  s->quadrantWord = kArea3NoQuadrant;
}

// Frame events of the attack: the arm at 297, the sound swap at 170.
void SentinelAttackEvents(Area3Sentinel* s) {
  // Exact comparison works because the frame starts at 0 and grows by 1, so it stays a whole
  // number. Each lap of the attack passes both frames once.
  if (s->frame == kArmFrame) {
    g_anchor = {&s->points[0], &s->points[1], kArea3ArmTime};
    area3ArmCreate(&s->task, &g_anchor);
  }
  if (s->frame == kSoundSwapFrame) {
    SoundKill(s->sound);
    s->sound = stageHooks().enemyPlaySoundAt(&s->task, &s->position, SoundId(kStageBankTwo, 1));
  }
}

// Rests at two places in turn (0 and 1), plays out the rest motion once a quadrant is seen (2),
// moves there (3), repeats the attack while the player is near a point (4), then finishes the
// current lap and returns to rest (5).
void SentinelExec(TaskRecord* task) {
  Area3Sentinel* s = As<Area3Sentinel>(task);
  const Area3Table& t = T();
  const ZbMotion* rest = Item<const ZbMotion>(t.sentinelMotions[0]);
  const ZbMotion* attack = Item<const ZbMotion>(t.sentinelMotions[1]);
  switch (s->state) {
    case 0:
      s->position = t.sentinelPositions[s->rest & 1];
      s->angleY = t.sentinelAngles[s->rest & 1];
      s->motion = rest;
      s->frame = 0.0f;
      s->state = 1;
      break;
    case 1:
      if (s->quadrantWord >= 0 && s->quadrantWord < kArea3NoQuadrant) {
        // Remembered now, because the live word may change before the rest motion is over; the
        // sentinel goes to the quadrant first seen.
        s->quadrant = s->quadrantWord;
        s->state = 2;
      }
      s->frame += 1.0f;
      if (s->frame >= Frames(s->motion)) {
        s->rest ^= 1;
        // If the quadrant was seen on this last frame, the state is already 2 and must stay so.
        // The frame still goes back to 0, so one more whole rest motion plays before the move.
        if (s->state == 1) s->state = 0;
        s->frame = 0.0f;
      }
      break;
    case 2:
      s->frame += 1.0f;
      if (s->frame >= Frames(s->motion)) s->state = 3;
      break;
    case 3:
      // Rows 0 and 1 are the rest places, so the quadrants use rows 2 to 5: quadrant 3 takes row
      // 5.
      s->position = t.sentinelPositions[2 + (s->quadrant & 3)];
      s->angleY = t.sentinelAngles[2 + (s->quadrant & 3)];
      s->motion = attack;
      s->frame = 0.0f;
      s->state = 4;
      break;
    case 4:
      s->frame += 1.0f;
      if (s->frame >= Frames(s->motion)) s->frame = 0.0f;
      SentinelAttackEvents(s);
      // Only leaving all four quadrants ends the attack. Moving from one to another keeps the
      // sentinel where it is.
      if (s->quadrantWord == kArea3NoQuadrant) s->state = 5;
      break;
    default:
      s->frame += 1.0f;
      if (s->frame >= Frames(s->motion)) {
        s->state = 0;
        s->frame = 0.0f;
      } else {
        // The last lap still fires its events, so an arm can start after the player has gone. The
        // frame that ends the lap skips them.
        SentinelAttackEvents(s);
      }
      break;
  }
  SoundUpkeep(s->sound, &s->position);
  const s32 angle[3] = {0, s->angleY, 0};
  PushAt(s->position, angle);
  StoreMatrix(task);
  ObjectNode* tree = Item<ObjectNode>(t.sentinelModels[0]);
  if ((s->state == 4 || s->state == 5) && tree && s->motion) {
    // Needs the sentinel's matrix pushed. One request poses both points, and node -1 ends the
    // list. The arm reads these points through its anchor, so they are refreshed on each frame of
    // the attack; afterwards they keep their last values.
    ZbPointRequest request[2] = {{static_cast<s16>(t.sentinelPointNode), 2, t.sentinelPoints, s->points},
                                 {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list = request;
    zbCalcMotionPoints(tree, s->motion, s->frame, &list);
    sprayProbeAddPoint(&s->points[0]);
  }
  kpPopMatrix(1);
}

void SentinelDisplay(TaskRecord* task) {
  Area3Sentinel* s = As<Area3Sentinel>(task);
  if (!s->motion || !viewTestFront(&s->position, kSentinelCull, 0.0f, nullptr)) return;
  const Area3Table& t = T();
  stageLightsApply();
  kpSet3DControl(0);
  if (TextureList* l = Item<TextureList>(t.sentinelTextures)) kpSetTextureList(l);
  if (ObjectNode* a = Item<ObjectNode>(t.sentinelModels[0])) zbDrawMotion(a, s->motion, s->frame, 0);
  if (ObjectNode* b = Item<ObjectNode>(t.sentinelModels[1])) zbDrawMotion(b, s->motion, s->frame, 2);
}

// The area's record is found through the task id and may be gone already. Clearing its pointer
// keeps the area's exec from writing the quadrant into a dead task, and the comparison leaves
// another sentinel's pointer alone.
void SentinelDestroy(TaskRecord* task) {
  if (Area3Record* r = area3Record(taskGet(kTaskIdArea)))
    if (r->sentinel == task) r->sentinel = nullptr;
  taskIdFree(task->id);
}

// ---- The arm.

constexpr float kSpacingStart = 1.5f;
// Spacing falls from 1.5 to this in about fifteen steps, so links that leave the root later sit
// closer together.
constexpr float kSpacingFloor = 0.8f;
constexpr float kSpacingStep = 0.046666667f;
// About 60 degrees, where a full turn is 65536.
constexpr s32 kTurnStep = 0x2AAA;
constexpr s32 kLastLink = kArea3ArmLinks - 1;

// Links grow toward the tip: 2.5 for link 0 and 19.9 for link 29.
float LinkSize(s32 k) { return 2.5f + 0.6f * static_cast<float>(k); }

void ArmInit(TaskRecord* task, s32 argument) {
  Area3Arm* a = As<Area3Arm>(task);
  // The anchor's address travels in the task's s32 argument, which holds it whole because pointers
  // have 4 bytes here.
  a->anchor = reinterpret_cast<const Area3ArmAnchor*>(static_cast<intptr_t>(argument));
  a->segment = collisionAllocSegment(task->id);
  if (a->segment) a->segment->owner = 64;
  CollisionDefNode* def = Item<CollisionDefNode>(T().armLinkDef);
  // All 30 collision models are made up front, so the arm allocates none as it grows. Without a
  // definition they stay null and ArmRegister passes over them.
  for (s32 k = 0; k < kArea3ArmLinks; ++k) a->links[k] = def ? collisionCreateModel(32, 1, 0, def) : nullptr;
}

void ArmDestroy(TaskRecord* task) {
  Area3Arm* a = As<Area3Arm>(task);
  if (a->segment) collisionFreeSegment(a->segment);
  a->segment = nullptr;
  for (CollisionModel*& m : a->links) {
    if (m) collisionFreeModel(m);
    m = nullptr;
  }
  a->sound = nullptr;
  // This id came from the enemy pool, so it goes back there and not through taskIdFree as with the
  // other kinds.
  stageHooks().enemyFreeTaskId(task->id);
}

void ArmRegister(Area3Arm* a) {
  if (eventCameraWord()) return;
  for (s32 k = a->tip; k >= a->root; --k) {
    if (!a->links[k]) continue;
    const float s = a->scale[k] * LinkSize(k);
    kpPushMatrix(nullptr);
    kpTranslate(nullptr, a->position[k].x, a->position[k].y, a->position[k].z);
    kpScale(nullptr, s, s, s);
    collisionEntryModel(a->links[k], nullptr, 0.0f, &a->linkContacts[k], a->task.id, nullptr);
    kpPopMatrix(1);
  }
  // The line from the anchor to the tip is entered on each third call only. area3ArmContactCheck
  // reads its result on the next step and restarts the count.
  if (++a->segmentCounter >= 3 && a->segment)
    collisionEntrySegment(a->segment, a->anchor->p0, &a->position[a->tip], &a->segmentContacts, a->task.id, 3);
}

void ArmStart(Area3Arm* a) {
  a->extension = 0;
  a->segmentCounter = 0;
  a->flags = 0;
  a->root = 0;
  a->tip = 0;
  // Must be set before the chain step, which already shortens it. With the tip at 0 that step
  // moves no links and only sets up link 0.
  a->spacing[0] = kSpacingStart;
  area3ArmChainStep(a);
  ArmRegister(a);
  a->state = 1;
}

void ArmExtend(Area3Arm* a) {
  if (a->flags & kArmExtended) {
    a->state = 2;
    return;
  }
  // Reads the contacts of the last pass before the arm grows: a hit cuts the tip back, and the
  // next line adds a link only when neither hit flag is set.
  area3ArmContactCheck(a);
  if (!(a->flags & (kArmSegmentHit | kArmLinkHit)) && a->tip < kLastLink) ++a->tip;
  area3ArmChainStep(a);
  // The old value is compared, so with a time of 133 the extension ends on the 134th step.
  if (a->extension++ >= a->anchor->time) {
    a->flags |= kArmExtended;
    a->state = 2;
    SoundKill(a->sound);
  }
  ArmRegister(a);
}

// Closes the arm from both ends: root 0 and tip 29 meet after 15 steps, at 15 and 14. The links
// are no longer entered for collision, but they keep flowing.
void ArmRetract(Area3Arm* a) {
  ++a->root;
  --a->tip;
  if (a->root >= a->tip) a->state = 3;
  area3ArmChainStep(a);
}

void ArmExec(TaskRecord* task) {
  Area3Arm* a = As<Area3Arm>(task);
  if (a->flags & kArmFinished || !a->anchor) return;
  switch (a->state) {
    case 0: ArmStart(a); break;
    case 1: ArmExtend(a); break;
    case 2: ArmRetract(a); break;
    default:
      // Set before the kill so that the exec and display do nothing more with this arm.
      a->flags |= kArmFinished;
      taskKill(task);
      return;
  }
  // A sound killed at the end of the extension starts again in the same frame.
  if (!a->sound)
    a->sound = stageHooks().enemyPlaySoundAt(task, &a->position[0], SoundId(kStageBankTwo, 0));
  else
    SoundUpkeep(a->sound, &a->position[0]);
  // No position is pushed: the links are placed from the anchor points and need no matrix of their
  // own.
  StoreMatrix(task);
}

void ArmDrawModel(ObjectNode* model, const Point3& at, s32 yaw, s32 pitch, float s, s32 texture) {
  if (!model) return;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, at.x, at.y, at.z);
  kpRotateY(nullptr, yaw);
  kpRotateX(nullptr, -pitch);
  kpScale(nullptr, s, s, s);
  // Written right before each draw, because links share the same few models but want different
  // textures.
  if (host::InImage(model, sizeof(ObjectNode))) area3SetModelTexture(model->model, texture);
  kpCnkEasyDrawObject(model);
  kpPopMatrix(1);
}

void ArmDisplay(TaskRecord* task) {
  Area3Arm* a = As<Area3Arm>(task);
  if (a->flags & kArmFinished) return;
  const Area3Table& t = T();
  const ViewRecord* view = stageMainView();
  // Links are turned to the view direction like flat cards. Without a view they face down the
  // negative Z axis.
  const Vector3 d = view ? view->direction : Vector3{0.0f, 0.0f, -1.0f};
  const s32 yaw = YawOf(d);
  const s32 pitch = PitchOf(d);
  // The tip model stands one link short of the tip index: with a tip of 5, links 0 to 3 are drawn
  // and the tip model sits at link 4. The limit at 0 covers a new or closing arm.
  const s32 last = a->tip - 1 > 0 ? a->tip - 1 : 0;
  // Picks the left or right model by the sign of the angle between the view and the arm's end.
  const s32 side = stageHooks().enemyLibAngleDiff(yaw, YawOf(a->direction[last])) < 0 ? 0 : 1;
  kpSet3DControl(0x10);
  if (TextureList* l = Item<TextureList>(t.armTextures)) kpSetTextureList(l);
  kpPushMatrix(nullptr);
  for (s32 k = 0; k <= a->tip - 2; ++k) {
    if (k < a->root) continue;
    const float material[4] = {a->alpha[k], 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(material);
    // A variant of 0 or 2 plus a side of 0 or 1 gives one of the four link models.
    const s32 variant = (a->variant[k] == 2 ? 2 : 0) + side;
    ArmDrawModel(Item<ObjectNode>(t.armLinkModels[variant]), a->position[k], yaw, pitch, a->scale[k] * LinkSize(k),
                 area3ArmLinkTexture(a->texturePhase, k));
  }
  // While a hit flag is set, the second pair of tip models is used.
  const s32 tipModel = side + (a->flags & (kArmSegmentHit | kArmLinkHit) ? 2 : 0);
  ArmDrawModel(Item<ObjectNode>(t.armTipModels[tipModel]), a->position[last], yaw, pitch, LinkSize(last),
               a->tipTexture);
  kpPopMatrix(1);
}

}  // namespace

// ---- Creators.

TaskRecord* area3BaseCreate(TaskRecord* parent) {
  return Create(parent, BaseExec, BaseDisplay, BaseInit, BaseDestroy, kArea3BaseSize, 0, kTaskRunEventCamera);
}
TaskRecord* area3TargetCreate(TaskRecord* parent, s32 index) {
  return Create(parent, TargetExec, TargetDisplay, TargetInit, TargetDestroy, kArea3TargetSize, index,
                kTaskRunEventCamera);
}
TaskRecord* area3CoreCreate(TaskRecord* parent) {
  return Create(parent, CoreExec, CoreDisplay, CoreInit, CoreDestroy, kArea3CoreSize, 0, kTaskRunEventCamera);
}
// Created without kTaskRunEventCamera, unlike the base, targets and core; the arm is too.
TaskRecord* area3SentinelCreate(TaskRecord* parent) {
  return Create(parent, SentinelExec, SentinelDisplay, SentinelInit, SentinelDestroy, kArea3SentinelSize, 0, 0);
}

// Makes the arm a child of the sentinel whose points it follows. The anchor is kept by address, so
// it must stay valid as long as the arm.
TaskRecord* area3ArmCreate(TaskRecord* sentinel, const Area3ArmAnchor* anchor) {
  const s32 id = enemyServices().enemyAllocTaskId();
  if (id < 0 || !anchor) return nullptr;
  TaskRecord* t = taskCreateArg(sentinel, ArmExec, ArmDisplay, ArmInit, ArmDestroy, kArea3ArmSize, id,
                                static_cast<s32>(reinterpret_cast<intptr_t>(anchor)), 0);
  if (!t) stageHooks().enemyFreeTaskId(id);
  return t;
}

// ---- The arm's steps.

void area3ArmChainStep(Area3Arm* a) {
  // Runs from the tip down so that each link takes its neighbour's old values; going up would
  // spread link 0 over the whole arm in one step. A turn of the root therefore travels outward by
  // one link per step, which gives the arm its bend.
  for (s32 k = a->tip; k >= 1; --k) {
    a->direction[k] = a->direction[k - 1];
    a->scale[k] = a->scale[k - 1];
    a->alpha[k] = a->alpha[k - 1];
    a->spacing[k] = a->spacing[k - 1];
    a->variant[k] = a->variant[k - 1];
    // The stored direction has length 3, so link 1 with spacing 1.5 and size 3.1 lies 13.95 from
    // the root. The neighbour's position is still the one from the last step.
    const float step = a->spacing[k] * LinkSize(k);
    a->position[k] = {a->position[k - 1].x + a->direction[k].x * step, a->position[k - 1].y + a->direction[k].y * step,
                      a->position[k - 1].z + a->direction[k].z * step};
  }
  // Changed after the shift, so link 1 has received the old spacing and only later links get the
  // smaller one.
  if (a->spacing[0] > kSpacingFloor) a->spacing[0] -= kSpacingStep;
  const Point3& p0 = *a->anchor->p0;
  const Point3& p1 = *a->anchor->p1;
  const Vector3 toward{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  // The turn per step is limited, so the root swings toward the line from p0 to p1 and may need
  // several steps.
  stageHooks().enemyLibTurnToVector(a->turn, &toward, kTurnStep);
  Vector3 unit{};
  asmEnemyLibCalcVector(a->turn, &unit);
  a->direction[0] = {unit.x * 3.0f, unit.y * 3.0f, unit.z * 3.0f};
  a->position[0] = p0;
  // Lies between one half and one: a random 0.4 gives 0.7. Size and alpha share it, so smaller
  // links are also fainter.
  const float r = (Random() + 1.0f) * 0.5f;
  a->scale[0] = r;
  a->alpha[0] = r;
  a->variant[0] = Random() < 0.5f ? 0 : 2;
  a->texturePhase = static_cast<s8>(a->texturePhase + 2 >= 8 ? 0 : a->texturePhase + 2);
  a->tipTexture = static_cast<s8>(a->tipTexture + 1 >= 8 ? 0 : a->tipTexture + 1);
}

void area3ArmContactCheck(Area3Arm* a) {
  // Cleared on each call, so the arm can grow again as soon as its links touch nothing.
  a->flags &= ~kArmLinkHit;
  for (s32 k = a->root; k < a->tip; ++k) {
    if (a->linkContacts[k]) {
      // The first touching link counted from the root becomes the new tip, which cuts off what
      // lies beyond it.
      a->tip = static_cast<s8>(k);
      a->flags |= kArmLinkHit;
      break;
    }
  }
  // Between two line tests the segment flag keeps its last value, so a blocked arm stays blocked.
  if (a->segmentCounter < 3) return;
  a->segmentCounter = 0;
  const ContactRecord* c = a->segmentContacts;
  if (!c) {
    a->flags &= ~kArmSegmentHit;
    return;
  }
  a->flags |= kArmSegmentHit;
  a->segmentContacts = nullptr;
  // The hit flag stands even without a contact point; only the cut below is left out.
  if (c->type != kContactSegment || !c->detail) return;
  const Point3* p0 = a->anchor->p0;
  // The tip steps back until it is no farther from p0 than the first contact, but not past the
  // root. With the last links at 60, 50 and 40 and a reach of 45, it moves back two.
  const float reach = kpDistancePointPoint(p0, &static_cast<const SegmentContact*>(c->detail)->point);
  while (a->tip > a->root && kpDistancePointPoint(p0, &a->position[a->tip]) > reach) --a->tip;
}

s32 area3ArmLinkTexture(s32 phase, s32 k) {
  // The remainder takes the sign of its left side: phase 2 and link 5 give -3, which becomes 5.
  const s32 m = (phase - k) % 8;
  return m < 0 ? m + 8 : m;
}

void area3SetModelTexture(ChunkModel* model, s32 id) {
  if (!model || !host::InImage(model, sizeof(ChunkModel))) return;
  u16* w = static_cast<u16*>(model->polygonList);
  // The list is changed only when the low byte of its first halfword is 8; another leading chunk
  // is left as it is.
  if (!w || !host::InImage(w, 4) || (w[0] & 0xFF) != 8) return;
  // The id fills the low 14 bits and the top two are kept: 0xC005 with id 3 becomes 0xC003.
  w[1] = static_cast<u16>((w[1] & ~0x3FFFu) | (static_cast<u32>(id) & 0x3FFFu));
}

void area3RotateTextures(u32 table, s32 entries) {
  if (entries < 2) return;
  auto* e = areaTablePtr<TextureNameEntry>(table, sizeof(TextureNameEntry) * static_cast<u32>(entries));
  if (!e) return;
  const TextureNameEntry first = e[0];
  // The ranges overlap, which memmove allows. A, B, C, D becomes B, C, D, A, with the first entry
  // saved beforehand.
  std::memmove(e, e + 1, sizeof(TextureNameEntry) * static_cast<size_t>(entries - 1));
  e[entries - 1] = first;
}

// Later phases move the choice from cues 0 and 1 toward 3 and 5: in phase 2, a value of 0.4 gives
// 0 and 0.6 gives 3. The default covers phase 4 and above.
s32 area3CoreCue(s32 phase, float r) {
  switch (phase) {
    case 0: return r < 0.7f ? 1 : 0;
    case 1: return r < 0.3f ? 1 : 0;
    case 2: return r < 0.5f ? 0 : 3;
    case 3: return r < 0.7f ? 3 : 5;
    default: return r < 0.3f ? 3 : 5;
  }
}
