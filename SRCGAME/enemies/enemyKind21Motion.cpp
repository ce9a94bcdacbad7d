// The lasher's motion controller (poses from 31 motions by motion state, with blends, an overlay and a
// slope lean) and its whip: a chain of 20 points in the enemy's own frame, stepped every frame of the
// lash, drawn as a lit ribbon with a smear of its last move.
#include <cmath>
#include <cstdlib>

#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/enemies/enemyKind21.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stages/stageLight.h"
#include "SRCGAME/stages/stageState.h"

namespace {

// WhipStep poses two points on this node: the first becomes the whip's root, the second its aim.
// The two offsets lie about 1 unit apart, so at unit scale half their difference pulls each point
// about 0.5 units a frame along the line from root to aim.
constexpr s32 kMouthNode = 9;
const Point3 kMouthPoints[2] = {{-0.0526f, -4.9536f, 5.5123f}, {-0.0526f, -5.2459f, 6.4686f}};
constexpr float kSegment = 3.0f;
constexpr float kFadeStart = 0.8f;
constexpr float kFadeStep = 0.2f;
constexpr float kWalkWeightPerSpeed = 0.36f;
constexpr float kWalkBlendStep = 0.1f;
constexpr s32 kWhipSoundCategory = 10;

ZbMotion* M(s32 n) { return enemyKind21Motion(n); }

bool MovedXZ(const EnemyLasher* e) {
  // The three tests below compare the record with lastPosition and lastYaw, which MotionUpdate
  // stores after the motion state has run; they therefore see the movement since the last update
  // that was not skipped.
  const Point3& p = e->record->position;
  return p.x != e->lastPosition.x || p.z != e->lastPosition.z;
}
bool MovedDiagonally(const EnemyLasher* e) {
  const Point3& p = e->record->position;
  return p.x != e->lastPosition.x && p.z != e->lastPosition.z;
}
bool Turned(const EnemyLasher* e) { return e->record->angles[1] != e->lastYaw; }

// Steps a frame of the motion; 1 when a motion played once reached its last frame.
s32 Step(const ZbMotion* motion, float* frame, bool once) {
  // A missing motion counts as finished when it was to play once, so a state waiting for its end
  // still moves on. A looping one just reports 0.
  if (!motion) return once ? 1 : 0;
  return zbStepMotionFrame(motion, frame, 1.0f, once ? 1 : 0);
}

// The pose at the change of motion state is kept and faded out over the next four frames.
void SnapshotFadeIn(EnemyLasher* e) {
  // At this point the work motion still holds the pose of the previous update, lean included. The
  // copy has to be taken before MotionUpdate writes the new pose over it.
  if (e->mainTree && e->workMotion && e->snapshotMotion)
    zbMotionWorkCopyFrame(e->mainTree, e->snapshotMotion, 0, e->workMotion, 0);
  e->blendMotion = e->snapshotMotion;
  e->blendFrame = 0.0f;
  e->fadeWeight = e->blendWeight = kFadeStart;
}
// Answers whether the fade is still running.
bool Fading(EnemyLasher* e) {
  // The weight runs 0.8 on the first frame, then 0.6, 0.4, 0.2 and 0 on the next four calls, which
  // answer true; the call after that answers false. Snapping to 0 removes the rounding rest of the
  // subtractions, which could otherwise add a frame.
  if (e->fadeWeight <= 0.0f) return false;
  e->fadeWeight -= kFadeStep;
  if (e->fadeWeight < 1e-6f) e->fadeWeight = 0.0f;
  e->blendWeight = e->fadeWeight;
  return true;
}

void Base(EnemyLasher* e, s32 motion) {
  e->baseMotion = M(motion);
  e->baseFrame = 0.0f;
}

void Idle(EnemyLasher* e, bool first) {
  if (first) {
    SnapshotFadeIn(e);
    Base(e, 15);
    return;
  }
  // The new motion is held on frame 0 while the old pose fades, and begins to step once the blend
  // is gone.
  if (!Fading(e)) {
    e->blendMotion = nullptr;
    Step(e->baseMotion, &e->baseFrame, false);
  }
  if (MovedDiagonally(e) || Turned(e)) e->motionRequest = 1;
}

void WalkCycle(EnemyLasher* e) {
  e->baseMotion = M(30);
  e->blendMotion = M(13);
  // Both motions are sampled at one shared phase, so their steps stay together while the weight
  // shifts between them. M30 alone advances the phase, after this frame's value was taken.
  e->baseFrame = e->blendFrame = e->walkPhase;
  // Full weight is reached at a speed of about 2.78. The blend follows its target by at most 0.1 a
  // frame: at speed 2 the target is 0.72, reached from 0 in eight frames, seven steps of 0.1 and a
  // last one of 0.02.
  float target = e->record->speed * kWalkWeightPerSpeed;
  if (target > 1.0f) target = 1.0f;
  if (target > e->walkBlend + kWalkBlendStep)
    e->walkBlend += kWalkBlendStep;
  else if (target < e->walkBlend - kWalkBlendStep)
    e->walkBlend -= kWalkBlendStep;
  else
    e->walkBlend = target;
  e->blendWeight = e->walkBlend;
  Step(M(30), &e->walkPhase, false);
}

void Walk(EnemyLasher* e, bool first) {
  if (first) {
    SnapshotFadeIn(e);
    e->baseMotion = M(30);
    // walkPhase is not cleared when the motion state changes, so a new walk carries on from the
    // phase where the last one stopped.
    Step(e->baseMotion, &e->walkPhase, false);
    e->baseFrame = e->walkPhase;
    e->walkBlend = 0.0f;
    return;
  }
  // The request is acted on at the next update; this frame still finishes as a walk.
  if (e->record->speed == 0.0f && !Turned(e)) e->motionRequest = 0;
  // Until the fade ends the blend motion is the snapshot, and walkBlend is held at 0 so that M13
  // then comes in gradually.
  if (Fading(e)) {
    e->walkBlend = 0.0f;
    return;
  }
  WalkCycle(e);
}

void LookAbout(EnemyLasher* e, bool first) {
  if (first) {
    Base(e, 14);
    return;
  }
  // The motion advances with the shared walk phase while the enemy still moves; the first update
  // without x-z movement asks for the standing state.
  if (MovedXZ(e)) {
    Step(e->baseMotion, &e->walkPhase, false);
    e->baseFrame = e->walkPhase;
  } else {
    e->motionRequest = 3;
  }
}

void Stand(EnemyLasher* e, bool first) {
  if (first) {
    SnapshotFadeIn(e);
    Base(e, 29);
    e->record->speed = 0.0f;
    return;
  }
  if (!Fading(e)) Step(e->baseMotion, &e->baseFrame, false);
}

// A motion played once that asks for the next motion state at its end.
void Once(EnemyLasher* e, bool first, s32 motion, s32 next) {
  if (first) {
    Base(e, motion);
    return;
  }
  // A negative next asks for nothing, so the state then lasts until motionRequest is changed from
  // elsewhere.
  if (Step(e->baseMotion, &e->baseFrame, true) && next >= 0) e->motionRequest = next;
}

void Wait(EnemyLasher* e, bool first) {
  if (first) {
    Base(e, 15);
    return;
  }
  if (!Step(e->baseMotion, &e->baseFrame, true)) return;
  // Each time the motion ends there is about one chance in ten of the variation; otherwise the
  // same motion starts over.
  if (static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f) < 0.1f)
    e->motionRequest = 6;
  else
    e->baseFrame = 0.0f;
}

