/*
 * Turns spray presses and stick strokes into paint on a spot, spending cans on the way. A press
 * paints a tag step by step, starts a fill task for a one-press piece, or returns 1 so that the
 * caller can enter the spraying mode. That mode loops through phases: set up a layer, wait for the
 * first stroke, paint, then wait for the guide task to end. Progress is kept both in the
 * character's spray state and in the spot, which lets an unfinished piece be resumed. On leaving
 * or aborting, the spot must be released before the target pointer is cleared.
 */
#include "SRCGAME/characters/charaSpray.h"

#include <cstring>

#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaMotion.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSprayGuide.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/relocate.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/task.h"

// In the turning rows the middle is the sector edge that the turn leaves by: 5461 is the high edge
// of rising row 3, and -5461 the low edge of falling row 4. Middle to end spans 21845 units in
// rows 3 to 6 and about 54613 in rows 7 to 10. Row 10 ends at 92842, so ends are compared through
// calcAngleDiff and not as plain numbers.
const SprayStrokeRow sprayStrokeTable[kSprayStrokeRowCount] = {
    {0, 0, 0, 0, 0, kStrokeFlick},
    {-10922, 10922, 0, 0, 100, kStrokeFlick},
    {21845, 43690, 0, 0, 100, kStrokeFlick},
    {-10922, 5461, 5461, 27306, 200, kStrokeRising},
    {-5461, 10922, -5461, -27306, 200, kStrokeFalling},
    {27306, 43690, 27306, 5461, 200, kStrokeFalling},
    {21845, 38229, 38229, 60074, 200, kStrokeRising},
    {-10922, 5461, 5461, 60074, 400, kStrokeRising},
    {-5461, 10922, -5461, -60074, 400, kStrokeFalling},
    {27306, 43690, 27306, -27306, 400, kStrokeFalling},
    {21845, 38229, 38229, 92842, 400, kStrokeRising},
};

// Strokes are row numbers of sprayStrokeTable, and count tells how many of the three slots are in
// use. The level goes up after a finished layer and back to 0 after a failed one. Set 0, level 0
// asks for rows 4 and 6, worth 200 + 200 points.
const SprayGestureRow sprayGestureTable[3 * kSprayGestureLevels] = {
    // set 0
    {2, {4, 6}},
    {2, {8, 3}},
    {2, {9, 6}},
    {2, {4, 10}},
    {3, {5, 3, 5}},
    {3, {3, 9, 10}},
    {3, {9, 10, 9}},
    // set 1
    {1, {2}},
    {1, {5}},
    {2, {3, 5}},
    {2, {7, 4}},
    {2, {10, 5}},
    {2, {7, 7}},
    {3, {4, 10, 5}},
    // set 2
    {1, {1}},
    {1, {2}},
    {1, {5}},
    {1, {7}},
    {2, {3, 5}},
    {2, {4, 9}},
    {2, {10, 10}},
};

namespace {

constexpr s32 kSprayShots = 24;
constexpr u32 kShotMaskBits = 0xFFFFFFu;
// With 288 to a layer, 29 a press fills a fresh tag in ten presses: nine reach 261 and the tenth
// reaches 290. The fill tasks' 9 a frame takes exactly 32 frames.
constexpr s32 kTagPressProgress = 29;
constexpr s32 kFillProgress = 9;
constexpr s32 kFillTaskFirst = 473;
constexpr s32 kFillTaskLast = 523;
constexpr s32 kFillTaskSize = 112;
constexpr TaskId kTaskIdSession = 26;
constexpr s32 kAchievementQuickTag = 15;
constexpr s32 kSceneTypeQuickTag = 3;
constexpr s32 kQuickTagFrames = 900;
constexpr s32 kGameSettingTapCamera = 3;
constexpr s32 kTapPointsTag = 300;
constexpr s32 kTapPointsPiece = 500;
// A random 0..3 is added to the idle and start values, giving 124..127 and 128..131. The fail
// actions follow at 132 and 133, so a wider random range would run into the next group.
constexpr s32 kActionIdleFirst = 124;
constexpr s32 kActionStartFirst = 128;
constexpr s32 kActionFailA = 132;
constexpr s32 kActionFailB = 133;
constexpr s32 kStartBonus = 50;
constexpr float kStickRest = 0.1f;
constexpr float kStickFlick = 0.8f;
constexpr s32 kFinishShowFrames = 60;

// The spraying mode's reactions: family 1 without the computer reaction of code 1.
const CharaReactionTable kSprayReactions = {
    nullptr,         nullptr,         charaReactHit,   charaReactHit,   charaReactHit,  charaReactCode5,
    charaReactCode6, charaReactCode7, charaReactCode8, charaReactCode9, charaReactPush,
};

bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }
TaskRecord* Ctrl(const CharaRecord* chara) { return charaController(chara); }
SprayState& S(CharaRecord* chara) { return chara->spray; }

