/*
 * Turns the skater's action into a pose each frame and draws it. When the action changes, the step
 * first saves the shown pose; the action row's player then writes the current work motion and
 * advances the frame, and the two are blended into the output work motion. Spray, overlay and held
 * motions go on top of that output, after which the step builds the world matrix, picks the model
 * set and keeps the loop sounds. Drawing poses the models from the output work motion, directly or
 * through a pose captured in a display entry, so the motion works have to be created before the
 * first step can show anything.
 */
#include "SRCGAME/characters/charaMotion.h"

#include <cmath>
#include <cstring>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpCnkTiny.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpTex.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionMix.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

// A weight moved by this step crosses from 0 to 1 in six frames.
constexpr float kSixth = 1.0f / 6.0f;
// The four speeds bound the locomotion bands, and the factors used with them are the reciprocals
// of the band widths: 1 / 0.46296296 = 2.16, 1 / 0.9259259 = 1.08, and 1 / (2.3148148 - 0.9259259)
// = 0.72. Change a bound and its factor together, or the blend weights jump at the edge.
constexpr float kSpeed50 = 0.46296296f;
constexpr float kSpeed100 = 0.9259259f;
constexpr float kSpeed200 = 1.8518518f;
constexpr float kSpeed250 = 2.3148148f;
constexpr s32 kActionWalk = 6;
constexpr s32 kActionDash = 7;
constexpr s32 kActionRamp = 4;
constexpr s32 kActionQuickTurn = 15;
constexpr s32 kActionKeepsLow = 17;
// With 65536 units to a full turn this is about 35 degrees, the slope at which the ramp blend is
// complete.
constexpr s32 kSlopeFull = 6371;
constexpr s32 kCountTexture = 515;
constexpr u32 kCountColour = 0xFFC0C0C0u;
constexpr float kSpotProgressFull = 288.0f;
constexpr float kDigitSize = 3.0f;     // ours: the countdown digit's side in world units
constexpr float kDigitHeight = 12.0f;  // ours: how far above the spot it stands

ZbMotion** Works(CharaRecord* c) { return c->workMotions; }
ObjectNode* Root(const CharaRecord* c) { return c->models.mainModel; }

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

s32 CountNodes(const ObjectNode* root) {
  s32 n = 0;
  if (root) zbCountNodes(root, &n);
  return n;
}

// A frame inside the motion's range: wrapped for looping use, held for clamped use.
float Fit(const ZbMotion* m, float f) {
  // The negated test sends NaN to 0 as well as negative frames. With 30 frames, 31.5 becomes 1.5.
  // A frame count of 0 makes fmod return NaN, which fails the last comparison and also ends as 0.
  const float n = static_cast<float>(m->frameCount);
  if (!(f >= 0.0f)) return 0.0f;
  if (f < n) return f;
  const float w = std::fmod(f, n);
  return w < n ? w : 0.0f;
}

// slot := a at fa blended toward b at fb by w (a alone at w = 0). Missing motions pose nothing.
void Blend(CharaRecord* c, s32 slot, const ZbMotion* a, float fa, const ZbMotion* b, float fb, float w) {
  // When a motion or the slot is missing the slot keeps its earlier contents, so the last pose
  // stays instead of collapsing.
  if (!a || !b || !c->workMotions[slot]) return;
  zbMotionWorkBlend(Root(c), c->workMotions[slot], 0, a, b, Fit(a, fa), Fit(b, fb), w);
}
void Sample(CharaRecord* c, s32 slot, const ZbMotion* m, float f) { Blend(c, slot, m, f, m, f, 0.0f); }
const ZbMotion* Work(CharaRecord* c, s32 slot) { return c->workMotions[slot]; }

// Advances the frame by the step within the row's motion; a clamped row reports its end, also in the
// frame that lands on the last frame.
void StepRow(CharaRecord* c, s32 row, const ZbMotion* m, float* f, float step) {
  // Sets motionEnded but never clears it; charaMotionStep clears it before the player runs. For a
  // clamped row of 30 frames the end is reported from frame 29 on, while a looping row reports
  // nothing.
  if (!m) return;
  const s32 clamp = charaMotionClamp(row);
  const s32 met = zbStepMotionFrame(m, f, step, clamp);
  if (clamp && (met || *f >= static_cast<float>(m->frameCount) - 1.0f)) c->motionEnded = 1;
}

// The root node's Y rotation of a work motion, for the families whose rotation is three angles.
bool RootTurn(const ZbMotion* w, s32* y) {
  // Track 0 is the root and element 1 of its three angles is Y. A false result leaves y untouched,
  // so the caller has to skip its work.
  if (!w || !w->tracks || !w->tracks[0].rotation) return false;
  switch (zbMotionFamily(w->type)) {
    case kZbFamilyAngle32: *y = static_cast<const s32*>(w->tracks[0].rotation)[1]; return true;
    case kZbFamilyAngle16: *y = static_cast<const s16*>(w->tracks[0].rotation)[1]; return true;
    default: return false;
  }
}
void SetRootTurn(ZbMotion* w, s32 y) {
  if (!w || !w->tracks || !w->tracks[0].rotation) return;
  switch (zbMotionFamily(w->type)) {
    case kZbFamilyAngle32: static_cast<s32*>(w->tracks[0].rotation)[1] = y; break;
    // The 16-bit family stores 0x8000 as -32768, which is the same half turn.
    case kZbFamilyAngle16: static_cast<s16*>(w->tracks[0].rotation)[1] = static_cast<s16>(y); break;
    default: break;
  }
}

// The root's turn becomes the heading (and the drawn heading), and the root faces its rest direction.
void HandOverRoot(CharaRecord* c) {
  // Adding the rest angle works as subtracting it, because it is 0 or half a turn. A low pose
  // already resting at 0x8000 gives 0x8000 + 0x8000 = 0x10000, a full turn, so the heading keeps
  // its direction. A root without three-angle rotation changes nothing.
  s32 y = 0;
  if (!RootTurn(c->workMotions[kWorkCurrent], &y)) return;
  const s32 rest = c->lowMotion == 1 ? 0x8000 : 0;
  c->heading += y + rest;
  c->drawAngles[1] += y + rest;
  SetRootTurn(c->workMotions[kWorkCurrent], rest);
}

