/*
 * Runs the screen that confirms the next mission: it picks a waiting character from the save,
 * shows that character in the room and passes the outcome to the next screen. Init sets the index
 * and whether the destination is fixed, and both the exec steps and the display read them. Exec
 * goes from opening fade to input, an optional yes/no question, closing fade and screen request.
 * The display also advances the camera and waiting motion frames, so these move once per drawn
 * frame. Init must run first, because it fills the idle motion and text tables that drawing uses.
 */
#include "SRCGAME/frontend/departure.h"

#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCameraMotion.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/text.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/frontend/charaSelect.h"
#include "SRCGAME/frontend/hideout.h"
#include "SRCGAME/frontend/hideoutData.h"
#include "SRCGAME/frontend/hideoutRoom.h"
#include "SRCGAME/frontend/saveRecord.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"

TaskRecord* departureFadeTask = nullptr;
const char* departureTexts[10];
ViewRecord departureView;

namespace {

// The order is a priority: the first character whose save state is 2 wins. With 14 and 4 both at
// 2, 14 is chosen.
constexpr s32 kSearchOrder[8] = {3, 6, 14, 4, 5, 8, 7, 9};
struct IndexRow {
  s32 voice, text, chapter, mission;
};
// Index 0 is a waiting character outside the search order: chapter 5, and mission 0 as ours.
constexpr IndexRow kRows[kDepartureIndices] = {
    {0, -1, 5, 0}, {1, -1, 0, 0}, {3, -1, 0, 0}, {8, 35, 0, 6},  {2, 41, 1, 6},  {5, 36, 0, 5},   {7, 39, 0, 6},
    {4, 38, 2, 5}, {9, 40, 2, 6}, {6, 37, 1, 4}, {12, 39, 0, 0}, {10, 39, 0, 0}, {10, 39, 2, 10},
};

constexpr u32 kPadBack = 0x2, kPadConfirm = 0x4, kPadLeft = 0x40, kPadRight = 0x80;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr float kBarSeconds = 0.5f;
constexpr float kBarDepth = -2.0f;
constexpr s32 kVoiceGroupDeparture = 3;
constexpr s32 kScreenRoom = 1, kScreenSelect = 4;
// The silhouette's text: a full-width question mark as the text layer's two-byte code.
constexpr char kUnknownText[] = "$c[0]\x81\x48";

DepartureRecord* Departure(TaskRecord* t) { return reinterpret_cast<DepartureRecord*>(t); }
bool Index(s32 i) { return i >= 0 && i < kDepartureIndices; }

// The sign of the speed gives the direction: negative opens the screen from black, positive closes
// it to black.
void Fade(TaskRecord* task, float speed) {
  departureFadeTask = screenFadeCreate(task);
  screenFadeSet(departureFadeTask, kFadeBlack, speed);
}
// A missing fade task counts as ended, so states 1 and 5 cannot wait forever on one that does not
// exist.
bool FadeEnded() { return departureFadeTask == nullptr || screenFadeTaskState(departureFadeTask) == 0; }

// Starts the way out for every outcome. Callers record a cancellation separately, and state 6
// reads it once the fade has ended.
void Leave(DepartureRecord* d) {
  Fade(&d->task, kFadeSpeed);
  letterboxOut(kBarSeconds);
  d->state = 5;
}

void Step(DepartureRecord* d) {
  const u32 pressed = padState.pressed;
  switch (d->state) {
    case 0:
      letterboxCreate();
      letterboxIn(kBarSeconds);
      Fade(&d->task, -kFadeSpeed);
      d->shownIndex = d->index;
      d->setFrame = 0.0f;
      d->state = 1;
      break;
    case 1:
      if (!FadeEnded()) break;
      taskKillKeepChildren(departureFadeTask);
      departureFadeTask = nullptr;
      d->state = 2;
      hideoutPlayVoice(kVoiceGroupDeparture, departureVoice(d->index));
      break;
    case 2:
      if (pressed & kPadConfirm) {
        // A fixed destination skips the question and leaves at once; otherwise state 3 asks, with
        // answer 0 (go) preselected.
        if (d->fixed)
          Leave(d);
        else
          d->state = 3;
        d->answer = 0;
        hideoutMenuSound(1);
      } else if ((pressed & kPadBack) && !d->fixed) {
        Leave(d);
        d->cancelled = 1;
        hideoutMenuSound(3);
      }
      break;
    case 3:
      if (pressed & kPadConfirm) {
        Leave(d);
        // Answer 1 declines: it leaves through the same fade, but marked as cancelled.
        if (d->answer == 1) {
          d->cancelled = 1;
          hideoutMenuSound(3);
        } else {
          hideoutMenuSound(1);
        }
      } else if (pressed & kPadBack) {
        // Back closes only the question and returns to state 2; a second press there leaves the
        // screen.
        d->state = 2;
        hideoutMenuSound(3);
      } else if ((pressed & kPadLeft) || hideoutStickFlags(0x40)) {
        // Left and right set the answer outright instead of toggling it, so repeated input cannot
        // flip it back.
        d->answer = 0;
        hideoutMenuSound(0);
      } else if ((pressed & kPadRight) || hideoutStickFlags(0x80)) {
        d->answer = 1;
        hideoutMenuSound(0);
      }
      break;
    case 5:
      if (!FadeEnded()) break;
      d->state = 6;
      OpenGameOverlay(kOverlayCloseAll, nullptr, nullptr);
      break;
    case 6: {
      // Repeats every frame until the controller removes the task.
      if (d->cancelled) {
        // Cancellation is tested first, so the chapter and mission of the index are not written to
        // the flow record.
        hideoutSetNext(kScreenRoom);
        break;
      }
      // Init has already put the fixed mission in the flow record, so only the stage data preload
      // remains to be started.
      if (d->fixed) {
        stageDataPreloadStart();
        hideoutSetNext(kHideoutScreenLeave);
        break;
      }
      FlowTaskRecord* flow = flowRecord();
      if (flow != nullptr) {
        // Index 7, for example, selects chapter 2, mission 5. The character is still open and is
        // chosen on the select screen, entered with mode 2.
        flow->selection[kSelectChapter] = departureChapter(d->index);
        flow->selection[kSelectMission] = departureMission(d->index);
      }
      if (d->index == 6) {
        // Not reached: index 6 is always a fixed destination.
        if (flow != nullptr) {
          flow->selection[kSelectCharacter] = 6;
          flow->secondCharacter = 0;
        }
        hideoutSetNext(kHideoutScreenLeave);
      } else {
        if (HideoutMenuRecord* menu = hideoutMenu()) menu->selectMode = 2;
        hideoutSetNext(kScreenSelect);
      }
      break;
    }
    default: break;
  }
}

ObjectNode* Model(u32 slot) { return const_cast<ObjectNode*>(hideoutData<ObjectNode>(slot)); }

ObjectNode* IndexModel(s32 i) {
  // Index 12 stands for character 14 and uses its second model; other indices are character
  // numbers, with body slots 4 apart.
  if (i == 12) return Model(hideoutslot::kCharaSecondModel14);
  return i >= 0 && i < 15 ? Model(hideoutslot::kCharaBody + 4 * static_cast<u32>(i)) : nullptr;
}

// Model at the offset from the set's node, posed by the index's waiting motion (stepped; looping or held
// at its end).
void DrawWaiting(ObjectNode* model, s32 motionIndex, float dx, bool loop) {
  float at[3] = {0, 0, 0};
  hideoutNodePosition(hideoutslot::kDeparturePlacement, at);
  // An index outside the table, such as -1, gives no motion, and the model is then drawn without a
  // pose from one.
  const ZbMotion* motion = Index(motionIndex) ? static_cast<const ZbMotion*>(hideoutIdleMotion[motionIndex]) : nullptr;
  kpPushMatrix(nullptr);
  kpTranslate(nullptr, at[0] + dx, at[1], at[2]);
  if (motion != nullptr && host::InImage(motion, sizeof(ZbMotion))) {
    zbStepMotionFrame(motion, &hideoutIdleFrame[motionIndex], 1.0f, loop ? 0 : 1);
    zbDrawMotion(model, motion, hideoutIdleFrame[motionIndex], kZbDrawSimple);
  } else {
    kpCnkSimpleDrawObject(model);
  }
  kpPopMatrix(1);
}

}  // namespace

