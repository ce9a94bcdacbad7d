/*
 * The title is a host task, a menu task with the logo, and a blinking prompt that the menu
 * creates. The host starts a demo play behind them, and the end of that demo ends the host and
 * sends the menu into its fade-out. Within the menu, the state runs the fades, the wait for start
 * and the exit, while the phase runs the logo's motion and the prompt; a phase of 6 or more lets
 * the state begin waiting. The result leaves through the flow's exit code, set along the way by
 * the step that decides it.
 */
#include "SRCGAME/stageplay/title.h"

#include <cmath>
#include <cstdint>

#include "BRANKEL/dvSystem.h"
#include "BRANKEL/dv_bup.h"
#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/overlay_bridge.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpTex.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/stageplay/GAMECLEAR.h"
#include "SRCGAME/stageplay/bootTextures.h"
#include "SRCGAME/stageplay/demoPlay.h"
#include "SRCGAME/stageplay/logoScreen.h"
#include "SRCGAME/stageplay/stagePlayData.h"

namespace {

constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kTitleBack = 0xFFD0D0D0u;
constexpr u32 kBlack = 0xFF000000u;
constexpr s32 kFadeFrames = 30;
constexpr s32 kTimeOutFrames = 210;
constexpr s32 kPromptDelay = 60;
constexpr s32 kBlinkEnd = 30;
constexpr s32 kBlinkShown = 15;
constexpr s32 kDjVoice = 157;
constexpr s32 kSaveSlots = 10;  // slot 10 is the backup layer's settings slot
constexpr s32 kDemoFlags = 0x08;
constexpr float kOpeningEnd = 159.0f;
constexpr float kLoopStart = 160.0f;
constexpr float kLoopEnd = 259.0f;
constexpr float kSmallTitleRightEdge = 0.810547f;
constexpr float kPromptY = 118.0f;
constexpr float kWidePromptFactor = 0.56497175f;

// The logo's view.
constexpr s32 kViewAngle = 18204;
constexpr Point3 kViewPosition = {-10.634224f, 28.193449f, 604.96375f};
constexpr Vector3 kViewDirection = {13.865646f, -23.700476f, -607.2109f};
constexpr u32 kFadeControl = 0x820;
constexpr u32 kFadeOverrideValue = 0x800;

TitleScreenTask* Host(TaskRecord* task) { return reinterpret_cast<TitleScreenTask*>(task); }
TitleMenuTask* Menu(TaskRecord* task) { return reinterpret_cast<TitleMenuTask*>(task); }
TitlePromptTask* Prompt(TaskRecord* task) { return reinterpret_cast<TitlePromptTask*>(task); }

SpriteEntry Entry(float x, float y, float width, float height, float u0, float v0, float u1, float v1) {
  SpriteEntry e{};
  e.x = x;
  e.y = y;
  e.width = width;
  e.height = height;
  for (u32& c : e.colour) c = kWhite;
  e.u0 = u0;
  e.v0 = v0;
  e.u1 = u1;
  e.v1 = v1;
  return e;
}

// These are not constant: titleMenuInit changes the small title's right edge, and
// titlePromptDisplay places the prompt's set before it draws.
SpriteEntry g_smallTitle = Entry(417.0f, 303.0f, 196.0f, 139.0f, 0.0117f, 0.0156f, 0.7773f, 0.5586f);
SpriteEntry g_overlayPrompt = Entry(28.0f, 36.0f, 251.0f, 27.0f, 0.0117f, 0.5898f, 0.9922f, 0.6953f);
SpriteEntry g_prompt = Entry(195.0f, 245.0f, 251.0f, 27.0f, 0.0117f, 0.5898f, 0.9922f, 0.6953f);
SpriteSet g_smallTitleSet = {&g_smallTitle, 1, 0.0f, 0.0f, -1.0f, 0, 1.0f, 1.0f};
SpriteSet g_overlayPromptSet = {&g_overlayPrompt, 1, 0.0f, 0.0f, -1.0f, 0, 1.0f, 1.0f};
SpriteSet g_promptSet = {&g_prompt, 1, 0.0f, 0.0f, -0.5f, 0, 1.0f, 1.0f};

const u32* BlockWord(u32 offset) { return reinterpret_cast<const u32*>(ImagePtr<u8>(titleblock::kAddress) + offset); }

const void* BlockRecord(u32 offset, u32 bytes) {
  const u32* word = BlockWord(offset);
  // The word is checked before it is read; what it points to is checked separately for the bytes
  // asked for.
  if (!host::InImage(word, 4)) return nullptr;
  return stagePlayDataFollow(*word, bytes);
}

void PlayMenuSound() { soundPlayEffect(1, nullptr, 0, 0, 1, -1); }

void Blink(s32& blink) {
  // Counts 0 to 30 and starts again. Drawn while below 15, a sprite shows for 15 frames and is
  // hidden for 16.
  if (++blink > kBlinkEnd) blink = 0;
}

bool DemoGone() { return taskGet(kTaskIdDemoPlay) == nullptr; }

void KillPrompt() {
  if (TaskRecord* prompt = taskGet(kTaskIdTitlePrompt)) taskKill(prompt);
}

void CreatePrompt(TitleMenuTask* m) {
  taskCreate(&m->task, titlePromptExec, titlePromptDisplay, nullptr, nullptr, sizeof(TitlePromptTask),
             kTaskIdTitlePrompt, 0);
}

// Without the edition's main menu the title goes on at once: a new game in the first slot without one,
// or, with every slot holding a game, the practice, so that no saved game is overwritten.
void AnswerWithoutMenu(TitleMenuTask* m) {
  buReadSlotTable();
  // Takes the lowest free slot: with 0 and 1 in use, the new game goes to slot 2.
  for (s32 slot = 0; slot < kSaveSlots; ++slot)
    if (!buExGetSlotUsed(slot)) {
      saveSlotLoad(m, 0, slot);
      return;
    }
  saveSlotLoad(m, 2, 0);
}

// The usual path is 0 set-up, 1 fade-in, 3 opening, 4 waiting for start, 5 main menu, 8 and 9
// fade-out, 10 end. A menu created in state 4 skips the fade-in and the opening.
void StateStep(TitleMenuTask* m, bool start) {
  switch (m->state) {
    case 0:
      kpSetBackColor(kTitleBack);
      m->count = 0;
      m->state = 1;
      break;
    case 1:
      if (++m->count >= kFadeFrames) {
        m->count = 0;
        m->state = 3;
      }
      if (m->phase >= 6) m->state = 4;
      break;
    case 3:
      // This press only cuts the opening short. PhaseStep, run next in the same exec, puts up the
      // prompt, and a further press in state 4 opens the menu.
      if (start) m->phase = 6;
      if (m->phase >= 6) m->state = 4;
      break;
    case 4:
      if (DemoGone()) {
        m->state = 8;
      } else if (start && IsStartHeld()) {
        buReadSlotTable();
        m->anySlotUsed = buAnySlotUsed();
        // Stands as the result until the menu answers; saveSlotLoad relies on it for code 0, where
        // it sets no exit code itself.
        flowSetExitCode(kTitleExitNewGame);
        m->state = 5;
        PlayMenuSound();
        KillPrompt();
        m->count = 0;
      } else if (++m->count >= kTimeOutFrames) {
        // Ends the title after 210 execs in this state without an accepted press.
        m->state = 8;
        flowSetExitCode(kTitleExitTimedOut);
      }
      break;
    case 5:
      if (!m->menuOpened) {
        // Makes the opening happen once, although this state lasts until the answer. The display
        // also reads it to switch to the small logo.
        m->menuOpened = 1;
        if (GameOverlayHasOpener(kOverlayMainMenu)) {
          // The task's address goes along so that saveSlotLoad can tell whether the answer belongs
          // to the title now up.
          OpenGameOverlay(kOverlayMainMenu, m, saveSlotLoad);
        } else {
          AnswerWithoutMenu(m);
          // The answer has already set state 8 through saveSlotLoad, so the wait for a menu is
          // skipped.
          break;
        }
      }
      if (DemoGone()) {
        m->state = 8;
        // The demo ended with the menu still open, so the menu is closed along with the title.
        OpenGameOverlay(kOverlayCloseAll, nullptr, nullptr);
      }
      break;
    case 8:
      // The wait and the fade share this counter; a leftover value would start the fade-out
      // partway through.
      m->count = 0;
      m->state = 9;
      break;
    case 9:
      if (++m->count >= kFadeFrames) {
        kpSetBackColor(kBlack);
        m->state = 10;
      }
      break;
    case 10: taskKill(&m->task); break;
    default: break;
  }
}

void SetLoop(TitleMenuTask* m, float start, float end, float frame) {
  m->logoSpeed = 1.0f;
  m->loopStart = start;
  m->loopEnd = end;
  m->logoFrame = frame;
}

void Loop(TitleMenuTask* m) {
  m->logoFrame += m->logoSpeed;
  if (m->logoFrame > m->loopEnd) m->logoFrame = m->loopStart;
}

// A phase that sets up falls through to the next one in the same frame.
void PhaseStep(TitleMenuTask* m, bool start) {
  // Phases 2 and 3 play the opening, 4 and 5 loop the logo until the prompt is due, 6 brings the
  // prompt at once, and 7 keeps looping.
  switch (m->phase) {
    case 2:
      SetLoop(m, 0.0f, kOpeningEnd, 0.0f);
      m->phase = 3;
      [[fallthrough]];
    case 3:
      m->logoFrame += m->logoSpeed;
      // The opening ends when frame 159 has been passed or start is pressed. The frame is set to
      // 160 here as well, so this exec's picture already shows the start of the loop.
      if (start || m->logoFrame > kOpeningEnd) {
        m->phase = 4;
        m->logoFrame = kLoopStart;
      }
      break;
    case 4:
      SetLoop(m, kLoopStart, kLoopEnd, kLoopStart);
      m->phase = 5;
      [[fallthrough]];
    case 5:
      Loop(m);
      if (m->promptDelay > 0) --m->promptDelay;
      // With a delay of 60, the prompt appears on the 60th exec of this phase.
      if (m->promptDelay == 0) {
        CreatePrompt(m);
        m->phase = 7;
      }
      break;
    case 6:
      SetLoop(m, kLoopStart, kLoopEnd, kLoopStart);
      CreatePrompt(m);
      m->phase = 7;
      [[fallthrough]];
    case 7: Loop(m); break;
    default: break;
  }
}

// The motion frame: the whole part of the logo's frame modulo the motion's frame count.
float PoseFrame(float logoFrame, const ZbMotion* motion) {
  const s32 count = motion->frameCount;
  // Guards the remainder below against a division by zero.
  if (count <= 0) return 0.0f;
  const s32 whole = static_cast<s32>(std::floor(logoFrame));
  s32 frame = whole % count;
  // C++ gives a negative remainder for a negative frame, so it is moved back into range. For a
  // frame of 170.5 and a count of 100 the result is 70.
  if (frame < 0) frame += count;
  return static_cast<float>(frame);
}

// The alpha is an offset from -1, fully faded, to 0, the full picture. In state 1 a count of 15
// gives -0.5 on the way in, and in state 9 the same count gives -0.5 on the way out.
float FadeAlpha(const TitleMenuTask* m, bool* on) {
  *on = true;
  switch (m->state) {
    case 0:
    case 10: return -1.0f;
    // The 30 here and in state 9 has to match kFadeFrames, or the fade would jump at its end.
    case 1: return static_cast<float>(m->count) / 30.0f - 1.0f;
    case 9: return -static_cast<float>(m->count) / 30.0f;
    default: *on = false; return 0.0f;
  }
}

void SetLogoView() {
  ViewRecord view;
  kpInitView(&view);
  view.position = kViewPosition;
  Vector3 d = kViewDirection;
  // The stored direction is about 608 long, so it is brought to unit length for the view.
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d.x /= length;
  d.y /= length;
  d.z /= length;
  view.direction = d;
  kpSetViewAngle(&view, kViewAngle);
  // Without the block's view record, the near and far distances from kpInitView stay.
  if (const ViewRecord* block = titleBlockView()) kpSetViewNearFar(&view, block->near, block->far);
  kpSetView(&view);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLight(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.5f);
}

}  // namespace

