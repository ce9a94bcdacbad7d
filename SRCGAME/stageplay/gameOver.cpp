/*
 * Runs the game-over screen as a small state machine: a timed lead-in, a darkening of the picture,
 * a two-way menu, then a fade that ends the running stage. When continueChoiceWord is set, the
 * lead-in and darkening are skipped and the menu only writes its answer back into that word. A
 * quit goes through a confirmation, whose handler moves the state on from outside exec. Exec and
 * display both advance the shared counter, so its timing depends on both being called.
 */
#include "SRCGAME/stageplay/gameOver.h"

#include <cmath>

#include "BRANKEL/adxt.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "KAPPO/kpCnkEasy.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/digits.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/noticePanel.h"
#include "SRCGAME/stageplay/results.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/stagePlayData.h"

// Kept outside the task because Choose stores it and the confirmation handler reads it later.
s32 gameOverQuitMode = 0;
s32 gameOverPreviousAngle = 0;
float gameOverPreviousMagnitude = 0.0f;

namespace {

constexpr u32 kPadConfirm = 0x4;
constexpr u32 kPadRight = 0x80;
constexpr u32 kPadLeft = 0x40;

GameOverTask* Over(TaskRecord* task) { return reinterpret_cast<GameOverTask*>(task); }

// Angles are 16-bit with 65536 to the full turn, so 0x4000 gives a sine of 1; the mask also wraps
// negative angles.
float Sine(s32 angle) { return std::sin(static_cast<float>(angle & 0xFFFF) * (6.28318531f / 65536.0f)); }
float Cosine(s32 angle) { return std::cos(static_cast<float>(angle & 0xFFFF) * (6.28318531f / 65536.0f)); }

void Choose(GameOverTask* g) {
  soundPlayEffect(1, nullptr, 0, 0, 1, -1);
  if (continueChoiceWord != 0) {
    // The answer is 2 for choice 1 and 3 for the other; the task then ends without requesting a
    // mode.
    continueChoiceWord = g->choice == 1 ? 2 : 3;
    taskKill(&g->task);
    return;
  }
  flowClearModes();
  if (g->choice == 1) {
    stageRunnerNext();
    flowRequestMode(kModeGame);
    screenFadeFull();
    g->state = 6;
    return;
  }
  gameOverQuitMode = g->choice == 0 ? kModePassThrough : kModeTitle;
  // Exec does nothing in state 4, so the menu ignores input until the handler sets 5 or 6. It must
  // be set before the handler can run, because the direct call below replaces it at once.
  g->state = 4;
  // Without the edition's confirmation the quit counts as confirmed.
  if (GameOverlayHasOpener(kOverlayConfirmExit))
    OpenGameOverlay(kOverlayConfirmExit, &g->task, gameOverConfirmHandler);
  else
    gameOverConfirmHandler(&g->task, 0, 0);
}

void Menu(GameOverTask* g) {
  if (padState.pressed & kPadConfirm) {
    Choose(g);
    return;
  }
  if (!g->canToggle) return;
  const bool toggle = (padState.pressed & (kPadRight | kPadLeft)) != 0 ||
                      gameOverStickToggles(padState.stickAngle, padState.stickMagnitude, gameOverPreviousAngle,
                                           gameOverPreviousMagnitude);
  if (!toggle) return;
  soundPlayEffect(1, nullptr, 0, 0, 0, -1);
  // The entry beside choice 1 depends on progress: 0 when there is some, otherwise 2. Choose later
  // maps these to different quit modes.
  const s32 other = sceneRecordProgress() != 0 ? 0 : 2;
  g->choice = g->choice == 1 ? other : 1;
}

ObjectNode* Model(u32 offset) { return const_cast<ObjectNode*>(stagePlayData<ObjectNode>(offset)); }
const ZbMotion* Motion(u32 offset) { return stagePlayData<ZbMotion>(offset); }
s32 Frames(const ZbMotion* m) { return m ? m->frameCount : 0; }

void Draw(u32 model, const ZbMotion* motion, float frame, float sx, float sz) {
  ObjectNode* node = Model(model);
  if (node == nullptr) return;
  ScopedMatrix level;
  translateMatrix(0.0f, 0.0f, -1.1f);
  scaleMatrix(sx, sx, sz);
  if (motion)
    zbDrawMotion(node, motion, frame, kZbDrawEasy);
  else
    kpCnkEasyDrawObject(node);
}

void DrawTitle(const GameOverTask* g) {
  const s32 type = sceneRecordType();
  u32 model = 0x078, motion = 0x0B4;
  if (type == 5 || type == 7 || type == 8) {
    model = 0x084;
    motion = 0x0AC;
  } else if (g->timeUp && type == 2) {
    model = 0x094;
    motion = 0x0D8;
  } else if (g->timeUp && (type == 0 || type == 1 || type == 3 || type == 4)) {
    model = 0x098;
    motion = 0x0D4;
  }
  const ZbMotion* m = Motion(motion);
  kpCnkEasySetLightIntensity(50.0f, 25.0f);
  // The title motion plays once; after its last frame the model is drawn without a motion.
  if (g->counter < Frames(m))
    Draw(model, m, static_cast<float>(g->counter), 0.02f, 0.02f);
  else
    Draw(model, nullptr, 0.0f, 0.02f, 0.02f);
}

// A choice model: its opening motion, then its loop; drawn still once run out when `still`.
void DrawChoice(u32 model, u32 opening, u32 loop, s32 counter, bool still) {
  // The lead always comes from this one motion, whatever opening was passed, so both entries leave
  // their opening at the same count.
  const s32 lead = Frames(Motion(0x0CC));
  if (counter < lead) {
    Draw(model, Motion(opening), static_cast<float>(counter), 0.022f, 0.022f);
    return;
  }
  if (still) {
    Draw(model, nullptr, 0.0f, 0.022f, 0.022f);
    return;
  }
  const ZbMotion* m = Motion(loop);
  const s32 n = Frames(m);
  // With a lead of 20 and a loop of 30 frames, count 65 shows frame 15. The test of n avoids a
  // modulo by zero when the motion is absent or empty.
  Draw(model, m, static_cast<float>(n > 0 ? (counter - lead) % n : 0), 0.022f, 0.022f);
}

}  // namespace

