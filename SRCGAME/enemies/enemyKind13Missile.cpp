// The armed vehicles' homing missiles: each flies from its launch point toward the player with a growing
// speed and a fading wobble, leaves a ribbon trail coloured by the stage's light, and bursts in a blast of
// its kind where it hits; one that hits nothing for 300 frames ends without a blast.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "OTHERS/asmfuncs.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/enemies/enemyArmedVehicles.h"
#include "SRCGAME/enemies/enemyIds.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/stages/stageLight.h"

namespace {

// From zero, about 15 steering frames bring the speed to the top: 15 * 0.37037 is 5.55555.
constexpr float kSpeedStep = 0.37037f;
constexpr float kSpeedTop = 5.5555553f;
constexpr s32 kTurnGrowth = 16;
// Angles count 0x10000 to the full circle, so 2730 is about 15 degrees a frame. Growing by 16 a
// frame, a rate that starts at zero needs 171 frames to get there.
constexpr s32 kTurnTop = 2730;
constexpr float kWobbleStart = 10.0f;
constexpr s32 kBurstFrames = 30;
constexpr float kScrollStep = 0.125f;
constexpr s32 kSegmentMask = 3;
// The fade runs on exhaust frames 18 to 30, which is 13 steps of 1/13 and so exactly one whole
// unit.
constexpr s32 kExhaustFadeAfter = 17;
const Point3 kTailPoint{0.0f, 0.0f, -4.0f};  // ours: the trail leaves the body here

// One sphere and one node serve all missiles; each missile creates its own collision model from
// them in its init.
SphereRecord g_missileSphere{{0.0f, 0.0f, 0.0f}, 3.0f};
CollisionDefNode g_missileNode = {
    kCollisionShapeSphere, 30, &g_missileSphere, nullptr, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, nullptr, nullptr};

EnemyKind13Missile* MissileOf(TaskRecord* t) { return reinterpret_cast<EnemyKind13Missile*>(t); }
float Uniform() { return static_cast<float>(std::rand() & 0x7FFF) / 32767.0f; }
const CharaRecord* Player() { return reinterpret_cast<const CharaRecord*>(taskGet(kTaskIdPlayer)); }

void Delete(EnemyKind13Missile* m) { taskKill(&m->task); }

// The tail point through the missile's matrix.
Point3 TailPoint(const EnemyKind13Missile* m) {
  // Yaw comes before the negated pitch, the same order as the task matrix in the exec, so the
  // points that fill the trail at launch agree with those added in flight. With both angles at
  // zero the tail lies 4 units behind the position on z.
  ScopedMatrix level(true);
  kpTranslate(nullptr, m->position.x, m->position.y, m->position.z);
  kpRotateY(nullptr, m->angles[1]);
  kpRotateX(nullptr, -m->angles[0]);
  Point3 p;
  kpCalcPoint(nullptr, &kTailPoint, &p);
  return p;
}

// The trail is a ring: trailIndex is the newest point, and each new one overwrites the oldest. The
// display walks backwards from it.
void TrailAdd(EnemyKind13Missile* m, const Point3& p) {
  m->trailIndex = (m->trailIndex + 1) % kMissileTrail;
  m->trail[m->trailIndex] = p;
}

// One axis of the steering: the rate grows by 16 up to 2730 or drops to the remaining difference.
s32 Turn(s32 angle, s32 want, s32* rate) {
  // The cast to 16 bits picks the short way round: from 0xF000 to 0x1000 the plain difference is
  // -0xE000, which becomes 0x2000.
  const s32 d = static_cast<s16>(want - angle);
  const s32 size = d < 0 ? -d : d;
  // With 50 left and a rate of 100 the rate falls to 50, so the turn ends on the wanted angle and
  // later growth starts from 50. With 500 left it would grow to 116.
  if (size < *rate)
    *rate = size;
  else
    *rate = std::min(*rate + kTurnGrowth, kTurnTop);
  return zbAngleApproach(angle, want, *rate);
}

// The first contact of a list from someone else than the missile and its vehicle.
const ContactRecord* Hit(const ContactRecord* list, TaskId self, TaskId parent) {
  for (const ContactRecord* c = list; c; c = c->next)
    if (c->otherOwner != self && c->otherOwner != parent) return c;
  return nullptr;
}

}  // namespace