ObjectNode* titleBlockModel(s32 n) {
  if (n < 0 || n >= titleblock::kModels) return nullptr;
  return static_cast<ObjectNode*>(const_cast<void*>(BlockRecord(titleblock::kModel0 + 4 * n, 4)));
}

const ZbMotion* titleBlockMotion(s32 n) {
  if (n < 0 || n >= titleblock::kModels) return nullptr;
  return static_cast<const ZbMotion*>(BlockRecord(titleblock::kMotion0 + 4 * n, sizeof(ZbMotion)));
}

const ViewRecord* titleBlockView() {
  return static_cast<const ViewRecord*>(BlockRecord(titleblock::kView, sizeof(ViewRecord)));
}

SpriteSet* titleSmallSprite() { return &g_smallTitleSet; }
SpriteSet* titleOverlayPromptSprite() { return &g_overlayPromptSet; }
SpriteSet* titlePromptSprite() { return &g_promptSet; }

// ---- Task 22.

void titleScreenInit(TaskRecord* task, s32 selection) {
  TitleScreenTask* h = Host(task);
  // The demo runs play in the district the flow's attract loop loaded: word 5 of the selection record.
  s32* record = reinterpret_cast<s32*>(static_cast<uintptr_t>(static_cast<u32>(selection)));
  if (FlowTaskRecord* flow = flowRecord(); flow && record == flow->selection) flow->unused1 = flow->attractIndex;
  // Has to exist before the first exec, since the host and the menu both take a missing demo play
  // as the end of the title.
  taskCreateArg(task, demoPlayExec, nullptr, demoPlayInit, demoPlayDestroy, kEndingPlayTaskSize, kTaskIdDemoPlay,
                selection, kDemoFlags);
  titleMenuCreate(0);
  h->blink = 0;
  h->showOverlay = 1;
}