// When both masks match, the clear wins because it runs last.
void ApplyLowFlags(s32* low, u32 flags, u32 set, u32 clear) {
  if (flags & set) *low = 1;
  if (flags & clear) *low = 0;
}

// Runs once per change, before the new action's player. It saves the blend's start pose, settles
// heading and speed, resets the frame and weights the new player starts from, and last of all
// updates lowMotion, which selects the half of the action table.
void ChangeAction(CharaRecord* c) {
  const s32 prev = c->previousAction;
  const ActionRow* prevRow = charaActionRow(c, prev);
  const ActionRow* nextRow = charaActionRow(c, c->action);
  const bool turnThrough = (prevRow->flags & kActionTurnThrough) && c->action == kActionQuickTurn;

  // The output still holds the pose shown last frame. It must be copied here because the same step
  // overwrites it later.
  if (c->workMotions[kWorkFrom] && c->workMotions[kWorkOutput])
    zbMotionWorkCopyFrame(Root(c), c->workMotions[kWorkFrom], 0, c->workMotions[kWorkOutput], 0);

  if (c->modeNumber != kModeGoal) {
    if ((prevRow->flags & kActionHandOverRoot) && !turnThrough && nextRow->player != 7) HandOverRoot(c);
    // If the previous row has already handed over its root, this second call finds the root at
    // rest and adds nothing or a full turn, so the heading is not turned twice. Speed and
    // deceleration change sign together, which keeps braking opposed to the movement.
    if (nextRow->flags & kActionReverse) {
      HandOverRoot(c);
      c->speed = -c->speed;
      c->deceleration = -c->deceleration;
    }
  }

  // Walk and dash share one player and one frame counter, and dashBlendWeight fades between them.
  // The frame is therefore kept and the blend from the saved pose is skipped; a reset here would
  // break the stride.
  const bool walkDash =
      (prev == kActionWalk && c->action == kActionDash) || (prev == kActionDash && c->action == kActionWalk);
  if (walkDash) {
    c->blendInWeight = 1.0f;
  } else {
    // Entering from any other action, the saved pose does the fading, so dashBlendWeight goes
    // straight to its end value. A turn-through keeps its frame so that the quick turn continues
    // from the same point.
    c->blendInWeight = nextRow->blendRate;
    if (!turnThrough) c->actionFrame = 0.0f;
    if (c->action == kActionDash) c->dashBlendWeight = 1.0f;
    if (c->action == kActionWalk) c->dashBlendWeight = 0.0f;
  }
  c->player6Phase = 0;
  if (c->action == kActionRamp) {
    const s32 s = c->slopeAngle < 0 ? -c->slopeAngle : c->slopeAngle;
    // Starts at the weight of the present slope; PlayRamp eases it from there.
    c->slopeWeight = Clamp01(static_cast<float>(s) / kSlopeFull);
  }
  // The leaving flags act before the entering ones. The new row is looked up again for the second
  // call, because the first may have changed lowMotion and with it the half that charaActionRow
  // returns.
  if (c->action != kActionKeepsLow) {
    ApplyLowFlags(&c->lowMotion, prevRow->flags, kActionSetLowNext, kActionClearLowNext);
    ApplyLowFlags(&c->lowMotion, charaActionRow(c, c->action)->flags, kActionSetLowEnter, kActionClearLowEnter);
  }
  c->previousAction = c->action;
}

// Players 0, 2, 5 and 7 play one row.
void PlayRow(CharaRecord* c, s32 row, float step) {
  // Samples before stepping, so a new action shows its frame 0 first.
  const ZbMotion* m = charaGetMotion(c, row);
  if (m) Sample(c, kWorkCurrent, m, c->actionFrame);
  StepRow(c, row, m, &c->actionFrame, step);
}

// The low pose has a single ramp row. Otherwise the down and up rows are blended by the size of
// the slope, whatever its sign: an angle of 3186 aims at a weight of about 0.5.
void PlayRamp(CharaRecord* c, const ActionRow* r) {
  const ZbMotion* m = nullptr;
  if (c->lowMotion) {
    m = charaGetMotion(c, kRowLowRamp);
    if (m) Sample(c, kWorkCurrent, m, c->actionFrame);
  } else {
    const s32 s = c->slopeAngle < 0 ? -c->slopeAngle : c->slopeAngle;
    c->slopeWeight = calcValueApproach(c->slopeWeight, Clamp01(static_cast<float>(s) / kSlopeFull), 0.06f);
    m = charaGetMotion(c, kRowRampDown);
    Blend(c, kWorkCurrent, m, c->actionFrame, charaGetMotion(c, kRowRampUp), c->actionFrame, c->slopeWeight);
  }
  // The down row alone sets the length for the shared frame, and Blend fits that frame into the up
  // row. The step bypasses StepRow, so a ramp never reports an end.
  if (m) zbStepMotionFrame(m, &c->actionFrame, r->step, 0);
}

// Plays the push sound when the frame moves onto a foot-table entry of 1.
void FootStep(CharaRecord* c, s32 row, float before, float after) {
  const FootTable* t = charaFootTable(row);
  if (!t || t->length <= 0) return;
  const s32 a = static_cast<s32>(before) % t->length;
  const s32 b = static_cast<s32>(after) % t->length;
  // Looks only at the entry landed on and needs a rise from 0: with entries 0, 1, 1 the move from
  // 0 to 1 sounds, the move from 1 to 2 does not. An entry that is stepped over stays silent.
  if (a != b && b >= 0 && t->push[b] && !t->push[a]) charaEffectRoll(c);
}

