/*
 * Plays scripted scenes by walking lists of commands in a loaded file, with one manager task as
 * the state machine. The start functions create or reuse the manager, and eventScriptExec then
 * calls Step once per frame to load, prepare, play and end the event. Step hands a list to
 * eventScriptRun, which passes commands to Carry until it meets a wait or an end; the command it
 * stopped at decides the next state. The flags in g_module live outside the manager's record and
 * tell eventScriptDestroy what to undo when a scene is cut short.
 */
#include "SRCGAME/stageplay/eventScript.h"

#include <cstring>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "SRCGAME/characters/charaCamera.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyKindSlots.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/musicRequest.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundEffect.h"
#include "SRCGAME/stageplay/eventCamera.h"
#include "SRCGAME/stageplay/eventObjects.h"
#include "SRCGAME/stageplay/eventScriptData.h"
#include "SRCGAME/stageplay/letterbox.h"
#include "SRCGAME/stageplay/screenFade.h"
#include "SRCGAME/stageplay/textWindow.h"
#include "SRCGAME/stageplay/tint.h"
#include "SRCGAME/stages/areas/area2.h"

u8 eventKindRequestA[kEventKindRequestSize] = {};
u8 eventKindRequestB[kEventKindRequestSize] = {};
TaskRecord* eventCurrentTextWindow = nullptr;

namespace {

constexpr TaskId kTaskIdRun = 25;
constexpr TaskId kTaskIdResults = 88;
constexpr TaskId kTaskIdGameOver = 89;
constexpr s32 kManagerFlags = kTaskRunEventCamera;
constexpr u32 kFadeBlack = 0xFF000000u;
constexpr float kFadeSpeed = 0.04f;
constexpr float kOneFrame = 1.0f / 30.0f;
constexpr float kHalfSecond = 0.5f;
constexpr float kTextDepth = -0.2f;
constexpr float kLetterboxDepth = -0.3f;
constexpr float kTopBarHeight = 70.0f;
constexpr float kBottomBarHeight = 90.0f;
constexpr u32 kPadSkip = 0x4;

// The states follow one another in this order, except that kWaiting is entered from 11, 18 or 19
// and goes back through savedState, and that 13 and 14 are passed over when no texture list was
// set.
enum State : s32 {
  kLoadScript = 8,
  kLoadingScript = 9,
  kPrepare = 10,
  kRunPreparation = 11,
  kWaitKinds = 12,
  kLoadTextures = 13,
  kLoadingTextures = 14,
  kWaitToBegin = 15,
  kBegin = 16,
  kWaiting = 17,
  kRunScene = 18,
  kRunEnding = 19,
  kEnd = 20,
};

struct Module {
  // Set in state 16 and back to -1 at the end of list 2 or when the manager dies, so loading and
  // preparing do not count as running.
  s32 runningNumber = -1;
  s32 enabled = 1;
  // Set while the start switched drawing off and state 10 has not switched it on again.
  s32 drawSwitchedOff = 0;
  // Set from state 16 until list 2 has requested leaving event-camera mode.
  s32 modeEntered = 0;
  // Where the loaded script file ends: the interpreter stops before a command past it.
  const u8* scriptEnd = nullptr;
};
Module g_module;

// What the interpreter answers when a walk would leave the loaded file: an end like type 100.
EventCommand g_endCommand = {kEventEnd, 0, 0, 0, 0};

EventScriptTask* Manager(TaskRecord* task) { return reinterpret_cast<EventScriptTask*>(task); }

const u8* ImageEnd() { return ImagePtr<const u8>(host::kNominalImageBase) + host::kImageSize; }

// All 20 bytes must lie before the end, not just the first. While scriptEnd is null, the end of
// the image is the limit.
bool CommandInside(const EventCommand* command) {
  const u8* p = reinterpret_cast<const u8*>(command);
  const u8* end = g_module.scriptEnd ? g_module.scriptEnd : ImageEnd();
  return host::InImage(p, sizeof(EventCommand)) && p + sizeof(EventCommand) <= end &&
         reinterpret_cast<uintptr_t>(p) % 4 == 0;
}

// The loaded script file's head at console address 0x8C900000.
EventScriptFile* ScriptFile() {
  return reinterpret_cast<EventScriptFile*>(static_cast<uintptr_t>(TranslateConsoleAddress(kEventScriptConsole)));
}

// List k of the loaded file; a list word outside the file gives an empty list (reported).
EventCommand* ListOf(s32 k) {
  auto* list = static_cast<EventCommand*>(
      TranslateConsolePtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(ScriptFile()->lists[k]))));
  if (!ZT_CHECK_TEXT(list && CommandInside(list), "event script list inside the loaded file")) return &g_endCommand;
  return list;
}