s32 departureChallengeIndex() {
  const SaveRecord& r = saveRecord();
  // Character 14 is returned as 12 because the index tables have only 13 rows. 0 means no
  // character in the list is at state 2.
  for (s32 c : kSearchOrder)
    if (r.characterStates[c] == 2) return c == 14 ? 12 : c;
  return 0;
}

s32 departureVoice(s32 i) { return Index(i) ? kRows[i].voice : 0; }
s32 departureText(s32 i) { return Index(i) ? kRows[i].text : -1; }
s32 departureChapter(s32 i) { return Index(i) ? kRows[i].chapter : 0; }
s32 departureMission(s32 i) { return Index(i) ? kRows[i].mission : 0; }

TaskRecord* departureCreate(TaskRecord* parent) {
  return taskCreate(parent, departureExec, departureDisplay, departureInit, nullptr, sizeof(DepartureRecord),
                    kTaskIdDeparture, 0);
}

void departureInit(TaskRecord* task) {
  DepartureRecord* d = Departure(task);
  d->state = 0;
  // Overwrites the shared idle tables: 0 to 9 come from consecutive slots, 12 has its own, and 10,
  // 11, 13 and 14 are left without a motion.
  for (s32 i = 0; i < 15; ++i) {
    u32 slot = 0;
    if (i < 10)
      slot = hideoutslot::kDepartureWait + 4 * static_cast<u32>(i);
    else if (i == 12)
      slot = 0x310;
    hideoutIdleMotion[i] = slot != 0 ? hideoutData<ZbMotion>(slot) : nullptr;
    hideoutIdleFrame[i] = 0.0f;
  }
  d->index = departureChallengeIndex();
  d->cancelled = d->answer = 0;
  d->setFrame = 0.0f;
  // Texts are stored from index 3 on, so index 12 lands in entry 9. The rows without a text (-1)
  // are all below 3.
  for (s32 i = 3; i <= 12; ++i) departureTexts[i - 3] = hideoutString(departureText(i));
  const SaveRecord& r = saveRecord();
  // 3 and 6 lead the search order, so whenever this holds the index is also 3 or 6 and the display
  // shows the pair.
  if (r.characterStates[3] == 2 || r.characterStates[6] == 2) {
    if (FlowTaskRecord* flow = flowRecord()) {
      flow->selection[kSelectCharacter] = 6;
      flow->secondCharacter = 0;
      flow->selection[kSelectChapter] = 0;
      flow->selection[kSelectMission] = 6;
    }
    missionPreloadStart();
    d->fixed = 1;
  } else {
    d->fixed = 0;
  }
}