// Returns null for a missing argument or a failed task creation. The two points are stored after
// the task exists because the init is handed the variant alone.
EnemyKind13Missile* kind13MissileCreate(TaskRecord* parent, const Point3* start, const Point3* target, s32 variant) {
  if (!parent || !start || !target) return nullptr;
  auto* m = MissileOf(enemyTaskCreateArg(parent, kind13MissileExec, kind13MissileDisplay, kind13MissileInit,
                                         kind13MissileDestroy, sizeof(EnemyKind13Missile), variant, 0));
  if (!m) return nullptr;
  // truePosition is the steered path and position is that path plus the wobble; both begin at the
  // launch point.
  m->start = m->position = m->truePosition = *start;
  m->target = *target;
  return m;
}

void kind13MissileInit(TaskRecord* task, s32 variant) {
  EnemyKind13Missile* m = MissileOf(task);
  m->state = 0;
  m->variant = variant;
  // Each user of the segment and the sphere tests the pointer first, so a missile that got neither
  // still flies and ends by its frame count.
  m->segment = collisionAllocSegment(task->id);
  m->sphere = collisionCreateModel(0x10, 8, 0, &g_missileNode);
}

void kind13MissileDestroy(TaskRecord* task) {
  EnemyKind13Missile* m = MissileOf(task);
  enemySoundDrop(m->sound);
  if (m->segment) collisionFreeSegment(m->segment);
  if (m->sphere) collisionFreeModel(m->sphere);
  m->segment = nullptr;
  m->sphere = nullptr;
  enemyFreeTaskId(task->id);
}

// Moves the missile one frame. It can kill the task or switch to state 2, so the caller has to
// check both before it uses the new position.
void kind13MissileSteer(EnemyKind13Missile* m) {
  m->speed = std::min(kSpeedTop, m->speed + kSpeedStep);
  const CharaRecord* p = Player();
  if (!p) {
    Delete(m);
    return;
  }
  if (m->position.x == p->position.x && m->position.y == p->position.y && m->position.z == p->position.z) {
    m->state = 2;
    return;
  }
  const Vector3 v{p->position.x - m->truePosition.x, p->position.y - m->truePosition.y,
                  p->position.z - m->truePosition.z};
  // The aim goes into a copy, so that Turn can limit how far the real angles follow it; each axis
  // keeps its own rate.
  s32 want[3] = {m->angles[0], m->angles[1], 0};
  enemyLibTurnToVector(want, &v, 0x8000);
  m->angles[0] = Turn(m->angles[0], want[0], &m->turnRate[0]);
  m->angles[1] = Turn(m->angles[1], want[1], &m->turnRate[1]);
  Vector3 d{};
  asmEnemyLibCalcVector(m->angles, &d);
  m->truePosition.x += m->speed * d.x;
  m->truePosition.y += m->speed * d.y;
  m->truePosition.z += m->speed * d.z;
  // A cycle takes 52 to 64 frames, as the step is 1280 at most and 1024 at least. A new axis is
  // picked only when the phase returns to 0, where the sine is 0, so the change causes no jump.
  m->wobblePhase += m->wobbleStep;
  if (m->wobblePhase > 0xFFFF) {
    m->wobblePhase = 0;
    m->wobbleStep = 1024 + static_cast<s32>(256.0f * Uniform());
    // Half a circle of directions is enough, since the sine swings to both sides of the axis.
    const s32 turn = static_cast<s32>(Uniform() * 0x8000);
    m->wobbleAxis = {kpCos(turn), kpSin(turn), 0.0f};
  }
  const float s = kpSin(m->wobblePhase) * m->wobbleAmplitude;
  // The offset is added to the true path afresh each frame and never written back into it, so the
  // wobble cannot build up a drift.
  m->position = {m->truePosition.x + s * m->wobbleAxis.x, m->truePosition.y + s * m->wobbleAxis.y,
                 m->truePosition.z + s * m->wobbleAxis.z};
  // Starting at 10, the amplitude is halved after about 69 frames.
  m->wobbleAmplitude *= 0.99f;
}