// A spot without a template gives an empty mask, with which ChooseShot keeps the previous shot.
s32 ShotMask(const SprayTarget* spot) {
  // The template's 24-bit shot mask is its word at 232.
  return spot && spot->source ? static_cast<s32>(spot->source->unused232 & kShotMaskBits) : 0;
}

void UseCan(CharaRecord* chara) {
  if (chara->sprayCans > 0) --chara->sprayCans;
}

// A fill task's own word behind the header: the spot it fills.
SprayTarget*& FillSpot(TaskRecord* task) { return *taskData<SprayTarget*>(task); }

// Adds a frame's paint; 1 when the layer is full, after which the spot is complete.
bool FillStep(SprayTarget* spot) {
  spot->progress += kFillProgress;
  if (spot->progress < kSprayLayerProgress) return false;
  ++spot->layersDone;
  spot->progress = 0;
  spot->layerComplete = 1;
  return true;
}

void TagFillExec(TaskRecord* task) {
  SprayTarget* spot = FillSpot(task);
  if (!spot || FillStep(spot)) taskKill(task);
}

void PieceFillInit(TaskRecord* task, s32 spot) {
  // The spot's address arrives as a signed 32-bit argument and must fit in 32 bits. The step
  // through u32 zero-extends it; widening the s32 directly would spread its sign bit into the
  // upper half.
  FillSpot(task) = reinterpret_cast<SprayTarget*>(static_cast<uintptr_t>(static_cast<u32>(spot)));
  if (FillSpot(task)) FillSpot(task)->layersDone = 0;
}
// Leaves layersDone alone, unlike the piece's init: PressTag has just raised it, and that nonzero
// count makes charaSprayPress refuse further presses while the fill runs.
void TagFillInit(TaskRecord* task, s32 spot) {
  FillSpot(task) = reinterpret_cast<SprayTarget*>(static_cast<uintptr_t>(static_cast<u32>(spot)));
}

// Refreshes the spot's colours on every painted frame, including the one that fills it. The
// template flag selects who learns of the completion: the session's flag, or the player's route if
// the player task still exists.
template <bool Flagged>
void PieceFillExec(TaskRecord* task) {
  SprayTarget* spot = FillSpot(task);
  if (!spot) {
    taskKill(task);
    return;
  }
  const bool full = FillStep(spot);
  sprayTargetUpdateColors(spot);
  if (!full) return;
  if constexpr (Flagged) {
    charaHooks().sessionSetFlagE(1);
  } else if (auto* player = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer))) {
    charaRouteSpotDone(player);
  }
  taskKill(task);
}

// The fill is parented to the session task and not to the skater who pressed, so it does not hang
// on that skater's task.
TaskRecord* FillCreate(SprayTarget* spot, TaskCallback exec, TaskInitArgCallback init) {
  const TaskId id = taskFindFreeId(kFillTaskFirst, kFillTaskLast);
  if (id < 0 || !spot) return nullptr;
  return taskCreateArg(taskGet(kTaskIdSession), exec, nullptr, init, nullptr, kFillTaskSize, id,
                       static_cast<s32>(reinterpret_cast<uintptr_t>(spot)), 0);
}

// Runs after the paint step of tags and one-press pieces alike, and is the one place where a tap
// costs a can. The spot's point and normal are copied, so the pose data stays valid when the
// target pointer changes.
void TapPose(CharaRecord* chara, SprayTarget* spot) {
  SprayState& s = S(chara);
  s.tapActive = 1;
  s.tapSpotPoint = spot->reference;
  s.tapSpotNormal = spot->direction;
  s.tapFrame = 0.0f;
  s.sprayPoseRow = charaSprayPose(chara);
  charaStopOverlay(chara, 1);
  UseCan(chara);
}

void QuickTagAchievement() {
  if (sceneRecordType() != kSceneTypeQuickTag || !charaHooks().stageGetTimeLeft.filled()) return;
  // The record's time is multiplied by 30 to match the frames left. With a time of 120 and 2800
  // frames left, 3600 - 2800 = 800 is under 900 and unlocks; exactly 900 does not.
  const s32 elapsed = sceneRecordTime() * 30 - charaHooks().stageGetTimeLeft();
  if (elapsed < kQuickTagFrames) UnlockAchievement(kAchievementQuickTag);
}