// Builds one locomotion layer into the slot: the base rows, the lean toward one side, the crouch.
void Layer(CharaRecord* c, const LocomotionBlend& b, s32 slot) {
  // Uses the first three layer works as scratch, so the target slot must lie outside them;
  // PlayLocomotion passes the fourth and fifth. Works are read at frame 0 because that is where
  // each blend wrote its pose.
  const float f = c->actionFrame;
  Blend(c, kWorkLayer0, charaGetMotion(c, b.baseA), f, charaGetMotion(c, b.baseB), f, b.base);
  const bool right = c->lean >= 0.0f;
  Blend(c, kWorkLayer0 + 1, charaGetMotion(c, right ? b.rightA : b.leftA), f,
        charaGetMotion(c, right ? b.rightB : b.leftB), f, b.leanMix);
  // The sign of the lean has already chosen the side, so only its size is the weight. At a lean of
  // 0 the right side is picked but contributes nothing.
  Blend(c, kWorkLayer0 + 2, Work(c, kWorkLayer0), 0.0f, Work(c, kWorkLayer0 + 1), 0.0f, std::fabs(c->lean));
  Blend(c, slot, Work(c, kWorkLayer0 + 2), 0.0f, charaGetMotion(c, kRowCrouch), f, c->crouchWeight);
}

// Builds a complete walk layer and a complete dash layer every frame and mixes them by
// dashBlendWeight. Both stay current, so a change between the two actions can fade in either
// direction at any moment.
void PlayLocomotion(CharaRecord* c, const ActionRow* r) {
  const bool dash = r->player == 4;
  c->dashBlendWeight = Clamp01(c->dashBlendWeight + (dash ? kSixth : -kSixth));
  c->crouchWeight = Clamp01(c->crouchWeight + (c->dashFrames > 0 ? kSixth : -kSixth));

  LocomotionBlend walk = charaWalkBlend(c->speed);
  // Every row is the same one here, so speed and lean no longer alter the walk layer; the dash
  // layer is unaffected.
  if (c->lowMotion) walk = {kRowLowWalk, kRowLowWalk, 0.0f, kRowLowWalk, kRowLowWalk, kRowLowWalk, kRowLowWalk, 0.0f};
  Layer(c, walk, kWorkLayer0 + 3);
  Layer(c, charaDashBlend(c->speed), kWorkLayer0 + 4);
  Blend(c, kWorkCurrent, Work(c, kWorkLayer0 + 3), 0.0f, Work(c, kWorkLayer0 + 4), 0.0f, c->dashBlendWeight);

  const float lean = std::fabs(c->lean);
  // Later rules override earlier ones. A dash with lean 0.5 and a row step of 1 plays at 1.5,
  // running dash frames replace that with 1.3, and a hold replaces either with 2, which is also
  // the upper limit.
  float step = r->step * c->motionSpeedFactor;
  if (dash && lean >= 0.1f) step = (lean + 1.0f) * r->step;
  if (c->dashFrames > 0) step = 1.3f;
  if (step > 2.0f || charaHoldCount(c) > 0) step = 2.0f;

  // The heavier of the two base rows sets the loop length and the foot table, so the step sounds
  // follow the motion that dominates the pose.
  const s32 row = walk.base >= 0.5f ? walk.baseB : walk.baseA;
  const ZbMotion* m = charaGetMotion(c, row);
  const float before = c->actionFrame;
  if (m) zbStepMotionFrame(m, &c->actionFrame, step, 0);
  FootStep(c, row, before, c->actionFrame);
}

// Players 8 and 9: the frame follows the speed.
float RollStep(const CharaRecord* c) { return c->speed < kSpeed50 ? 1.0f : c->speed * 2.16f; }

// Blends by the angle between the heading and the ground axis: up to a quarter turn only the first
// motion shows, above 27305 only the second. Between them, 21845 gives (21845 - 16384) / 10922 =
// 0.5.
void PlayRoll(CharaRecord* c) {
  s32 d = calcAngleDiff(c->heading, c->groundAxisHeading);
  if (d < 0) d = -d;
  const float w = d <= 0x3FFF ? 0.0f : d > 27305 ? 1.0f : static_cast<float>(d - 0x4000) / 10922.0f;
  const ZbMotion* straight = charaGetMotion(c, kRowWalk0);
  const ZbMotion* across = charaGetMotion(c, kRowRollStraight);
  Blend(c, kWorkCurrent, straight, c->actionFrame, across, c->actionFrame, w);
  const ZbMotion* m = w >= 0.5f ? across : straight;
  const float before = c->actionFrame;
  if (m) zbStepMotionFrame(m, &c->actionFrame, RollStep(c), 0);
  FootStep(c, kRowRollStraight, before, c->actionFrame);
}

// One row at the speed-driven step, with the foot table of that same row.
void PlayRoll9(CharaRecord* c) {
  const ZbMotion* m = charaGetMotion(c, kRowRollPlayer9);
  if (m) Sample(c, kWorkCurrent, m, c->actionFrame);
  const float before = c->actionFrame;
  if (m) zbStepMotionFrame(m, &c->actionFrame, RollStep(c), 0);
  FootStep(c, kRowRollPlayer9, before, c->actionFrame);
}

// Maps blend progress to a weight. Curve 1 takes the ease-out table, curve 2 the ease-in table,
// and other values stay linear. The tables hold single numbers, so they are copied once into the x
// of Bezier points and only x is read back.
float CurveX(s32 curve, float t) {
  if (curve != 1 && curve != 2) return Clamp01(t);
  static Point3 points[2][kCurvePoints];
  static bool filled = false;
  if (!filled) {
    for (s32 i = 0; i < kCurvePoints; ++i) {
      points[0][i] = {charaEaseOutCurve[i], 0.0f, 0.0f};
      points[1][i] = {charaEaseInCurve[i], 0.0f, 0.0f};
    }
    filled = true;
  }
  static const s32 count = kCurvePoints;
  const BezierCountRef ref{0, &count};
  Point3 out{};
  kpBezierCurvePoint(points[curve - 1], &out, &ref, Clamp01(t));
  return out.x;
}

