// The loading screen, task 11: the two turning models shown while the loader reads, over the loading
// screen's back colour, at the full frame rate.
#include <cstring>

#include "BRANKEL/adxt.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/video.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpCnkSimple.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpRender.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/soundChannel.h"
#include "SRCGAME/framework/zbMotion.h"
#include "SRCGAME/framework/zbMotionWork.h"

namespace {

constexpr u32 kLoadingBackColour = 0xFF37640A;
constexpr u32 kOpaqueBlack = 0xFF000000;
constexpr s32 kViewAngle = 15473;
constexpr TaskId kTaskIdArea = 98;
constexpr s32 kSettingSoundBalance = 4;

LoadingScreenRecord* Record(TaskRecord* task) { return reinterpret_cast<LoadingScreenRecord*>(task); }

const LoadingModelBlock* Block() { return ImagePtr<const LoadingModelBlock>(kLoadingModelBlock); }

// The block is loaded data: until it is loaded (or when its list is unknown) a pointer may be null or
// lead anywhere, and such a pair is neither stepped from nor drawn.
bool PairUsable(const ObjectNode* model, const ZbMotion* motion) {
  return model && motion && host::InImage(model, sizeof(ObjectNode)) && host::InImage(motion, sizeof(ZbMotion));
}

bool ShownHook() { return loadingScreenWord != 0; }

// The screen's own view replaces the stack's base; the levels below it are put back afterwards so that the
// display walk goes on from where it was.
class SavedStack {
 public:
  SavedStack() : depth_(kpMatrixStack().depth) {
    const s32 n = depth_ < kMaxLevels ? depth_ : kMaxLevels;
    std::memcpy(levels_, kpMatrixStack().base, sizeof(Matrix44) * n);
  }
  ~SavedStack() {
    MatrixStack& s = kpMatrixStack();
    const s32 n = depth_ < kMaxLevels ? depth_ : kMaxLevels;
    std::memcpy(s.base, levels_, sizeof(Matrix44) * n);
    s.depth = n;
    s.current = s.base + (n - 1);
  }
  SavedStack(const SavedStack&) = delete;
  SavedStack& operator=(const SavedStack&) = delete;

 private:
  static constexpr s32 kMaxLevels = 32;
  s32 depth_;
  Matrix44 levels_[kMaxLevels];
};

}  // namespace

s32 loadingScreenWord = 0;
float loadingScreenFrameA = 0.0f;
float loadingScreenFrameB = 0.0f;

void loadingScreenStart() {
  if (taskGet(kTaskIdLoadingScreen)) return;
  taskCreate(taskGet(kTaskIdFlow), loadingScreenExec, loadingScreenDisplay, loadingScreenInit, loadingScreenDestroy,
             sizeof(LoadingScreenRecord), kTaskIdLoadingScreen, 0);
}

void loadingScreenKill() {
  if (TaskRecord* task = taskGet(kTaskIdLoadingScreen)) taskKill(task);
}

void loadingScreenInit(TaskRecord* task) {
  LoadingScreenRecord* screen = Record(task);
  loadingScreenWord = 1;
  GetVideoHooks().loadingScreenShown = ShownHook;
  kpSetThirtyFps(0);
  screen->state = 0;
  screen->frame = 0;
  loadingScreenFrameA = loadingScreenFrameB = 0.0f;
  for (int i = 0; i < 3; ++i) kpSetBackColor(kLoadingBackColour);
  soundApplyVolumeLevel(static_cast<s32>(GetGameSetting(kSettingSoundBalance) * 16 * 0.01f));
  ADXT_PauseClrStream(0);
}

void loadingScreenExec(TaskRecord* task) {
  LoadingScreenRecord* screen = Record(task);
  task->flags |= kTaskMatrixValid;
  kpGetMatrix(&task->matrix);
  screen->frame ^= 1;
  if (screen->frame) return;
  const LoadingModelBlock* block = Block();
  if (PairUsable(block->modelA, block->motionA)) zbStepMotionFrame(block->motionA, &loadingScreenFrameA, 1.0f, 0);
  if (PairUsable(block->modelB, block->motionB) && zbStepMotionFrame(block->motionB, &loadingScreenFrameB, 1.0f, 1))
    loadingScreenFrameB = 0.0f;
}

void loadingScreenDisplay(TaskRecord*) {
  SavedStack saved;
  ViewRecord view;
  kpInitView(&view);
  kpSetViewAngle(&view, kViewAngle);
  kpSetView(&view);
  kpCnkSimpleSetLightColor(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLight(1.0f, 1.0f, 1.0f);
  kpCnkSimpleSetLightIntensity(1.0f, 0.5f);
  kpPushMatrixEx();
  kpTranslate(nullptr, 0.0f, 0.0f, -80.0f);
  kpSet3DControl(0);
  const LoadingModelBlock* block = Block();
  if (PairUsable(block->modelA, block->motionA))
    zbDrawMotionWarpSimple(block->modelA, block->motionA, loadingScreenFrameA, 0.0f, 32.0f, 0.0f);
  if (PairUsable(block->modelB, block->motionB))
    zbDrawMotionWarpSimple(block->modelB, block->motionB, loadingScreenFrameB, 0.0f, 32.0f, 0.0f);
  kpPopMatrixEx();
}

void loadingScreenDestroy(TaskRecord*) {
  kpSetThirtyFps(1);
  loadingScreenWord = 0;
  if (!taskGet(kTaskIdArea)) kpSetBackColor(kOpaqueBlack);
}
