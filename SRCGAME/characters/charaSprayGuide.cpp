/*
 * Shows the gesture guide of a spray layer and carries the points earned to the session score. A
 * guide task copies the strokes of the character's gesture and follows the stroke index as they
 * are made. After a finished layer, pop-ups fly off and hand the player's points to a shared tally
 * when destroyed; tap pop-ups pay the session directly. The tally holds its entries until it is
 * armed, then sums and pays them once the pop-ups have gone. The guide owns the character's first
 * child task id and the pop-ups take the ids after it.
 */
#include "SRCGAME/characters/charaSprayGuide.h"

#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr TaskId kTaskIdSession = 26;
constexpr s32 kGuideDelayStep = 6;
constexpr float kGuideFadeStep = 1.0f / 12.0f;
constexpr s32 kGuideBobStep = 910;
constexpr s32 kGuideFailFrames = 6;
constexpr s32 kGuideViewAngle = 910;
constexpr float kGuideDepthFactor = 1000.0f;
constexpr float kGuideY = 360.0f;
constexpr float kGuideZ = -0.9f;
constexpr s32 kPopupFrames = 20;
constexpr float kTallyX = 200.0f;
constexpr float kTallyTop = 96.0f;
constexpr float kTallyRowStep = 32.0f;
constexpr s32 kTallyTimer = 20;
constexpr s32 kDigitRow = 1;
// Ours: the symbol drawn before a pending entry's bonus (the digit block holds symbols 0 and 1; the
// multiplier of the trick banners uses 0).
constexpr s32 kBonusSymbolColumn = 1;

// Places are 100.8 apart and centred on 320 for any number of strokes.
constexpr float kPlaces1[] = {320.0f};
constexpr float kPlaces2[] = {269.6f, 370.4f};
constexpr float kPlaces3[] = {219.2f, 320.0f, 420.8f};

float PlaceX(s32 count, s32 i) {
  if (count <= 1) return kPlaces1[0];
  if (count == 2) return kPlaces2[i & 1];
  return kPlaces3[i < 3 ? i : 2];
}

bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }

// Valid for the guide and the pop-ups, which are created as children of the character's task. The
// tally hangs under the session and uses Player() instead.
CharaRecord* Owner(TaskRecord* task) { return reinterpret_cast<CharaRecord*>(task->parent); }
bool Ending(const CharaRecord* chara) {
  return chara && (chara->modeNumber == kModeGoal || chara->modeNumber == kModeEnd);
}
// What the character's HUD may draw: nothing while frozen, in the attract demo, or without its tally.
bool HudShown(const CharaRecord* chara) {
  return !taskSystem.frozen && !DemoRunning() && !(chara && (chara->flags & kCharaNoTally));
}

SprayGuideRecord* Guide(const CharaRecord* chara) {
  TaskRecord* t = taskGet(chara->spray.childIdFirst);
  // Comparing the exec callback makes sure that the id is held by a guide before its record is
  // read as one.
  return t && t->exec == sprayGuideExec ? reinterpret_cast<SprayGuideRecord*>(t) : nullptr;
}

SprayTallyRecord* Tally() {
  TaskRecord* t = taskGet(kSprayTallyTaskId);
  return t && t->exec == sprayTallyExec ? reinterpret_cast<SprayTallyRecord*>(t) : nullptr;
}

CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

// Only the player's (task 106) pop-ups reach the score: a rival's sprays never pay for the player.
bool PaysScore(const ScorePopupRecord* popup) { return popup->owner == kTaskIdPlayer; }

ObjectNode* GuideModel(s32 table, s32 row) {
  return static_cast<ObjectNode*>(charaCommonTableItem(table, kCharaStrokeRows, row));
}
const ZbMotion* GuideMotion(s32 table, s32 row) {
  return static_cast<const ZbMotion*>(charaCommonTableItem(table, kCharaStrokeRows, row));
}

void StepMotion(SprayGuideEntry& e, s32 clamp) {
  if (e.motion) zbStepMotionFrame(e.motion, &e.frame, 1.0f, clamp);
}

