/*
 * Makes and runs the skaters' visual effects as tasks. Standing tasks are children of a character,
 * created from one table; each frame they read its posed points, speed and effect flags and show
 * or hide themselves. Event tasks hang from the session task, run for a limited time and then kill
 * themselves. In both, the exec settles matrix, frame and visibility, and the display only draws
 * from that state, so the exec has to come first. Most drawn effects also record a history entry
 * from which the same picture can be drawn without the task.
 */
#include "SRCGAME/characters/charaEffect.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "BRANKEL/random.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/graffitiTextures.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/trail.h"
#include "SRCGAME/framework/zbMotion.h"

namespace {

constexpr TaskId kSessionTask = 26;
constexpr float kViewMargin = 25.0f;
constexpr float kKeptMarksMargin = 100.0f;
constexpr s32 kWorkOther = 0x800;
constexpr s32 kWorkPuffPlayer = 0x200;
constexpr s32 kWorkPuffOther = 0x1000;
// Angles count 0x10000 to the full turn, so adding this turns a heading round to face backwards.
constexpr s32 kHalfTurn = 0x8000;

// actionEffectFlags bits.
constexpr u32 kFxRail = 0x1;
constexpr u32 kFxShortSwipe = 0x2;
constexpr u32 kFxStreaks = 0x8;
constexpr u32 kFxSwipe0 = 0x10;
constexpr u32 kFxSwipe1 = 0x20;
constexpr u32 kFxRibbons = 0x40;
constexpr u32 kFxSprayCone = 0x80;

// The effects of the common block.
constexpr s32 kFxCone = 0;
constexpr s32 kFxHitA = 1;
constexpr s32 kFxSwipe = 6;
constexpr s32 kFxStreak = 7;
constexpr s32 kFxWarning = 14;
constexpr s32 kFxHitB = 15;
constexpr s32 kFxBurst = 16;
constexpr s32 kFxPuff = 38;
constexpr s32 kFlipBookFirst = 20;
constexpr s32 kFlipBookCount = 16;
// Indexed by the reach level held to 0..3. Levels 0 and 1 share a model here, and
// OverheadMarksDisplay gives them the same texture list too.
constexpr s32 kSprayMarkModels[4] = {5, 5, 4, 3};

// The side bits of the rail kinds 0 to 14 (2 side 0, 1 side 1).
constexpr s32 kRailKinds[15] = {3, 3, 3, 3, 3, 3, 3, 1, 2, 2, 2, 3, 3, 3, 3};

// The step frames: kick side 0, kick side 1, marks side 0, marks side 1, by motion frame 0..27.
constexpr s32 kStepFrameCount = 28;
// Packs frame numbers into a bit mask: {1, 2} gives 0x6. Frames must stay below 32, the width of
// the mask.
constexpr u32 StepRow(std::initializer_list<s32> frames) {
  u32 bits = 0;
  for (s32 f : frames) bits |= 1u << f;
  return bits;
}
// Both ends are included: StepRange(0, 2) gives 0x7.
constexpr u32 StepRange(s32 a, s32 b) {
  u32 bits = 0;
  for (s32 f = a; f <= b; ++f) bits |= 1u << f;
  return bits;
}
// The last row is two ranges because its contact runs over the end of the cycle, from frame 14
// through 27 and on to 2. The two marks rows overlap at frames 1, 2 and 14 to 17, where both
// strips can grow at once.
constexpr u32 kStepFrames[4] = {StepRow({1, 2}), StepRow({14, 15}), StepRange(1, 17),
                                StepRange(0, 2) | StepRange(14, 27)};
constexpr s32 kStepKick = 0;
constexpr s32 kStepMarks = 2;

// Compared with a counter that is raised before the test, so 1 means the driver's first exec. An
// entry beyond kDriverFrames would not be reached.
constexpr s32 kBurstFrames[4] = {1, 24, 60, 82};
constexpr s32 kDriverFrames = 90;

// The dash ribbons' posed point pairs and texture coordinates (u, v at the start and end of each edge).
constexpr s32 kRibbonPoints[2][2] = {{0, 1}, {2, 3}};
constexpr s16 kRibbonUv[2][2][2] = {{{0, 0}, {127, 0}}, {{0, 127}, {127, 127}}};
constexpr s32 kRibbonPairs = 10;
// Caps DashRibbons::length and sizes the vertex buffers of its display. It may not exceed
// kRibbonPairs, the stored history the display reads from.
constexpr s32 kRibbonLongest = 3;
constexpr u32 kRibbonAttr = 0x80000060u;
constexpr u32 kTrailTexture = 15;

// The skate marks.
constexpr s32 kMarkPairs = 17;
constexpr s32 kMarkPointFirst = 8;
constexpr s32 kMarkPoints = 8;
constexpr u32 kMarkAttr = 0x60;
constexpr s32 kKeptFrames = 90;
constexpr s32 kKeptFadeFrames = 30;
constexpr float kPushSpeed = 0.9259259f;

bool Ended(const CharaRecord* c) { return c->modeNumber == kModeGoal || c->modeNumber == kModeEnd; }
bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }
float Random01() { return static_cast<float>(rand()) / 32767.0f; }
float Absf(float v) { return v < 0.0f ? -v : v; }
Point3 Add(const Point3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float Distance(const Point3& a, const Point3& b) {
  const float x = b.x - a.x, y = b.y - a.y, z = b.z - a.z;
  return std::sqrt(x * x + y * y + z * z);
}
const Point3& Posed(const CharaRecord* c, s32 k) { return c->posedPoints[k]; }
// The fraction of the motion frame is dropped, so 17.9 still counts as frame 17. The range test
// comes before the shift, which would be undefined for a negative or too large count.
bool StepFrame(const CharaRecord* c, s32 row) {
  const s32 f = static_cast<s32>(c->actionFrame);
  return f >= 0 && f < kStepFrameCount && (kStepFrames[row] >> f & 1u) != 0;
}
// The rail effect's and the kick puff's scale: s = speed x 0.432 held to [-1, 1], a its size.
Vector3 SpeedScale(const CharaRecord* c) {
  float s = c->speed * 0.432f;
  if (s > 1.0f) s = 1.0f;
  if (s < -1.0f) s = -1.0f;
  // Only z keeps the sign: a speed of -1 gives (0.432, 0.432, -0.432), which flips the model along
  // its z axis while its width stays positive.
  return {Absf(s), Absf(s), s};
}
// Yaw and pitch of the way from a to b.
void Orientation(const Point3& a, const Point3& b, s32* yaw, s32* pitch) {
  // The pitch below is measured against the full horizontal length, not dz alone, so it comes out
  // the same whichever way the yaw points.
  const float dx = b.x - a.x, dz = b.z - a.z;
  *yaw = calcAngle2D(dx, dz);
  *pitch = calcAngle2D(a.y - b.y, std::sqrt(dx * dx + dz * dz));
}

// A common block entry, null where the block holds none.
void* CommonEntry(s32 n) {
  const auto* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  // The table is checked as a whole before it is indexed. The byte size is computed in 64 bits, so
  // a large count in the loaded data cannot wrap round and pass the test.
  if (n < 0 || n >= header->count || !host::InImage(header->table, u64(header->count) * 4)) return nullptr;
  void* entry = charaCommonEntry(n);
  // An entry that resolves to the address of its own table slot stands for an empty slot.
  return entry == static_cast<void*>(&header->table[n]) ? nullptr : entry;
}
TextureList* CommonList(s32 n) { return static_cast<TextureList*>(CommonEntry(n)); }

// ---- The common layout of the effect tasks.

struct Fx {
  // Both pointers are borrowed from the common block and may be null. DrawFx then draws nothing,
  // and Advance treats a missing motion as already played out.
  ObjectNode* model;
  ZbMotion* motion;
  float frame;
};

// The layouts are tight (the smallest tasks are 128 bytes): the standing tasks find their character as
// their parent, event tasks that follow it keep its id, and the motion steps at the start of each visible
// frame after the first, so the frame in fx is the one drawn.
struct EffectBase {
  TaskRecord task;
  Fx fx;
  u8 shown;  // drawn this frame
  u8 arg;    // side or posed point
  // Set on the first visible frame. Execs step the motion only once it is set, so frame 0 is drawn
  // before the first step.
  u8 started;
  // The limb streaks and limb swipes use this as a latch for their first exec, when no earlier
  // limb position exists yet.
  u8 spare;
};
static_assert(sizeof(EffectBase) == 124);

template <class T, size_t N>
struct Padded : T {
  u8 reserved[N - sizeof(T)];
};
// Equal sizes select T itself, because Padded would then need an array of length zero, which C++
// does not allow. An N smaller than T wraps the subtraction to a huge array size and fails to
// compile.
template <class T, size_t N>
using Sized = std::conditional_t<sizeof(T) == N, T, Padded<T, N>>;

EffectBase* Base(TaskRecord* t) { return reinterpret_cast<EffectBase*>(t); }
// Unchecked, like Base: the layout asked for must be the one the task was created with, and its
// TaskRecord must come first.
template <class T>
T* As(TaskRecord* t) {
  return reinterpret_cast<T*>(t);
}

Fx EffectOf(s32 n) { return {charaEffectModel(n), charaEffectMotion(n), 0.0f}; }

// A standing task's character: its parent.
CharaRecord* Parent(TaskRecord* t) { return reinterpret_cast<CharaRecord*>(t->parent); }
// An event task's character by its id, while it lives.
CharaRecord* Owner(TaskId id) {
  // A task already marked for killing counts as gone. The cast is unchecked, so the id must have
  // been taken from a character.
  TaskRecord* t = taskGet(id);
  return t && !(t->flags & kTaskKill) ? reinterpret_cast<CharaRecord*>(t) : nullptr;
}

// Every effect task is made with a unit matrix (a zero-filled one would draw nothing anywhere).
TaskRecord* Make(TaskRecord* parent, TaskCallback exec, TaskCallback display, TaskCallback destroy, s32 size,
                 s32 arg = 0) {
  // Effects share one range of ids. When it is used up the result is null, and the creators simply
  // go without the effect.
  const TaskId id = taskFindFreeId(kCharaEffectIdFirst, kCharaEffectIdLast);
  if (id < 0) return nullptr;
  TaskRecord* t = taskCreate(parent, exec, display, nullptr, destroy, size, id, 0);
  if (!t) return nullptr;
  kpUnitMatrix(&t->matrix);
  // Tasks below the size of EffectBase have no arg byte, and writing it would run past their
  // memory. Size is the sole test, so larger tasks of another layout get this byte written as
  // well; they pass no arg, which leaves a zero there.
  if (size >= static_cast<s32>(sizeof(EffectBase))) Base(t)->arg = static_cast<u8>(arg);
  return t;
}
TaskRecord* MakeEvent(TaskCallback exec, TaskCallback display, s32 size, s32 arg = 0) {
  // With the session as parent, the effect is not a child of the character that caused it. An
  // event task that needs the character later has to store its id and go through Owner.
  TaskRecord* session = taskGet(kSessionTask);
  return session ? Make(session, exec, display, nullptr, size, arg) : nullptr;
}

void WorkOther(TaskRecord* t, const CharaRecord* c) {
  if (c->task.id != kTaskIdPlayer) taskAttachWork(t, kWorkOther, c->task.id);
}
void WorkPuff(TaskRecord* t, const CharaRecord* c) {
  taskAttachWork(t, c->task.id == kTaskIdPlayer ? kWorkPuffPlayer : kWorkPuffOther, c->task.id);
}

// The matrix of this frame: built from the identity by the caller's steps, kept as the task's.
struct TaskMatrix {
  explicit TaskMatrix(TaskRecord* t) : task(t), level(true) {}
  // The destructor body runs before the members are destroyed, so the matrix is read while its
  // stack level still exists. Callers close the scope of this object before anything that relies
  // on the task's finished matrix.
  ~TaskMatrix() {
    kpGetMatrix(&task->matrix);
    task->flags |= kTaskMatrixValid;
  }
  TaskRecord* task;
  ScopedMatrix level;
};

// One frame on: false when a one-shot effect has played out (a missing motion has nothing to play).
bool Advance(Fx& fx, bool loop) {
  // Returning loop keeps a looping effect alive without a motion and ends a one-shot one on its
  // second visible frame. It also keeps a frame count of 0 away from fmod.
  if (!fx.motion || fx.motion->frameCount == 0) return loop;
  fx.frame += 1.0f;
  const float count = static_cast<float>(fx.motion->frameCount);
  // With 10 frames, the drawn frames are 0 to 9. The step to 10 ends a one-shot effect and takes a
  // looping one back to 0.
  if (fx.frame >= count) {
    if (!loop) return false;
    fx.frame = std::fmod(fx.frame, count);
  }
  return true;
}

// The draw of a posed effect at the current matrix: nothing for a missing model or motion or an origin
// behind the view.
void DrawFx(ObjectNode* model, const ZbMotion* motion, float frame, s32 mode, TextureList* list, float fade) {
  if (!model || !motion || !viewTestOriginFront(kViewMargin)) return;
  if (list) kpSetTextureList(list);
  // The alpha is handed over as an offset, not a factor: a fade of 0.25 passes -0.75, and a fade
  // of 1 needs no override and takes the plain branch.
  if (fade < 1.0f) {
    const float argb[4] = {fade - 1.0f, 0.0f, 0.0f, 0.0f};
    kpSet3DControl(2080);
    kpSetConstantMaterial(argb);
    kpSetMaterialOverride(0xFFFFFFFFu, 2048);
  } else {
    kpSet3DControl(0);
  }
  zbDrawMotion(model, motion, frame, mode);
  // The control word is global state, so it goes back to 0 before the next drawer.
  kpSet3DControl(0);
}

// The display-history entries: model, motion and frame (88 bytes), with the fade (92) or the texture list
// (92).
using PlainEntry = CharaEffectEntry;
using FadeEntry = CharaEffectFadeEntry;
using ListEntry = CharaEffectListEntry;
// The fade and the list both follow directly behind the plain part, so CopyPlain can fill the
// start of either kind of entry.
static_assert(sizeof(PlainEntry) == 88 && sizeof(FadeEntry) == 92 && sizeof(ListEntry) == 92);

// How a kind of effect is drawn: its draw mode, its texture list, its fade and whether it faces the
// screen. The task display and the history entry share it.
using FadeOf = float (*)(TaskRecord* t);
float NoFade(TaskRecord*) { return 1.0f; }

void CopyPlain(TaskRecord* t, DisplayEntry* e) {
  auto* p = reinterpret_cast<PlainEntry*>(e);
  p->model = Base(t)->fx.model;
  p->motion = Base(t)->fx.motion;
  p->frame = Base(t)->fx.frame;
}
// The fade is evaluated when the entry is filled and stored as a number, since the draw callback
// receives the entry alone and cannot ask the task.
template <FadeOf Fade>
void CopyFade(TaskRecord* t, DisplayEntry* e) {
  CopyPlain(t, e);
  reinterpret_cast<FadeEntry*>(e)->fade = Fade(t);
}
void CopyCone(TaskRecord* t, DisplayEntry* e) {
  CopyPlain(t, e);
  reinterpret_cast<ListEntry*>(e)->list = CommonList(0);
}
// Mode and facing are template parameters because a draw callback has no argument to carry them.
// They must match those of the task's display, or the replayed picture would differ from the live
// one.
template <s32 Mode, bool Facing>
void DrawPlain(DisplayEntry* e) {
  auto* p = reinterpret_cast<PlainEntry*>(e);
  if (Facing) kpClearRotation(nullptr);
  DrawFx(p->model, p->motion, p->frame, Mode, nullptr, 1.0f);
}
template <s32 Mode>
void DrawFade(DisplayEntry* e) {
  auto* p = reinterpret_cast<FadeEntry*>(e);
  DrawFx(p->model, p->motion, p->frame, Mode, nullptr, p->fade);
}
template <s32 Mode>
void DrawList(DisplayEntry* e) {
  auto* p = reinterpret_cast<ListEntry*>(e);
  DrawFx(p->model, p->motion, p->frame, Mode, p->list, 1.0f);
}

template <s32 Mode, bool Facing = false, FadeOf Fade = NoFade>
void FxDisplay(TaskRecord* t) {
  EffectBase* b = Base(t);
  if (!b->shown) return;
  if (Facing) kpClearRotation(nullptr);
  DrawFx(b->fx.model, b->fx.motion, b->fx.frame, Mode, nullptr, Fade(t));
}

// A visible frame of an effect whose matrix is set: the motion steps (from the second visible frame on)
// and the history entry is recorded. False when a one-shot effect has played out: the task is then
// hidden and killed.
template <s32 Mode, bool Facing = false, FadeOf Fade = NoFade>
bool Visible(TaskRecord* t, bool loop) {
  EffectBase* b = Base(t);
  // Only visible frames step the motion, so a looping effect that was hidden for a while goes on
  // from the frame where it stopped.
  if (b->started && !Advance(b->fx, loop)) {
    b->shown = 0;
    taskKill(t);
    return false;
  }
  b->started = 1;
  b->shown = 1;
  t->flags |= kTaskMatrixValid;
  // Effects with a fade need the larger entry that stores it; the others record just model, motion
  // and frame. The matrix must already be set when this is reached.
  if (Fade != NoFade)
    taskAddDisplayEntry(t, DrawFade<Mode>, CopyFade<Fade>, nullptr, sizeof(FadeEntry));
  else
    taskAddDisplayEntry(t, DrawPlain<Mode, Facing>, CopyPlain, nullptr, sizeof(PlainEntry));
  return true;
}

// ---- Standing tasks.

struct DashPair {
  Point3 a, b;
};
struct DashRibbons {
  TaskRecord task;
  TextureList* texList;
  // How many of the newest pairs are drawn, 0 to kRibbonLongest. The history below is filled every
  // frame whatever this says.
  s32 length;
  // One history per ribbon, newest pair at index 0.
  DashPair pairs[2][kRibbonPairs];
};
using DashRibbonsTask = Sized<DashRibbons, 1400>;

struct SpeedTrails {
  TaskRecord task;
  // Owned by the task and released in SpeedTrailsDestroy. Users test each one for null.
  TrailEmitter* emitters[2];
  s32 active;
  Point3 points[4];
};
using SpeedTrailsTask = Sized<SpeedTrails, 168>;

struct FloorReflection {
  TaskRecord task;
  CollisionSegment* segment;
  // Filled in by the collision code through the address passed to collisionEntrySegment, so it
  // holds the answer to an earlier request when the exec reads it.
  ContactRecord* contacts;
  s32 shown;
};
using FloorReflectionTask = Sized<FloorReflection, 132>;

using MarkerPuffsTask = Sized<TaskRecord, 136>;

struct MarkStrip {
  // Pairs in use, newest first. Entries from count upwards are stale.
  s32 count;
  s32 active;
  DashPair pairs[kMarkPairs];
  u8 alphas[kMarkPairs];
};
struct SkateMarks {
  TaskRecord task;
  Point3 points[kMarkPoints];
  MarkStrip strips[2];
};
using SkateMarksTask = Sized<SkateMarks, 1492>;

struct KeptMarks {
  TaskRecord task;
  // The parent of this task is the skate marks task, so the character is reached by id instead.
  TaskId charaId;
  s32 life;
  s32 count;
  DashPair pairs[kMarkPairs];
  u8 alphas[kMarkPairs];
};
using KeptMarksTask = Sized<KeptMarks, 764>;

using SprayConeTask = Sized<EffectBase, 128>;
using RailEffectTask = Sized<EffectBase, 128>;

struct OverheadMarks : EffectBase {
  float warnFade;
  // Nonzero draws the animated warning, zero the still one. It keeps its last value while the
  // warning fades out.
  s32 warnKind;
  float sprayFade;
  s32 sprayLevel;
};
using OverheadMarksTask = Sized<OverheadMarks, 172>;

struct LimbStreaks : EffectBase {
  Point3 last;
};
using LimbStreaksTask = Sized<LimbStreaks, 156>;

struct LimbSwipe : EffectBase {
  s32 active;
  s32 life;  // frames left, -1 without end
  // Set while a swipe has been shown and not yet passed on to a fading copy.
  s32 drawn;
  Point3 start;
  Point3 last;
};
using LimbSwipeTask = Sized<LimbSwipe, 200>;

using KickPuffsTask = Sized<EffectBase, 144>;
using InertTask = Sized<EffectBase, 132>;

// ---- Event tasks.

using MarkerPuffTask = Sized<EffectBase, 148>;
using KickPuffTask = Sized<EffectBase, 152>;

struct SwipePuff : EffectBase {
  Point3 at;
  // Added to the position each frame after the first; it is the limb's movement in the frame that
  // made the puff.
  Vector3 step;
};
using SwipePuffTask = Sized<SwipePuff, 148>;

struct SwipeFade : EffectBase {
  float fade;
};
using SwipeFadeTask = Sized<SwipeFade, 152>;
using HitATask = Sized<EffectBase, 128>;
using HitBTask = Sized<EffectBase, 128>;

struct HitC {
  TaskRecord task;
  TaskId charaId;
  // Starts at -1, so the first exec moves it to page 0.
  s32 page;
  float life;
  Point3 at;  // the body point of the frame before
  float scale;
  s32 shown;
};
using HitCTask = Sized<HitC, 152>;

struct HitD {
  TaskRecord task;
  TaskId charaId;
  s32 frames;
};
using HitDTask = Sized<HitD, 120>;

using BurstTask = Sized<EffectBase, 128>;

static_assert(sizeof(DashRibbonsTask) == 1400 && sizeof(SpeedTrailsTask) == 168 && sizeof(FloorReflectionTask) == 132 &&
              sizeof(MarkerPuffsTask) == 136 && sizeof(SkateMarksTask) == 1492 && sizeof(KeptMarksTask) == 764 &&
              sizeof(SprayConeTask) == 128 && sizeof(OverheadMarksTask) == 172 && sizeof(LimbStreaksTask) == 156 &&
              sizeof(LimbSwipeTask) == 200 && sizeof(KickPuffsTask) == 144 && sizeof(InertTask) == 132);
static_assert(sizeof(MarkerPuffTask) == 148 && sizeof(KickPuffTask) == 152 && sizeof(SwipePuffTask) == 148 &&
              sizeof(SwipeFadeTask) == 152 && sizeof(HitATask) == 128 && sizeof(HitBTask) == 128 &&
              sizeof(HitCTask) == 152 && sizeof(HitDTask) == 120 && sizeof(BurstTask) == 128);

float SwipeFadeOf(TaskRecord* t) { return As<SwipeFade>(t)->fade; }
// The burst fades over its last four frames.
float BurstFadeOf(TaskRecord* t) {
  // A motion of 20 frames is drawn at full strength up to frame 16, then at 0.75, 0.5 and 0.25 for
  // frames 17 to 19. It ends before the fade would reach 0.
  const Fx& fx = Base(t)->fx;
  if (!fx.motion) return 1.0f;
  const float left = static_cast<float>(fx.motion->frameCount) - fx.frame;
  return left <= 4.0f ? left * 0.25f : 1.0f;
}

// ---- The event tasks' creation.

void MarkerPuffCreate(CharaRecord* c, const Point3& at, s32 heading, const Vector3& scale) {
  TaskRecord* t = MakeEvent(charaMarkerPuffExec, FxDisplay<1>, sizeof(MarkerPuffTask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxPuff);
  {
    // The placement is fixed here. The exec just plays the motion, so the puff stays where it was
    // made while the skater moves on.
    TaskMatrix m(t);
    translateMatrixVec(&at);
    rotateMatrixY(heading + kHalfTurn);
    scaleMatrixVec(&scale);
  }
  WorkPuff(t, c);
}

void KickPuffCreate(CharaRecord* c, s32 side) {
  TaskRecord* t = MakeEvent(charaKickPuffExec, FxDisplay<1>, sizeof(KickPuffTask), side);
  if (!t) return;
  Base(t)->fx = EffectOf(kFxStreak);
  {
    // Taken once from the posed point, angles and speed of this moment; the exec does not follow
    // the skater.
    TaskMatrix m(t);
    translateMatrixVec(&Posed(c, 21 + side));
    rotateMatrixX(c->angleX);
    rotateMatrixZ(c->angleZ);
    rotateMatrixY(c->heading + kHalfTurn);
    const Vector3 s = SpeedScale(c);
    scaleMatrixVec(&s);
  }
  WorkPuff(t, c);
}

void SwipePuffCreate(CharaRecord* c, const Point3& at, const Vector3& step) {
  TaskRecord* t = MakeEvent(charaSwipePuffExec, FxDisplay<1>, sizeof(SwipePuffTask));
  if (!t) return;
  auto* p = As<SwipePuff>(t);
  p->fx = EffectOf(kFxPuff);
  p->at = at;
  p->step = step;
  WorkPuff(t, c);
}

// Takes over a swipe's last placement and frame.
void SwipeFadeCreate(CharaRecord* c, const TaskRecord* swipe, const Fx& fx) {
  TaskRecord* t = MakeEvent(charaSwipeFadeExec, FxDisplay<0, false, SwipeFadeOf>, sizeof(SwipeFadeTask));
  if (!t) return;
  // The matrix is copied whole instead of rebuilt, so the fading copy appears exactly where the
  // swipe was last drawn. Its motion frame also stays put, because charaSwipeFadeExec changes the
  // fade alone.
  t->matrix = swipe->matrix;
  As<SwipeFade>(t)->fx = fx;
  As<SwipeFade>(t)->fade = 1.0f;
  WorkPuff(t, c);
}

// ---- Exec steps shared by the standing tasks.

void DrawMarks(const DashPair* pairs, const u8* alphas, s32 count, s32 factor) {
  // One pair has no area to draw. The count may not exceed kMarkPairs, the size of the buffers
  // below.
  if (count < 2) return;
  Point3 v[2 * kMarkPairs];
  u32 colours[2 * kMarkPairs];
  for (s32 i = 0; i < count; ++i) {
    v[2 * i] = pairs[i].a;
    v[2 * i + 1] = pairs[i].b;
    // Black with the mark's alpha scaled by factor, where 256 is full strength: alpha 64 at factor
    // 128 becomes 32. Both edges of a pair share it.
    colours[2 * i] = colours[2 * i + 1] = static_cast<u32>(alphas[i] * factor / 256) << 24;
  }
  const AttrPolygon poly{&v[0].x, colours, nullptr};
  kpDrawPolygon3DAttr(&poly, 2 * count, kMarkAttr);
}

void KeptMarksDisplay(TaskRecord* task) {
  auto* k = As<KeptMarks>(task);
  // The last 30 frames fade evenly: a life of 15 gives 128, half strength.
  const s32 factor = k->life >= kKeptFadeFrames ? 256 : k->life * 256 / kKeptFadeFrames;
  {
    ScopedMatrix level;
    // The newest pair stands for the whole strip in the view test. The early return still restores
    // the matrix, since the scope object does that on the way out.
    translateMatrixVec(&k->pairs[0].a);
    if (!viewTestOriginFront(kKeptMarksMargin)) return;
  }
  DrawMarks(k->pairs, k->alphas, k->count, factor);
}

// The kept-marks handover of a strip of two or more pairs; the strip restarts empty either way.
void HandOver(SkateMarks* m, MarkStrip& s) {
  // A single pair is dropped, as it could not be drawn. This runs on every frame a strip is
  // inactive, so an empty strip must pass through without effect.
  if (s.count >= 2) {
    if (TaskRecord* t = Make(&m->task, charaKeptMarksExec, KeptMarksDisplay, nullptr, sizeof(KeptMarksTask))) {
      auto* k = As<KeptMarks>(t);
      k->charaId = m->task.parent->id;
      k->life = kKeptFrames;
      k->count = s.count;
      // The arrays are copied at full size, stale entries included; count tells the copy which are
      // good.
      std::memcpy(k->pairs, s.pairs, sizeof s.pairs);
      std::memcpy(k->alphas, s.alphas, sizeof s.alphas);
    }
  }
  // Cleared even when no task could be made. Those marks are then lost, but the strip has room
  // again.
  s.count = 0;
}

// The trail parameters of the speed trails, with the character's texture 15.
TrailParams TrailParamsFor(TextureList* list) {
  TrailParams p{};
  p.textureList = list;
  p.textureNumber = kTrailTexture;
  for (float& f : p.headColour) f = 1.0f;
  for (float& f : p.tailColour) f = 1.0f;
  const float head[4] = {0.0f, 0.5f, 0.0f, 1.0f};
  const float tail[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  std::memcpy(p.headUv, head, sizeof head);
  std::memcpy(p.tailUv, tail, sizeof tail);
  p.blend = 1;
  p.sourceBlend = 8;
  p.destinationBlend = 10;
  return p;
}

// The speed trails' history entry: the header and the four edge points (no room for more: the replay
// finds the player's trails again).
struct TrailEntry {
  DisplayEntry header;
  Point3 points[4];
};
static_assert(sizeof(TrailEntry) == kDisplayEntryMaxSize);

SpeedTrails* PlayerTrails() {
  TaskRecord* player = taskGet(kTaskIdPlayer);
  // The trails are recognised by their exec callback among the player's children. A history entry
  // looks them up this way on each draw, so trails that have since gone are simply not fed.
  for (TaskRecord* c = player ? player->child : nullptr; c; c = c->next)
    if (c->exec == charaSpeedTrailsExec && !(c->flags & kTaskKill)) return As<SpeedTrails>(c);
  return nullptr;
}

void FeedTrails(SpeedTrails* s, const Point3* points) {
  // The four points are two edges of two points each: 0 and 1 for the first emitter, 2 and 3 for
  // the second.
  for (s32 i = 0; i < 2; ++i)
    if (s->emitters[i]) trailSetPoints(s->emitters[i], &points[2 * i], nullptr);
}

// ---- The standing tasks' displays.

void DashRibbonsDisplay(TaskRecord* task) {
  auto* r = As<DashRibbons>(task);
  const s32 n = r->length;
  // Besides skipping an empty ribbon, this keeps n - 1 below from being zero.
  if (n < 2) return;
  {
    ScopedMatrix level;
    translateMatrixVec(&r->pairs[0][0].a);
    if (!viewTestOriginFront(kViewMargin)) return;
  }
  if (r->texList) {
    kpSetTextureList(r->texList);
    kpSetTexture(kTrailTexture);
  }
  for (s32 k = 0; k < 2; ++k) {
    Point3 v[2 * kRibbonLongest];
    u32 colours[2 * kRibbonLongest];
    s16 uv[4 * kRibbonLongest];
    // From the oldest pair to the newest: transparent at the tail, opaque at the skater.
    for (s32 i = 0; i < n; ++i) {
      // The history is stored newest first, so it is read backwards.
      const DashPair& p = r->pairs[k][n - 1 - i];
      // For three pairs t is 0, 0.5 and 1, which gives the alphas 0, 127 and 255 and moves u
      // through 0, 63 and 127.
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      v[2 * i] = p.a;
      v[2 * i + 1] = p.b;
      for (s32 e = 0; e < 2; ++e) {
        const s16* from = kRibbonUv[e][0];
        const s16* to = kRibbonUv[e][1];
        uv[4 * i + 2 * e] = static_cast<s16>(static_cast<float>(from[0]) + static_cast<float>(to[0] - from[0]) * t);
        uv[4 * i + 2 * e + 1] = static_cast<s16>(static_cast<float>(from[1]) + static_cast<float>(to[1] - from[1]) * t);
      }
      colours[2 * i] = colours[2 * i + 1] = (static_cast<u32>(255.0f * t) << 24) | 0xFFFFFFu;
    }
    const AttrPolygon poly{&v[0].x, colours, uv};
    kpDrawPolygon3DAttr(&poly, 2 * n, kRibbonAttr);
  }
}

void SpeedTrailsDisplay(TaskRecord* task) {
  auto* s = As<SpeedTrails>(task);
  if (s->active) FeedTrails(s, s->points);
}

void SpeedTrailsDestroy(TaskRecord* task) {
  // Taken by reference so that the null is written back into the task and a second pass would
  // release nothing.
  for (TrailEmitter*& e : As<SpeedTrails>(task)->emitters) {
    if (e) trailRelease(e);
    e = nullptr;
  }
}

void FloorReflectionDisplay(TaskRecord* task) {
  auto* f = As<FloorReflection>(task);
  CharaRecord* ch = Parent(task);
  ObjectNode* model = ch->models.model;
  const ZbMotion* pose = ch->workMotions[kWorkOutput];
  // The pose comes from the character's output work motion, already computed for this frame, which
  // is why it is drawn at frame 0.
  if (!f->shown || !model || !pose || !viewTestOriginFront(kViewMargin)) return;
  if (ch->models.texList) kpSetTextureList(ch->models.texList);
  kpSet3DControl(0x80000000u);
  zbDrawMotion(model, pose, 0.0f, 2);
  kpSet3DControl(0);
}

void FloorReflectionDestroy(TaskRecord* task) {
  auto* f = As<FloorReflection>(task);
  if (f->segment) collisionFreeSegment(f->segment);
  f->segment = nullptr;
}

void SkateMarksDisplay(TaskRecord* task) {
  auto* m = As<SkateMarks>(task);
  for (s32 side = 0; side < 2; ++side) {
    const MarkStrip& s = m->strips[side];
    if (s.active) {
      // Points 0 and 1 of the side are also the newest pair of its strip, so this opaque piece
      // joins on to the marks drawn below.
      const Point3* q = &m->points[4 * side];
      const Point3 v[4] = {q[0], q[1], q[2], q[3]};
      const u32 colours[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
      const AttrPolygon poly{&v[0].x, colours, nullptr};
      kpDrawPolygon3DAttr(&poly, 4, kMarkAttr);
    }
    DrawMarks(s.pairs, s.alphas, s.count, 256);
  }
}

void SprayConeDisplay(TaskRecord* task) {
  EffectBase* b = Base(task);
  if (b->shown) DrawFx(b->fx.model, b->fx.motion, b->fx.frame, 2, CommonList(0), 1.0f);
}

void OverheadMarksDisplay(TaskRecord* task) {
  auto* o = As<OverheadMarks>(task);
  if (taskSystem.paused || (o->warnFade <= 0.0f && o->sprayFade <= 0.0f) || !viewTestOriginFront(kViewMargin)) return;
  kpClearRotation(nullptr);
  // Depth of the mark at the current matrix less 2, passed to each of the warp draws. It has to be
  // read before the scalings below, which work on their own matrix levels.
  const float k = kpMatrixStack().current->m[14] - 2.0f;
  if (o->warnFade > 0.0f && o->fx.model) {
    ScopedMatrix level;
    scaleMatrix(-o->warnFade, -o->warnFade, -1.0f);
    // Aimed at plays the motion; merely under attack draws the model without one.
    if (o->warnKind != 0) {
      if (o->fx.motion) zbDrawMotionWarp(o->fx.model, o->fx.motion, o->fx.frame, 0.0f, 0.0f, k);
    } else {
      drawObjectWarpEasy(o->fx.model, 0.0f, 0.0f, k);
    }
  }
  // The level comes from the character's record and indexes a table of four, so it is held to 0..3
  // first.
  const s32 level = o->sprayLevel < 0 ? 0 : o->sprayLevel > 3 ? 3 : o->sprayLevel;
  ObjectNode* mark = charaEffectModel(kSprayMarkModels[level]);
  if (o->sprayFade > 0.0f && mark) {
    ScopedMatrix scope;
    scaleMatrix(o->sprayFade, -o->sprayFade, -1.0f);
    if (TextureList* list = graffitiTextureList(level == 0 ? 0 : level - 1)) kpSetTextureList(list);
    // A global switch of the drawing library; left on, it would change the texture addressing of
    // whatever is drawn next.
    kpCnkEasyClampUV = 1;
    drawObjectWarpEasy(mark, 0.0f, 0.0f, k);
    kpCnkEasyClampUV = 0;
  }
}

void HitCDisplay(TaskRecord* task) {
  auto* h = As<HitC>(task);
  ObjectNode* model = charaEffectModel(kFlipBookFirst + h->page);
  if (!h->shown || !model || !viewTestOriginFront(kViewMargin)) return;
  kpClearRotation(nullptr);
  rotateMatrixZ(kHalfTurn);
  scaleMatrix(h->scale, h->scale, h->scale);
  if (TextureList* list = CommonList(kFlipBookFirst + h->page)) kpSetTextureList(list);
  kpSet3DControl(0);
  kpCnkEasyDrawObject(model);
}

// ---- Creation of the standing tasks.

using Creator = void (*)(CharaRecord* chara, TextureList* list, s32 arg);

void DashRibbonsCreate(CharaRecord* c, TextureList* list, s32) {
  TaskRecord* t = Make(&c->task, charaDashRibbonsExec, DashRibbonsDisplay, nullptr, sizeof(DashRibbonsTask));
  if (!t) return;
  As<DashRibbons>(t)->texList = list;
  WorkOther(t, c);
}

void SpeedTrailsCreate(CharaRecord* c, TextureList* list, s32) {
  // The destroy callback is what gives the two emitters back when the task ends.
  TaskRecord* t = Make(&c->task, charaSpeedTrailsExec, SpeedTrailsDisplay, SpeedTrailsDestroy, sizeof(SpeedTrailsTask));
  if (!t) return;
  const TrailParams params = TrailParamsFor(list);
  for (TrailEmitter*& e : As<SpeedTrails>(t)->emitters) e = trailCreate(kRibbonPairs, &params);
}

void FloorReflectionCreate(CharaRecord* c, TextureList*, s32) {
  TaskRecord* t = Make(&c->task, charaFloorReflectionExec, FloorReflectionDisplay, FloorReflectionDestroy,
                       sizeof(FloorReflectionTask));
  if (!t) return;
  // The task's id goes with the segment, and FloorReflectionDestroy frees it. The exec and the
  // destroy callback both check for null.
  As<FloorReflection>(t)->segment = collisionAllocSegment(t->id);
  WorkOther(t, c);
}

void MarkerPuffsCreate(CharaRecord* c, TextureList*, s32) {
  Make(&c->task, charaMarkerPuffsExec, nullptr, nullptr, sizeof(MarkerPuffsTask));
}

void SkateMarksCreate(CharaRecord* c, TextureList*, s32) {
  Make(&c->task, charaSkateMarksExec, SkateMarksDisplay, nullptr, sizeof(SkateMarksTask));
}

void SprayConeCreate(CharaRecord* c, TextureList*, s32) {
  TaskRecord* t = Make(&c->task, charaSprayConeExec, SprayConeDisplay, nullptr, sizeof(SprayConeTask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxCone);
  WorkOther(t, c);
}

void RailEffectCreate(CharaRecord* c, TextureList*, s32 side) {
  TaskRecord* t = Make(&c->task, charaRailEffectExec, FxDisplay<1>, nullptr, sizeof(RailEffectTask), side);
  if (!t) return;
  Base(t)->fx = EffectOf(kFxStreak);
  WorkOther(t, c);
}

void OverheadMarksCreate(CharaRecord* c, TextureList*, s32) {
  TaskRecord* t = Make(&c->task, charaOverheadMarksExec, OverheadMarksDisplay, nullptr, sizeof(OverheadMarksTask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxWarning);
  WorkOther(t, c);
}

void LimbStreaksCreate(CharaRecord* c, TextureList*, s32 point) {
  TaskRecord* t = Make(&c->task, charaLimbStreaksExec, FxDisplay<1>, nullptr, sizeof(LimbStreaksTask), point);
  if (!t) return;
  Base(t)->fx = EffectOf(kFxStreak);
  WorkOther(t, c);
}

void LimbSwipeCreate(CharaRecord* c, TextureList*, s32 side) {
  TaskRecord* t = Make(&c->task, charaLimbSwipeExec, FxDisplay<0>, nullptr, sizeof(LimbSwipeTask), side);
  if (!t) return;
  Base(t)->fx = EffectOf(kFxSwipe);
  WorkOther(t, c);
}

void KickPuffsCreate(CharaRecord* c, TextureList*, s32 side) {
  Make(&c->task, charaKickPuffsExec, nullptr, nullptr, sizeof(KickPuffsTask), side);
}

void InertCreate(CharaRecord* c, TextureList*, s32 point) {
  TaskRecord* t = Make(&c->task, charaInertExec, nullptr, nullptr, sizeof(InertTask), point);
  if (t) Base(t)->fx = EffectOf(kFxCone);
}

struct StandingRow {
  // Called with the character, its texture list and arg. The meaning of arg depends on the
  // creator: a side 0 or 1, a posed point number, or unused.
  Creator create;
  s32 arg;
  bool playerOnly;
  bool noDemo;
};
// Created from top to bottom until the effect ids run out, so the order is also a priority: later
// rows are the first to be missing.
constexpr StandingRow kStanding[] = {
    {DashRibbonsCreate, 0, false, false},     {SpeedTrailsCreate, 0, true, false},
    {FloorReflectionCreate, 0, false, false}, {MarkerPuffsCreate, 0, false, false},
    {SkateMarksCreate, 0, true, false},       {SprayConeCreate, 0, false, false},
    {RailEffectCreate, 0, false, false},      {RailEffectCreate, 1, false, false},
    {OverheadMarksCreate, 0, true, true},     {LimbStreaksCreate, 21, false, false},
    {LimbStreaksCreate, 22, false, false},    {LimbSwipeCreate, 0, false, false},
    {LimbSwipeCreate, 1, false, false},       {KickPuffsCreate, 0, false, false},
    {KickPuffsCreate, 1, false, false},       {InertCreate, 19, false, false},
    {InertCreate, 20, false, false},
};

}  // namespace

// ---- The common block's effects.

ObjectNode* charaEffectModel(s32 n) { return static_cast<ObjectNode*>(charaCommonModel(n)); }

ZbMotion* charaEffectMotion(s32 n) {
  auto* m = static_cast<ZbMotion*>(charaCommonTableItem(kCharaCommonEffectMotions, kCharaCommonModelCount, n));
  // A motion of loaded data off its 4-byte boundary or leaving the image is none.
  return m && (reinterpret_cast<uintptr_t>(m) & 3u) == 0 && host::InImage(m, sizeof(ZbMotion)) ? m : nullptr;
}

s32 charaRailSideBits(s32 railKind) { return railKind >= 0 && railKind < 15 ? kRailKinds[railKind] : 0; }

s32 charaRailSides(const CharaRecord* chara) {
  // The variant picks a word from one of two tables, chosen by the low motion flag, and that word
  // is the rail kind. A missing table, a bad index or an unknown kind all end as 0, no side.
  const auto* table = static_cast<const s32*>(chara->trickTables[chara->lowMotion ? 1 : 0]);
  const s32 index = chara->grindVariant;
  // The variant is a word of the record: bounded by the image before it is added to the table's address.
  constexpr s32 kImageWords = 0x400000;
  if (!table || index < 0 || index >= kImageWords || !host::InImage(table + index, sizeof(s32))) return 0;
  s32 kind;
  // Copied as bytes, which reads the word correctly at whatever alignment the loaded data has.
  std::memcpy(&kind, table + index, sizeof kind);
  return charaRailSideBits(kind);
}

void charaCreateSubTasks(CharaRecord* chara, TextureList* texList) {
  const bool computer = (chara->flags & kCharaComputer) != 0;
  const bool demo = DemoRunning();
  for (const StandingRow& row : kStanding) {
    // Computer characters go without the player-only rows, and a running demo goes without the
    // overhead marks.
    if ((row.playerOnly && computer) || (row.noDemo && demo)) continue;
    // Every row draws from the same id range, so once it is used up no later row could succeed
    // either.
    if (taskFindFreeId(kCharaEffectIdFirst, kCharaEffectIdLast) < 0) return;
    row.create(chara, texList, row.arg);
  }
}

// ---- Standing tasks' execs.

void charaDashRibbonsExec(TaskRecord* task) {
  auto* r = As<DashRibbons>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  for (s32 k = 0; k < 2; ++k) {
    DashPair* p = r->pairs[k];
    // Runs from the oldest pair down so that each is copied before it is overwritten. Adding the
    // warp offset carries the old pairs along when the skater is moved by a warp; without it the
    // ribbon would stretch across the jump.
    for (s32 i = kRibbonPairs - 1; i > 0; --i) p[i] = {Add(p[i - 1].a, c->warpOffset), Add(p[i - 1].b, c->warpOffset)};
    p[0] = {Posed(c, kRibbonPoints[k][0]), Posed(c, kRibbonPoints[k][1])};
  }
  // The ribbon grows by one pair a frame up to three and shrinks the same way when the dash is let
  // go, instead of popping in and out.
  if ((c->actionEffectFlags & kFxRibbons) && c->dashHeld) {
    if (r->length < kRibbonLongest) ++r->length;
  } else if (r->length > 0) {
    --r->length;
  }
}

void charaSpeedTrailsExec(TaskRecord* task) {
  auto* s = As<SpeedTrails>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  const float speed = Absf(c->speed);
  // Action 8 has a speed threshold of its own. Actions 56 to 59 show the trails at every speed,
  // and the rest compare with another parameter.
  if (c->action == 8)
    s->active = speed >= c->params->f(260);
  else
    s->active = (c->action >= 56 && c->action <= 59) || speed >= c->params->f(268);
  if (!s->active) return;
  for (s32 i = 0; i < 4; ++i) s->points[i] = Posed(c, 4 + i);
  // The first callback draws, the second fills the entry. Neither lambda captures anything, which
  // lets them serve as plain function pointers.
  taskAddDisplayEntry(
      task,
      [](DisplayEntry* e) {
        if (SpeedTrails* st = PlayerTrails()) FeedTrails(st, reinterpret_cast<TrailEntry*>(e)->points);
      },
      [](TaskRecord* t, DisplayEntry* e) {
        std::memcpy(reinterpret_cast<TrailEntry*>(e)->points, As<SpeedTrails>(t)->points, sizeof(Point3) * 4);
      },
      nullptr, sizeof(TrailEntry));
}

void charaFloorReflectionExec(TaskRecord* task) {
  auto* f = As<FloorReflection>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  // The contact the last collision pass found for the segment.
  const ContactRecord* hit = f->contacts;
  f->shown = 0;
  if (hit && hit->type == kContactSegment && hit->code == 7 && hit->detail) {
    const auto* d = static_cast<const SegmentContact*>(hit->detail);
    f->shown = 1;
    TaskMatrix m(task);
    // Mirrors the height about the floor: with the floor at 10 and the skater at 13, the image
    // goes to 7.
    translateMatrix(d->point.x, 2.0f * d->point.y - c->position.y, d->point.z);
    // The plane passes through the origin because the translation has already been applied.
    // Mirroring before translating would need the floor point here.
    const float plane[6] = {0.0f, 0.0f, 0.0f, d->normal.x, d->normal.y, d->normal.z};
    kpMirrorMatrix(nullptr, plane);
    rotateMatrixY(c->drawAngles[1] + kHalfTurn);
    rotateMatrixX(-c->drawAngles[0]);
    rotateMatrixZ(-c->drawAngles[2]);
  }
  // A fresh request is made every frame, whether or not there was a hit: a segment reaching 100
  // units straight down from the probe reference.
  if (f->segment) {
    const Point3 a = c->collision.probeReference;
    const Point3 b{a.x, a.y - 100.0f, a.z};
    collisionEntrySegment(f->segment, &a, &b, &f->contacts, task->id, 8);
  }
}

void charaMarkerPuffsExec(TaskRecord* task) {
  CharaRecord* c = Parent(task);
  const float x = Absf(c->speed) * 0.54f;
  // A puff is made on each frame this lets through. The limit on x means a speed above 0.5 / 0.54,
  // about 0.926, in either direction.
  if (!c->markerFlag || !taskGet(kSessionTask) || x <= 0.5f) return;
  const Vector3 scale{x + Random01(), x + Random01(), 1.0f};
  MarkerPuffCreate(c, c->markerPoint, c->heading, scale);
}

void charaSkateMarksExec(TaskRecord* task) {
  auto* m = As<SkateMarks>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  std::memcpy(m->points, &c->posedPoints[kMarkPointFirst], sizeof m->points);
  const bool pushing = (c->action == 6 || c->action == 7) && c->speed > kPushSpeed;
  for (s32 side = 0; side < 2; ++side) {
    MarkStrip& s = m->strips[side];
    // A strip that has reached 17 pairs turns inactive for one frame, is handed over below, and
    // starts again on the next frame if the push is still on.
    s.active = pushing && StepFrame(c, kStepMarks + side) && s.count < kMarkPairs;
    if (!s.active) {
      HandOver(m, s);
      continue;
    }
    // Shifts from the old end so nothing is overwritten too early. There is always room, since an
    // active strip has fewer than kMarkPairs pairs.
    for (s32 i = s.count; i > 0; --i) {
      s.pairs[i] = {Add(s.pairs[i - 1].a, c->warpOffset), Add(s.pairs[i - 1].b, c->warpOffset)};
      s.alphas[i] = s.alphas[i - 1];
    }
    // The mark darkens with the lean: none gives 16, a lean of 0.5 gives 40, and near 5 it meets
    // the cap of 255.
    const s32 alpha = static_cast<s32>(Absf(c->lean) * 48.0f + 16.0f);
    s.pairs[0] = {m->points[4 * side], m->points[4 * side + 1]};
    // The first pair of a strip is fully transparent, so the mark fades in from its beginning.
    s.alphas[0] = static_cast<u8>(s.count == 0 ? 0 : alpha > 255 ? 255 : alpha);
    ++s.count;
  }
}

void charaKeptMarksExec(TaskRecord* task) {
  auto* k = As<KeptMarks>(task);
  if (--k->life <= 0) {
    taskKill(task);
    return;
  }
  const CharaRecord* c = Owner(k->charaId);
  // Without its character the strip stays where it is and still fades; it merely stops following
  // warps.
  if (!c) return;
  const Vector3& w = c->warpOffset;
  for (s32 i = 0; i < k->count; ++i) k->pairs[i] = {Add(k->pairs[i].a, w), Add(k->pairs[i].b, w)};
}

void charaSprayConeExec(TaskRecord* task) {
  EffectBase* b = Base(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  b->shown = 0;
  const Point3* target = nullptr;
  // The action's own flag wins over a spray volume that was hit, so the cone has one target at a
  // time.
  if (c->actionEffectFlags & kFxSprayCone)
    target = &Posed(c, 17);
  else if (c->spray.sprayVolumeHit)
    target = &c->spray.sprayVolumeCentre;
  if (!target) return;
  const Point3& at = Posed(c, 16);
  s32 yaw, pitch;
  // The direction is measured from the target back to the source, and the half turn added to the
  // pitch below allows for that.
  Orientation(*target, at, &yaw, &pitch);
  {
    TaskMatrix m(task);
    translateMatrixVec(&at);
    rotateMatrixY(yaw);
    rotateMatrixX(pitch + kHalfTurn);
  }
  if (b->started) Advance(b->fx, true);
  b->started = b->shown = 1;
  // Does by hand what Visible does elsewhere, because this entry has to carry a texture list.
  taskAddDisplayEntry(task, DrawList<2>, CopyCone, nullptr, sizeof(ListEntry));
}

void charaRailEffectExec(TaskRecord* task) {
  EffectBase* b = Base(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  b->shown = 0;
  // Matches the bits of kRailKinds: side 0 is bit 2 and side 1 is bit 1. Rail kind 7 holds 1 and
  // so shows side 1 alone, kind 8 holds 2 and shows side 0.
  const s32 bit = b->arg == 0 ? 2 : 1;
  if (!(c->actionEffectFlags & kFxRail) || !(charaRailSides(c) & bit)) return;
  {
    TaskMatrix m(task);
    translateMatrixVec(&Posed(c, 19 + b->arg));
    rotateMatrixX(c->drawAngles[0]);
    rotateMatrixZ(c->drawAngles[2]);
    rotateMatrixY(c->drawAngles[1] + kHalfTurn);
    const Vector3 s = SpeedScale(c);
    scaleMatrixVec(&s);
  }
  Visible<1>(task, true);
}

void charaOverheadMarksExec(TaskRecord* task) {
  auto* o = As<OverheadMarks>(task);
  CharaRecord* c = Parent(task);
  constexpr float kStep = 1.0f / 6.0f;
  // Six steps make a whole fade: the ends are snapped so that sums of sixths land on them.
  const auto up = [](float f) { return f + kStep > 0.9999f ? 1.0f : f + kStep; };
  const auto down = [](float f) { return f - kStep < 0.0001f ? 0.0f : f - kStep; };
  if (c->underAttackWord || c->aimedAtWord) {
    o->warnFade = up(o->warnFade);
    // Not touched in the other branch, so a fading warning keeps the look it had.
    o->warnKind = c->aimedAtWord;
  } else {
    o->warnFade = down(o->warnFade);
  }
  // Spray mode drops the mark at once, without the fade.
  if (c->modeNumber == kModeSpray) {
    o->sprayFade = 0.0f;
  } else if (c->spray.sprayInReach) {
    // A different level fades the old mark out before it switches.
    if (c->spray.sprayInReachLevel != o->sprayLevel && o->sprayFade > 0.0f) {
      o->sprayFade = down(o->sprayFade);
    } else {
      // Reached with a new level only when the fade is at 0. From full strength that takes six
      // frames down, and the seventh shows the new level at one sixth.
      o->sprayLevel = c->spray.sprayInReachLevel;
      o->sprayFade = up(o->sprayFade);
    }
  } else {
    o->sprayFade = down(o->sprayFade);
  }
  if (o->started) Advance(o->fx, true);
  o->started = 1;
  TaskMatrix m(task);
  translateMatrixVec(&Posed(c, 28));
}

void charaLimbStreaksExec(TaskRecord* task) {
  auto* s = As<LimbStreaks>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  // On the first exec last is still empty, and the distance from it would count as a huge
  // movement.
  const bool first = s->spare == 0;
  s->spare = 1;
  s->shown = 0;
  const Point3 now = Posed(c, s->arg);
  const float d = Distance(s->last, now);
  if (!first && (c->actionEffectFlags & kFxStreaks) && !c->markerFlag && d > 0.5f) {
    s32 yaw, pitch;
    Orientation(s->last, now, &yaw, &pitch);
    {
      TaskMatrix m(task);
      translateMatrixVec(&now);
      rotateMatrixY(yaw);
      rotateMatrixX(pitch);
      // The streak grows with the distance covered in this frame: 5 units give scale 1.
      scaleMatrix(d * 0.2f, d * 0.2f, d * 0.2f);
    }
    Visible<1>(task, true);
  }
  // Updated on hidden frames too, so the distance is one frame's movement when the flag comes on.
  s->last = now;
}

void charaLimbSwipeExec(TaskRecord* task) {
  auto* s = As<LimbSwipe>(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  const Point3 limb = Posed(c, 21 + s->arg);
  if (!s->spare) s->last = s->start = limb;
  s->spare = 1;
  const bool flag = (c->actionEffectFlags & (s->arg == 0 ? kFxSwipe0 : kFxSwipe1)) != 0;
  // Acts on the flag's rising edge alone; while it stays set, the swipe keeps its start and its
  // remaining life.
  if (flag && !s->active) {
    s->active = 1;
    // Starting from the previous frame's position gives the swipe a length on its very first
    // frame.
    s->start = s->last;
    s->fx.frame = 0.0f;
    s->started = 0;
    // A short swipe is drawn for six frames. Its life then stays at 0 and nothing more is drawn
    // until the flag drops and rises again.
    s->life = (c->actionEffectFlags & kFxShortSwipe) ? 6 : -1;
  } else if (!flag) {
    s->active = 0;
  }
  s->shown = 0;
  const Vector3 moved{limb.x - s->last.x, limb.y - s->last.y, limb.z - s->last.z};
  if (s->active && s->life != 0 && Distance(s->last, limb) > 0.5f) {
    // While the marker flag is set, puffs replace the stretched swipe, and its life does not run
    // down.
    if (c->markerFlag) {
      SwipePuffCreate(c, limb, moved);
    } else {
      // The start is an old position, so it has to follow a warp just as the ribbon pairs do.
      s->start = Add(s->start, c->warpOffset);
      s32 yaw, pitch;
      Orientation(s->start, limb, &yaw, &pitch);
      // The swipe spans the whole way from its start to the limb: 20 units give scale 1.
      const float scale = Distance(s->start, limb) * 0.05f;
      {
        TaskMatrix m(task);
        translateMatrixVec(&limb);
        rotateMatrixY(yaw);
        rotateMatrixX(pitch);
        scaleMatrix(scale, scale, scale);
      }
      Visible<0>(task, true);
      if (s->life > 0) --s->life;
      s->drawn = 1;
    }
  }
  // The first frame without a drawn swipe, whatever the reason, leaves a fading copy. The task's
  // matrix is still that of the last drawn frame, because only the drawing branch rebuilds it.
  if (s->drawn && !s->shown) {
    SwipeFadeCreate(c, task, s->fx);
    s->drawn = 0;
  }
  s->last = limb;
  if (!s->active) s->start = limb;
}

void charaKickPuffsExec(TaskRecord* task) {
  EffectBase* b = Base(task);
  CharaRecord* c = Parent(task);
  if (Ended(c)) {
    taskKill(task);
    return;
  }
  // Each side allows two frames of the step cycle, and every exec that finds one of them makes a
  // puff.
  if ((c->action == 6 || c->action == 7) && c->dashFrames > 0 && StepFrame(c, kStepKick + b->arg) && !c->markerFlag)
    KickPuffCreate(c, b->arg);
}

// The pair is gated by a word of the character that nothing sets: it never shows, and it stays to the end.
void charaInertExec(TaskRecord*) {}

// ---- Event tasks' execs.

void charaMarkerPuffExec(TaskRecord* task) { Visible<1>(task, false); }
void charaKickPuffExec(TaskRecord* task) { Visible<1>(task, false); }

void charaSwipePuffExec(TaskRecord* task) {
  auto* p = As<SwipePuff>(task);
  const float len = std::sqrt(p->step.x * p->step.x + p->step.y * p->step.y + p->step.z * p->step.z);
  // Rolled anew each frame, so the puff flickers in size: a step of length 1 gives 0.54 to 1.04.
  const float scale = len * 0.54f + Random01() * 0.5f;
  if (p->started) p->at = Add(p->at, p->step);
  {
    TaskMatrix m(task);
    translateMatrixVec(&p->at);
    scaleMatrix(scale, scale, scale);
  }
  Visible<1>(task, false);
}

void charaSwipeFadeExec(TaskRecord* task) {
  auto* f = As<SwipeFade>(task);
  // The first frame shows full strength, and about fifteen more take it to nothing.
  if (f->started) f->fade -= 1.0f / 15.0f;
  f->started = 1;
  if (f->fade <= 0.0f) {
    f->shown = 0;
    taskKill(task);
    return;
  }
  f->shown = 1;
  // No TaskMatrix is used for this task, so the matrix copied at creation has to be marked valid
  // here.
  task->flags |= kTaskMatrixValid;
  taskAddDisplayEntry(task, DrawFade<0>, CopyFade<SwipeFadeOf>, nullptr, sizeof(FadeEntry));
}

void hitEffectAExec(TaskRecord* task) { Visible<1>(task, false); }
void hitEffectBExec(TaskRecord* task) { Visible<1, true>(task, false); }

void hitEffectCExec(TaskRecord* task) {
  auto* h = As<HitC>(task);
  CharaRecord* c = Owner(h->charaId);
  // From 5, steps of 1/18 last about 90 shown frames.
  if (h->shown) h->life -= 1.0f / 18.0f;
  if (!c || h->life <= 0.0f || c->modeNumber == kModeSpray) {
    h->shown = 0;
    taskKill(task);
    return;
  }
  h->page = (h->page + 1) % kFlipBookCount;
  // Full size until life drops below 1, then it shrinks over the last 18 or so frames. The random
  // part adds up to 0.5 throughout.
  h->scale = (h->life < 1.0f ? h->life : 1.0f) + Random01() * 0.5f;
  {
    TaskMatrix m(task);
    translateMatrixVec(&h->at);
  }
  // Stored after the matrix was built from the old value, so the effect trails the body by one
  // frame.
  h->at = c->posedPoints[18];
  h->shown = 1;
}

void hitEffectDExec(TaskRecord* task) {
  auto* d = As<HitD>(task);
  CharaRecord* c = Owner(d->charaId);
  if (!c || c->modeNumber == kModeSpray || Ended(c)) {
    taskKill(task);
    return;
  }
  ++d->frames;
  // The counter has just been raised, so the first burst comes on the first exec and the others at
  // 24, 60 and 82.
  for (s32 f : kBurstFrames)
    if (d->frames == f) hitEffectBurst(c);
  if (d->frames >= kDriverFrames) taskKill(task);
}

void hitEffectBurstExec(TaskRecord* task) { Visible<0, false, BurstFadeOf>(task, false); }

// ---- Hit effects.

void hitEffectCreateA(CharaRecord* chara, s32) {
  // Set before the task is made, so the flash also happens when no effect task is available.
  chara->hitFlashTimer = 9.0f;
  TaskRecord* t = MakeEvent(hitEffectAExec, FxDisplay<1>, sizeof(HitATask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxHitA);
  {
    TaskMatrix m(t);
    translateMatrixVec(&chara->posedPoints[18]);
  }
  WorkOther(t, chara);
}

void hitEffectCreateB(CharaRecord* chara, s32) {
  TaskRecord* t = MakeEvent(hitEffectBExec, FxDisplay<1, true>, sizeof(HitBTask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxHitB);
  {
    TaskMatrix m(t);
    translateMatrixVec(&chara->posedPoints[18]);
  }
  WorkOther(t, chara);
}

void hitEffectCreateC(CharaRecord* chara, s32) {
  TaskRecord* t = MakeEvent(hitEffectCExec, HitCDisplay, sizeof(HitCTask));
  if (!t) return;
  auto* h = As<HitC>(t);
  h->charaId = chara->task.id;
  h->life = 5.0f;
  h->page = -1;
  h->at = chara->posedPoints[18];
  WorkOther(t, chara);
}

void hitEffectCreateD(CharaRecord* chara, s32) {
  TaskRecord* t = MakeEvent(hitEffectDExec, nullptr, sizeof(HitDTask));
  if (!t) return;
  // The zeroed frame counter needs no setup; the id is all that the exec needs to find the skater
  // again.
  As<HitD>(t)->charaId = chara->task.id;
  WorkOther(t, chara);
}

void hitEffectBurst(CharaRecord* chara) {
  TaskRecord* t = MakeEvent(hitEffectBurstExec, FxDisplay<0, false, BurstFadeOf>, sizeof(BurstTask));
  if (!t) return;
  Base(t)->fx = EffectOf(kFxBurst);
  {
    s32 yaw, pitch;
    // The burst sits at point 26 and is turned along the way to point 27. Both are read once, so
    // it does not follow the skater afterwards.
    Orientation(Posed(chara, 26), Posed(chara, 27), &yaw, &pitch);
    TaskMatrix m(t);
    translateMatrixVec(&Posed(chara, 26));
    rotateMatrixY(yaw);
    rotateMatrixX(pitch);
    scaleMatrix(0.5f, 0.5f, 0.5f);
  }
  // Comes after the null test, so a burst that could not be made is silent as well.
  charaVoiceCue15(chara);
  WorkOther(t, chara);
}