void titleScreenExec(TaskRecord* task) {
  TitleScreenTask* h = Host(task);
  if (DemoGone()) {
    flowSetExitCode(kTitleExitDemoEnded);
    taskKill(task);
    NopGameModeChange();
    return;
  }
  if (taskGet(kTaskIdTitleMenu)) {
    h->showOverlay = 0;
  } else {
    h->showOverlay = 1;
    // Read only while no menu is up: the read uses up the press, which would otherwise be lost to
    // the menu.
    if (pdIsStartPressed()) {
      // State 4 skips the fade-in and the opening, so the title comes back ready for a press.
      titleMenuCreate(4);
      PlayMenuSound();
    }
  }
  Blink(h->blink);
}

void titleScreenDisplay(TaskRecord* task) {
  const TitleScreenTask* h = Host(task);
  if (!h->showOverlay) return;
  spriteSetDraw(titleTextureList(), &g_smallTitleSet);
  if (h->blink < kBlinkShown) spriteSetDraw(titleTextureList(), &g_overlayPromptSet);
}

TaskRecord* titleScreenStart(TaskRecord* parent, s32* selection) {
  return taskCreateArg(parent, titleScreenExec, titleScreenDisplay, titleScreenInit, nullptr, kTitleScreenTaskSize,
                       kTaskIdTitleHost, static_cast<s32>(reinterpret_cast<uintptr_t>(selection)), 0);
}

