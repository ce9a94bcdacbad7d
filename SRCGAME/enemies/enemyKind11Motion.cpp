// Kind 11's motion controller: the motion states that the actions and the steering markers choose, the
// frame steps with their sounds and body changes, the falling part, and the pose of the motion work.
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemyVehicle.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// Kind number from which both cue ids below are built.
constexpr s32 kKind = 11;
constexpr s32 kMotionCue = enemySoundId(kKind, 4);
constexpr s32 kManoeuvreCue = enemySoundId(kKind, 6);
constexpr s32 kEngineCategory = 3;
// Overlay step in states 4 to 8: negative and a tenth of the usual 1.0, so the overlay frame moves
// slowly backward there.
constexpr float kOverlayBack = -0.1f;
// Drop per piece step. Counted from height 0, 32 steps give -29.63 and 33 give -30.56, so the 33rd
// passes kPieceGone.
constexpr float kPieceFall = 0.9259259f;
constexpr float kPieceGone = -30.0f;

// Null without a brain. The states use the result unchecked because enemyVehicleMotionUpdate
// returns before running one when there is no record.
EnemyRecord* RecordOf(const EnemyVehicle* v) { return v->brain ? v->brain->record : nullptr; }

// The old handle is dropped before soundA is overwritten, so the field holds just the latest cue.
void MotionSound(EnemyVehicle* v) {
  enemySoundDrop(v->soundA);
  v->soundA = enemyPlaySoundAt(&v->task, &RecordOf(v)->position, kMotionCue);
}
void EngineReport(EnemyVehicle* v) { enemySoundReportNearest(&RecordOf(v)->position, kEngineCategory); }

// One frame of a state: the first (subStep 0) sets its motions; `before` is frameA before the frame's step
// (-1 on the first frame, so that events at frame 0 come then).
struct Frame {
  bool first;
  float before;
};

// Rewinds to frame 0. States 13 and 16 set motionA by hand instead, because they start from
// driveFrame.
void Main(EnemyVehicle* v, s32 n) {
  v->motionA = enemyKind11BodyMotion(n);
  v->frameA = 0.0f;
}
// The overlay frame is left as it was, so the overlay carries on across a state change instead of
// jumping.
void Overlay(EnemyVehicle* v) { v->overlayMotion = enemyKind11BodyMotion(14); }
// A clamping step of the main motion: answers whether it stands at its end.
bool Clamp(EnemyVehicle* v) {
  // Without a motion the answer is "at its end", so a state that waits for the end still moves on.
  if (!v->motionA) return true;
  return zbStepMotionFrame(v->motionA, &v->frameA, 1.0f, 1) != 0;
}
// Sets the flag and never clears it: a false `end` leaves an earlier stop in place.
void Ends(EnemyVehicle* v, bool end) {
  if (end) RecordOf(v)->flags |= kVehicleStopped;
}
void OverlayStep(EnemyVehicle* v, float step) {
  if (v->overlayMotion) zbStepMotionFrame(v->overlayMotion, &v->overlayFrame, step, 0);
}
// Call it after the frame's step: f.before is the frame from before the step and frameA the one
// after.
bool At(const EnemyVehicle* v, Frame f, s32 k) { return enemyVehicleReached(f.before, v->frameA, k); }
void SoundsAt(EnemyVehicle* v, Frame f, std::initializer_list<s32> frames) {
  for (s32 k : frames)
    if (At(v, f, k)) MotionSound(v);
}
// A missing tree keeps the present one, while the textures change regardless. pieceFrame -1 makes
// the piece step of this frame merely count up to 0; the step after that takes the start point.
void Alternate(EnemyVehicle* v) {
  if (ObjectNode* t = enemyKind11BodyTree(2)) v->bodyTree = t;
  if (ObjectNode* t = enemyKind11BodyTree(3)) v->secondTree = t;
  v->textureList = enemyKind11TextureList(kKind11AlternateTextures);
  v->pieceMotion = enemyKind11PieceMotion();
  v->pieceFrame = -1.0f;
  // A part dropped before may have left its point below the drop height.
  v->piecePoint.y = 0.0f;
}
void AlternateAt(EnemyVehicle* v, Frame f, s32 k) {
  if (At(v, f, k)) Alternate(v);
}
void StopFlag(EnemyVehicle* v) { RecordOf(v)->flags |= kVehicleStopAnimation; }

// ---- The states.