void PressTag(CharaRecord* chara, SprayTarget* spot) {
  if (!spraySpotStarted(spot)) spot->layersDone = 0;
  sprayTapPopup(chara, kTapPointsTag);
  spot->progress += kTagPressProgress;
  if (spot->progress >= kSprayLayerProgress) {
    // Filling the layer by hand does not complete the spot yet. The task created here runs another
    // 32 frames of paint and then sets layerComplete.
    ++spot->layersDone;
    spot->progress = 0;
    sprayTagFinishCreate(spot);
    charaVoiceCue0(chara);
    charaSoundSpray(chara);
    QuickTagAchievement();
  }
  sprayTargetUpdateColors(spot);
  S(chara).tapKind = 0;
}

void PressOnePiece(CharaRecord* chara, SprayTarget* spot) {
  // Started is read from the paint state: the fill task's first frame starts it.
  charaVoiceCue0(chara);
  charaSoundSpray(chara);
  sprayTapPopup(chara, kTapPointsPiece);
  if (chara->flags & kCharaCountedComputer) {
    sprayPieceAutoCreateFlagged(spot);
  } else {
    sprayPieceAutoCreate(spot);
  }
  charaRouteSpotHook(chara);
  S(chara).tapKind = charaIsHumanPlayer(chara) ? (GetGameSetting(kGameSettingTapCamera) ? 1 : 0) : 1;
  chara->tutorialEvent[kTutorialPieceStart] = 1;
  charaHooks().markGraffitiUsed(0);
}

// Both lookups fall back so that the returned reference stays inside the table: a stroke index
// outside the gesture gives its first stroke, and a bad row number gives row 0.
const SprayStrokeRow& StrokeRow(const CharaRecord* chara) {
  const SprayGestureRow& g = sprayGestureRow(chara);
  const s32 i = chara->spray.sprayStrokeIndex;
  const s32 row = i >= 0 && i < g.count ? g.strokes[i] : g.strokes[0];
  return sprayStrokeTable[row >= 0 && row < kSprayStrokeRowCount ? row : 0];
}

// Both edges are excluded: v equal to low gives a difference of 0 and fails.
bool Inside(s32 v, s32 low, s32 high) { return calcAngleDiff(low, v) > 0 && calcAngleDiff(high, v) < 0; }

// Rising: the stick crossed the angle upward between the two frames; falling: downward.
bool Crossed(const SprayStrokeRow& r, s32 angle, s32 pa, s32 a) {
  // For angle 5461, a rising move from 5000 to 6000 gives differences of -461 and 539 and counts.
  // Landing exactly on the angle also counts, since both tests accept 0.
  if (r.kind == kStrokeRising) return calcAngleDiff(angle, pa) <= 0 && calcAngleDiff(angle, a) >= 0;
  return calcAngleDiff(angle, pa) >= 0 && calcAngleDiff(angle, a) <= 0;
}

// Returns 2 when the layer's last stroke is made, else 1. A flick picks its motion here, while a
// turn picked its own when it began. The pick must come before the increment, because it reads the
// current stroke.
s32 StrokeDone(CharaRecord* chara, const SprayStrokeRow& row) {
  if (row.kind == kStrokeFlick) sprayPickMotion(chara);
  SprayState& s = S(chara);
  ++s.sprayStrokeIndex;
  s.sprayStrokePhase = 0;
  sprayStrokeVoice(chara);
  return s.sprayStrokeIndex >= sprayGestureRow(chara).count ? 2 : 1;
}

// The shot of the layer: the next unused shot of the mask in the shuffled order, else the next one of the
// mask, else the previous shot stays.
void ChooseShot(CharaRecord* chara, SprayTarget* spot) {
  SprayState& s = S(chara);
  const u32 mask = static_cast<u32>(ShotMask(spot));
  for (s32 pass = 0; pass < 2; ++pass) {
    for (s32 step = 0; step < kSprayShots; ++step) {
      // The cursor moves before it is read, so the first search after sprayStart begins at place 1
      // of the order. The 24 steps of a pass bring it back to where it began, so the second pass,
      // which allows used shots, tries the same sequence.
      s.sprayShotCursor = (s.sprayShotCursor + 1) % kSprayShots;
      const s32 shot = s.sprayShotOrder[s.sprayShotCursor];
      const u32 bit = 1u << shot;
      if (!(mask & bit) || (pass == 0 && (s.sprayShotsUsed & bit))) continue;
      s.sprayShotsUsed |= bit;
      s.sprayShot = shot;
      return;
    }
  }
}