bool gameOverStickToggles(s32 angle, float magnitude, s32 previousAngle, float previousMagnitude) {
  // A cosine below 0.5 in size keeps only directions within 30 degrees of the sine axis, where the
  // sine is beyond 0.866 either way. The tests below then compare with the previous frame, so a
  // stick held at sine 0.9 or -0.9 toggles once and does not repeat.
  if (!(magnitude > 0.0f) || !(std::fabs(Cosine(angle)) < 0.5f)) return false;
  const float s = Sine(angle), ps = Sine(previousAngle);
  if (s < -0.5f && (previousMagnitude == 0.0f || ps >= 0.5f)) return true;
  if (s > -0.5f && (previousMagnitude == 0.0f || ps <= 0.5f)) return true;
  return false;
}

TaskRecord* gameOverStart(TaskRecord* parent, s32 timeUp) {
  if (TaskRecord* notice = taskGet(kTaskIdNoticePanel)) taskKill(notice);
  if (taskGet(kTaskIdGameOver)) return nullptr;
  TaskRecord* t = taskCreate(parent, gameOverExec, gameOverDisplay, gameOverInit, gameOverDestroy, sizeof(GameOverTask),
                             kTaskIdGameOver, 0);
  // Stored only after creation, so gameOverInit can't depend on it.
  if (t) Over(t)->timeUp = timeUp;
  return t;
}

void gameOverInit(TaskRecord* task) {
  GameOverTask* g = Over(task);
  // The word is kept only while the results task exists; otherwise a leftover value would turn
  // this into the answer-only menu.
  if (taskGet(kTaskIdResults) == nullptr) continueChoiceWord = 0;
  g->state = 0;
  g->alpha = 0;
  g->counter = 0;
  g->canToggle = 1;
  g->choice = continueChoiceWord != 0 ? 0 : 1;
  g->letterbox = letterboxCreate();
  letterboxSetBothDepths(g->letterbox, -0.2f);
}