// The end of the file just loaded: its size in the archive.
void NoteScriptEnd(s32 event) {
  u32 size = 0;
  const s32 f = eventScriptFileOf(event);
  // An event without a script file leaves the size at 0, which makes the image's end the limit of
  // the walk.
  if (f >= 0) ADXF_GetFnameRange(kEventArchive, 2 * f, nullptr, nullptr, &size);
  eventScriptSetLoadedSize(size);
}

EventRecord Row(s32 event) {
  EventRecord row{};
  eventRecordGet(event, &row);
  return row;
}

// Clears the request of each kind whose data has arrived, so calling it every frame narrows the
// array down. An array without requests answers true at once.
bool KindsPresent(u8* requests) {
  bool all = true;
  for (s32 k = 0; k < kEventKindRequestSize; ++k) {
    if (!requests[k]) continue;
    if (enemyKindData(k))
      requests[k] = 0;
    else
      all = false;
  }
  return all;
}

void StartLoader(EventScriptTask* m, TaskInitArgCallback init, const void* what) {
  taskCreateArg(&m->task, loaderExec, loaderDisplayNone, init, loaderDestroy, sizeof(LoaderTaskRecord), kTaskIdLoader,
                static_cast<s32>(reinterpret_cast<uintptr_t>(what)), kTaskRunEventCamera);
}

// Shifts every texture address of the list so that the first lands on the destination; stops at a pair or an address
// that lies outside the image.
void RebaseTextures(TextureGroupItem* items, u32 destination) {
  if (!host::InImage(items, sizeof(TextureGroupItem)) || !items->list) return;
  u32 first = 0;
  bool haveFirst = false;
  for (TextureGroupItem* item = items;; ++item) {
    if (!ZT_CHECK_TEXT(host::InImage(item, sizeof(TextureGroupItem)), "event texture pair inside the image")) return;
    if (!item->list) return;
    if (!ZT_CHECK_TEXT(host::InImage(item->list, sizeof(TextureList)) &&
                           host::InImage(item->data, static_cast<u64>(item->list->count) * sizeof(u32)),
                       "event texture list and addresses inside the image"))
      return;
    if (!haveFirst) {
      // Empty lists have no address to measure from, so the base comes from the first list that
      // holds one.
      if (item->list->count == 0) continue;
      first = item->data[0];
      haveFirst = true;
    }
    // One offset for all keeps the textures' spacing: with a first address of 0x8C100000 and
    // destination 0x8CF00000, 0x8C120000 becomes 0x8CF20000. The unsigned arithmetic also works
    // when the destination is the lower address.
    for (u32 j = 0; j < item->list->count; ++j) item->data[j] += destination - first;
  }
}

// Parks the state machine on a wait command. With p1 = 30 the length is 27: 27 frames pass in
// kWaiting and the following command runs 28 frames after the stop. A length of 1 or less, even a
// negative one, still costs one waiting frame.
void EnterWait(EventScriptTask* m, const EventCommand* wait, bool untilFrame) {
  m->savedState = m->state;
  m->state = kWaiting;
  m->waitCounter = 0.0f;
  m->waitLength = static_cast<float>(wait->p1) - 3.0f;
  // Measures from the start of the scene instead: stopped at clock 40 with p1 = 100, the length is
  // 57 and the list goes on at clock 98.
  if (untilFrame) m->waitLength -= m->clock;
}

bool IsWait(const EventCommand* c) { return c->type == kEventWait || c->type == kEventWaitUntil; }

void EndOfEvent(EventScriptTask* m) {
  m->state = kEnd;
  if ((m->endActions & kEventEndPlacePlayer) && eventSkaterActorA) eventSkaterPlacePlayer(eventSkaterActorA);
  ViewRecord view;
  // The view is read here, before the request to leave event-camera mode is made further down.
  if ((m->endActions & kEventEndCameraShot) && eventCameraGetMatrix(&view)) {
    const CameraShotRecord shot = {
        view.position, {view.direction.x, view.direction.y, view.direction.z}, view.roll, view.angle};
    cameraSetShot(&shot);
  }
  g_module.runningNumber = -1;
  // Cleared because the leave request follows right here; otherwise eventScriptDestroy would make
  // it a second time.
  g_module.modeEntered = 0;
  taskSystem.eventCameraEndRequest = 1;
}