void WaitVariation(EnemyLasher* e, bool first) {
  if (first) {
    // The base motion is not stepped here: it holds frame 0 while the overlay plays over it, and
    // the overlay's end leads back to state 5.
    Base(e, 15);
    e->overlayMotion = M(16);
    e->overlayFrame = 0.0f;
    return;
  }
  if (Step(e->overlayMotion, &e->overlayFrame, true)) e->motionRequest = 5;
}

void MotionState(EnemyLasher* e, bool first) {
  // On a state's first update each case only sets up its motion, and stepping begins with the next
  // one. Some states form chains through their requests: 7 plays M6 and leads to the looping 8, 9
  // plays M8 and leads to idle, 11 plays M2 and leads to the walk.
  switch (e->motionState) {
    case 0: Idle(e, first); break;
    case 1: Walk(e, first); break;
    case 2: LookAbout(e, first); break;
    case 3: Stand(e, first); break;
    case 4: Once(e, first, 0, 0); break;
    case 5: Wait(e, first); break;
    case 6: WaitVariation(e, first); break;
    case 7: Once(e, first, 6, 8); break;
    case 8:
      if (first)
        Base(e, 7);
      else
        Step(e->baseMotion, &e->baseFrame, false);
      break;
    case 9: Once(e, first, 8, 0); break;
    case 10: Once(e, first, 1, -1); break;
    case 11: Once(e, first, 2, 1); break;
    default: break;
  }
}