void State0(EnemyVehicle* v, Frame f) {
  if (!f.first) return;
  EnemyRecord* r = RecordOf(v);
  Main(v, 11);
  Overlay(v);
  const s32 n = v->overlayMotion ? v->overlayMotion->frameCount : 0;
  // A random start from 0 to n - 1: with n = 40, a draw of 4660 gives frame 20. The n > 0 test
  // keeps an empty motion from causing a modulo by zero.
  v->overlayFrame = n > 0 ? static_cast<float>((std::rand() & 0x7FFF) % n) : 0.0f;
  v->driveFrame = 0.0f;
  v->motionB = nullptr;
  v->pitch = r->angles[0];
  v->yaw = r->angles[1];
  v->roll = r->angles[2];
  v->groundA = v->groundB = r->position;
  // Current and previous heights start equal, so the first difference between them is zero.
  v->groundHeightA = v->groundHeightB = v->previousYA = v->previousYB = r->position.y;
  v->fallA = v->fallB = 0.0f;
  v->probeContacts = v->contactsA = v->contactsB = nullptr;
  // The update compares states before it runs one, so state 1 gets its first frame on the next
  // update.
  v->motionState = 1;
}

void State1(EnemyVehicle* v, Frame f) {
  // No motion is set here: the pose stays at frame 0 of motion 11 from state 0 until the dormant
  // flag clears.
  if (!f.first && !(RecordOf(v)->flags & kVehicleDormant)) v->motionState = 13;
}

// Sets no overlay and steps none, so one left by the state before is still mixed in, held at its
// frame.
void State2(EnemyVehicle* v, Frame f) {
  if (f.first) {
    Main(v, 0);
    StopFlag(v);
  } else {
    Ends(v, Clamp(v));
  }
  SoundsAt(v, f, {0, 9});
  AlternateAt(v, f, 9);
  // Has to follow AlternateAt, which supplies the piece motion. Until then the call returns at
  // once.
  enemyVehiclePieceStep(v);
}

void State3(EnemyVehicle* v, Frame f) {
  if (f.first) {
    Main(v, 1);
    Overlay(v);
    StopFlag(v);
  } else {
    Ends(v, Clamp(v));
    OverlayStep(v, 1.0f);
  }
  SoundsAt(v, f, {1, 18});
}

void State4(EnemyVehicle* v, Frame f) {
  if (f.first) {
    Main(v, 2);
    Overlay(v);
    StopFlag(v);
  } else {
    // Read before Ends can set the flag, so the frame that first reaches the end does not count as
    // already ended.
    const bool ended = (RecordOf(v)->flags & kVehicleStopped) != 0;
    Ends(v, Clamp(v));
    // Held at its end after the business ended, a sound frame is moved past.
    const s32 k = enemyVehicleFrame(v->frameA);
    if (ended && (k == 1 || k == 18)) v->frameA += 1.0f;
    OverlayStep(v, kOverlayBack);
  }
  SoundsAt(v, f, {1, 18});
  AlternateAt(v, f, 1);
  enemyVehiclePieceStep(v);
}

void StateStop(EnemyVehicle* v, Frame f, s32 motion) {
  if (f.first) {
    Main(v, motion);
    Overlay(v);
    StopFlag(v);
  } else {
    Ends(v, Clamp(v));
    OverlayStep(v, kOverlayBack);
  }
  SoundsAt(v, f, {0, 19, 30});
  AlternateAt(v, f, 30);
  enemyVehiclePieceStep(v);
}
void State5(EnemyVehicle* v, Frame f) { StateStop(v, f, 3); }
void State6(EnemyVehicle* v, Frame f) { StateStop(v, f, 4); }

void StateSpin(EnemyVehicle* v, Frame f, s32 motion) {
  if (f.first) {
    Main(v, motion);
    Overlay(v);
    // Applied once, on entry. Coming from state 14 or 15 this adds the angle of the finished turn;
    // coming from a skid it adds 0.
    v->yaw += v->turnAngle;
    v->motionB = nullptr;
    StopFlag(v);
  } else {
    Ends(v, Clamp(v));
    OverlayStep(v, kOverlayBack);
  }
  SoundsAt(v, f, {16, 23});
  AlternateAt(v, f, 23);
  enemyVehiclePieceStep(v);
}
void State7(EnemyVehicle* v, Frame f) { StateSpin(v, f, 5); }
void State8(EnemyVehicle* v, Frame f) { StateSpin(v, f, 6); }

void StateSkid(EnemyVehicle* v, Frame f, s32 motion, s32 next, s32 secondSound) {
  if (f.first) {
    Main(v, motion);
    Overlay(v);
    v->yaw += v->turnAngle;
    // Cleared after use, because the spin state that follows adds turnAngle to the yaw again.
    v->turnAngle = 0;
    v->frameB = 0.0f;
    StopFlag(v);
  } else {
    if (Clamp(v)) v->motionState = next;
    OverlayStep(v, 1.0f);
  }
  SoundsAt(v, f, {0, secondSound});
}
void State9(EnemyVehicle* v, Frame f) { StateSkid(v, f, 7, 7, 9); }
void State10(EnemyVehicle* v, Frame f) { StateSkid(v, f, 8, 8, 8); }