// The skip of states 17 and 18: from the second such frame, A pressed, the fade not fading, and a row that allows it or
// a scene at progress 0. Not from a wait of list 2, which would run list 2 again.
bool TakeSkip(EventScriptTask* m) {
  ++m->skipCounter;
  if (m->skipCounter < 2 || !(padState.pressed & kPadSkip) || screenFadeState() == 1) return false;
  if (m->state == kWaiting && m->savedState == kRunEnding) return false;
  if (!(Row(m->event).flags & kEventSkippableAlways) && sceneRecordProgress() != 0) return false;
  // Drops whatever is left of list 1. True tells the caller that state and command are already
  // replaced, so it must return without touching them.
  m->state = kRunEnding;
  m->command = ListOf(2);
  return true;
}

bool FadeHolds() {
  const auto* fade = reinterpret_cast<const FadeTask*>(taskGet(kTaskIdScreenFade));
  return fade && fade->holding;
}

void Prepare(EventScriptTask* m) {
  std::memset(eventKindRequestA, 0, sizeof eventKindRequestA);
  std::memset(eventKindRequestB, 0, sizeof eventKindRequestB);
  letterboxOut(kOneFrame);
  LetterboxBar bar;
  letterboxGetColor(&bar, 0);
  // Reading the bar, changing one field and writing it back leaves its other fields as they were.
  bar.fullHeight = kTopBarHeight;
  letterboxSetColor(&bar, 0);
  letterboxGetColor(&bar, 1);
  bar.fullHeight = kBottomBarHeight;
  letterboxSetColor(&bar, 1);
  // A restart reuses the manager: nothing of the file loaded before may be followed.
  m->textureList = nullptr;
  m->textureDestination = 0;
  m->endActions = 0;
  // Must come before ListOf, whose bounds check uses the end noted here.
  NoteScriptEnd(m->event);
  m->command = ListOf(0);
  drawEnabled = 1;
  g_module.drawSwitchedOff = 0;
  m->state = kRunPreparation;
}

// Handles one state per call and leaves the next to the following frame; only kWaitToBegin runs on
// into kBegin within the same call.
void Step(EventScriptTask* m) {
  switch (m->state) {
    case kLoadScript:
      // There is one loader id, so a load still in progress has to finish before this one can
      // start. Its task disappearing is also how the loading states learn that the file is in.
      if (taskGet(kTaskIdLoader)) return;
      StartLoader(m, loaderInit, eventScriptLoadScript(m->event));
      m->state = kLoadingScript;
      return;
    case kLoadingScript:
      if (!taskGet(kTaskIdLoader)) m->state = kPrepare;
      return;
    case kPrepare: Prepare(m); return;
    case kRunPreparation: {
      EventCommand* stop = eventScriptRun(m->command);
      m->command = stop;
      // List 0 may wait too: kWaiting steps past the wait and comes back to this state, which goes
      // on from m->command.
      if (IsWait(stop)) {
        EnterWait(m, stop, false);
      } else {
        m->command = ListOf(1);
        m->state = kWaitKinds;
      }
      return;
    }
    case kWaitKinds:
      if (KindsPresent(eventKindRequestB)) m->state = m->textureList ? kLoadTextures : kWaitToBegin;
      return;
    case kLoadTextures: {
      if (taskGet(kTaskIdLoader)) return;
      m->textureDestination = static_cast<s32>(kEventTextureConsole);
      LoadFileEntry* list = eventTextureFileList(m->event);
      list[0].textures = m->textureList;
      // Done before the loader starts, because the list it receives refers to these same texture
      // records.
      RebaseTextures(m->textureList, kEventTextureConsole);
      StartLoader(m, loaderInitList, list);
      m->state = kLoadingTextures;
      return;
    }
    case kLoadingTextures:
      if (!taskGet(kTaskIdLoader)) m->state = kWaitToBegin;
      return;
    case kWaitToBegin: {
      const s32 flags = Row(m->event).flags;
      // A held manager stays here, loaded and prepared, until Start clears the bit.
      if (m->managerFlags & kEventManagerHeld) return;
      // kEventOpensOnBlack passes both this test and the next, while kEventBeginsOverFade passes
      // only the fade test.
      if (taskSystem.eventCameraMode && !(flags & kEventOpensOnBlack)) return;
      if (FadeHolds() && !(flags & (kEventOpensOnBlack | kEventBeginsOverFade))) return;
      m->state = kBegin;
      [[fallthrough]];
    }
    case kBegin:
      // If this fails the state is already kBegin, so the hold, camera-mode and fade tests are not
      // repeated on later frames.
      if (!KindsPresent(eventKindRequestA) || taskSystem.pauseRequest) return;
      // eventScriptExec adds 1 after this step, so the first commands of list 1 run at clock 1.
      m->clock = 0.0f;
      g_module.runningNumber = m->event;
      g_module.modeEntered = 1;
      taskSystem.eventCameraRequest = 1;
      m->state = kRunScene;
      return;
    case kWaiting:
      if (TakeSkip(m)) return;
      m->waitCounter += 1.0f;
      if (m->waitCounter >= m->waitLength) {
        if (CommandInside(m->command + 1))
          ++m->command;
        else
          m->command = &g_endCommand;
        m->state = m->savedState;
      }
      return;
    case kRunScene: {
      if (TakeSkip(m)) return;
      EventCommand* stop = eventScriptRun(m->command);
      m->command = stop;
      if (IsWait(stop)) {
        // Only list 1 honours the until-frame kind; in lists 0 and 2 a type 2 command waits like
        // type 1, as the scene clock has no meaning there.
        EnterWait(m, stop, stop->type == kEventWaitUntil);
      } else {
        m->command = ListOf(2);
        m->state = kRunEnding;
      }
      return;
    }
    case kRunEnding: {
      EventCommand* stop = eventScriptRun(m->command);
      m->command = stop;
      if (IsWait(stop))
        EnterWait(m, stop, false);
      else
        EndOfEvent(m);
      return;
    }
    case kEnd:
      if (!(Row(m->event).flags & kEventKeepsLetterbox)) letterboxOut(kOneFrame);
      taskKill(&m->task);
      return;
    default: return;
  }
}