// State 0 sets up the launch, 1 flies, 2 bursts in a single frame, and the default case waits out
// the burst. The code after the switch runs in all of them unless the task was killed.
void kind13MissileExec(TaskRecord* task) {
  EnemyKind13Missile* m = MissileOf(task);
  enemySoundFollow(m->sound, &m->position);
  const TaskId self = task->id;
  const TaskId parent = task->parent ? task->parent->id : -1;
  switch (m->state) {
    case 0: {
      // The target given at creation sets just the first heading; from state 1 on the steering
      // aims at the player. A zero vector has no heading, so the missile is dropped.
      const Vector3 v{m->target.x - m->start.x, m->target.y - m->start.y, m->target.z - m->start.z};
      if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
        Delete(m);
        return;
      }
      enemyLibTurnToVector(m->angles, &v, 0x8000);
      m->flags = kMissileShown | kMissileFlash | kMissileExhaust | kMissileTrailOn;
      // Filling the whole ring with one point gives the ribbon zero length at launch, with no
      // streak from old coordinates.
      const Point3 tail = TailPoint(m);
      for (Point3& p : m->trail) p = tail;
      m->wobbleAmplitude = kWobbleStart;
      // Already past 0xFFFF, so the first steering call draws a random axis and step at once.
      m->wobblePhase = 0x10000;
      m->wobbleAxis = {1.0f, 0.0f, 0.0f};
      m->state = 1;
      break;
    }
    case 1: {
      m->trailScroll += kScrollStep;
      if (m->trailScroll >= 1.0f) m->trailScroll -= 1.0f;
      // The lists hold the answers to the previous frame's entries. They are cleared after reading
      // so that no contact is handled twice.
      const ContactRecord* segmentHit = Hit(m->segmentContacts, self, parent);
      const ContactRecord* sphereHit = Hit(m->sphereContacts, self, parent);
      m->segmentContacts = m->sphereContacts = nullptr;
      // The segment is asked first because it gives the exact point on the surface; the sphere
      // gives a centre, or nothing, in which case the blast stays at the missile's own position.
      if (segmentHit && segmentHit->type == kContactSegment && segmentHit->detail) {
        m->position = static_cast<const SegmentContact*>(segmentHit->detail)->point;
        m->state = 2;
      } else if (sphereHit) {
        if (sphereHit->type == kContactModel && sphereHit->detail)
          m->position = static_cast<const ContactDetail*>(sphereHit->detail)->centre;
        m->state = 2;
      } else {
        // The segment spans the whole step, wobble included, so a surface between two positions is
        // not jumped over.
        const Point3 last = m->position;
        kind13MissileSteer(m);
        if (task->flags & kTaskKill) return;
        if (m->state == 1 && m->segment)
          collisionEntrySegment(m->segment, &last, &m->position, &m->segmentContacts, self, kSegmentMask);
        if (++m->frames >= kMissileLife) {
          Delete(m);
          return;
        }
      }
      break;
    }
    case 2:
      m->flags &= ~kMissileShown;
      // Adds the burst point, so the ribbon reaches right up to the hit.
      TrailAdd(m, m->position);
      enemyBlastCreate(&m->position, m->variant == 0 ? 1 : 2);
      m->frames = 0;
      m->state = 3;
      break;
    // The task lives on for 30 frames after the blast because the ribbon is still drawn from it.
    default:
      if (++m->frames >= kBurstFrames) {
        Delete(m);
        return;
      }
      break;
  }
  if (m->flags & kMissileFlash) {
    m->flashFrame += 1.0f;
    if (m->flashFrame >= 8.0f) m->flags &= ~kMissileFlash;
  }
  if (m->flags & kMissileExhaust) {
    m->exhaustFrame += 1.0f;
    if (m->exhaustFrame > kExhaustFadeAfter) m->exhaustFade = std::max(-1.0f, m->exhaustFade - 1.0f / 13.0f);
    if (m->exhaustFrame >= 30.0f) m->flags &= ~kMissileExhaust;
  }
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, m->position.x, m->position.y, m->position.z);
  kpRotateY(nullptr, m->angles[1]);
  if (m->flags & kMissileShown) kpRotateX(nullptr, -m->angles[0]);
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
  // A point is stored every second frame. This has to happen before the pop, as the tail is taken
  // through the matrix just built.
  if ((m->flags & kMissileShown) && (m->frames & 1) == 0) {
    Point3 tail;
    kpCalcPoint(nullptr, &kTailPoint, &tail);
    TrailAdd(m, tail);
  }
  if (m->state <= 2 && m->sphere) collisionEntryModel(m->sphere, nullptr, 0.0f, &m->sphereContacts, self, nullptr);
  kpPopMatrix(1);
}