void StateTurnOut(EnemyVehicle* v, Frame f, s32 motion) {
  if (f.first) {
    Main(v, motion);
    Overlay(v);
    v->yaw += v->turnAngle;
    // The share starts at 0, so the first step after entry leaves the yaw where the turn put it.
    v->yawBlend = 0.0f;
    return;
  }
  EngineReport(v);
  if (Clamp(v)) v->motionState = 13;
  OverlayStep(v, 1.0f);
  // The 16-bit cast picks the short way round: record yaw 0x1000 against 0xF000 gives 0x2000, not
  // -0xE000.
  const s32 diff = static_cast<s16>(RecordOf(v)->angles[1] - v->yaw);
  // Closes a growing share of the remaining gap. With a 20-frame motion the shares are 0, 0.05,
  // 0.10 and so on; a gap of 4096 at 0.05 moves the yaw by 204. State 13 then sets the record's
  // yaw outright.
  v->yaw += static_cast<s32>(static_cast<float>(diff) * v->yawBlend);
  if (v->motionA && v->motionA->frameCount > 0) v->yawBlend += 1.0f / static_cast<float>(v->motionA->frameCount);
}
void State11(EnemyVehicle* v, Frame f) { StateTurnOut(v, f, 9); }
void State12(EnemyVehicle* v, Frame f) { StateTurnOut(v, f, 10); }

void State13(EnemyVehicle* v, Frame f) {
  EnemyRecord* r = RecordOf(v);
  if (f.first) {
    v->motionA = enemyKind11BodyMotion(11);
    // driveFrame outlives the state, so the drive motion resumes where it was after a turn or a
    // stop.
    v->frameA = v->driveFrame;
    Overlay(v);
    v->partTree = enemyKind11PartTree(2);
    return;
  }
  EngineReport(v);
  if (r->flags & kVehicleAccelerating) {
    ZbMotion* part = enemyKind11PartMotion(2);
    // partMotion is null while not accelerating, so each new acceleration starts the part at frame
    // 0.
    if (v->partMotion != part) v->partFrame = 0.0f;
    v->partMotion = part;
    if (part) zbStepMotionFrame(part, &v->partFrame, 1.0f, 0);
  } else {
    v->partMotion = nullptr;
  }
  if (v->motionA) zbStepMotionFrame(v->motionA, &v->driveFrame, 1.0f, 0);
  OverlayStep(v, 1.0f);
  v->frameA = v->driveFrame;
  v->yaw = r->angles[1];
}

void StateTurn(EnemyVehicle* v, Frame f, s32 motion, s32 part, s32 endAction, s32 endState) {
  if (f.first) {
    Main(v, motion);
    Overlay(v);
    v->turnAngle = enemyVehicleTurnForAction(v).angle;
    // Latched on entry: a later change of passedValue cannot alter how this turn ends.
    v->savedAction = v->brain->passedValue;
    v->partTree = enemyKind11PartTree(part);
    v->partMotion = enemyKind11PartMotion(part);
    v->partFrame = 0.0f;
    return;
  }
  EngineReport(v);
  // The held handle keeps the cue from being started again on each frame.
  if (!v->soundB) v->soundB = enemyPlaySoundAt(&v->task, &RecordOf(v)->position, kManoeuvreCue);
  if (v->motionA) {
    // The turn segment ends at endFrame, within the motion.
    const float last = std::fmin(v->endFrame, static_cast<float>(v->motionA->frameCount - 1));
    if (last > 0.0f) zbStepMotionFrameRange(v->motionA, &v->frameA, 1.0f, 0.0f, last, 1);
    // Just the action given as endAction goes on to endState by itself: 9 leads state 14 to 8, and
    // 10 leads state 15 to 7. Other turns hold at `last` until motionState is changed elsewhere.
    if (v->frameA >= last && v->savedAction == endAction) v->motionState = endState;
  }
  OverlayStep(v, 1.0f);
  if (v->partMotion) zbStepMotionFrame(v->partMotion, &v->partFrame, 1.0f, 0);
}
void State14(EnemyVehicle* v, Frame f) { StateTurn(v, f, 12, 0, 9, 8); }
void State15(EnemyVehicle* v, Frame f) { StateTurn(v, f, 13, 1, 10, 7); }

// Steps nothing, so the pose freezes at the current drive frame, and the vehicle counts as stopped
// from the first frame.
void State16(EnemyVehicle* v, Frame f) {
  if (!f.first) return;
  v->motionA = enemyKind11BodyMotion(11);
  v->frameA = v->driveFrame;
  RecordOf(v)->flags |= kVehicleStopped;
  MotionSound(v);
}