TaskRecord* PopupCreate(CharaRecord* chara, const ScorePopupRequest& request, TaskInitArgCallback init,
                        TaskCallback destroy) {
  const SprayState& s = chara->spray;
  // The search begins behind the first child id, which belongs to the guide.
  const TaskId id = taskFindFreeId(s.childIdFirst + 1, s.childIdLast);
  if (id < 0) return nullptr;
  // The request is a local of the caller, passed by address. The init callbacks copy it, and
  // nothing may keep the address after the caller returns.
  TaskRecord* task =
      taskCreateArg(&chara->task, scorePopupExec, scorePopupDisp, init, destroy, sizeof(ScorePopupRecord), id,
                    static_cast<s32>(reinterpret_cast<uintptr_t>(&request)), 0);
  // Set after creation, so the init callbacks cannot rely on it; the destroy callbacks read it to
  // decide whether the score is paid.
  if (task) reinterpret_cast<ScorePopupRecord*>(task)->owner = chara->task.id;
  return task;
}

float DigitWidth(s32 points) {
  s32 width = 0;
  charaHooks().digitsMeasure(points, 1.0f, kDigitRow, &width, nullptr);
  return static_cast<float>(width);
}

void TallyAppend(s32 total, s32 bonus) {
  SprayTallyRecord* t = Tally();
  if (!t) return;
  // Pending entries sit directly behind the rows that are already summed.
  const s32 at = t->rowCount + t->pendingCount;
  if (at < 0 || at >= kSprayTallyWords) {
    // The tally is full: the entry is paid at once so that no points are lost.
    charaHooks().sessionScoreAdd(total + bonus);
    return;
  }
  t->points[at] = total;
  t->bonus[at] = bonus;
  ++t->pendingCount;
}

}  // namespace

// ---- The gesture guide.

TaskRecord* sprayGuideCreate(CharaRecord* chara) {
  return taskCreate(&chara->task, sprayGuideExec, sprayGuideDisp, sprayGuideInit, nullptr, sizeof(SprayGuideRecord),
                    chara->spray.childIdFirst, 0);
}

void sprayGuideInit(TaskRecord* task) {
  auto* g = reinterpret_cast<SprayGuideRecord*>(task);
  const CharaRecord* chara = Owner(task);
  const SprayGestureRow& row = sprayGestureRow(chara);
  g->strokeCount = row.count;
  g->strokesDone = chara->spray.sprayStrokeIndex;
  for (s32 i = 0; i < row.count && i < 3; ++i) {
    SprayGuideEntry& e = g->entries[i];
    e.row = row.strokes[i];
    e.points = sprayStrokeTable[e.row].points;
    e.x = PlaceX(row.count, i);
    e.y = kGuideY;
    e.z = kGuideZ;
    // The entries appear in turn, after 0, 6 and 12 frames.
    e.delay = kGuideDelayStep * i;
    e.fade = 0.0f;
    // -1 means no pop-up, so the entry is finished as soon as it has faded out.
    e.popupId = -1;
    e.model = GuideModel(kCharaCommonGuideModels, e.row);
    e.motion = GuideMotion(kCharaCommonGuideMotions, e.row);
    e.frame = 0.0f;
  }
  g->state = 0;
  g->pointsShown = 1;
}

void sprayGuideExec(TaskRecord* task) {
  auto* g = reinterpret_cast<SprayGuideRecord*>(task);
  const CharaRecord* chara = Owner(task);
  if (Ending(chara)) {
    taskKill(task);
    return;
  }
  const s32 count = g->strokeCount < 3 ? g->strokeCount : 3;
  // After a failure bobPhase counts frames: at 3 the drop uses angle 8192, at 6 it uses 16384 and
  // the guide ends. In the normal state the same field is an angle that grows by 910 a frame.
  if (g->state == 1) {
    ++g->bobPhase;
    for (s32 i = 0; i < count; ++i) {
      SprayGuideEntry& e = g->entries[i];
      e.drop = kpSin(g->bobPhase * 16384 / kGuideFailFrames) * 200.0f;
      StepMotion(e, 0);
      e.bob = 0.0f;
    }
    if (g->bobPhase >= kGuideFailFrames) taskKill(task);
    return;
  }
  bool allFinished = true;
  for (s32 i = 0; i < count; ++i) {
    SprayGuideEntry& e = g->entries[i];
    if (e.delay > 0) --e.delay;
    if (e.delay == 0) {
      // An entry fades in over about twelve frames and out again once its stroke is made. Both
      // ends are clamped to exactly 1 or 0, which the equality test below relies on.
      if (!e.done) {
        e.fade = e.fade + kGuideFadeStep < 1.0f ? e.fade + kGuideFadeStep : 1.0f;
      } else {
        e.fade = e.fade - kGuideFadeStep > 0.0f ? e.fade - kGuideFadeStep : 0.0f;
        if (e.fade == 0.0f) e.gone = 1;
      }
    }
    // Strokes still ahead hold their first motion frame until their turn comes.
    if (i <= g->strokesDone && e.delay == 0) StepMotion(e, 1);
    if (i < g->strokesDone) e.done = 1;
    // Only the current stroke bobs, between -15 and -5, once it is fully faded in.
    e.bob = i == g->strokesDone && e.delay == 0 && e.fade >= 1.0f ? kpSin(g->bobPhase) * 5.0f - 10.0f : 0.0f;
    // Waiting for the pop-up keeps the guide alive, and this in turn holds the spraying mode in
    // its phase 3 until the numbers have gone.
    const bool finished = e.gone && (e.popupId < 0 || !taskGet(e.popupId));
    if (!finished) allFinished = false;
    e.drop = 0.0f;
    e.scale = kpSin(static_cast<s32>(e.fade * 16384.0f));
  }
  g->bobPhase += kGuideBobStep;
  // Read after the loop, so the entries react to a finished stroke one frame later.
  g->strokesDone = chara ? chara->spray.sprayStrokeIndex : g->strokesDone;
  if (allFinished) taskKill(task);
}