void kind13MissileDisplay(TaskRecord* task) {
  EnemyKind13Missile* m = MissileOf(task);
  if (!(m->flags & kMissileTrailOn)) return;
  // The ribbon faces the camera: its offsets turned by the camera's yaw.
  s32 camYaw = 0;
  if (const CharaRecord* p = Player())
    if (const auto* camera = reinterpret_cast<const CameraTask*>(p->cameraTask)) {
      s32 a[3] = {0, 0, 0};
      enemyLibTurnToVector(a, &camera->outputView.direction, 0x8000);
      camYaw = a[1];
    }
  float r = 1.0f, g = 1.0f, b = 1.0f;
  stageLightGetColor(&r, &g, &b);
  // Packs alpha, red, green and blue from the top byte down, each clamped to 0..1 first so that a
  // bright light cannot spill into the next byte.
  auto colour = [&](float alpha) {
    auto byte = [](float v) { return static_cast<u32>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return (byte(alpha) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
  };
  const float c = kpCos(camYaw), s = kpSin(camYaw);
  const Vector3 side{c, 0.0f, -s};
  const Vector3 up{0.0f, 1.0f, 0.0f};
  for (s32 step = 0; step < kMissileTrail - 1; ++step) {
    // The ring's length is added before the remainder because % keeps the sign: index 0 minus step
    // 1 would otherwise give -1.
    const Point3& a = m->trail[(m->trailIndex - step + kMissileTrail) % kMissileTrail];
    const Point3& bpt = m->trail[(m->trailIndex - step - 1 + 2 * kMissileTrail) % kMissileTrail];
    // The half-width grows by 1/30 a step, so it is 1.5 at step 15. The far end uses the next
    // step's width and alpha, which lets neighbouring quads meet without a seam.
    const float wa = 1.0f + static_cast<float>(step) / 30.0f, wb = 1.0f + static_cast<float>(step + 1) / 30.0f;
    // Full for the first 15 steps, then down to zero at step 30; step 21, for example, gives 0.6.
    const float alphaA = step < 15 ? 1.0f : 1.0f - static_cast<float>(step - 15) / 15.0f;
    const float alphaB = step + 1 < 15 ? 1.0f : 1.0f - static_cast<float>(step + 1 - 15) / 15.0f;
    // Two quads cross along each piece, one widened sideways and one upwards, so the ribbon keeps
    // some width from above as well.
    for (const Vector3& o : {side, up}) {
      Vertex3D q[4] = {{a.x - o.x * wa, a.y - o.y * wa, a.z - o.z * wa, colour(alphaA)},
                       {a.x + o.x * wa, a.y + o.y * wa, a.z + o.z * wa, colour(alphaA)},
                       {bpt.x - o.x * wb, bpt.y - o.y * wb, bpt.z - o.z * wb, colour(alphaB)},
                       {bpt.x + o.x * wb, bpt.y + o.y * wb, bpt.z + o.z * wb, colour(alphaB)}};
      kpDrawPolygon3D(q, 4, 1);
    }
  }
}