// ---- Task 20.

TaskRecord* titleMenuCreate(s32 firstState) {
  return taskCreateArg(taskGet(kTaskIdFlow), titleMenuExec, titleMenuDisplay, titleMenuInit, nullptr,
                       kTitleMenuTaskSize, kTaskIdTitleMenu, firstState, 0);
}

void titleMenuInit(TaskRecord* task, s32 firstState) {
  TitleMenuTask* m = Menu(task);
  m->state = firstState;
  m->showPrompt = 1;
  m->anySlotUsed = 0;
  m->menuOpened = 0;
  // A menu that starts past the fade-in goes straight to the looping logo and the prompt;
  // otherwise the opening plays first.
  m->phase = firstState != 0 ? 6 : 2;
  m->count = 0;
  m->promptDelay = kPromptDelay;
  voiceDjPlay(kDjVoice);
  flowSetExitCode(kTitleExitTimedOut);
  if (gameLanguage == 0) g_smallTitle.u1 = kSmallTitleRightEdge;
}

void titleMenuExec(TaskRecord* task) {
  TitleMenuTask* m = Menu(task);
  // Read once a frame: the read counts the press as seen.
  const bool start = pdIsStartPressed() != 0;
  // The state goes first, so a phase it sets is carried out in the same exec.
  StateStep(m, start);
  PhaseStep(m, start);
}