void sprayGuideDisp(TaskRecord* task) {
  if (taskSystem.frozen) return;
  auto* g = reinterpret_cast<SprayGuideRecord*>(task);
  kpSetShadeMode(3);
  if (HudShown(Owner(task))) {
    {
      ScopedMatrix level;
      ViewRecord view;
      kpInitView(&view);
      kpSetViewAngle(&view, kGuideViewAngle);
      kpSetView(&view);
      kpCnkEasySetLight(0.0f, 0.0f, 1.0f);
      kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
      kpCnkEasySetLightIntensity(1.0f, 0.5f);
      kpSet3DControl(0);
      kpSetTextureList(charaHooks().hudTextureList());
      const float s = kpScreenState().scaleY;
      const s32 count = g->strokeCount < 3 ? g->strokeCount : 3;
      for (s32 i = 0; i < count; ++i) {
        SprayGuideEntry& e = g->entries[i];
        if (!e.model) continue;
        {
          ScopedMatrix entry;
          translateMatrix(0.0f, 0.0f, -1000.9f);
          scaleMatrix(e.scale, e.scale, e.scale);
          // Offsets are taken from the point (320, 240) and scaled with the screen. At scale 1, an
          // entry at 269.6, 360 gives dx = -50.4 and dy = 120 - 42 = 78, before bob and drop.
          const float dx = (e.x - 320.0f) * s;
          const float dy = (e.y - 240.0f) * s + (s - 1.0f) * -30.0f - 42.0f + e.bob + e.drop;
          if (e.motion) {
            zbDrawMotionWarp(e.model, e.motion, e.frame, dx, dy, kGuideDepthFactor);
          } else {
            drawObjectWarpEasy(e.model, dx, dy, kGuideDepthFactor);
          }
        }
        // The digits follow the drop but not the bob, so the points stay still while the symbol
        // moves.
        if (g->pointsShown) charaHooks().digitsDrawCentred(e.x, e.y + e.drop, e.z, e.points, 1.0f, kDigitRow);
      }
    }
    // Needed because the guide has replaced the current view with its own.
    taskRequestCameraRedraw();
  }
  kpSetShadeMode(2);
}

void sprayGuideFail(CharaRecord* chara) {
  SprayGuideRecord* g = Guide(chara);
  if (!g) return;
  g->state = 1;
  // The field changes from an angle to a frame count, so it has to restart at 0.
  g->bobPhase = 0;
  for (SprayGuideEntry& e : g->entries) {
    // Uses the row stored in the entry, so the gesture level that the failure has already reset
    // does not matter.
    e.model = GuideModel(kCharaCommonGuideFailModels, e.row);
    e.motion = GuideMotion(kCharaCommonGuideFailMotions, e.row);
    e.frame = 0.0f;
  }
}

// ---- The score pop-ups.

