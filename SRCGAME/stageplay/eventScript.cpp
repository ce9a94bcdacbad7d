#include "SRCGAME/stageplay/eventScript.h"

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"

// Not yet built: the event-script manager. No script starts and event-camera mode is never asked for.
u8 eventKindRequestA[kEventKindRequestSize] = {};
u8 eventKindRequestB[kEventKindRequestSize] = {};
TaskRecord* eventCurrentTextWindow = nullptr;

s32 eventRecordGet(s32, EventRecord*) { return 0; }
TaskRecord* eventScriptTaskCreate(TaskRecord*) { return nullptr; }
void eventScriptInit(TaskRecord*) {}
void eventScriptExec(TaskRecord*) {}
void eventScriptDestroy(TaskRecord*) {}
EventScriptTask* eventScriptManager() { return nullptr; }
TaskRecord* eventScriptStart(s32) { return nullptr; }
TaskRecord* eventScriptStartFlagged(s32) { return nullptr; }
TaskRecord* eventScriptStartForResults(s32) { return nullptr; }
s32 eventScriptRunning() { return 0; }
s32 eventRunningNumber() { return -1; }
void eventScriptEnable(s32) {}
TaskId eventScriptObjectId() { return taskFindFreeId(kEventObjectIdFirst, kEventObjectIdLast); }
EventCommand* eventScriptRun(EventCommand* command) { return command; }

const void* eventScriptPointer(s32 word, u32 bytes, u32 alignment) {
  const void* p = TranslateConsolePtr(reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<u32>(word))));
  return word != 0 && host::InImage(p, bytes) && reinterpret_cast<uintptr_t>(p) % (alignment ? alignment : 1) == 0
             ? p
             : nullptr;
}