// Phase 0 plays the first row to its end, phase 1 blends from the frame it stopped on to frame 0
// of the second row, and phase 2 plays the second. Phase 0 is left only if the first row is
// clamped, as a looping row never reports an end. Without a second row the action stays in phase 0
// and reports the first row's end.
void PlayThreePhase(CharaRecord* c, const ActionRow* r) {
  const s32 first = r->motion;
  const s32 second = r->secondMotion;
  if (c->player6Phase == 0) {
    const ZbMotion* m = charaGetMotion(c, first);
    if (m) Sample(c, kWorkCurrent, m, c->actionFrame);
    const s32 endedBefore = c->motionEnded;
    StepRow(c, first, m, &c->actionFrame, r->step);
    c->motionRow = first;
    c->actionEffectFlags = charaMotionFlags(first);
    if (c->motionEnded && !endedBefore && second >= 0) {
      // Hides the end of the first row, so that whoever reads motionEnded sees only the end of the
      // whole action.
      c->motionEnded = 0;
      c->player6StartFrame = c->actionFrame;
      // Starts one step in, because the pose at weight 0 was just shown. With a curve step of 0.25
      // the blend frames use 0.25, 0.5 and 0.75 before phase 2 begins.
      c->player6Curve = r->curveStep;
      c->player6Phase = 1;
    }
    return;
  }
  if (c->player6Phase == 1) {
    Blend(c, kWorkCurrent, charaGetMotion(c, first), c->player6StartFrame, charaGetMotion(c, second), 0.0f,
          CurveX(r->curve, c->player6Curve));
    c->player6Curve += r->curveStep;
    c->motionRow = second;
    c->actionEffectFlags = charaMotionFlags(second);
    if (c->player6Curve >= 1.0f) {
      c->player6Phase = 2;
      // The second row starts at frame 0, the frame the blend was heading for.
      c->actionFrame = 0.0f;
    }
    return;
  }
  const ZbMotion* m = charaGetMotion(c, second);
  if (m) Sample(c, kWorkCurrent, m, c->actionFrame);
  StepRow(c, second, m, &c->actionFrame, r->step);
  c->motionRow = second;
  c->actionEffectFlags = charaMotionFlags(second);
}

// Each player writes the current work motion and sets the effect flags that drive the loop sounds.
// Players that mix several rows, 3, 4, 8 and 9, set motionRow to -1; players 1, 2 and 5 leave it
// as it was.
void RunPlayer(CharaRecord* c, const ActionRow* r) {
  switch (r->player) {
    case 0:
      PlayRow(c, r->motion, r->step);
      c->motionRow = r->motion;
      c->actionEffectFlags = 0;
      break;
    case 1:
      PlayRamp(c, r);
      c->actionEffectFlags = 0;
      break;
    case 2:
      PlayRow(c, c->lowMotion ? kRowLowPlayer2 : kRowPlayer2, r->step);
      c->actionEffectFlags = 0;
      break;
    case 3:
    case 4:
      PlayLocomotion(c, r);
      c->motionRow = -1;
      c->actionEffectFlags = kMotionDashRibbons;
      break;
    case 5:
      PlayRow(c, c->lowMotion ? kRowLowRamp : kRowRampUp, r->step);
      c->actionEffectFlags = 0;
      break;
    case 6: PlayThreePhase(c, r); break;
    case 7: {
      const ZbMotion* m = charaGetMotion(c, r->motion);
      // A full weight makes charaMotionStep copy the pose without blending, so this player shows
      // its exact frame from the start.
      c->blendInWeight = 1.0f;
      c->motionRow = r->motion;
      c->actionEffectFlags = charaMotionFlags(r->motion);
      if (!m) break;
      Sample(c, kWorkCurrent, m, c->actionFrame);
      // Taken before the step so that it matches the pose just sampled: frame 15 of 30 gives 0.5.
      // If the motion is missing, the ratio stays at the 0 set at the start of the step.
      c->frameRatio = c->actionFrame / static_cast<float>(m->frameCount);
      StepRow(c, r->motion, m, &c->actionFrame, r->step);
      if (charaMotionFlags(r->motion) & kMotionStepFraction)
        c->spray.motionStepFraction = 1.0f / static_cast<float>(m->frameCount);
      break;
    }
    case 8:
      PlayRoll(c);
      c->motionRow = -1;
      c->actionEffectFlags = 0;
      break;
    case 9:
      PlayRoll9(c);
      c->motionRow = -1;
      c->actionEffectFlags = 0;
      break;
    default: ZT_CHECK_TEXT(false, "motion player 0..9"); break;
  }
}

// output := a copy of output with the motion at the frame laid over it, blended in by the weight.
void OverlayOnOutput(CharaRecord* c, const ZbMotion* m, float f, float w) {
  // The output is both source and target, so it is copied aside first. The layer works serve as
  // scratch again, which is possible because the player has finished with them.
  if (!m) return;
  ObjectNode* root = Root(c);
  ZbMotion* copy = c->workMotions[kWorkLayer0];
  ZbMotion* laid = c->workMotions[kWorkLayer0 + 1];
  ZbMotion* out = c->workMotions[kWorkOutput];
  if (!copy || !laid || !out) return;
  zbMotionWorkCopyFrame(root, copy, 0, out, 0);
  zbMotionWorkOverlay(root, laid, 0, copy, 0.0f, m, Fit(m, f));
  zbMotionWorkBlend(root, out, 0, copy, laid, 0.0f, 0.0f, w);
}