void departureExec(TaskRecord* task) {
  // On the first frame the letterbox may not exist yet, as state 0 creates it in the step below;
  // the hold then does nothing.
  hideoutHoldBars(kBarDepth);
  Step(Departure(task));
  kpGetMatrix(&task->matrix);
  task->flags |= kTaskMatrixValid;
}

void departureDisplay(TaskRecord* task) {
  DepartureRecord* d = Departure(task);
  kpInitView(&departureView);
  kpSetView(&departureView);
  if (const MotionRecord* camera = hideoutData<MotionRecord>(hideoutslot::kDepartureCamera)) {
    kpCameraMotionEx(&departureView, camera, d->setFrame);
    d->setFrame += 1.0f;
    // Wraps after the last whole frame: with a frameCount of 60, frame 59 is drawn and the next
    // one is 0.
    if (d->setFrame > static_cast<float>(camera->frameCount) - 1.0f) d->setFrame = 0.0f;
  }
  hideoutSetLights();
  if (ObjectNode* set = Model(hideoutslot::kRoomModel)) kpCnkEasyDrawObject(set);

  // These two wait together, 5 units to either side of the set's node, whichever of them the index
  // names. Only 6 loops its motion.
  if (d->index == 3 || d->index == 6) {
    if (ObjectNode* m = IndexModel(3)) DrawWaiting(m, 3, -5.0f, false);
    if (ObjectNode* m = IndexModel(6)) DrawWaiting(m, 6, 5.0f, true);
  } else if (ObjectNode* m = IndexModel(d->index)) {
    DrawWaiting(m, d->index, 0.0f, false);
  } else if (ObjectNode* body = IndexModel(0)) {
    // No model of its own: character 0 as a black silhouette, and who it is left open.
    const u32 saved = kpSet3DControl(0x10);
    const float black[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(black);
    DrawWaiting(body, -1, 0.0f, false);
    // The previous control flags must come back, or later models would be drawn with the
    // silhouette's setting.
    kpSet3DControl(saved);
    textSetFont(0);
    textDrawWhite(192, 120, -2.0f, kUnknownText);
  }

  float slide;
  if (hideoutBarSlide(&slide)) {
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, slide, -0.8f, 0);
    // The second entry moves the opposite way to the first, so the two part towards opposite edges
    // as the bars go out.
    hideoutDrawSpriteSet(hideoutslot::kArrows, 0, -slide, -0.8f, 1);
    hideoutDrawSpriteSet(0x418, 0, slide, -0.7f, 0);
    const s32 shown = d->shownIndex;
    const char* text = shown >= 3 && shown <= 12 ? departureTexts[shown - 3] : nullptr;
    if (text != nullptr) {
      textSetFont(0);
      const s32 width = textWidth(text);
      // Centred on a width of 640: a text 200 wide starts at x 220. It rests at y 409 and moves
      // down as slide goes negative, to 495 at -86.
      textDrawColor((640 - width) / 2, static_cast<s32>(409.0f - slide), -0.5f, text, 0xFFF0F0F0u);
    }
  }
  if (d->state == 3) {
    hideoutDrawSpriteSet(0x364, 0, 0, -4.0f);
    // Each answer has its own sprite set, so the highlighted choice changes by swapping the set.
    hideoutDrawSpriteSet(d->answer == 0 ? 0x368 : 0x36C, 0, 0, -3.0f);
    hideoutDrawSpriteSet(0x370, 0, 0, -2.0f);
  }
}
