#include "run_fixture.h"

#include <cstring>

#include "HOST/base/report.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/flow.h"
#include "SRCGAME/framework/frontEndServices.h"
#include "SRCGAME/framework/preload.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/stageplay/install.h"
#include "SRCGAME/stageplay/screenWipe.h"
#include "SRCGAME/stages/areaStream.h"
#include "SRCGAME/stages/install.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/record_lists.h"
#include "kit/stage_rig.h"

namespace runtest {

// One object lives for the whole program because the C wrappers have no fixture to reach. SetUp
// assigns a new Fakes so that no calls or switches carry over.
Fakes& fakes() {
  static Fakes f;
  return f;
}

std::vector<Call> Fakes::Of(const std::string& name) const {
  std::vector<Call> out;
  for (const Call& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

std::vector<std::string> Fakes::Names() const {
  std::vector<std::string> out;
  for (const Call& c : calls) out.push_back(c.name);
  return out;
}

namespace {

// The parent is kept as a bare pointer. Its task may have ended by the time a test looks, so it is
// for comparing and not for reading through.
void Record(const char* name, TaskRecord* parent = nullptr, s32 value = 0) {
  fakes().calls.push_back({name, parent, value});
}

void PlainExec(TaskRecord*) {}

TaskRecord* Plain(TaskRecord* parent, TaskId id, s32 size = sizeof(TaskRecord)) {
  return taskCreate(parent, PlainExec, nullptr, nullptr, nullptr, size, id, 0);
}

// The player hangs under the controller, and both get their full record sizes so that reads of
// their fields stay within the task. With spawn off no task is made and the answer is null.
TaskRecord* SpawnPlayer(TaskRecord* parent) {
  if (!fakes().spawn) return nullptr;
  TaskRecord* controller = Plain(parent, kTaskIdPlayerController, kControllerRecordSize);
  Plain(controller, kTaskIdPlayer, sizeof(CharaRecord));
  return controller;
}

// A loader that lives its frames and copies its script as the real one does at init.
void FakeLoaderExec(TaskRecord* task) {
  // The count sits in the task's own data, so several loaders count separately. With loaderFrames
  // at 2 the second exec ends the task; at 0 or 1 the first does.
  s32* left = taskData<s32>(task);
  if (--*left <= 0) taskKill(task);
}

}  // namespace

}  // namespace runtest

using runtest::Record;

extern "C" {
// The linker's wrap option sends calls of a symbol to its __wrap_ name and keeps the original
// under __real_. The rest of the name is the mangled signature, so a changed parameter list needs
// a new name here. This call is logged and still passed on; the other wrappers in this file
// replace theirs.
void __real__Z17areaStreamUseHeapi(s32 flag);
void __wrap__Z17areaStreamUseHeapi(s32 flag) {
  Record("areaStreamUseHeap", nullptr, flag);
  __real__Z17areaStreamUseHeapi(flag);
}
TaskRecord* __wrap__Z16charaSpawnPlayerP10TaskRecordiPvPi(TaskRecord* parent, s32 kind, void* route, s32* done) {
  Record("charaSpawnPlayer", parent, kind);
  runtest::fakes().calls.back().value = kind;
  (void)route;
  (void)done;
  return runtest::SpawnPlayer(parent);
}
TaskRecord* __wrap__Z24charaSpawnRecordedPlayerP10TaskRecordPKPvPi(TaskRecord* parent, void* const* record, s32*) {
  // The logged value is the record's first entry cut to 32 bits, or 0 for a null record.
  Record("charaSpawnRecordedPlayer", parent, record ? static_cast<s32>(reinterpret_cast<intptr_t>(record[0])) : 0);
  return runtest::SpawnPlayer(parent);
}
void __wrap__Z19charaSpawnFromTableP10TaskRecord(TaskRecord* parent) {
  Record("charaSpawnFromTable", parent);
  runtest::SpawnPlayer(parent);
}
void __wrap__Z21charaSpawnDemoSkatersP10TaskRecord(TaskRecord* parent) {
  // The value is the first stream of the record the skaters read.
  const DemoRecord* demo = charaHooks().demoRecord();
  Record("charaSpawnDemoSkaters", parent, demo ? static_cast<s32>(reinterpret_cast<uintptr_t>(demo->streams[0])) : 0);
  runtest::SpawnPlayer(parent);
}
TaskRecord* __wrap__Z14areaTaskCreatei(s32 module) {
  TaskRecord* run = taskGet(kTaskIdRun);
  Record("areaTaskCreate", run, module);
  // The area task belongs under the run, so without a run the call is only logged, with a null
  // parent, and answers null.
  return run ? taskCreate(run, runtest::PlainExec, nullptr, nullptr, nullptr, 1796, 98, 0x20) : nullptr;
}
// The task already exists here, so its callbacks are swapped in place, and display and destroy are
// cleared so that nothing but the empty exec runs for it.
void __wrap__Z12areaTaskInitP10TaskRecordi(TaskRecord* task, s32 module) {
  Record("areaTaskInit", task->parent, module);
  task->exec = runtest::PlainExec;
  task->display = nullptr;
  task->destroy = nullptr;
}
void __wrap__Z18enemyManagerCreatev() { Record("enemyManagerCreate", taskGet(26)); }
TaskRecord* __wrap__Z16eventScriptStarti(s32 event) {
  Record("eventScriptStart", nullptr, event);
  // A negative event is logged but never turns the event camera on, even with eventMode set.
  if (event >= 0 && runtest::fakes().eventMode) taskSystem.eventCameraRequest = 1;
  return nullptr;
}
TaskRecord* __wrap__Z16canCounterCreateP10TaskRecordi(TaskRecord* parent, s32) {
  Record("canCounterCreate", parent);
  return nullptr;
}
TaskRecord* __wrap__Z23messageWindowTaskCreateP10TaskRecord(TaskRecord* parent) {
  Record("messageWindowTaskCreate", parent);
  return nullptr;
}
TaskRecord* __wrap__Z17healthGaugeCreateP10TaskRecordi(TaskRecord* parent, s32) {
  Record("healthGaugeCreate", parent);
  return nullptr;
}
TaskRecord* __wrap__Z13timeHudCreateP10TaskRecordi(TaskRecord* parent, s32) {
  Record("timeHudCreate", parent);
  return nullptr;
}
void __wrap__Z10loaderInitP10TaskRecordi(TaskRecord* task, s32 script) {
  // The script arrives as a 32-bit address and is copied at once, so later changes to it do not
  // alter the log. Reading stops at the end pair or after 18 pairs, which bounds a list that has
  // none.
  std::vector<LoadScriptPair> pairs;
  for (const auto* p = reinterpret_cast<const LoadScriptPair*>(static_cast<uintptr_t>(static_cast<u32>(script)));
       p->kind != kLoadKindEnd && pairs.size() < 18; ++p)
    pairs.push_back(*p);
  runtest::fakes().loads.push_back(pairs);
  Record("loader", task->parent, pairs.empty() ? -1 : pairs[0].kind);
  *taskData<s32>(task) = runtest::fakes().loaderFrames;
  task->exec = runtest::FakeLoaderExec;
  task->display = nullptr;
  task->destroy = nullptr;
}
TaskId __wrap__Z22graffitiImageLoadStartii(s32 sizeClass, s32 design) {
  // Both arguments are packed into one value: size class 2 with design 5 is logged as 205. This
  // reads back clearly only for designs below 100.
  Record("graffitiImageLoadStart", nullptr, sizeClass * 100 + design);
  // The picture task kills itself in its first exec, so the caller sees it as pending for a short
  // time only.
  taskCreate(
      nullptr, [](TaskRecord* t) { taskKill(t); }, nullptr, nullptr, nullptr, sizeof(TaskRecord), kTaskIdGraffitiImage,
      0);
  return kTaskIdGraffitiImage;
}
s32 __wrap__Z20graffitiTexturesLoadi(s32 flags) {
  Record("graffitiTexturesLoad", nullptr, flags);
  return 1;
}
}

namespace runtest {

void RunTest::SetUp() {
  previousClock_ = host::SetClock(&clock);
  fakes() = Fakes{};
  asserts.clear();
  unimplemented.clear();
  ASSERT_TRUE(kit::StageLayersReset());
  // The tables are emptied before the installs below fill them. The other way round would wipe the
  // runner's entries that MakeRunner takes from stagePlayServices.
  stageServices() = StageServices{};
  stagePlayServices() = StagePlayServices{};
  frontEndServices() = FrontEndServices{};
  taskIdPoolReset();
  screenWipeReset();
  // The sink's functions hold this fixture's address, so TearDown has to put the previous sink
  // back before the fixture goes.
  previousSink_ = host::SetReportSink({[this](const char* e, const char*, const char*, int) { asserts.push_back(e); },
                                       [this](const char* n) { unimplemented.push_back(n); }});
  InstallStages();
  InstallStagePlay();
  stageStateReset();
  sessionSetPendingStream(nullptr);
  sessionFlags = SessionFlags{};
  demoRunWord = 0;
  WriteScenes({SceneSpec{}});
}

void RunTest::TearDown() {
  areaSlotReleaseAll();
  // The tasks are destroyed while the test's sink and clock are still in place, so reports made by
  // their destroy functions still reach the fixture.
  taskDestroyAll();
  loadListsReset();
  kit::StageLayersEnd();
  host::SetReportSink(previousSink_);
  stageServices() = StageServices{};
  stagePlayServices() = StagePlayServices{};
  frontEndServices() = FrontEndServices{};
  host::SetClock(previousClock_);
}

void RunTest::WriteScenes(const std::vector<SceneSpec>& scenes, s32 stages) {
  kit::SceneListFile list(static_cast<uint32_t>(scenes.size()), kit::kSceneListConsole);
  for (size_t i = 0; i < scenes.size(); ++i) {
    SceneRecord& r = list[static_cast<uint32_t>(i)];
    const SceneSpec& s = scenes[i];
    r.type = s.type;
    r.category = s.category;
    r.rival = s.rival;
    r.specialGraffiti = s.special;
    r.stage = s.stage;
    r.flags = s.flags;
    r.areaIndex = s.areaIndex;
    r.introEvent = s.introEvent;
    r.progress = s.progress;
    r.time = 20;
  }
  kit::PlaceInImage(kSceneListAddress, list.Bytes());
  kit::MissionSetFile set(static_cast<uint32_t>(stages), kit::kMissionSetConsole);
  kit::PlaceInImage(kMissionSetAddress, set.Bytes());
  // The records are selected only once both lists are in the image, so the selection works on the
  // new contents.
  sceneRecordSelect(0);
  stageRecordSelect(0);
}

TaskRecord* RunTest::MakeFlow() {
  TaskRecord* flow = taskCreate(nullptr, PlainExec, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0);
  return flow;
}

// An existing flow task is reused, so a test may make its own first. The runner gets the address
// of selection, a fixture member, which lasts until the tasks are destroyed.
TaskRecord* RunTest::MakeRunner(s32 areaModule) {
  selection[1] = areaModule;
  TaskRecord* flow = taskGet(kTaskIdFlow) ? taskGet(kTaskIdFlow) : MakeFlow();
  StagePlayServices& sp = stagePlayServices();
  return taskCreateArg(flow, sp.stageRunnerExec, nullptr, sp.stageRunnerInit, sp.stageRunnerDestroy,
                       kStageRunnerTaskSize, kTaskIdRunner, static_cast<s32>(reinterpret_cast<uintptr_t>(selection)),
                       kTaskRunPaused);
}

void RunTest::Frame(s32 n) {
  for (s32 i = 0; i < n; ++i) {
    taskExecFrame();
  }
}

// A frame runs before each look, so the smallest answer is 1; -1 means the limit passed without a
// run.
s32 RunTest::FramesUntilRun(s32 limit) {
  for (s32 i = 1; i <= limit; ++i) {
    Frame();
    if (Run()) return i;
  }
  return -1;
}

// The state is checked before each frame, so a run already there costs none. The check after the
// loop covers the last frame.
bool RunTest::FramesUntilState(s32 state, s32 limit) {
  for (s32 i = 0; i < limit; ++i) {
    if (Run() && Run()->state == state) return true;
    Frame();
  }
  return Run() && Run()->state == state;
}

}  // namespace runtest
