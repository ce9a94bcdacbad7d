/*
 * The time display's exec keeps a copy of the stage's time and counts frames; its draw uses that
 * count to start the voices and pick the countdown model, then prints the copied time. The mode
 * given at creation decides the place and whether the copy follows the stage's clock. The tutorial
 * icon runs apart from it: hudIconShow picks the icon and resets the state, exec steps through
 * playing and holding until it kills the task, and the draw poses the model at the frame exec
 * reached.
 */
#include "SRCGAME/stageplay/timeHud.h"

#include <cstring>

#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkEasy.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/stagePlayData.h"
#include "SRCGAME/stages/stageState.h"

namespace {

constexpr s32 kSceneFlagNoTime = 0x8;
constexpr s32 kTimeRow = 2;
constexpr float kWideShift = 100.0f;

// The countdown: model m shows from its voice's frame for 18 frames.
struct CountdownStep {
  s32 first;  // the voice's frame
  s32 voice;
};
// The starts lie 26 frames apart and a model shows for 18, so two never overlap: frames 12 to 29,
// then 8 empty ones, then 38 to 55.
constexpr CountdownStep kCountdown[4] = {{12, 181}, {38, 182}, {64, 180}, {90, 179}};
constexpr s32 kCountdownShown = 18;
// The last start plus the time shown, 90 + 18: the first frame with no countdown left.
constexpr s32 kCountdownEnd = 108;
constexpr float kCountdownDepth = -2.0f;
constexpr float kCountdownScale = 0.035f;

constexpr s32 kIconHold = 60;
constexpr float kIconCameraY = 0.15f;
constexpr float kIconDepth = -1.3f;
constexpr float kIconScale = 0.03f;

TimeDisplayTask* Time(TaskRecord* task) { return reinterpret_cast<TimeDisplayTask*>(task); }
TutorialIconTask* Icon(TaskRecord* task) { return reinterpret_cast<TutorialIconTask*>(task); }

const TimeHudPlace* PlaceOf(s32 mode) {
  // A mode outside the table would index past its three places, so it takes place 0 instead.
  return &timeHudPlaces[ZT_CHECK_TEXT(mode >= 0 && mode <= 2, "time display mode 0..2") ? mode : 0];
}

// The countdown model shown at the frame, -1 for none.
s32 CountdownModel(s32 frames) {
  for (s32 m = 0; m < 4; ++m)
    if (frames >= kCountdown[m].first && frames < kCountdown[m].first + kCountdownShown) return m;
  return -1;
}

// The camera records made current here must outlive the draw: the library keeps a pointer to them.
CameraRecord countdownCamera;
CameraRecord iconCamera;

void DrawCountdownModel(s32 m) {
  auto* model = const_cast<ObjectNode*>(stagePlayData<ObjectNode>(stageplayslot::kCountdownModel0 + 8 * m));
  if (model == nullptr) return;
  Matrix44 before;
  // Saved before the countdown's own camera is set, as the digits drawn afterwards need the
  // earlier view. The return for a missing model comes first, with nothing changed yet.
  kpGetMatrix(&before);
  kpInitCamera(&countdownCamera);
  kpSetCamera(&countdownCamera);
  kpSet3DControl(0);
  kpCnkEasySetLight(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 0.5f);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  {
    ScopedMatrix level;
    translateMatrix(0.0f, 0.0f, kCountdownDepth);
    scaleMatrix(kCountdownScale, kCountdownScale, kCountdownScale);
    kpCnkEasyDrawObject(model);
  }
  // The view that was set before comes back as the stack's base.
  kpResetMatrixStack();
  kpSetMatrix(nullptr, &before);
}

const void* TutorialWord(u32 offset, u32 bytes) {
  u32 word;
  std::memcpy(&word, ImagePtr<const u8>(kTutorialDataAddress) + offset, sizeof word);
  return stagePlayDataFollow(word, bytes);
}

}  // namespace