// The order matters, since each overlay is laid on the result of the one before: the spray tap,
// then the action overlay, then the held pose.
void Overlays(CharaRecord* c) {
  SprayState& s = c->spray;
  if (s.tapActive) {
    const ZbMotion* m = charaGetMotion(c, s.sprayPoseRow);
    if (m) {
      OverlayOnOutput(c, m, s.tapFrame, 1.0f);
      if (zbStepMotionFrame(m, &s.tapFrame, 1.0f, 1)) s.tapActive = 0;
    } else {
      // A tap without a motion ends at once; otherwise it would keep the alternative models and
      // the cue loop on.
      s.tapActive = 0;
    }
  }

  // The weight climbs while frames remain and falls afterwards, with the motion still advancing
  // during the fade. An overlay of three frames only reaches 0.5 before it fades out again.
  if (c->overlayFrames > 0) {
    --c->overlayFrames;
    c->overlayWeight = Clamp01(c->overlayWeight + kSixth);
  } else {
    c->overlayWeight = Clamp01(c->overlayWeight - kSixth);
  }
  if (c->overlayWeight > 0.0f) {
    const ZbMotion* m = charaGetMotion(c, c->overlayRow);
    if (m) {
      zbStepMotionFrame(m, &c->overlayFrame, 1.0f, charaMotionClamp(c->overlayRow));
      OverlayOnOutput(c, m, c->overlayFrame, c->overlayWeight);
    }
  }

  const bool held = charaHoldCount(c) > 0;
  c->heldOverlayWeight = Clamp01(c->heldOverlayWeight + (held ? kSixth : -kSixth));
  if (c->heldOverlayWeight > 0.0f) {
    const ZbMotion* m = charaGetMotion(c, kRowHeldDown);
    if (m) {
      zbStepMotionFrame(m, &c->heldOverlayFrame, 1.0f, charaMotionClamp(kRowHeldDown));
      OverlayOnOutput(c, m, c->heldOverlayFrame, c->heldOverlayWeight);
    }
  }
  if (held) {
    // Counts a thirtieth of a second per step. After about half a second of unbroken hold the hook
    // is called on every further held step; one step without a hold starts the count again.
    c->heldTimer += 1.0f / 30.0f;
    if (c->heldTimer > 0.5f) charaHooks().sessionHeldFlag();
  } else {
    c->heldTimer = 0.0f;
  }
}

// Models, texture list and collision definition switch together so that what is drawn and what is
// hit belong to the same set. It runs after the overlays, so a tap that ended in this step already
// returns the main set.
void ModelSet(CharaRecord* c) {
  CharaModelSets& m = c->models;
  if (c->cameraRequest == 2 || c->spray.tapActive) {
    m.model = m.altModel;
    m.lowModel = m.altLowModel;
    m.texList = m.altTexList;
    c->collisionDef = c->collisionDefAlt;
  } else {
    m.model = m.mainModel;
    m.lowModel = m.mainLowModel;
    m.texList = m.mainTexList;
    c->collisionDef = c->collisionDefMain;
  }
}

// Creates the task once when the sound is first wanted and kills it once when it no longer is. The
// reference writes straight to the slot, and clearing it is what allows the sound to start again.
void KeepLoop(CharaRecord* c, s32 i, bool alive, TaskRecord* (*create)(CharaRecord*)) {
  TaskRecord*& t = c->loopSoundTasks[i];
  if (alive && !t) t = create(c);
  if (!alive && t) {
    taskKill(t);
    t = nullptr;
  }
}

// The low-detail texture list that goes with the current set.
TextureList* LowTexList(const CharaRecord* c) {
  // The second test keeps two null pointers from counting as a match.
  return c->models.model == c->models.altModel && c->models.altModel ? c->models.altLowTexList : c->models.lowTexList;
}

// Draws a tree in the output pose when the tree is the one the work motions were made for (same node
// count), else as it stands.
void DrawPosed(CharaRecord* c, ObjectNode* tree, s32 mode) {
  if (!tree) return;
  ZbMotion* out = c->workMotions[kWorkOutput];
  if (out && CountNodes(tree) == CountNodes(Root(c))) {
    zbDrawMotion(tree, out, 0.0f, mode);
  } else if (mode == kZbDrawSimple) {
    kpCnkSimpleDrawObject(tree);
  } else if (mode != kZbDrawShadowVolume) {
    // A shadow volume without a matching pose is left out rather than drawn at rest.
    kpCnkTinyDrawObject(tree);
  }
}

// The face motion of the face state, null when the list has none.
const ZbMotion* FaceMotion(const CharaRecord* c) {
  // The list is read in order and a null ends it: state 2 needs entries 0, 1 and 2 to be present.
  ZbMotion* const* list = static_cast<ZbMotion* const*>(c->faceMotionList);
  if (!list || c->faceState < 0 || c->faceState > 2 || !imageRecord(list, 3 * sizeof(void*))) return nullptr;
  for (s32 i = 0; i <= c->faceState; ++i)
    if (!list[i]) return nullptr;
  return list[c->faceState];
}

// Draws under the world matrix m: the view base times m.
class AtWorld {
 public:
  // The push has its pop in the destructor, so the object must live exactly as long as the drawing
  // under it.
  explicit AtWorld(const Matrix44* m) {
    kpPushMatrix(kpMatrixStack().base);
    kpMultiMatrix(nullptr, m);
  }
  ~AtWorld() { kpPopMatrix(1); }
};

// The countdown and marker show only until the first layer is complete, while the spot's own nodes
// are drawn for as long as they exist.
void DrawSpot(CharaRecord* c) {
  SprayTarget* spot = c->spotObject;
  if (!spot) return;
  if (spot->layersDone == 0 && !spot->layerComplete) {
    AtWorld at(&spot->matrix);
    {
      ScopedMatrix up;
      translateMatrix(0.0f, kDigitHeight, 0.0f);
      charaDrawSprayCount(charaSpotCountdown(spot->progress), kCountColour);
    }
    ObjectNode* marker = static_cast<ObjectNode*>(charaStageModel(kStageMarkers, c->spotMarker, kStageItemModel));
    const ZbMotion* motion =
        static_cast<const ZbMotion*>(charaStageModel(kStageMarkers, c->spotMarker, kStageItemMotion));
    if (marker && motion) {
      ScopedMatrix mirrored;
      // Flipping both Y and Z equals a half turn about X, so the winding of the faces is
      // preserved.
      kpScale(nullptr, 1.0f, -1.0f, -1.0f);
      zbDrawMotion(marker, motion, Fit(motion, c->spotMarkerFrame), kZbDrawTiny);
    }
  }
  if (spot->nodes) {
    AtWorld at(&spot->baseMatrix);
    kpSetTextureList(c->models.mainTexList);
    kpCnkSimpleDrawObject(spot->nodes);
  }
}