using StateFn = void (*)(EnemyVehicle*, Frame);
constexpr StateFn kStates[kKind11MotionStates] = {
    State0, State1,  State2,  State3,  State4,  State5,  State6,  State7,  State8,
    State9, State10, State11, State12, State13, State14, State15, State16,
};

// Frame has to be built before the state runs, since the state then steps frameA. subStep is 0
// just once after each state change.
template <s32 N>
void Run(EnemyVehicle* v) {
  const Frame f = v->subStep == 0 ? Frame{true, -1.0f} : Frame{false, v->frameA};
  ++v->subStep;
  kStates[N](v, f);
}

}  // namespace

const EnemyVehicleMotionState enemyVehicleMotionStates[kKind11MotionStates] = {
    Run<0>, Run<1>,  Run<2>,  Run<3>,  Run<4>,  Run<5>,  Run<6>,  Run<7>,  Run<8>,
    Run<9>, Run<10>, Run<11>, Run<12>, Run<13>, Run<14>, Run<15>, Run<16>,
};

EnemyVehicleTurn enemyVehicleTurnForAction(const EnemyVehicle* v) {
  // Angles are 16-bit turns, 0x10000 being a full circle, and mirrored pairs add up to that:
  // 0x2000 and 0xE000. Action 3 gives 0x3000 (67.5 degrees) ending at frame 13; values outside 1
  // to 10 give no turn.
  static constexpr EnemyVehicleTurn kTurns[11] = {
      {0, 0.0f},       {0x2000, 10.0f}, {0xE000, 10.0f}, {0x3000, 13.0f}, {0xD000, 13.0f}, {0x4000, 16.0f},
      {0xC000, 16.0f}, {0x6000, 21.0f}, {0xA000, 21.0f}, {0x6000, 21.0f}, {0xA000, 21.0f},
  };
  const s32 value = v->brain ? v->brain->passedValue : 0;
  return kTurns[value >= 1 && value <= 10 ? value : 0];
}

void enemyVehiclePieceStep(EnemyVehicle* v) {
  if (!v->pieceMotion) return;
  // True on the second step after Alternate. The piece then takes its start from the first track's
  // position at the current body frame, and its fall restarts from height 0.
  if (v->pieceFrame == 0.0f) {
    if (ObjectNode* t = enemyKind11BodyTree(2)) v->bodyTree = t;
    if (ObjectNode* t = enemyKind11BodyTree(3)) v->secondTree = t;
    const ZbMotion* m = v->motionA;
    const s32 k = enemyVehicleFrame(v->frameA);
    // With no position for this frame the earlier point stays; just its height is reset.
    if (m && m->tracks && (m->tracks[0].flags & kZbPosition) && m->tracks[0].position && k >= 0 && k < m->frameCount)
      v->piecePoint = m->tracks[0].position[k];
    v->piecePoint.y = 0.0f;
  }
  v->piecePoint.y -= kPieceFall;
  const float last = static_cast<float>(v->pieceMotion->frameCount > 0 ? v->pieceMotion->frameCount - 1 : 0);
  if (v->pieceFrame < last) v->pieceFrame += 1.0f;
  if (v->piecePoint.y < kPieceGone) v->pieceMotion = nullptr;
}

void enemyVehicleMotionUpdate(EnemyVehicle* v) {
  EnemyRecord* r = RecordOf(v);
  if (!r || (r->flags & (kEnemyFinished | kVehicleNotStarted))) return;
  enemySoundFollow(v->soundA, &r->position);
  enemySoundFollow(v->soundB, &r->position);
  if (v->motionState != v->lastMotionState) {
    v->subStep = 0;
    // The action is looked up on the frame of the change, before the state runs, because StateTurn
    // relies on endFrame.
    v->endFrame = enemyVehicleTurnForAction(v).endFrame;
    v->lastMotionState = v->motionState;
    v->partMotion = nullptr;
    v->partFrame = 0.0f;
  }
  if (v->motionState >= 0 && v->motionState < kKind11MotionStates) enemyVehicleMotionStates[v->motionState](v);
  if (!v->work || !v->bodyTree || !v->motionA) return;
  if (v->motionB)
    zbMotionWorkBlend(v->bodyTree, v->work, 0, v->motionA, v->motionB, v->frameA, v->frameB, v->blendWeight);
  else
    zbMotionWorkCopyFrame(v->bodyTree, v->work, 0, v->motionA, enemyVehicleFrame(v->frameA));
  // The work is both source and target, so the base pose has to be written first.
  if (v->overlayMotion) zbMotionWorkOverlay(v->bodyTree, v->work, 0, v->work, 0.0f, v->overlayMotion, v->overlayFrame);
}
