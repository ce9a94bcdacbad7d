/*
 * Plays the start-up movie and two pictures as one task driven by a state number: introExec moves
 * it on, and introDisplay chooses what to draw from it. States 0 and 1 are the movie, 2 to 6 the
 * loaded logo, 7 to 12 the picture from the boot texture list, and 13 ends the task. Fades run in
 * a separate fade task, which is polled until it reports 0. The first-run flag lives outside the
 * record, so it outlasts the task.
 */
#include "SRCGAME/frontend/intro.h"

#include "BRANKEL/dvSystem.h"
#include "FRAMEWORK/input_devices.h"
#include "FRAMEWORK/system.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpPrim.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/frontend/bootPictures.h"

s32 introFirstRun = 1;
TaskRecord* introFadeTask = nullptr;
ImageTexture* introLogoImage = nullptr;

namespace {

constexpr u32 kSkipButtons = 0x4 | 0x8;  // confirm or start
constexpr float kFadeSpeed = 0.04f;
constexpr u32 kFadeClear = 0x00000000;
constexpr u32 kFadeBlack = 0xFF000000;
constexpr u32 kBackBlack = 0xFF000000;
constexpr s32 kFirstHold = 60;
constexpr s32 kSecondHold = 90;
constexpr s32 kTurnStep = 300;
constexpr s32 kSecondPictureEntry = 1;

// The intro's camera: a view made once, the Simple drawer lit from the front.
struct IntroCameraRecord {
  TaskRecord task;
  s32 made;
  ViewRecord view;
};

void cameraExec(TaskRecord* task) {
  IntroCameraRecord* camera = reinterpret_cast<IntroCameraRecord*>(task);
  if (camera->made) return;
  kpInitView(&camera->view);
  camera->made = 1;
}

void cameraDisplay(TaskRecord* task) {
  IntroCameraRecord* camera = reinterpret_cast<IntroCameraRecord*>(task);
  kpCnkSimpleSetLight(0.0f, 0.0f, 1.0f);
  // Until cameraExec has run once there is no initialised view to set, so only the light is set.
  if (camera->made) kpSetView(&camera->view);
}

bool Skip() { return (padState.pressed & kSkipButtons) || InputGestureTap(); }

// A fade of the intro's fade task; a missing fade service counts as a fade that has ended.
void FadeStart(TaskRecord* task, u32 argb, float speed) {
  StagePlayServices& sp = stagePlayServices();
  introFadeTask = sp.screenFadeCreate(task);
  sp.screenFadeSet(introFadeTask, argb, speed);
}
// Asks the service for the fade task again at each poll instead of relying on the stored pointer;
// a task state of 0 means the fade has ended.
bool FadeDone(TaskRecord* task) {
  StagePlayServices& sp = stagePlayServices();
  introFadeTask = sp.screenFadeCreate(task);
  return sp.screenFadeTaskState(introFadeTask) == 0;
}

// Nulling the pointer lets several states call this whether or not a logo is loaded, and makes
// introDisplay skip the picture.
void ReleaseLogo() {
  if (introLogoImage) kpFreeImage(introLogoImage);
  introLogoImage = nullptr;
}

}  // namespace

void introInit(TaskRecord* task) {
  IntroRecord* intro = reinterpret_cast<IntroRecord*>(task);
  taskCreateCamera(task, cameraExec, cameraDisplay, nullptr, nullptr, sizeof(IntroCameraRecord));
  intro->cleared = 0;
  // Boot mode 2 enters at state 1, past the movie's start. Later creations enter at 13, which
  // falls to the default case and ends the task in its first introExec.
  if (introFirstRun)
    intro->state = QueryBootMode() == 2 ? 1 : 0;
  else
    intro->state = 13;
  introFirstRun = 0;
}

void introExec(TaskRecord* task) {
  IntroRecord* intro = reinterpret_cast<IntroRecord*>(task);
  switch (intro->state) {
    case 0:
      kpSetThirtyFps(0);
      GamePlayMovie(kpIsWideScreen() ? "Cadrowen" : "Cadrowen_4_3");
      intro->state = 1;
      break;
    case 1:
      if (!GameIsMovieDone() && !Skip()) break;
      kpSetBackColor(kBackBlack);
      // A skip arrives here with the movie still playing, so it is stopped on this path as well as
      // after its natural end.
      GameStopMovie();
      kpSetThirtyFps(1);
      FadeStart(task, kFadeClear, -kFadeSpeed);
      ReleaseLogo();
      introLogoImage = kpLoadImage("quor_big.png");
      intro->state = 2;
      break;
    // Spends one frame between starting the fade and showing the logo, which introDisplay draws
    // from state 3 on.
    case 2: intro->state = 3; break;
    case 3:
      if (!FadeDone(task) && !Skip()) break;
      intro->counter = kFirstHold;
      intro->state = 4;
      break;
    case 4:
    case 10:
      // The test is for below zero, so a counter of 60 holds for 61 frames. Stepping the state by
      // one lets both pictures share these cases: 4 goes to 5, and 10 to 11.
      --intro->counter;
      if (intro->counter < 0 || Skip()) ++intro->state;
      break;
    case 5:
    case 11:
      FadeStart(task, kFadeBlack, kFadeSpeed);
      ++intro->state;
      break;
    case 6:
    case 12:
      // A skip does not shorten a fade-out. State 6 leads on to the second picture, 12 to the end.
      if (FadeDone(task)) ++intro->state;
      break;
    case 7:
      kpSetBackColor(kBackBlack);
      intro->cleared = 0;
      ReleaseLogo();
      FadeStart(task, kFadeClear, -kFadeSpeed);
      intro->state = 8;
      break;
    case 8:
      // Unlike state 3, this fade-in runs to its end even when a skip is pressed.
      if (!FadeDone(task)) break;
      intro->counter = kSecondHold;
      intro->state = 9;
      break;
    case 9:
      --intro->counter;
      intro->state = 10;
      break;
    default:
      ReleaseLogo();
      taskKill(task);
      break;
  }
  intro->angle += kTurnStep;
  // The matrix is built afresh each frame, so the turn has to accumulate in the record's angle.
  kpGetMatrix(&task->matrix);
  kpTranslate(&task->matrix, 0.0f, 0.0f, -7.5f);
  kpRotateY(&task->matrix, intro->angle);
  task->flags |= kTaskMatrixValid;
}

void introDisplay(TaskRecord* task) {
  const s32 state = reinterpret_cast<IntroRecord*>(task)->state;
  if (state >= 3 && state <= 6) {
    if (introLogoImage) kpDrawImage(introLogoImage, 1.0f, 1);
  } else if (state >= 7) {
    bootPictureDraw(bootTextureList, kSecondPictureEntry);
  }
}

TaskRecord* introSequence(TaskRecord* parent) {
  return taskCreate(parent, introExec, introDisplay, introInit, nullptr, sizeof(IntroRecord), kTaskIdIntro, 0);
}