const TimeHudPlace timeHudPlaces[3] = {{600.0f, 32.0f, -0.15f}, {600.0f, 32.0f, -0.15f}, {430.0f, 178.0f, -0.15f}};
s32 timeHoldWord;

TaskRecord* timeHudCreate(TaskRecord* parent, s32 mode) {
  // An existing display keeps its own mode; the one asked for is ignored.
  if (TaskRecord* existing = taskGet(kTaskIdTimeHud)) return existing;
  return taskCreateArg(parent, timeHudExec, timeHudDraw, timeHudInit, timeHudDestroy, sizeof(TimeDisplayTask),
                       kTaskIdTimeHud, mode, 0);
}

void timeHudInit(TaskRecord* task, s32 mode) {
  TimeDisplayTask* t = Time(task);
  t->state = 0;
  t->frames = 0;
  t->mode = mode;
  t->place = PlaceOf(mode);
  const s32 type = sceneRecordType();
  t->countdown = type == 1 || type == 2 || type == 5 || type == 8 ? 1 : 0;
  t->voicePlaying = 0;
}

void timeHudExec(TaskRecord* task) {
  TimeDisplayTask* t = Time(task);
  if (t->state == 0) {
    t->startTime = t->timeLeft = stageGetTimeLeft();
    // The scene type alone set this flag in the init, so the result screen's modes clear it here.
    if (t->mode == 1 || t->mode == 2) t->countdown = 0;
    t->place = PlaceOf(t->mode);
    t->state = 1;
  } else {
    t->place = PlaceOf(t->mode);
    // Only play follows the stage's clock. In the other modes timeLeft belongs to the task, so a
    // bonus count can lower it without being overwritten by the next exec.
    if (t->mode == 0) t->timeLeft = stageGetTimeLeft();
    if (t->timeLeft < 0) t->timeLeft = 0;
  }
  ++t->frames;
}

void timeHudDraw(TaskRecord* task) {
  // The voices, the countdown and the time hold are run from this draw, so a scene without a time
  // display goes without them too.
  if ((sceneRecordFlags() & kSceneFlagNoTime) != 0) return;
  TimeDisplayTask* t = Time(task);
  kpSetShadeMode(3);
  if (t->countdown) {
    for (const CountdownStep& s : kCountdown)
      if (t->frames == s.first) voiceDjPlay(s.voice);
    // Stays 1 from frame 12 to 107, the gaps between models included, because timeHudDestroy uses
    // it to decide whether there is a voice to stop.
    t->voicePlaying = t->frames >= kCountdown[0].first && t->frames < kCountdownEnd ? 1 : 0;
    const s32 m = CountdownModel(t->frames);
    if (m >= 0) DrawCountdownModel(m);
  }
  // This exec has already copied the time, so in play the digits show the restored value after the
  // next one.
  if (taskGet(kTaskIdPlayer) != nullptr && timeHoldWord != 0) stageSetTimeLeft(t->startTime);
  const TimeHudPlace& p = *t->place;
  float x = p.x;
  // The shift is divided by the wide factor: at a factor of 1.25 it is 80, which puts x at 680.
  // The time-ranked place is not in the corner and stays put.
  if (t->mode != 2 && kpIsWideScreen()) x += kWideShift / kpScreenState().wideFactor;
  // The first exec takes the stage's time as it stands, below zero too: never shown so.
  digitsDrawTime(x, p.y, p.depth, t->timeLeft < 0 ? 0 : t->timeLeft, 1.0f, kTimeRow);
  kpSetShadeMode(2);
}

void timeHudDestroy(TaskRecord* task) {
  // After the countdown the flag is 0, so a later DJ line is left to play on.
  if (Time(task)->voicePlaying) voiceDjPlay(-1);
}

