#include "SRCGAME/framework/gameMain.h"

#include <cstdio>
#include <string>
#include <vector>

#include "BRANKEL/adxf.h"
#include "BRANKEL/dkFileSystem.h"
#include "BRANKEL/dvSystem.h"
#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/audio_playback.h"
#include "FRAMEWORK/system.h"
#include "HOST/base/memory.h"
#include "HOST/files/files.h"
#include "HOST/window/message_box.h"
#include "HOST/window/process.h"
#include "KAPPO/kpFlush.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpQueue.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpScreen.h"
#include "KAPPO/kpStub.h"
#include "KAPPO/kpTex.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/debugMenu.h"
#include "SRCGAME/framework/fileSound.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/kernelUtil.h"
#include "SRCGAME/framework/loader.h"
#include "SRCGAME/framework/padState.h"
#include "SRCGAME/framework/rootTask.h"
#include "SRCGAME/framework/rtt.h"
#include "SRCGAME/framework/sceneRecord.h"
#include "SRCGAME/framework/soundTasks.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/task.h"

volatile s32 gameQuitRequest = 0;
s32 gameFrameCounter = 0;
s32 gameInitDone = 0;
s32 gameMainLoopRunning = 0;
s32 gameDiscError = 0;
s32 drawEnabled = 1;
s32 gameLanguage = 1;