CharaDrawEntry* Entry(DisplayEntry* e) { return reinterpret_cast<CharaDrawEntry*>(e); }

}  // namespace

// ---- Tables.

const ZbMotion* charaGetMotion(const CharaRecord* chara, s32 row) {
  // The list carries no count, so every entry up to the wanted one is checked and a null is taken
  // as its end. Below the low-health limit a row may name a substitute; -1 there keeps the normal
  // motion.
  if (row < 0 || row >= kMotionRowCount || !chara->motionList) return nullptr;
  const MotionTableRow& r = charaMotionTable[row];
  const s32 n =
      (chara->params && chara->health < chara->params->lowHealth && r.lowHealth != -1) ? r.lowHealth : r.motion;
  if (n < 0) return nullptr;
  ZbMotion* const* list = static_cast<ZbMotion* const*>(chara->motionList);
  for (s32 i = 0; i <= n; ++i) {
    if (!imageRecord(list + i, sizeof(void*)) || !list[i]) return nullptr;
  }
  return list[n];
}

s32 charaMotionFrames(const CharaRecord* chara, s32 row) {
  const ZbMotion* m = charaGetMotion(chara, row);
  return m ? m->frameCount : 0;
}

// Rows out of range, including the -1 of mixed players, count as looping and without flags.
s32 charaMotionClamp(s32 row) { return row >= 0 && row < kMotionRowCount ? charaMotionTable[row].clamp : 0; }
u32 charaMotionFlags(s32 row) { return row >= 0 && row < kMotionRowCount ? charaMotionTable[row].flags : 0; }

// Never returns null, and callers use the result unchecked. A bad action, or a row that names a
// motion row out of range, falls back to action 0 in the same half; -1 is accepted as no motion.
const ActionRow* charaActionRow(const CharaRecord* chara, s32 action) {
  const s32 half = chara->lowMotion == 1 ? 1 : 0;
  if (!ZT_CHECK_TEXT(action >= 0 && action < kActionCount, "action 0..133")) return &charaActionTable[0].half[half];
  const ActionRow* r = &charaActionTable[action].half[half];
  const bool rowsFit =
      r->motion >= -1 && r->motion < kMotionRowCount && r->secondMotion >= -1 && r->secondMotion < kMotionRowCount;
  if (!ZT_CHECK_TEXT(rowsFit, "action row's motion rows -1..169")) return &charaActionTable[0].half[half];
  return r;
}

s32 charaActionSprayFraction(const CharaRecord* chara) {
  return (charaActionRow(chara, chara->action)->flags & kActionSprayFraction) ? 1 : 0;
}

// Each band fades from its first row to its second, and the next band starts with that second row
// at weight 0, so the pose does not jump at a bound. Speed 0.6944444 gives (0.6944444 -
// 0.46296296) * 2.16 = 0.5, half kRowWalk0 and half kRowWalk1.
LocomotionBlend charaWalkBlend(float s) {
  LocomotionBlend b{};
  b.leftA = kRowLeanLeftSlow, b.leftB = kRowLeanLeftFast;
  b.rightA = kRowLeanRightSlow, b.rightB = kRowLeanRightFast;
  b.leanMix = s < kSpeed100 ? 0.0f : s < kSpeed200 ? (s - kSpeed100) * 1.08f : 1.0f;
  if (s < kSpeed50) {
    b.baseA = b.baseB = kRowWalk0, b.base = 0.0f;
  } else if (s < kSpeed100) {
    b.baseA = kRowWalk0, b.baseB = kRowWalk1, b.base = (s - kSpeed50) * 2.16f;
  } else if (s < kSpeed200) {
    b.baseA = kRowWalk1, b.baseB = kRowWalk2, b.base = (s - kSpeed100) * 1.08f;
  } else if (s < kSpeed250) {
    b.baseA = kRowWalk2, b.baseB = kRowWalk3, b.base = (s - kSpeed200) * 2.16f;
  } else {
    b.baseA = b.baseB = kRowWalk3, b.base = 0.0f;
  }
  return b;
}

// Dashing never drops to the two slowest rows. Speed 1.6203704 gives (1.6203704 - 0.9259259) *
// 0.72 = 0.5. Both lean rows of a side are equal, so leanMix can stay 0.
LocomotionBlend charaDashBlend(float s) {
  LocomotionBlend b{};
  b.leftA = b.leftB = kRowLeanLeftFast;
  b.rightA = b.rightB = kRowLeanRightFast;
  if (s < kSpeed100) {
    b.baseA = b.baseB = kRowWalk2, b.base = 0.0f;
  } else if (s < kSpeed250) {
    b.baseA = kRowWalk2, b.baseB = kRowWalk3, b.base = Clamp01((s - kSpeed100) * 0.72f);
  } else {
    b.baseA = b.baseB = kRowWalk3, b.base = 0.0f;
  }
  return b;
}

// Moves the spot into the character's frame with the inverse of its placement, then picks a row by
// height and side. At height 10 an angle of 15000 gives 166, -15000 gives 165 and 30000 gives 164.
s32 charaSprayPose(const CharaRecord* chara) {
  Point3 local{};
  {
    ScopedMatrix level(true);
    translateMatrixVec(&chara->position);
    rotateMatrixX(chara->angleX);
    rotateMatrixZ(chara->angleZ);
    rotateMatrixY(chara->heading);
    Matrix44 inverse;
    kpGetMatrix(&inverse);
    kpInvertMatrix(&inverse);
    kpCalcPoint(&inverse, &chara->spray.tapSpotPoint, &local);
  }
  // Ahead is -z of the character's frame; c grows toward +x.
  const float g = std::sqrt(local.x * local.x + local.z * local.z);
  const s32 c = calcAngleSigned(calcAngle2D(local.x, -local.z));
  const float y = local.y;
  // Too low or too high for the side poses: only a spot behind the quarter turn and more than 5
  // away uses 164 or 163, the rest take the low row 161 or the high row 162.
  if (y < 5.0f || y > 20.0f) {
    if (c > 0x4000 && g > 5.0f) return 164;
    if (c < -0x4000 && g > 5.0f) return 163;
    return y < 5.0f ? 161 : 162;
  }
  if (c >= -10922 && c <= 10922) return 160;
  if (c > 0) return c <= 21845 ? 166 : 164;
  return c >= -21845 ? 165 : 163;
}