Vector3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

u32 Colour(u8 r, u8 g, u8 b, u32 alpha) { return (alpha << 24) | (u32(r) << 16) | (u32(g) << 8) | b; }
u8 Channel(float v) {
  // Written as a negated test so that a NaN also gives 0.
  if (!(v > 0.0f)) return 0;
  return v >= 1.0f ? 255 : static_cast<u8>(v * 255.0f);
}
u32 Alpha(float a) {
  // Squaring makes slow points fade faster than in proportion: 0.5 gives 63, not 127.
  const float v = a * a * 255.0f;
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255u : static_cast<u32>(v);
}

}  // namespace

void enemyKind21MotionUpdate(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  // A request is taken up only here, before the state runs, so one made inside a state waits for
  // the next update. Clearing the blend and overlay keeps the old state's motions out of the new
  // pose.
  if (e->motionRequest != e->motionState) {
    e->motionStarted = 0;
    e->motionState = e->motionRequest;
    e->baseFrame = e->blendFrame = e->overlayFrame = 0.0f;
    e->blendMotion = nullptr;
    e->overlayMotion = nullptr;
  }
  MotionState(e, !e->motionStarted);
  e->motionStarted = 1;
  // The pose is built in frame 0 of the work motion in a fixed order: base or blend, then overlay,
  // then lean. The later two read the frame they write, so they need the earlier result in place.
  if (e->mainTree && e->workMotion && e->baseMotion) {
    if (e->blendMotion)
      zbMotionWorkBlend(e->mainTree, e->workMotion, 0, e->baseMotion, e->blendMotion, e->baseFrame, e->blendFrame,
                        e->blendWeight);
    else
      zbMotionWorkCopyFrame(e->mainTree, e->workMotion, 0, e->baseMotion, static_cast<s32>(e->baseFrame));
    if (e->overlayMotion)
      zbMotionWorkOverlay(e->mainTree, e->workMotion, 0, e->workMotion, 0.0f, e->overlayMotion, e->overlayFrame);
  }
  e->lastPosition = r->position;
  e->lastYaw = r->angles[1];
  enemyKind21Lean(e);
}

float enemyKind21LeanFrame(s32 pitch) {
  // Frame 6 is where both slopes meet near level. A negative pitch runs from 6 up to 10 at 0x11C7
  // units, about 25 degrees, and stays there; a positive one runs from 6 down to 0 at 0x2000, 45
  // degrees. Pitch -0x800 is 0xF800, which gives 10 - 2503 * 0.000879 = 7.8; pitch 0x1000 gives 3.
  const u32 p = static_cast<u32>(pitch) & 0xFFFFu;
  if (p == 0) return 0.0f;
  if (p >= 0x8001u) {
    if (p <= 0xEE39u) return 10.0f;
    return 10.0f - static_cast<float>(static_cast<s32>(p) - 0x10000 + 0x11C7) * 4.0f * 0.00021973193f;
  }
  if (p < 0x2000u) return static_cast<float>(0x2000u - p) / 8192.0f * 6.0f;
  return 0.0f;
}

void enemyKind21Lean(EnemyLasher* e) {
  EnemyRecord* r = e->record;
  if (r->flags & (kEnemyFinished | kEnemyHidden)) return;
  // Only the low 16 bits count, so whole turns are level too and leave the pose as it is.
  if ((static_cast<u32>(r->angles[0]) & 0xFFFFu) == 0) return;
  ZbMotion* lean = M(4);
  if (!e->mainTree || !e->workMotion || !lean) return;
  zbMotionWorkAdd(e->mainTree, e->workMotion, 0, e->workMotion, 0.0f, lean, enemyKind21LeanFrame(r->angles[0]));
}