void sprayLayerPopups(CharaRecord* chara) {
  SprayGuideRecord* g = Guide(chara);
  // The pop-ups take over the numbers, so the guide stops drawing its own.
  if (g) g->pointsShown = 0;
  const SprayGestureRow& row = sprayGestureRow(chara);
  const s32 count = row.count < 3 ? row.count : 3;
  s32 total = 0;
  for (s32 i = 0; i < count; ++i) total += sprayStrokeTable[row.strokes[i]].points;
  // These carry a total of 0 and add nothing to the tally; the whole layer is paid through the
  // pop-up at the first place. Strokes 4 and 6 give two pop-ups that show 200 each, and the first
  // one carries the total of 400.
  for (s32 i = 1; i < count; ++i) {
    const ScorePopupRequest request{
        PlaceX(row.count, i), kGuideY, kGuideZ, 0, 0, sprayStrokeTable[row.strokes[i]].points};
    TaskRecord* p = PopupCreate(chara, request, scorePopupInit, scorePopupDestroy);
    if (g && p) g->entries[i].popupId = p->id;
  }
  // Made last, because its init moves the tally's next row down. Made earlier, it would send the
  // other pop-ups one row too low.
  const ScorePopupRequest summary{PlaceX(row.count, 0),
                                  kGuideY,
                                  kGuideZ,
                                  total,
                                  chara->spray.sprayStartBonus,
                                  sprayStrokeTable[row.strokes[0]].points};
  TaskRecord* p = PopupCreate(chara, summary, scorePopupInit, scorePopupDestroy);
  if (g && p) g->entries[0].popupId = p->id;
}

TaskRecord* sprayTapPopup(CharaRecord* chara, s32 points) {
  const ScorePopupRequest request{320.0f, kGuideY, 0.0f, points, 0, points};
  return PopupCreate(chara, request, scorePopupInitTap, scorePopupDestroyTap);
}

void scorePopupInit(TaskRecord* task, s32 request) {
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  p->request = *reinterpret_cast<const ScorePopupRequest*>(static_cast<uintptr_t>(static_cast<u32>(request)));
  SprayTallyRecord* tally = Tally();
  // c scales the vertical flight by the distance to the next tally row. Without a tally it is 0
  // and the pop-up moves only sideways.
  const float c = tally ? (p->request.y - tally->nextRowY) * (1.0f / 84.0f) : 0.0f;
  // The number is drawn by its right edge, so half its width is added to keep it centred where the
  // guide showed it.
  p->x = p->request.x + DigitWidth(p->request.points) * 0.5f;
  p->y = p->request.y;
  p->velocityX = (kTallyX - p->x) * 0.05f;
  // The upward speed shrinks by c a frame and reaches 0 after 14 moves, after which the number
  // sinks back. From 360 to a row at 96, c is 264 / 84 = 22 / 7.
  p->velocityY = -14.0f * c;
  p->accelerationY = c;
  p->frames = kPopupFrames;
  // Reserves the row for this layer; pop-ups without a total reserve none.
  if (p->request.total != 0 && tally) tally->nextRowY += kTallyRowStep;
}

void scorePopupInitTap(TaskRecord* task, s32 request) {
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  p->request = *reinterpret_cast<const ScorePopupRequest*>(static_cast<uintptr_t>(static_cast<u32>(request)));
  p->request.total = p->request.points;
  p->x = 320.0f + DigitWidth(p->request.points) * 0.5f;
  p->y = kGuideY;
  p->velocityX = (kTallyX - p->x) * 0.05f;
  // The same curve with c fixed at 22 / 7, the value for the top row at 96: 14 * 22 / 7 = 44.
  p->velocityY = -44.0f;
  p->accelerationY = 22.0f / 7.0f;
  p->frames = kPopupFrames;
}

void scorePopupExec(TaskRecord* task) {
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  // The count is lowered before the move, so 20 frames give 19 moves and the twentieth call ends
  // the pop-up.
  if (Ending(Owner(task)) || --p->frames <= 0) {
    taskKill(task);
    return;
  }
  p->x += p->velocityX;
  p->y += p->velocityY;
  p->velocityY += p->accelerationY;
}

void scorePopupDisp(TaskRecord* task) {
  if (!HudShown(Owner(task))) return;
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  kpSetShadeMode(3);
  charaHooks().digitsDrawRight(p->x, p->y, -0.7f, p->request.points, 1.0f, kDigitRow);
  kpSetShadeMode(2);
}

// Points are handed over here and not in exec, so a pop-up killed early, as when the mode is left,
// goes through the same payment.
void scorePopupDestroy(TaskRecord* task) {
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  if (p->request.total != 0 && PaysScore(p)) TallyAppend(p->request.total, p->request.bonus);
}