void gameOverExec(TaskRecord* task) {
  GameOverTask* g = Over(task);
  switch (g->state) {
    case 0: g->state = continueChoiceWord != 0 ? 3 : 1; break;
    case 1:
      ++g->counter;
      if (g->counter > 90) {
        letterboxSlideIn(g->letterbox, 0.5f);
        g->counter = 0;
        // Exec and display each add 1, so the count usually moves by 2 between tests. Testing both
        // 29 and 30 catches either parity, and only once.
        g->state = 2;
      } else if ((g->counter == 29 || g->counter == 30) && continueChoiceWord == 0) {
        const FlowTaskRecord* flow = flowRecord();
        const bool timeVoice = g->timeUp && flow && flow->selection[kSelectMission] == 8;
        soundPlayEffect(9, nullptr, 0, 6, timeVoice ? 11 : 10, -1);
      }
      break;
    case 2:
      g->alpha = static_cast<u8>(g->alpha + 4);
      // Alpha climbs in fours from 0 and is set to 128 on reaching 124, after 31 calls, well
      // before the 8-bit value could wrap. The counter restarts so that the menu models open from
      // their first frame.
      if (g->alpha >= 124) {
        g->alpha = 128;
        g->counter = 0;
        g->state = 3;
      }
      break;
    case 3: Menu(g); break;
    // After a declined confirmation the menu takes input again from the next exec.
    case 5: g->state = 3; break;
    case 6: {
      TaskRecord* fade = taskGet(kTaskIdScreenFade);
      if (fade && screenFadeTaskState(fade) == 0) g->state = 7;
      break;
    }
    case 7:
      sessionScoreClear();
      taskKill(taskGet(kTaskIdRunner));
      break;
    default: break;
  }
  // Saved after the menu has run, so the menu compares the stick with the previous call's values.
  gameOverPreviousAngle = padState.stickAngle;
  gameOverPreviousMagnitude = padState.stickMagnitude;
}

void gameOverDisplay(TaskRecord* task) {
  GameOverTask* g = Over(task);
  ++g->counter;
  if (g->state == 3 || g->state == 6) {
    if (continueChoiceWord == 0) DrawTitle(g);
    if (g->canToggle) {
      const bool start = sceneRecordProgress() != 0;
      kpCnkEasySetLightIntensity(45.454544f, 22.727272f);
      // The entry that is not chosen stands still after its opening while the chosen one loops.
      DrawChoice(start ? 0x07C : 0x09C, start ? 0x0B8 : 0x0E8, start ? 0x0F0 : 0x104, g->counter, g->choice == 1);
      DrawChoice(0x090, 0x0CC, 0x100, g->counter, g->choice != 1);
    }
  }
  const ScreenRect rect{0, 480, 0, 640};
  drawScreenRect(&rect, -1.25f, static_cast<u32>(g->alpha) << 24);
}

void gameOverDestroy(TaskRecord* task) {
  // The fade is removed with the task only for choice 2; for the others it is left running.
  if (taskGet(kTaskIdScreenFade) && Over(task)->choice == 2) screenFadeKill();
}

void gameOverConfirmHandler(void* user, s32, s32 answer) {
  TaskRecord* task = static_cast<TaskRecord*>(user);
  // An answer may arrive after the task has gone, so it counts only if this task is still the
  // registered one.
  if (task == nullptr || taskGet(kTaskIdGameOver) != task) return;
  GameOverTask* g = Over(task);
  if (answer != 0) {
    g->state = 5;
    return;
  }
  // A pending stream takes precedence over the stored quit mode. It is started before its name is
  // cleared, because the name is read from that same buffer.
  if (sessionPendingStream[0] != 0) {
    ADXT_StartFileAtLoop(sessionPendingStream);
    sessionSetPendingStream(nullptr);
    flowRequestMode(kModeEventDemo);
  } else {
    flowRequestMode(static_cast<GameMode>(gameOverQuitMode));
  }
  screenFadeStart(0xFF000000u, 0.04f);
  g->state = 6;
}