ObjectNode* tutorialIconModel(s32 n) {
  if (n < 0 || n >= kTutorialIcons) return nullptr;
  // Icon 23 reads the word at 0x020 + 92 = 0x07C. The 25 words end at 0x084, where the motion
  // words begin, so the range check also keeps the two tables apart.
  return const_cast<ObjectNode*>(
      static_cast<const ObjectNode*>(TutorialWord(kTutorialIconModels + 4 * static_cast<u32>(n), sizeof(ObjectNode))));
}

const ZbMotion* tutorialIconMotion(s32 n) {
  if (n < 0 || n >= kTutorialIcons) return nullptr;
  return static_cast<const ZbMotion*>(TutorialWord(kTutorialIconMotions + 4 * static_cast<u32>(n), sizeof(ZbMotion)));
}

TaskRecord* hudIconShow(s32 icon) {
  if (!ZT_CHECK_TEXT(icon >= 0 && icon < kTutorialIcons, "tutorial icon 0..24")) return nullptr;
  TaskRecord* task = taskGet(kTaskIdTutorialIcon);
  if (task == nullptr) {
    TaskRecord* runner = taskGet(kTaskIdRunner);
    if (runner == nullptr) return nullptr;
    task = taskCreate(runner, tutorialIconExec, tutorialIconDraw, tutorialIconInit, nullptr, sizeof(TutorialIconTask),
                      kTaskIdTutorialIcon, 0);
    if (task == nullptr) return nullptr;
  }
  Icon(task)->icon = static_cast<s16>(icon);
  // State 0 makes the next exec reset the frame and the hold, so showing an icon while another is
  // up restarts the same task.
  Icon(task)->state = 0;
  return task;
}

void tutorialIconInit(TaskRecord* task) {
  TutorialIconTask* i = Icon(task);
  i->state = 0;
  i->icon = 0;
  i->holdFrames = 0;
  i->frame = 0.0f;
}

void tutorialIconExec(TaskRecord* task) {
  TutorialIconTask* i = Icon(task);
  switch (i->state) {
    case 0:
      i->holdFrames = kIconHold;
      i->frame = 0.0f;
      i->state = 1;
      break;
    case 1: {
      // Without the plate's motion there is nothing to play: the icon holds at once.
      const ZbMotion* length = tutorialIconMotion(kTutorialIconPlate);
      if (length == nullptr || zbStepMotionFrame(length, &i->frame, 1.0f, 1)) i->state = 2;
      break;
    }
    case 2:
      // Counting from 60, the value falls below zero on the 61st exec in this state, which ends
      // the task.
      if (--i->holdFrames < 0) {
        i->state = 3;
        taskKill(task);
      }
      break;
    default: break;
  }
}

void tutorialIconDraw(TaskRecord* task) {
  if (taskSystem.paused) return;
  const TutorialIconTask* i = Icon(task);
  kpInitCamera(&iconCamera);
  // Set between the two calls: kpInitCamera would overwrite it, and kpSetCamera has to see it.
  iconCamera.position.y = kIconCameraY;
  kpSetCamera(&iconCamera);
  kpCnkEasySetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkEasySetLightIntensity(1.0f, 1.0f);
  kpCnkEasySetLight(1.0f, 1.0f, 1.0f);
  kpSet3DControl(0);
  {
    ScopedMatrix level;
    translateMatrix(0.0f, 0.0f, kIconDepth);
    scaleMatrix(kIconScale, kIconScale, kIconScale);
    const ZbMotion* motion = tutorialIconMotion(i->icon);
    if (motion != nullptr) {
      if (ObjectNode* model = tutorialIconModel(i->icon)) zbDrawMotion(model, motion, i->frame, 1);
      // Icons 0 to 22 get the plate as well, posed by the icon's motion so that both move
      // together. Icon 23 is the plate itself, and 24 is drawn without it.
      if (i->icon < kTutorialIconPlate)
        if (ObjectNode* plate = tutorialIconModel(kTutorialIconPlate)) zbDrawMotion(plate, motion, i->frame, 1);
    }
  }
  taskRequestCameraRedraw();
}