// Phase 0: the next layer's stand point, heading, shot, volume and gesture guide. False when the mode
// ended.
bool SetUpLayer(CharaRecord* chara) {
  SprayState& s = S(chara);
  SprayTarget* spot = s.sprayTarget;
  // Leaving completes the spot and clears the target. The level was copied into the state by
  // sprayStart, so it can still be reported afterwards; level 1 is reported as 0.
  if (s.sprayLayersDone >= s.sprayLayerCount) {
    sprayLeave(chara, 0);
    charaHooks().markGraffitiUsed(s.sprayLevel - 1);
    return false;
  }
  // Cans are tested before each layer, so a piece can stop midway with its painted layers still
  // counted in the spot.
  if (chara->sprayCans <= 0) {
    charaSoundNoCan(chara);
    sprayLeave(chara, 0);
    return false;
  }
  const SprayItem& item = spot->items[s.sprayLayersDone];
  // The skater is put straight onto the layer's stand point. The head collision points are set
  // with it, 14 higher, so that they do not stay behind at the old position.
  chara->position = item.point;
  for (Point3& p : chara->collision.threeHeadPoints) p = {item.point.x, item.point.y + 14.0f, item.point.z};
  // With the item's word 4 set, the skater faces along the line from the spot's reference to the
  // stand point; otherwise the spot's own direction decides.
  const s32 heading = item.words[4] ? calcAngle2D(item.point.x - spot->reference.x, item.point.z - spot->reference.z)
                                    : calcAngle2D(spot->direction.x, spot->direction.z);
  chara->heading = heading;
  chara->drawAngles[1] = heading;
  ChooseShot(chara, spot);
  // sprayProbeSet is given the address of this index. A value outside the spot's volumes means
  // that there is none, and the other volume fields then keep their old contents.
  if (s.sprayVolumeIndex >= 0 && s.sprayVolumeIndex < spot->volumeCount) {
    const SprayVolume& v = spot->volumes[s.sprayVolumeIndex];
    s.sprayVolumeHit = 1;
    s.sprayVolumeCentre = v.centre;
    s.sprayVolumeHitPoint = v.hit;
    s.sprayVolumeWord = static_cast<s32>(v.words[0]);
    // Copies the word's raw bits, where an assignment could convert the number.
    std::memcpy(&s.sprayVolumeValue, &v.words[1], sizeof s.sprayVolumeValue);
  } else {
    s.sprayVolumeHit = 0;
  }
  s.sprayMatrix = spot->matrix;
  s.sprayStrokePhase = 0;
  s.sprayStrokeIndex = 0;
  s.sprayStartBonus = 0;
  s.sprayProgress = 0.0f;
  chara->action = kActionStartFirst + charaRandom(chara, 4);
  // The guide copies the stroke index and the gesture row in its init, so the index has to be
  // reset before this call.
  sprayGuideCreate(chara);
  s.sprayPhase = 1;
  // Cleared because the mode falls through into phase 1 in this same frame, where a set flag would
  // replace the start action with an idle one.
  chara->motionEnded = 0;
  return true;
}

// Completion is judged by the layer counts and not by how the mode ends, so a skater knocked away
// just after the last layer still gets the finished piece. A layer count of 0 is excluded, because
// 0 >= 0 would mark the spot complete.
void EndSpraying(CharaRecord* chara) {
  SprayState& s = S(chara);
  if (SprayTarget* spot = s.sprayTarget) {
    if (s.sprayLayerCount != 0 && s.sprayLayersDone >= s.sprayLayerCount) {
      spot->layerComplete = 1;
      charaRouteSpotReached(chara);
    }
    spot->sprayWords[kSprayWordInUse] = 0;
  }
}

// The range holds the gesture guide at its first id and the score pop-ups behind it.
void KillChildRange(CharaRecord* chara) {
  const SprayState& s = chara->spray;
  for (TaskId id = s.childIdFirst; id <= s.childIdLast && id >= 0; ++id) taskKill(taskGet(id));
}

// Must follow EndSpraying, which needs the target that is cleared here. Pop-ups hand over their
// points when destroyed, and the armed tally then sums and pays them.
void AfterLeave(CharaRecord* chara) {
  KillChildRange(chara);
  sprayTallyArm(chara);
  S(chara).sprayTarget = nullptr;
}

}  // namespace