// ---- Works and the step.

void charaCreateMotionWorks(CharaRecord* chara) {
  // Overwrites the slots without freeing them, so earlier works have to be released first. Without
  // a root or a standing motion all slots stay null, and the step then writes no pose.
  ObjectNode* root = Root(chara);
  const ZbMotion* standing = charaGetMotion(chara, kRowStanding);
  for (ZbMotion*& w : chara->workMotions) w = nullptr;
  if (!root || !standing) return;
  for (ZbMotion*& w : chara->workMotions) w = zbCreateMotionWork(root, standing, 1);
  // Starts from the standing pose so that the first blend has a real pose to come from.
  for (s32 i = kWorkCurrent; i <= kWorkOutput; ++i)
    if (chara->workMotions[i]) zbMotionWorkCopyFrame(root, chara->workMotions[i], 0, standing, 0);
}

void charaFreeMotionWorks(CharaRecord* chara) {
  for (ZbMotion*& w : chara->workMotions) {
    if (w) dvMemFree(w);
    // Nulling the slot makes a second call harmless and stops later steps from using freed memory.
    w = nullptr;
  }
}

void charaMotionStep(CharaRecord* chara) {
  // Only player 7 sets these two, so they are reset for every other action.
  chara->frameRatio = 0.0f;
  chara->spray.motionStepFraction = 0.0f;
  if (chara->action != chara->previousAction) ChangeAction(chara);

  // Cleared after the action change and before the player, so the flag speaks of this step alone.
  chara->motionEnded = 0;
  const ActionRow* row = charaActionRow(chara, chara->action);
  RunPlayer(chara, row);

  ZbMotion** w = Works(chara);
  if (w[kWorkOutput] && w[kWorkCurrent]) {
    // The weight already starts at one blend step: a rate of 0.25 blends at 0.25, 0.5 and 0.75,
    // then the current pose is copied unmixed.
    if (chara->blendInWeight < 1.0f && w[kWorkFrom]) {
      zbMotionWorkBlend(Root(chara), w[kWorkOutput], 0, w[kWorkFrom], w[kWorkCurrent], 0.0f, 0.0f,
                        chara->blendInWeight);
      chara->blendInWeight += row->blendRate;
    } else {
      zbMotionWorkCopyFrame(Root(chara), w[kWorkOutput], 0, w[kWorkCurrent], 0);
    }
    Overlays(chara);
  }

  s32* d = chara->drawAngles;
  // Moves a fifth of the remaining angle per step. The division drops fractions, so 100 moves by
  // 20 while a difference of 4 or less is left standing.
  d[0] += calcAngleDiff(d[0], chara->angleX) / 5;
  d[1] = calcAngleApproach(d[1], chara->heading, 1820);
  d[2] += calcAngleDiff(d[2], chara->angleZ) / 5;
  {
    ScopedMatrix level(true);
    translateMatrixVec(&chara->position);
    rotateMatrixX(d[0]);
    rotateMatrixZ(d[2]);
    // The drawn model is turned half a turn from the frame charaSprayPose uses, which applies the
    // heading without this addition.
    rotateMatrixY(d[1] + 0x8000);
    kpGetMatrix(&chara->task.matrix);
  }
  chara->task.flags |= kTaskMatrixValid;

  ModelSet(chara);
  KeepLoop(chara, 0, (chara->actionEffectFlags & kMotionRollLoop) != 0, charaLoopRoll);
  KeepLoop(chara, 1, (chara->actionEffectFlags & kMotionCue0Loop) || chara->spray.tapActive, charaLoopCue0);
}

// ---- Drawing.

void charaColorOffset(const CharaRecord* c, float argb[4]) {
  // Index 0 is alpha and stays 0 for the caller's fade. Invulnerability wins over the health glow:
  // it pulses toward red, the glow toward blue. Each peaks at 0.5, and as the sine is made
  // positive a pulse takes half its period, 7.5 and 15 frames.
  argb[0] = argb[1] = argb[2] = argb[3] = 0.0f;
  if (c->invulnerableTimer > 0) {
    const float e = std::fabs(kpSin(c->frameCounter * 65536 / 15)) * 0.5f;
    argb[1] = e, argb[2] = -e, argb[3] = -e;
  } else if (c->healthGlowTimer > 0) {
    const float e = std::fabs(kpSin(c->frameCounter * 65536 / 30)) * 0.5f;
    argb[1] = -e, argb[2] = -e, argb[3] = e;
  }
}

s32 charaDetail(const CharaRecord* c, float depth, float* alpha) {
  *alpha = 0.0f;
  // Returns 0 for nothing, 1 for the low model and 2 for the full one. From 500 to 750 the low
  // model is opaque, then it fades: depth 875 gives an alpha offset of -0.5, and 1000 gives -1.
  if ((c->flags & kCharaComputer) && depth > 1000.0f) return 0;
  if (!(c->flags & kCharaLowDetail) && depth <= 500.0f) return 2;
  if (depth >= 750.0f) {
    const float a = -(depth - 750.0f) * 0.004f;
    *alpha = a < -1.0f ? -1.0f : a;
  }
  return 1;
}

s32 charaSpotCountdown(s32 progress) {
  // Progress 0 shows 9 and 144 shows 4. At 288 the sum is -1, which the limit turns into 0.
  const s32 n = 9 - static_cast<s32>(static_cast<float>(progress) * 10.0f / kSpotProgressFull);
  return n < 0 ? 0 : n > 9 ? 9 : n;
}