void enemyKind21WhipStep(EnemyLasher* e) {
  if (e->mainTree && e->workMotion) {
    Point3 out[2] = {e->whipRoot, e->whipAim};
    ZbPointRequest request[2] = {{kMouthNode, 2, kMouthPoints, out}, {-1, 0, nullptr, nullptr}};
    ZbPointRequest* list = request;
    // In the enemy's own frame.
    kpPushMatrix(nullptr);
    kpUnitMatrix(nullptr);
    zbCalcMotionPoints(e->mainTree, e->workMotion, 0.0f, &list);
    kpPopMatrix(1);
    e->whipRoot = out[0];
    e->whipAim = out[1];
  }
  const Vector3 aim = Sub(e->whipAim, e->whipRoot);
  const Vector3 pull{aim.x * 0.5f, aim.y * 0.5f, aim.z * 0.5f};

  Point3* p = e->whipPoints;
  Point3* q = e->whipPrevious;
  Vector3* v = e->whipMoves;
  // Shifting the moves by one hands each point the move its inner neighbour made last frame, so a
  // swing of the root travels outward one link a frame. The copy runs from the end down so that no
  // entry is overwritten before it is read.
  for (s32 k = kWhipMoves - 1; k >= 1; --k) v[k] = v[k - 1];
  q[0] = p[0];
  v[0] = Sub(e->whipRoot, p[0]);
  p[0] = e->whipRoot;
  // An inactive whip is gathered at the root with no difference between old and new points, so the
  // next lash grows from there without a smear from an earlier place.
  if (e->whipLength <= 0) {
    for (s32 i = 0; i < kWhipPoints; ++i) p[i] = q[i] = e->whipRoot;
    return;
  }
  float loudest = 1.0f;
  s32 loud = -1;
  for (s32 i = 1; i < kWhipPoints; ++i) {
    q[i] = p[i];
    // Entries i + 1 and i + 2 have not been replaced in this pass, so all three terms are moves of
    // the last frame. For the last point, 19, this reads entry 21, which is why the list holds two
    // more moves than there are points.
    const Vector3 n{0.7f * v[i].x + 0.2f * v[i + 1].x + 0.1f * v[i + 2].x + pull.x,
                    0.7f * v[i].y + 0.2f * v[i + 1].y + 0.1f * v[i + 2].y + pull.y,
                    0.7f * v[i].z + 0.2f * v[i + 1].z + 0.1f * v[i + 2].z + pull.z};
    Point3 t{p[i].x + n.x, p[i].y + n.y, p[i].z + n.z};
    // Height 0 of the enemy's frame is the floor. A point that would sink is put above it by three
    // quarters of its fall: from height 1 with a move of -2 it lands at 1.5.
    if (t.y < 0.0f) t.y = -0.75f * n.y;
    // The inner neighbour has already been moved this frame, so the spacing is settled from root
    // to tip and the order of the loop matters.
    const Vector3 d = Sub(t, p[i - 1]);
    const float length = Length(d);
    Vector3 move;
    if (d.x == 0.0f || length == 0.0f) {
      // Left where it is; the move is then taken from the root.
      move = Sub(t, p[0]);
    } else {
      // Keeps the direction but sets the link to 3 units: a difference of (6, 0, 8) has length 10
      // and becomes (1.8, 0, 2.4).
      t = {p[i - 1].x + d.x / length * kSegment, p[i - 1].y + d.y / length * kSegment,
           p[i - 1].z + d.z / length * kSegment};
      move = Sub(t, p[i]);
    }
    v[i] = move;
    p[i] = t;
    // All 20 points are simulated, but only active ones smear or sound. The smear is full at a
    // move of 5 units, and since loudest starts at 1 a point has to move more than that to be
    // heard.
    if (i < e->whipLength) {
      const float s = 0.2f * Length(move);
      e->whipAlpha[i] = s < 1.0f ? s : 1.0f;
      if (s > loudest) {
        loudest = s;
        loud = i;
      }
    }
  }
  if (loud < 0) return;
  const EnemyRecord* r = e->record;
  Matrix44 m;
  // The sound needs a world position, so the fastest point is turned by the yaw and moved to the
  // record; pitch and roll are left out.
  kpUnitMatrix(&m);
  kpTranslate(&m, r->position.x, r->position.y, r->position.z);
  kpRotateY(&m, r->angles[1]);
  Point3 world;
  kpCalcPoint(&m, &p[loud], &world);
  enemySoundReportNearest(&world, kWhipSoundCategory);
}