namespace {

constexpr u32 kVertexWorkBuffer = 0x20E00000u;
constexpr s32 kVertexWorkEntries = 3413;
constexpr s32 kMatrixLevels = 32;
constexpr s32 kTextureSlots = 500;
constexpr s32 kFileHandles = 8;
constexpr s32 kFsWorkEntries = 1024;
constexpr u32 kOpaqueBlack = 0xFF000000u;

Matrix44 g_matrixStack[kMatrixLevels];
TextureSlot g_textures[kTextureSlots];
s32 g_screenMode[3];
alignas(32) u8 g_fsWork[kFsWorkEntries * 32];

s32 g_passLimit = 0;

// The edition's own files in CUSTOM\: their readers go on without them.
constexpr const char* kEditionFiles[] = {"STRINGS.STR", "FONTS.ARC", "IMAGES.ARC", "SOUNDS.ARC", "MUSIC.ARC"};

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i % 5 == 0 ? ",\n    " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

s32 gameLanguageFromConsole(s32 code) { return code >= 1 && code <= 4 ? code : 1; }

void gameSetPassLimit(s32 passes) { g_passLimit = passes > 0 ? passes : 0; }

void systemStartUp(s32 displayMode, s32 a, s32 b) {
  dvSetSystemLevel(15);
  // The image's failure has shown its message already; nothing of the game can run without it.
  if (!dvMapMemory()) host::ExitProcess(-1);
  dkSystemInit(0x8C000000u, 0x800000u);
  g_screenMode[0] = displayMode;
  g_screenMode[1] = a;
  g_screenMode[2] = b;
  kpInitScreen(g_screenMode);
  dvStartUpStep();
  padStartUp();
  dvStartUpCheck();
  dvSetSystemLevel(0);
  while (dkFsInit(kFileHandles, g_fsWork, kFsWorkEntries) != 0) {
  }
}

void systemShutDown() {
  NopSystemFinish();
  dvShutdownStep();
  pdExit();
  kpExitPolygonQueue();
  dkSystemExit();
  dvUnmapMemory();
  dvSetSystemLevel(15);
}

void gameCheckData() {
  CApplication* app = GetApplication();
  const std::string install = host::DisplayPath(host::CurrentFolder());
  const char* current = app->CurrentPath(nullptr);
  const std::string dataFolder = current ? current : "";
  const bool dataFound = !dataFolder.empty() && host::IsFolder(dataFolder);
  std::vector<std::string> archives;
  for (s32 row = 0; row < kArchiveCount; ++row) {
    const char* name = archiveRegisteredName(row);
    if (!name) continue;
    const char* path = dataFound ? app->CurrentPath(name) : nullptr;
    if (!path || !host::FileExists(path)) archives.push_back(name);
  }
  std::vector<std::string> edition;
  for (const char* name : kEditionFiles) {
    char path[CApplication::kPathSize];
    const char* p = app->CustomPath(name, path);
    if (!p || !host::FileExists(p)) edition.push_back(name);
  }
  const char* customFolder = app->CustomPath(nullptr);
  const std::string custom = host::DisplayPath(customFolder ? customFolder : "CUSTOM");

  if (dataFound && archives.empty()) {
    if (!edition.empty())
      std::fprintf(stderr, "zubtok: missing in %s: %s; the edition's menus go on without them\n", custom.c_str(),
                   JoinNames(edition).c_str());
    return;
  }
  std::string text = "The game's data is missing, so the game cannot start.\n\n";
  text += "Install folder: " + install + "\n";
  text += "Data folder: " + host::DisplayPath(dataFolder) + (dataFound ? "\n" : " (missing)\n");
  text += "Missing archives (" + std::to_string(archives.size()) + "):\n    " + JoinNames(archives) + "\n";
  if (!edition.empty()) text += "Missing in " + custom + ":\n    " + JoinNames(edition) + "\n";
  text += "\nCopy the game's DATA and CUSTOM folders into the install folder.";
  host::ShowMessageBox("Error", text);
  fatalStop();
}

void gameInit() {
  kpSetBorderColor(0);
  systemStartUp(dvGetDisplayType() == 1 ? kDisplayModeDefault : kDisplayModeOther, 0, 2);
  kpInitPolygonQueue(250000, 150000, -100000, 100000, 50000);
  blockPoolInit();
  kpInitMatrix(g_matrixStack, kMatrixLevels, 0);
  kpInitVertexBuffer(ImagePtr(kVertexWorkBuffer), kVertexWorkEntries);
  kpInitTexture(g_textures, kTextureSlots);
  kpInitPrint(0, 0, 0);
  for (int i = 0; i < 3; ++i) kpSetBackColor(kOpaqueBlack);
  kpPrintSize(16);
  dvSysConfigOpen();
  s32 code = 1;
  dvGetLanguage(&code);
  gameLanguage = gameLanguageFromConsole(code);
  dvSysConfigClose();
  drawEnabled = 1;
  netInfoStatusInit();
  // The audio code asks the scene's stage data set through this hook (0 until a scene is loaded).
  SetSceneStageHook(sceneRecordStage);
  fileSoundStartUp();
  archivesRegister();
  gameCheckData();
  taskInit();
  soundTasksCreate();
  TaskRecord* root =
      taskCreate(nullptr, rootTaskExec, rootTaskDisplay, rootTaskInit, rootTaskDestroy, sizeof(RootTaskRecord),
                 kTaskIdRoot, kTaskRunPaused | kTaskRunFrozen | kTaskRunEventCamera);
  taskCreate(root, flowExec, nullptr, flowInit, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, kTaskRunPaused);
  debugMenuReset();
  gameInitDone = 1;
}

void gameInitOnly() {
  gameDiscError = 0;
  gameMainLoopRunning = 0;
  gameInit();
  gameMainLoopRunning = 1;
  // The edition's quit answers reach the loop through this word.
  SetQuitRequestWord(&gameQuitRequest);
  gameQuitRequest = 0;
}

s32 gameExecFrame() {
  padRead();
  if (!dvIsGameSuspended()) taskExecFrame();
  if (drawEnabled) {
    stagePlayServices().colorClampApply();
    while (kpIsRenderIdle() != 1) YieldThread();
    if (!dvIsGameSuspended()) taskDisplayFrame();
    stagePlayServices().colorClampOff();
  }
  if (rttIsEnabled()) renderTasksToTexture();
  ++gameFrameCounter;
  return 0;
}

s32 gameFrame() {
  if (gameQuitRequest) return 0;
  dvHandleDeviceLost();
  if (!IsWindowInactive()) gameExecFrame();
  if (netStopGet()) return 0;
  if (!rttIsEnabled()) kpRenderSync();
  if (drawEnabled) kpFlushFrame();
  pdPollDevices();
  dkFsExecServer();
  ADXF_PollReads();
  if (dkFsGetDriveStatus() == kDriveStatusOpen) gameDiscError = 1;
  return 1;
}

void gameShutDownPartial() {
  kpExitPrint();
  kpExitTexture();
  fileSoundShutDown();
  blockPoolFree();
}

void gameExit() {
  gameShutDownPartial();
  systemShutDown();
}

void gameShutDownFull() {
  gameExit();
  NopSystemFinish();
}

s32 gameMain() {
  gameInitOnly();
  s32 passes = 0;
  while (gameFrame()) {
    if (g_passLimit > 0 && ++passes >= g_passLimit) RequestQuit();
  }
  if (g_passLimit > 0) {
    std::printf("zubtok: %d frames run, game mode %d\n", gameFrameCounter, flowGetMode());
    std::fflush(stdout);
  }
  gameShutDownFull();
  return 0;
}