// Command 21's text, copied with its end held inside the image.
void ShowText(const EventCommand* c) {
  if (!eventCurrentTextWindow || c->p4 != gameLanguage) return;
  const char* text = static_cast<const char*>(eventScriptPointer(c->p3, 1, 1));
  if (!text) return;
  char copy[kTextWindowBytes];
  u32 n = 0;
  const u32 room = host::InImage(text) ? host::ImageBytesFrom(text) : kTextWindowBytes;
  // Leaves one byte for the terminator, so a longer text is cut at kTextWindowBytes - 1
  // characters.
  while (n < kTextWindowBytes - 1 && n < room && text[n]) {
    copy[n] = text[n];
    ++n;
  }
  copy[n] = 0;
  textWindowSetPosition(eventCurrentTextWindow, eventParamFloat(c->p1), eventParamFloat(c->p2), kTextDepth);
  textWindowSetText(eventCurrentTextWindow, copy);
}

void Carry(const EventCommand* c) {
  EventScriptTask* m = eventScriptManager();
  // Converted for every command, but used only where the parameters are numbers; the pointer
  // commands read the raw words again.
  const float x = eventParamFloat(c->p1), y = eventParamFloat(c->p2), z = eventParamFloat(c->p3);
  switch (c->type) {
    case 3: eventCameraTaskCreate(); break;
    case 4: eventCameraSetPosition(x, y, z); break;
    case 5: eventCameraSetDirection(x, y, z); break;
    case 6:
      if (const auto* view = eventScriptRecord<const ViewRecord>(c->p1)) eventCameraSetMatrix(view);
      break;
    case 7:
    case 8: {
      const auto* view = eventScriptRecord<const ViewRecord>(c->p1);
      const auto* path = eventScriptRecord<const MotionRecord>(c->p2);
      if (!view || !path) break;
      if (c->type == 7)
        eventCameraSetPath(view, path);
      else
        eventCameraSetPathBackAndForth(view, path);
      break;
    }
    case 9: eventCameraSetTranslation(x, y, z); break;
    case 10: eventCameraSetRotation(x, y, z); break;
    case 11:
      if (m) m->endActions |= kEventEndCameraShot;
      break;
    case 12: letterboxSetBothDepths(letterboxCreate(), kLetterboxDepth); break;
    case 13: letterboxIn(kHalfSecond); break;
    // p1 counts thirtieths: 15 gives 0.5, the same as command 13.
    case 14: letterboxIn(static_cast<float>(c->p1) / 30.0f); break;
    case 15: letterboxIn(kOneFrame); break;
    case 16: letterboxOut(kHalfSecond); break;
    case 17: letterboxOut(static_cast<float>(c->p1) / 30.0f); break;
    case 18:
    case 19: letterboxOut(kOneFrame); break;
    case 20:
      if (m) eventCurrentTextWindow = textWindowCreate(&m->task);
      break;
    case 21: ShowText(c); break;
    case 22: textWindowStop(eventCurrentTextWindow); break;
    // Only forgets the window and does not stop it; a later command 21 then shows nothing until
    // command 20 makes another.
    case 23: eventCurrentTextWindow = nullptr; break;
    case 80: vibrationStart(c->p1, 1.0f); break;
    case 81: screenFadeStart(kFadeBlack, -kFadeSpeed); break;
    case 82: screenFadeStart(kFadeBlack, kFadeSpeed); break;
    case 85:
      if (c->p1 == 0) area2ObjectSignal();
      break;
    case 86:
      if (m) m->textureList = eventScriptRecord<TextureGroupItem>(c->p1);
      break;
    case 88:
      if (m) soundPlayEffect(7, &m->task, 0, c->p1, c->p2, -1);
      break;
    case 89: musicChooseForScene(); break;
    case 90: soundEventHook(); break;
    case 96: tintSetColors(static_cast<u32>(c->p1), static_cast<u32>(c->p2)); break;
    case 97: tintRelease(c->p1); break;
    case 98: tintSetOverlay(static_cast<u32>(c->p1)); break;
    default:
      // The object commands need the manager, so they do nothing when it is not there.
      if ((c->type >= 24 && c->type <= 79) || (c->type >= 91 && c->type <= 95)) {
        if (m) eventObjectsCommand(m, c);
      }
      break;
  }
}