// ---- The common data block's tables.

namespace {

void* TableEntry(s32 index) {
  const auto* header = ImagePtr<CommonBlockHeader>(kCommonBlockAddress);
  // The table's slots are 4 bytes wide. The count is widened to 64 bits before the multiplication,
  // so a huge value cannot wrap to a small size and pass the image test.
  if (index < 0 || index >= header->count || !host::InImage(header->table, u64(header->count) * 4)) return nullptr;
  void* entry = commonDataEntry(index);
  // An entry that resolves to its own slot in the table counts as absent.
  return entry == static_cast<void*>(&header->table[index]) ? nullptr : entry;
}

}  // namespace

void* charaCommonTableItem(s32 entry, s32 count, s32 i) {
  if (i < 0 || i >= count) return nullptr;
  auto* array = static_cast<void**>(TableEntry(entry));
  // A table of loaded data off its 4-byte boundary is none.
  if (!array || (reinterpret_cast<uintptr_t>(array) & 3u) != 0 || !host::InImage(array, u64(count) * 4)) return nullptr;
  return array[i];
}

void* charaCommonModel(s32 n) { return charaCommonTableItem(kCharaCommonEffectModels, kCharaCommonModelCount, n); }

void* charaCommonEntry(s32 n) { return commonDataEntry(n); }

void* charaStageModel(s32 table, s32 row, s32 item) {
  if (table < kStagePickups || table > kStageTokens || item < kStageItemModel || item > kStageItemCollision) {
    return nullptr;
  }
  const auto* t = static_cast<const CharaStageTableRecord*>(TableEntry(kCharaCommonPickupTable + table));
  // The table is tested in two steps: first the row count alone, which is needed to bound the row,
  // then the bytes of that row.
  if (!t || !host::InImage(t, sizeof(s32)) || row < 0 || row >= t->rowCount) return nullptr;
  if (!host::InImage(&t->rows[row], sizeof(CharaStageRow))) return nullptr;
  return t->rows[row].items[item];
}

// ---- The spot's paint state.

s32 spraySpotLevel(const SprayTarget* spot) { return spot && spot->source ? spot->source->unused0 : 0; }
// Both parts are needed, because a spot between two layers has progress 0 but a nonzero layer
// count. The spot must not be null.
bool spraySpotStarted(const SprayTarget* spot) { return spot->layersDone != 0 || spot->progress != 0; }
bool spraySpotComplete(const SprayTarget* spot) { return spot->layerComplete != 0; }
bool spraySpotInUse(const SprayTarget* spot) { return spot->sprayWords[kSprayWordInUse] != 0; }

// An unknown set becomes set 0, while a level is held to the nearer end. Set 1, level 3 gives
// index 10, the row with strokes 7 and 4.
const SprayGestureRow& sprayGestureRow(const CharaRecord* chara) {
  s32 set = chara->spray.sprayGestureSet;
  s32 level = chara->spray.sprayGestureLevel;
  if (set < 0 || set > 2) set = 0;
  if (level < 0) level = 0;
  if (level >= kSprayGestureLevels) level = kSprayGestureLevels - 1;
  return sprayGestureTable[set * kSprayGestureLevels + level];
}

// Bits 0..10 give 102..112 or 113..123, which ends just before the idle actions. Shot 12 with bit
// 3 gives 116.
s32 sprayMotionAction(s32 shot, s32 bit) { return (shot >= 11 && shot <= 13 ? 113 : 102) + bit; }

// ---- The spot in reach.

void charaSprayQuery(CharaRecord* chara) {
  SprayState& s = S(chara);
  const SprayTarget* spot = s.sprayTarget;
  // A one-press piece is out of reach from its first paint on, because its fill task finishes it
  // without further presses.
  const bool onePressBegun = spot && spraySpotLevel(spot) != 0 && spot->itemCount == 0 && spraySpotStarted(spot);
  s.sprayInReach = spot && !spraySpotComplete(spot) && !onePressBegun && chara->sprayCans > 0 ? 1 : 0;
  if (s.sprayInReach) s.sprayInReachLevel = spraySpotLevel(spot);
  // Comes last, so the reach fields above describe the target held before this query.
  sprayTargetAddQueryOpen(&chara->position, &s.sprayTarget);
}

// ---- The press and the fill tasks.