void scorePopupDestroyTap(TaskRecord* task) {
  auto* p = reinterpret_cast<ScorePopupRecord*>(task);
  if (PaysScore(p)) charaHooks().sessionScoreAdd(p->request.total);
}

// ---- The tally.

TaskRecord* sprayScoreTaskCreate() {
  TaskRecord* session = taskGet(kTaskIdSession);
  if (!session) return nullptr;
  return taskCreate(session, sprayTallyExec, sprayTallyDisp, sprayTallyInit, sprayTallyDestroy,
                    sizeof(SprayTallyRecord), kSprayTallyTaskId, 0);
}

void sprayTallyInit(TaskRecord* task) {
  auto* t = reinterpret_cast<SprayTallyRecord*>(task);
  t->timer = kTallyTimer;
  t->armed = 0;
  t->nextRowY = kTallyTop;
  t->rowCount = 0;
  t->pendingCount = 0;
}

void sprayTallyExec(TaskRecord* task) {
  auto* t = reinterpret_cast<SprayTallyRecord*>(task);
  CharaRecord* player = Player();
  if (Ending(player)) {
    taskKill(task);
    return;
  }
  if (!t->armed) return;
  if (player) {
    // A live pop-up restarts the countdown, so nothing is summed while points are still on their
    // way. Ids start behind the guide's, which does not hold the tally up.
    for (TaskId id = player->spray.childIdFirst + 1; id <= player->spray.childIdLast; ++id) {
      if (id > 0 && taskGet(id)) {
        t->timer = kTallyTimer;
        return;
      }
    }
  }
  // From 20, twenty calls pass and the twenty-first acts.
  if (--t->timer >= 0) return;
  if (t->pendingCount > 0) {
    // First round: the pending entries merge into one row. Entries of 400 + 50 and 400 become a
    // single row of 850, and the next free row moves to 96 + 32 = 128. Another countdown passes
    // before it is paid.
    s32 sum = 0;
    for (s32 i = t->rowCount; i < t->rowCount + t->pendingCount; ++i) sum += t->points[i] + t->bonus[i];
    t->points[t->rowCount] = sum;
    t->bonus[t->rowCount] = 0;
    ++t->rowCount;
    t->pendingCount = 0;
    t->nextRowY = kTallyTop + kTallyRowStep * static_cast<float>(t->rowCount);
  } else {
    // Second round: the rows are paid and cleared, and the tally is disarmed until the next
    // failure or exit.
    s32 sum = 0;
    for (s32 i = 0; i < t->rowCount; ++i) sum += t->points[i] + t->bonus[i];
    if (sum != 0) charaHooks().sessionScoreAdd(sum);
    t->rowCount = 0;
    t->nextRowY = kTallyTop;
    t->armed = 0;
  }
  t->timer = kTallyTimer;
}

void sprayTallyDisp(TaskRecord* task) {
  if (!HudShown(Player())) return;
  auto* t = reinterpret_cast<SprayTallyRecord*>(task);
  kpSetShadeMode(3);
  float y = kTallyTop;
  for (s32 i = 0; i < t->rowCount + t->pendingCount && i < kSprayTallyWords; ++i, y += kTallyRowStep) {
    charaHooks().digitsDrawRight(kTallyX, y, -0.8f, t->points[i], 1.0f, kDigitRow);
    // Summed rows already contain their bonus, so it is drawn just for pending entries.
    if (i >= t->rowCount && t->bonus[i] != 0) {
      charaHooks().digitsDrawWithSymbol(kTallyX, y, -0.8f, t->bonus[i], 1.0f, kDigitRow, kBonusSymbolColumn);
    }
  }
  kpSetShadeMode(2);
}

// Pays whatever is left when the task ends early. After a normal payment both counts are 0, so
// nothing is paid twice.
void sprayTallyDestroy(TaskRecord* task) {
  auto* t = reinterpret_cast<SprayTallyRecord*>(task);
  s32 sum = 0;
  for (s32 i = 0; i < t->rowCount + t->pendingCount && i < kSprayTallyWords; ++i) sum += t->points[i] + t->bonus[i];
  if (sum != 0) charaHooks().sessionScoreAdd(sum);
}

// Called after a failed layer and at the end of the mode, but not after a finished layer, so
// layers made in a row pile up as pending entries and are summed together.
void sprayTallyArm(CharaRecord* chara) {
  if (DemoRunning() || (chara->flags & kCharaNoTally)) return;
  if (SprayTallyRecord* t = Tally()) t->armed = 1;
}