// Makes the manager under the run task, so without a run there is no event. Loading begins with
// the manager's next step.
TaskRecord* Create(s32 event, s32 managerFlags) {
  TaskRecord* run = taskGet(kTaskIdRun);
  if (!run) return nullptr;
  TaskRecord* task = eventScriptTaskCreate(run);
  if (!task) return nullptr;
  EventScriptTask* m = Manager(task);
  m->managerFlags = managerFlags;
  m->event = event;
  m->state = kLoadScript;
  return task;
}

// The switch of eventScriptEnable: a start finds it off, makes nothing and lifts a black screen.
bool Refused(s32 event) {
  if (g_module.enabled) return false;
  if (Row(event).flags & kEventOpensOnBlack) screenFadeStart(kFadeBlack, -kFadeSpeed);
  return true;
}

TaskRecord* Start(s32 event, bool forResults) {
  if (event == -1) {
    musicChooseForScene();
    soundEventHook();
    return nullptr;
  }
  if (event < 0 || event >= kEventCount || Refused(event)) return nullptr;
  if (EventScriptTask* m = eventScriptManager()) {
    // Starting the event the manager already has reloads nothing: after
    // eventScriptStartFlagged(5), eventScriptStart(5) merely releases the hold. Another number
    // gives up the old textures and begins again at loading.
    if (m->event != event) {
      textureGroupRelease(kEventTextureGroupKind);
      m->event = event;
      m->state = kLoadScript;
    }
    m->managerFlags &= ~kEventManagerHeld;
    return &m->task;
  }
  TaskRecord* task = Create(event, forResults ? kEventManagerForResults : 0);
  // Reached only for a new manager, so a held event that is released later does not switch drawing
  // off. Prepare switches it on again.
  if (task && !forResults && (Row(event).flags & kEventOpensOnBlack)) {
    drawEnabled = 0;
    g_module.drawSwitchedOff = 1;
  }
  return task;
}

}  // namespace

s32 eventRecordGet(s32 n, EventRecord* row) {
  if (n < 0 || n >= kEventCount) return 0;
  // A null row is allowed and turns the call into a plain range test.
  if (row) *row = eventRecordTable[n];
  return 1;
}

TaskRecord* eventScriptTaskCreate(TaskRecord* parent) {
  if (TaskRecord* task = taskGet(kTaskIdEventScripts)) return task;
  return taskCreate(parent, eventScriptExec, nullptr, eventScriptInit, eventScriptDestroy, sizeof(EventScriptTask),
                    kTaskIdEventScripts, kManagerFlags);
}

void eventScriptInit(TaskRecord* task) {
  EventScriptTask* m = Manager(task);
  m->state = 0;
  m->savedState = -1;
}