// The digits lie four to a row. Digit 7 is column 3 of row 1, so as a units digit its cell runs
// from (0.75, 0.32) to (1.0, 0.64); a tens digit uses a slightly taller cell.
void charaSprayCountCell(s32 digit, s32 tens, float uv[4]) {
  const s32 d = digit < 0 ? 0 : digit % 10;
  const float h = tens ? 0.33f : 0.32f;
  uv[0] = static_cast<float>(d % 4) * 0.25f;
  uv[1] = static_cast<float>(d / 4) * h;
  uv[2] = uv[0] + 0.25f;
  uv[3] = uv[1] + h;
}

// Centres the number on x = 0: two digits span -3 to 3, a single one -1.5 to 1.5. Only the last
// two digits are shown, so 123 appears as 23.
void charaDrawSprayCount(s32 n, u32 colour) {
  if (n < 0) n = 0;
  kpSetTextureNumG(kCountTexture);
  const bool twoDigits = n >= 10;
  auto quad = [&](s32 digit, s32 tens, float x0) {
    float uv[4];
    charaSprayCountCell(digit, tens, uv);
    const float x1 = x0 + kDigitSize;
    // The corners go top left, top right, bottom left, bottom right, the order of a triangle
    // strip.
    const Vertex3DTex v[4] = {{x0, kDigitSize, 0.0f, uv[0], uv[1], colour},
                              {x1, kDigitSize, 0.0f, uv[2], uv[1], colour},
                              {x0, 0.0f, 0.0f, uv[0], uv[3], colour},
                              {x1, 0.0f, 0.0f, uv[2], uv[3], colour}};
    kpDrawPolygon3DEx(v, 4, 1);
  };
  if (twoDigits) {
    quad((n / 10) % 10, 1, -kDigitSize);
    quad(n % 10, 0, 0.0f);
  } else {
    quad(n % 10, 0, -kDigitSize * 0.5f);
  }
}

void charaDisp(TaskRecord* task) {
  CharaRecord* c = reinterpret_cast<CharaRecord*>(task);
  float depth = 0.0f;
  // Only a computer skater is tested against the view. Any other keeps depth 0, so it counts as
  // near and never fades.
  if (c->flags & kCharaComputer) {
    const Point3 origin{};
    if (!viewTestFront(&origin, 25.0f, 1000.0f, &depth)) return;
  }
  float alpha = 0.0f;
  const s32 detail = charaDetail(c, depth, &alpha);
  if (detail == 0) return;

  float argb[4];
  charaColorOffset(c, argb);
  argb[0] += alpha;
  const bool offset = argb[0] != 0.0f || argb[1] != 0.0f || argb[2] != 0.0f || argb[3] != 0.0f;
  const u32 control = kpGet3DControl();
  float material[4];
  // The values are copied out before the material is changed, so the old ones can be put back
  // after drawing.
  std::memcpy(material, kpGetConstantMaterial(), sizeof material);
  if (offset) {
    kpSet3DControl(control | 0x20);
    kpSetConstantMaterial(argb);
  }

  if (detail == 1) {
    kpSetTextureList(LowTexList(c));
    DrawPosed(c, c->models.lowModel, kZbDrawTiny);
  } else {
    if (c->faceModel) {
      const ZbMotion* face = FaceMotion(c);
      kpSetTextureList(c->faceTexList);
      // The face is drawn first and writes no depth, so it cannot hide parts of the body drawn
      // after it.
      const u32 was = kpSetDepthWriteDisable(1);
      if (face) {
        zbDrawMotion(c->faceModel, face, Fit(face, c->faceFrame), kZbDrawTiny);
      } else {
        kpCnkTinyDrawObject(c->faceModel);
      }
      kpSetDepthWriteDisable(was);
    }
    kpSetTextureList(c->models.texList);
    DrawPosed(c, c->models.model, kZbDrawTiny);
  }
  if (depth < 300.0f && c->models.extraModel) {
    kpSetTextureList(c->models.extraTexList);
    DrawPosed(c, c->models.extraModel, kZbDrawShadowVolume);
  }
  // Restored before the spot is drawn, so the tint and fade do not reach it.
  if (offset) {
    kpSet3DControl(control);
    kpSetConstantMaterial(material);
  }
  if (c->flags & kCharaOwnSpot) DrawSpot(c);
}

// Captures what the later draw needs, so charaDrawEntry works without the character record. The
// pose is allocated here and belongs to the entry until charaDrawEntryRelease frees it; it stays
// null when the node counts differ, and the model is then drawn at rest.
void charaDrawEntryInit(TaskRecord* task, DisplayEntry* entry) {
  CharaRecord* c = reinterpret_cast<CharaRecord*>(task);
  CharaDrawEntry* e = Entry(entry);
  e->texList = c->models.texList;
  e->model = c->models.model;
  e->pose = nullptr;
  ZbMotion* out = c->workMotions[kWorkOutput];
  if (out && e->model && CountNodes(e->model) == CountNodes(Root(c))) e->pose = zbCreatePose(e->model, out);
  e->extraModel = c->models.extraModel;
  e->spotTexList = c->spotObject ? c->models.mainTexList : nullptr;
  e->spotModel = c->spotObject ? c->spotObject->nodes : nullptr;
}

void charaDrawEntry(DisplayEntry* entry) {
  CharaDrawEntry* e = Entry(entry);
  if (!viewTestOriginFront(25.0f)) return;
  if (e->model) {
    kpSetTextureList(e->texList);
    if (e->pose) {
      zbDrawPose(e->model, e->pose, kZbDrawTiny);
    } else {
      kpCnkTinyDrawObject(e->model);
    }
  }
  // The extra model borrows the main model's pose, so its node count must match the pose.
  if (e->extraModel && e->pose && CountNodes(e->extraModel) == e->pose->nodeCount)
    zbDrawPose(e->extraModel, e->pose, kZbDrawShadowVolume);
  if (e->spotModel) {
    kpSetTextureList(e->spotTexList);
    kpCnkSimpleDrawObject(e->spotModel);
  }
}

void charaDrawEntryRelease(DisplayEntry* entry) {
  CharaDrawEntry* e = Entry(entry);
  if (e->pose) dvMemFree(e->pose);
  e->pose = nullptr;
}