s32 charaSprayPress(CharaRecord* chara) {
  if (chara->flags & kCharaNeverSprays) return 0;
  SprayState& s = S(chara);
  SprayTarget* spot = s.sprayTarget;
  if (!spot || !inputNewPress(Ctrl(chara), kButtonSpray)) return 0;
  const s32 level = spraySpotLevel(spot);
  // These spots take no more paint by hand: complete ones, tags whose finishing fill has begun,
  // and one-press pieces already filling. The target is dropped silently, without the no-can
  // sound.
  if (spraySpotComplete(spot) || (level == 0 && spot->layersDone != 0) ||
      (level != 0 && spot->itemCount == 0 && spraySpotStarted(spot))) {
    s.sprayTarget = nullptr;
    return 0;
  }
  if (charaHoldCount(chara) != 0 || chara->sprayCans <= 0) {
    charaSoundNoCan(chara);
    return 0;
  }
  if (level == 0) {
    PressTag(chara, spot);
  } else if (spot->itemCount > 0) {
    // No can is spent here, since the mode charges one for each finished or failed layer.
    return 1;
  } else {
    PressOnePiece(chara, spot);
  }
  TapPose(chara, spot);
  return 0;
}

TaskRecord* sprayTagFinishCreate(SprayTarget* spot) { return FillCreate(spot, TagFillExec, TagFillInit); }
TaskRecord* sprayPieceAutoCreate(SprayTarget* spot) { return FillCreate(spot, PieceFillExec<false>, PieceFillInit); }
TaskRecord* sprayPieceAutoCreateFlagged(SprayTarget* spot) {
  return FillCreate(spot, PieceFillExec<true>, PieceFillInit);
}

// ---- The spraying mode.

void sprayStart(CharaRecord* chara) {
  SprayState& s = S(chara);
  SprayTarget* spot = s.sprayTarget;
  if (!spot) return;
  s.sprayPhase = 0;
  s.sprayLevel = spraySpotLevel(spot);
  // Layers painted on an earlier visit are still counted in the spot, so the mode resumes at the
  // first unpainted one.
  s.sprayLayersDone = static_cast<u32>(spot->layersDone);
  s.sprayLayerCount = static_cast<u32>(spot->itemCount);
  s.sprayGestureLevel = 0;
  chara->heading = chara->angleX = chara->angleZ = 0;
  for (s32& a : chara->drawAngles) a = 0;
  chara->speed = 0.0f;
  chara->lateralHeading = 0;
  chara->lateralSpeed = 0.0f;
  chara->lateralDecay = 0.0f;
  chara->lateralOffset = {};
  chara->pushVelocity = {};
  s.sprayShotsUsed = 0;
  // The list starts as 0..23, and each place is swapped with a random one. Swaps keep every shot
  // in it exactly once, which lets one pass of ChooseShot reach all 24.
  for (s32 i = 0; i < kSprayShots; ++i) s.sprayShotOrder[i] = i;
  for (s32 i = 0; i < kSprayShots; ++i) {
    const s32 j = charaRandom(chara, kSprayShots);
    const s32 t = s.sprayShotOrder[i];
    s.sprayShotOrder[i] = s.sprayShotOrder[j];
    s.sprayShotOrder[j] = t;
  }
  if (!spraySpotStarted(spot)) spot->layersDone = 0;
  s.sprayShotCursor = 0;
  chara->modeFn = charaModeSpray;
  chara->modeNumber = kModeSpray;
  sprayProbeSet(&chara->position, spot, &s.sprayVolumeIndex);
  s.sprayInReach = 0;
  // Taking the current stick as the previous one keeps a stick already pushed on entry from
  // counting as a flick or as a start from rest.
  s.sprayPrevAngle = inputStickAngle(Ctrl(chara));
  s.sprayPrevMagnitude = inputStickMagnitude(Ctrl(chara));
  spot->sprayWords[kSprayWordInUse] = 1;
  charaStopOverlay(chara, 1);
}