void eventScriptExec(TaskRecord* task) {
  EventScriptTask* m = Manager(task);
  // Ends the event as soon as the run is gone or the result or game-over task exists. A manager
  // started for the results is exempt, as those screens are where it plays.
  if (!(m->managerFlags & kEventManagerForResults) &&
      (taskGet(kTaskIdGameOver) || taskGet(kTaskIdResults) || !taskGet(kTaskIdRun))) {
    taskKill(task);
    return;
  }
  Step(m);
  m->clock += 1.0f;
}

void eventScriptDestroy(TaskRecord*) {
  textureGroupRelease(kEventTextureGroupKind);
  enemySlotsReleaseUnused();
  eventCurrentTextWindow = nullptr;
  // A run that ends during an event takes the manager without list 2: the next mode must not be left black or in
  // event-camera mode.
  if (g_module.drawSwitchedOff) drawEnabled = 1;
  if (g_module.modeEntered) taskSystem.eventCameraEndRequest = 1;
  g_module.drawSwitchedOff = 0;
  g_module.modeEntered = 0;
  g_module.runningNumber = -1;
  // The next load must not be measured against this file's end.
  g_module.scriptEnd = nullptr;
}

EventScriptTask* eventScriptManager() {
  TaskRecord* task = taskGet(kTaskIdEventScripts);
  // The exec comparison makes sure the record really is an EventScriptTask before it is cast;
  // eventScriptRunning looks at the id alone.
  return task && task->exec == eventScriptExec ? Manager(task) : nullptr;
}

TaskRecord* eventScriptStart(s32 event) { return Start(event, false); }
TaskRecord* eventScriptStartForResults(s32 event) { return Start(event, true); }

TaskRecord* eventScriptStartFlagged(s32 event) {
  if (event < 0 || event >= kEventCount || Refused(event)) return nullptr;
  if (EventScriptTask* m = eventScriptManager()) {
    // Only a manager still held may be switched to another event. One already released is returned
    // untouched, even if its event is a different one.
    if ((m->managerFlags & kEventManagerHeld) && m->event != event) {
      textureGroupRelease(kEventTextureGroupKind);
      m->event = event;
      m->state = kLoadScript;
    }
    return &m->task;
  }
  return Create(event, kEventManagerHeld);
}

s32 eventScriptRunning() { return taskGet(kTaskIdEventScripts) ? 1 : 0; }
s32 eventRunningNumber() { return g_module.runningNumber; }
void eventScriptEnable(s32 flag) { g_module.enabled = flag; }
TaskId eventScriptObjectId() { return taskFindFreeId(kEventObjectIdFirst, kEventObjectIdLast); }

EventCommand* eventScriptRun(EventCommand* command) {
  if (!command || command == &g_endCommand) return command;
  for (EventCommand* c = command;; ++c) {
    // Lists carry no length, so each command is checked before its type is read.
    if (!ZT_CHECK_TEXT(CommandInside(c), "event script command inside the loaded file")) return &g_endCommand;
    if (c->type == kEventWait || c->type == kEventWaitUntil || c->type == kEventEnd) return c;
    if (c->type == kEventLanguageStop) {
      if (c->p1 != gameLanguage) continue;
      // Rewrites the loaded command in place, so callers see an ordinary end, and a later walk
      // over it stops there too, whatever the language. A stop for another language is passed
      // over.
      c->type = kEventEnd;
      return c;
    }
    // Types below 1 or above 100 are skipped without effect.
    if (c->type >= 1 && c->type < kEventLanguageStop) Carry(c);
  }
}

void eventScriptSetLoadedSize(u32 bytes) {
  const u8* begin = reinterpret_cast<const u8*>(static_cast<uintptr_t>(TranslateConsoleAddress(kEventScriptConsole)));
  const u32 room = host::ImageBytesFrom(begin);
  // A size of 0, or one reaching the image's end or beyond, gives null, and CommandInside then
  // uses the image's end.
  g_module.scriptEnd = bytes > 0 && bytes < room ? begin + bytes : nullptr;
}

const void* eventScriptPointer(s32 word, u32 bytes, u32 alignment) {
  if (word == 0) return nullptr;
  const void* p = TranslateConsolePtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<u32>(word))));
  // An alignment of 0 counts as 1, which avoids a division by zero; text is asked for with 1
  // because it may start at any byte.
  return host::InImage(p, bytes) && reinterpret_cast<uintptr_t>(p) % (alignment ? alignment : 1) == 0 ? p : nullptr;
}