void enemyKind21WhipDraw(EnemyLasher* e) {
  if (e->whipLength < 2) return;
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  stageLightGetColor(&red, &green, &blue);
  const u8 cr = Channel(red), cg = Channel(green), cb = Channel(blue);

  // The ribbon's cross faces the camera: the view direction's yaw in the enemy's own frame.
  const ViewRecord* view = stageDisplayView();
  // The enemy's yaw is taken off because the whip's points are in its own frame. Without a view
  // the ribbon faces yaw 0 of the world.
  const s32 yaw = (view ? calcAngle2D(view->direction.x, view->direction.z) : 0) - e->record->angles[1];
  // Corners 0 and 1 are one diagonal of a small square, 2 and 3 the other, so each link becomes
  // two crossed strips.
  const Point3 corners[4] = {
      {-0.15f, 0.15f, 0.0f}, {0.15f, -0.15f, 0.0f}, {0.15f, 0.15f, 0.0f}, {-0.15f, -0.15f, 0.0f}};
  Matrix44 turn;
  kpUnitMatrix(&turn);
  kpRotateY(&turn, yaw);
  Point3 o[4];
  for (s32 k = 0; k < 4; ++k) kpCalcPoint(&turn, &corners[k], &o[k]);

  const Point3* p = e->whipPoints;
  const Point3* q = e->whipPrevious;
  const u32 opaque = Colour(cr, cg, cb, 255);
  if (e->textureList) kpSetTextureList(e->textureList);
  kpSetTexture(1);
  kpSetTextureAddress(2);
  kpBeginPolygon3D(0);
  for (s32 i = 1; i < e->whipLength; ++i) {
    for (s32 pair = 0; pair < 2; ++pair) {
      const Point3& a = o[pair * 2];
      const Point3& b = o[pair * 2 + 1];
      // The ribbon uses the right half of the texture across its width, the smear below the left
      // half.
      const Vertex3DTex quad[4] = {
          {p[i - 1].x + a.x, p[i - 1].y + a.y, p[i - 1].z + a.z, 0.5f, 0.0f, opaque},
          {p[i - 1].x + b.x, p[i - 1].y + b.y, p[i - 1].z + b.z, 1.0f, 0.0f, opaque},
          {p[i].x + a.x, p[i].y + a.y, p[i].z + a.z, 0.5f, 1.0f, opaque},
          {p[i].x + b.x, p[i].y + b.y, p[i].z + b.z, 1.0f, 1.0f, opaque},
      };
      kpQueuePolygon3D(quad, 4);
    }
  }
  kpEndPolygon3D();

  kpColorBlendingMode(1, 10);
  kpBeginPolygon3D(1);
  for (s32 i = 1; i < e->whipLength; ++i) {
    // whipAlpha has no entry for the root, so the smear begins transparent there.
    const u32 oldAlpha = i > 1 ? Alpha(e->whipAlpha[i - 1]) : 0u;
    const u32 newAlpha = Alpha(e->whipAlpha[i]);
    // The quad spans the link's place last frame and its place now, so a faster move gives a wider
    // and more opaque smear.
    const Vertex3DTex smear[4] = {
        {q[i - 1].x, q[i - 1].y, q[i - 1].z, 0.0f, 0.0f, Colour(cr, cg, cb, oldAlpha)},
        {p[i - 1].x, p[i - 1].y, p[i - 1].z, 0.5f, 0.0f, Colour(cr, cg, cb, oldAlpha)},
        {q[i].x, q[i].y, q[i].z, 0.0f, 1.0f, Colour(cr, cg, cb, newAlpha)},
        {p[i].x, p[i].y, p[i].z, 0.5f, 1.0f, Colour(cr, cg, cb, newAlpha)},
    };
    kpQueuePolygon3D(smear, 4);
  }
  kpEndPolygon3D();
}