void charaModeSpray(CharaRecord* chara) {
  SprayState& s = S(chara);
  if (charaMustStop(chara)) {
    charaEnterEndMode(chara, 19);
    return;
  }
  s32 direction = 0;
  float strength = 0.0f;
  const s32 code = charaContact(chara, &direction, &strength, 1);
  if (code >= 0 && code < kCharaContactCodes && kSprayReactions[code]) {
    // The spot is released first, because the reaction may set a mode of its own; the base mode
    // follows if it returns false. Codes 0 and 1 have no reaction here, so spraying goes on
    // through them.
    sprayAbort(chara);
    if (!kSprayReactions[code](chara, direction, strength)) charaSetBaseMode(chara, 7);
    return;
  }
  if (charaHoldCount(chara) > 0 || charaMustStop(chara) || !s.sprayTarget) {
    sprayLeave(chara, 0);
    return;
  }
  chara->cameraRequest = 2;
  s32 result = -1;
  switch (s.sprayPhase) {
    case 0:
      // False means that the mode has been left, so the stick and button steps below must not run
      // on it.
      if (!SetUpLayer(chara)) return;
      [[fallthrough]];
    case 1:
      if (chara->motionEnded) sprayIdleMotion(chara);
      result = sprayCheckStick(chara);
      // A flick reports 1 even while it is still awaited, so a layer that opens with one moves to
      // phase 2 at once. A layer that opens with a turn stays here until the turn begins.
      if (result == 1) s.sprayPhase = 2;
      break;
    case 2:
      if (chara->motionEnded) sprayIdleMotion(chara);
      sprayAdvanceProgress(chara);
      result = sprayCheckStick(chara);
      break;
    case 3:
      if (chara->motionEnded) sprayIdleMotion(chara);
      // The next guide takes the same task id, so setup waits for the old one to end. That is when
      // its pop-ups have gone, or after its short drop on a failure.
      if (!taskGet(s.childIdFirst)) s.sprayPhase = 0;
      break;
    default: break;
  }
  if (result == 2) sprayNextLayer(chara);
  if (result == 3) sprayFailLayer(chara);

  TaskRecord* ctrl = Ctrl(chara);
  // Stored after the stick check, which compares two frames; storing it earlier would compare the
  // stick with itself and no crossing would be seen.
  s.sprayPrevAngle = inputStickAngle(ctrl);
  s.sprayPrevMagnitude = inputStickMagnitude(ctrl);
  if (SprayTarget* spot = s.sprayTarget) {
    s.sprayPoint = spot->reference;
    sprayTargetUpdateColors(spot);
  }
  sprayProbeSet(&chara->position, s.sprayTarget, &s.sprayVolumeIndex);
  // Tested after the phases, so a layer finished in this frame is counted before the mode ends.
  // The spray button wins when both are pressed.
  if (inputNewPress(ctrl, kButtonSpray)) {
    sprayLeave(chara, 0);
  } else if (inputNewPress(ctrl, kButtonJump)) {
    sprayLeave(chara, 1);
  }
}

s32 sprayCheckStick(CharaRecord* chara) {
  SprayState& s = S(chara);
  const SprayStrokeRow& row = StrokeRow(chara);
  TaskRecord* ctrl = Ctrl(chara);
  const s32 a = inputStickAngle(ctrl);
  const float m = inputStickMagnitude(ctrl);
  const s32 pa = s.sprayPrevAngle;
  const float pm = s.sprayPrevMagnitude;
  // Turning back, or letting the stick sink to 0.1 or less, breaks a turn. The result is used only
  // once a turn has begun, so the stick may return freely between strokes.
  const bool fail = (row.kind == kStrokeRising && calcAngleDiff(pa, a) < 0) ||
                    (row.kind == kStrokeFalling && calcAngleDiff(pa, a) > 0) || m <= kStickRest;
  if (s.sprayStrokePhase != 0 && s.sprayStrokePhase != 1) return 1;
  if (s.sprayStrokePhase == 0) {
    const bool inside = Inside(a, row.sectorLow, row.sectorHigh);
    // Rewards a push from rest straight into the first stroke's sector. The bonus is assigned and
    // not added, so repeated tries leave it at 50.
    if (inside && m > kStickRest && pm <= kStickRest && s.sprayStrokeIndex == 0) s.sprayStartBonus = kStartBonus;
    if (row.kind == kStrokeFlick) {
      // The push has to pass 0.8 between two frames: 0.7 then 0.9 counts, a stick held at 0.9 does
      // not.
      if (m > kStickFlick && pm <= kStickFlick && inside) return StrokeDone(chara, row);
      return 1;
    }
    // The previous angle is tested because crossing the middle takes the stick out of the sector.
    // In row 3, a move from 5000 to 6000 starts inside, passes 5461 and begins the turn, which is
    // done when the stick crosses 27306.
    if (!Inside(pa, row.sectorLow, row.sectorHigh) || m <= kStickRest) return 0;
    if (!Crossed(row, row.middle, pa, a)) return 0;
    sprayPickMotion(chara);
    s.sprayStrokePhase = 1;
  }
  if (fail) return 3;
  if (!Crossed(row, row.end, pa, a)) return 1;
  return StrokeDone(chara, row);
}