void titleMenuDisplay(TaskRecord* task) {
  const TitleMenuTask* m = Menu(task);
  SetLogoView();
  bool fade = false;
  const float alpha = FadeAlpha(m, &fade);
  if (fade) {
    kpSet3DControl(kFadeControl);
    kpSetMaterialOverride(0xFFFFFFFFu, kFadeOverrideValue);
    const float constant[4] = {alpha, 0.0f, 0.0f, 0.0f};
    kpSetConstantMaterial(constant);
  } else {
    kpSet3DControl(0);
  }
  kpPushMatrixEx();
  // With the main menu open, just model 0 is drawn, at half the width and height and 2 units
  // higher.
  if (m->menuOpened) {
    kpTranslate(nullptr, -10.6f, 30.15f, 600.0f);
    kpScale(nullptr, 0.0085f, 0.0085f, 0.017f);
    if (ObjectNode* model = titleBlockModel(0)) drawObjectDepthScaleSimple(model, -0.2f);
  } else {
    kpTranslate(nullptr, -10.6f, 28.15f, 600.0f);
    kpScale(nullptr, 0.017f, 0.017f, 0.017f);
    for (s32 n = 0; n < titleblock::kModels; ++n) {
      ObjectNode* model = titleBlockModel(n);
      if (!model) continue;
      // Set once, ahead of the models that follow; model 0 is drawn before it.
      if (n == 1) kpSetTextureList(titleModelTextureList());
      const ZbMotion* motion = titleBlockMotion(n);
      // From state 4 on, model 3 alone keeps moving. The others, and a model without a motion, are
      // drawn in their resting pose.
      if ((m->state < 4 || n == 3) && motion)
        zbDrawMotionDepthScale(model, motion, PoseFrame(m->logoFrame, motion), 2, -0.3f);
      else
        drawObjectDepthScaleSimple(model, -0.3f);
    }
  }
  kpPopMatrixEx();
  // Takes off the fade's control bits so that later drawing is not affected.
  kpSet3DControl(0);
}

// ---- Task 21.

void titlePromptExec(TaskRecord* task) { Blink(Prompt(task)->blink); }

void titlePromptDisplay(TaskRecord* task) {
  const TitleMenuTask* m = reinterpret_cast<const TitleMenuTask*>(taskGet(kTaskIdTitleMenu));
  if (!m || !m->showPrompt || Prompt(task)->blink >= kBlinkShown) return;
  float y = kPromptY;
  if (kpIsWideScreen()) {
    s32 width = 0, height = 0;
    kpGetScreenSize(&width, &height);
    // Scales the height with the screen's shape: 1280 by 720 gives 1.778 * 118 * 0.565, about
    // 118.5. A height of zero keeps the plain 118.
    if (height > 0) y = static_cast<float>(width) / static_cast<float>(height) * kPromptY * kWidePromptFactor;
  }
  g_promptSet.x = 0.0f;
  g_promptSet.y = y;
  spriteSetDraw(titleTextureList(), &g_promptSet);
}

// ---- The main menu's answer.

void saveSlotLoad(void* title, s32 code, s32 value) {
  TaskRecord* task = taskGet(kTaskIdTitleMenu);
  // An answer that comes after the title went has nothing left to end.
  if (!ZT_CHECK_TEXT(task && task == title, "the main menu answers a title that is still up")) return;
  // Starts the fade-out whatever the answer; the code below only decides where the flow goes next.
  Menu(task)->state = 8;
  s32 slot = value;
  if (!ZT_CHECK_TEXT(slot >= 0 && slot < kSaveSlots, "the main menu's save slot is 0 to 9")) slot = 0;
  switch (code) {
    // Leaves the exit code at new game, as state 4 set it when start was pressed.
    case 0:
      frontEndServices().saveDataReset();
      buSlotSelect(slot);
      break;
    case 1:
      buSlotSelect(slot);
      flowSetExitCode(kTitleExitContinue);
      break;
    // Practice uses no save, so the slot is left unselected.
    case 2:
      flowSetExitCode(kTitleExitPractice);
      musicPlayPractice();
      break;
    // An unknown code is treated as a new game in slot 0, whatever slot came with it.
    default:
      frontEndServices().saveDataReset();
      buSlotSelect(0);
      flowSetExitCode(kTitleExitNewGame);
      break;
  }
}

// The three screens are reached through this service table, so it must be filled before one of
// them is started that way.
void titleInstall(StagePlayServices& services) {
  services.LogoScreenTask = logoScreenStart;
  services.PictureSequenceTask = pictureSequenceStart;
  services.TitleScreenTask = titleScreenStart;
  bootTexturesRegister();
}