void sprayPickMotion(CharaRecord* chara) {
  // The row number comes from the address, which works because StrokeRow returns a reference into
  // sprayStrokeTable. Row 5 with shot 4 picks from actions 109..112.
  const s32 row = static_cast<s32>(&StrokeRow(chara) - sprayStrokeTable);
  // Rows 1..6 move with bits 7..10, rows 7..10 with bits 0..6.
  const s32 first = row >= 7 ? 0 : 7;
  const s32 count = row >= 7 ? 7 : 4;
  chara->action = sprayMotionAction(chara->spray.sprayShot, first + charaRandom(chara, count));
}

void sprayIdleMotion(CharaRecord* chara) { chara->action = kActionIdleFirst + charaRandom(chara, 4); }

void sprayAdvanceProgress(CharaRecord* chara) {
  SprayState& s = S(chara);
  const s32 count = sprayGestureRow(chara).count;
  // 288 divides evenly by one, two or three strokes, giving 288, 144 or 96 before the frame's
  // fraction is applied.
  s.sprayProgress += static_cast<float>(kSprayLayerProgress / (count > 0 ? count : 1)) * s.motionStepFraction;
  SprayTarget* spot = s.sprayTarget;
  if (!spot) return;
  u32 value = static_cast<u32>(s.sprayProgress);
  if (value > static_cast<u32>(kSprayLayerProgress)) value = kSprayLayerProgress;
  // Paint is only raised here. After a failed layer sprayProgress restarts at 0, but the spot
  // keeps its earlier paint until the new value passes it.
  if (value > static_cast<u32>(spot->progress)) spot->progress = static_cast<s32>(value);
}

void sprayNextLayer(CharaRecord* chara) {
  SprayState& s = S(chara);
  UseCan(chara);
  SprayTarget* spot = s.sprayTarget;
  const s32 before = spot ? spot->layersDone : 0;
  if (spot) {
    spot->sprayWords[kSprayWordLayerFinished] = 1;
    spot->progress = 0;
    ++spot->layersDone;
  }
  ++s.sprayLayersDone;
  s.sprayPhase = 3;
  if (s.sprayLayersDone < s.sprayLayerCount) {
    charaSoundLayer(chara, before);  // by the layers done before this one
  } else {
    if (!DemoRunning() && !(chara->flags & (kCharaComputer | kCharaNoTally))) {
      charaHooks().sprayFinishShow(nullptr, kFinishShowFrames);
    }
    charaSoundFinish(chara);
    chara->tutorialEvent[kTutorialPieceDone] = 1;
  }
  // The pop-ups read the current gesture row, so they must be made before the level rises, or they
  // would show the next layer's points.
  sprayLayerPopups(chara);
  if (s.sprayGestureLevel < kSprayGestureLevels - 1) ++s.sprayGestureLevel;
}

// Costs a can but leaves both layer counts alone, so phase 3 leads back to the same layer, now
// with the level 0 gesture.
void sprayFailLayer(CharaRecord* chara) {
  SprayState& s = S(chara);
  UseCan(chara);
  s.sprayPhase = 3;
  charaSoundFail(chara);
  chara->action = charaRandom(chara, 2) == 0 ? kActionFailB : kActionFailA;
  s.sprayGestureLevel = 0;
  sprayTallyArm(chara);
  sprayGuideFail(chara);
  charaVibrate14(chara);
}

void sprayStrokeVoice(CharaRecord* chara) {
  const SprayState& s = chara->spray;
  // StrokeDone calls this before the layer is counted, hence the + 1. On the last stroke with one
  // of two layers done, 2 < 2 is false and the closing voice is picked.
  const bool more = s.sprayStrokeIndex < sprayGestureRow(chara).count || s.sprayLayersDone + 1 < s.sprayLayerCount;
  if (more) {
    charaVoicePick789(chara);
  } else {
    charaVoicePick01(chara);
  }
}

void sprayLeave(CharaRecord* chara, s32 takeOff) {
  EndSpraying(chara);
  if (takeOff) {
    charaTakeOff(chara, 0);
  } else {
    charaSetBaseMode(chara, 7);
  }
  AfterLeave(chara);
}

// Leaves the character's mode as it is, so the caller has to set the next one.
void sprayAbort(CharaRecord* chara) {
  EndSpraying(chara);
  AfterLeave(chara);
}
