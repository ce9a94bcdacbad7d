#include "kit/stage_rig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BRANKEL/dvSystem.h"
#include "HOST/base/memory.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/framework/blockPool.h"
#include "SRCGAME/framework/cameraZone.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/services.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/framework/stageServices.h"
#include "SRCGAME/framework/taskIdPool.h"
#include "SRCGAME/framework/volume.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/areaType.h"
#include "SRCGAME/stages/install.h"
#include "SRCGAME/stages/stageData.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageState.h"
#include "SRCGAME/stages/warpGate.h"

namespace kit {

namespace {

// The maps are keyed by task address, and an entry stays when its task is destroyed. The player
// pointer leads into the living rig and is null when there is none.
struct RigState {
  std::vector<RigCall> calls;
  std::map<TaskRecord*, u16> bits;
  std::map<TaskRecord*, std::unique_ptr<SprayTarget>> targets;
  bool noGroups = false;
  s32 score = 0;
  s32 routeState = 0;
  s32 routeTarget[3] = {0, 0, 0};
  Point3* player = nullptr;
};
RigState& S() {
  static RigState state;
  return state;
}

// Each argument is cast to an integer: a pointer is kept as its address, not its contents, so a
// test compares addresses.
template <class... A>
void Record(const char* name, A... args) {
  S().calls.push_back({name, {(intptr_t)(args)...}});
}

void PlainExec(TaskRecord*) {}

TaskRecord* Plain(TaskRecord* parent, TaskId id, s32 size = 108) {
  return taskCreate(parent, PlainExec, nullptr, nullptr, nullptr, size, id, 0);
}

// What the character registers with the world checks every frame: its body sphere, its warp-gate step,
// its camera-volume point and its zone-query point.
void PlayerExec(TaskRecord* task) {
  // Static, so that the address handed to the collision layer stays valid after this function
  // returns.
  static CollisionSphere body;
  auto* chara = reinterpret_cast<CharaRecord*>(task);
  // Saved before the new position is copied in, so the gate mover gets the step of this frame: a
  // player moved from x 0 to x 5 registers 0 and 5.
  chara->prevPosition = chara->position;
  if (S().player) chara->position = *S().player;
  stageSetPlayerPoint(&chara->position);
  areaTypeSetQueryPoint(&chara->position);
  // Centre one unit up with radius 1, so the sphere rests on the position: at y 0 it spans 0 to 2.
  const SphereRecord sphere{{chara->position.x, chara->position.y + 1.0f, chara->position.z}, 1.0f};
  collisionEntrySphere(&body, &sphere, &chara->contactList, task->id, 0);
  charaHooks().warpGateMoverRegister(&chara->prevPosition, &chara->position, &chara->warpGateHit, task->id);
  // Slot 1 takes over slot 0 before the address of slot 0 is handed on, so it keeps the value of
  // the frame before.
  chara->cameraVolume[1] = chara->cameraVolume[0];
  volumeTriggerAddPoint(&chara->position, &chara->cameraVolume[0]);
  zoneQueryAddPoint(&chara->position, &chara->zoneHit);
}

// Follows the player from behind and above; the zone point is the player's position.
void CameraExec(TaskRecord*) {
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    auto* chara = reinterpret_cast<CharaRecord*>(player);
    cameraZoneSetPoint(&chara->position);
  }
}

void CameraDisplay(TaskRecord*) {
  static ViewRecord view;
  kpInitView(&view);
  // Without a player task the view set below is just the initialised one.
  if (TaskRecord* player = taskGet(kTaskIdPlayer)) {
    const Point3& p = reinterpret_cast<CharaRecord*>(player)->position;
    // 5 up and 20 along +z from the player, whichever way the player faces: a player at the origin
    // is seen from (0, 5, 20).
    view.position = {p.x, p.y + 5.0f, p.z + 20.0f};
    // The display pass forgets the exec's zone point before it looks the zones up: set it again here.
    cameraZoneSetPoint(&p);
    kpLookAtView(&view, p.x, p.y, p.z);
  }
  kpSetView(&view);
}

}  // namespace

bool StageLayersReset() {
  // A failed mapping does not stop the other resets; it is only reported through the answer.
  const bool mapped = dvMapMemory();
  blockPoolInit();
  taskHooks() = TaskHooks{};
  taskInit();
  kpResetMatrixStack();
  charaHooksReset();
  stageHooksReset();
  cameraZoneReset();
  areaTypeReset();
  warpGateFrameReset();
  serviceForgetReports();
  stageDataForgetReports();
  return mapped;
}

void StageLayersEnd() {
  // Tasks go first, while the pool, the hook tables and the image they may still use on
  // destruction are there.
  taskDestroyAll();
  blockPoolFree();
  charaHooksReset();
  stageHooksReset();
  dvUnmapMemory();
}

void InstallStageRigFakes() {
  StageHooks& h = stageHooks();
  // Not recorded; the answer is fixed at 0, so stage code sees no event script running.
  h.eventScriptRunning = [] { return s32{0}; };
  h.sessionSetFlagC = [](s32 v) { Record("sessionSetFlagC", v); };
  h.sessionSetFlagD = [](s32 v) { Record("sessionSetFlagD", v); };
  // The call is recorded before NoGroups is looked at, so a refused creation shows in the list
  // too. A group that is made starts with done bits 0.
  h.enemyGroupCreate = [](TaskRecord* parent, const void* list) -> TaskRecord* {
    Record("enemyGroupCreate", parent, list);
    if (S().noGroups) return nullptr;
    TaskRecord* group = Plain(parent, taskFindFreeId(669, 1180));
    if (group) S().bits[group] = 0;
    return group;
  };
  h.enemyGroupSkipStep = [](TaskRecord* g) { Record("enemyGroupSkipStep", g); };
  h.enemyGroupRetire = [](TaskRecord* g) { Record("enemyGroupRetire", g); };
  h.enemyGroupAttachSprayTarget = [](TaskRecord* g, const void* t, const void* l) {
    Record("enemyGroupAttachSprayTarget", g, t, l);
  };
  h.enemyGroupSprayTarget = [](TaskRecord* g) -> SprayTarget* { return &StageRig::GroupTarget(g); };
  h.enemyGroupDoneBits = [](TaskRecord* g) -> u16 {
    auto it = S().bits.find(g);
    // Looked up with find, because indexing would add an entry for an unknown group to the map
    // that tests read through GroupBits.
    return it == S().bits.end() ? 0 : it->second;
  };
  h.enemyStageEventSet = [](const void* e) { Record("enemyStageEventSet", e); };
  h.enemyKindRequest = [](TaskRecord* p, s32 k) { Record("enemyKindRequest", p, k); };
  h.enemyFreeTaskId = [](s32 id) {
    Record("enemyFreeTaskId", id);
    return s32{0};
  };
  h.enemySoundBanksLoad = [](TaskRecord* p) { Record("enemySoundBanksLoad", p); };
  h.enemyBoxMapSet = [](const void* m) { Record("enemyBoxMapSet", m); };

  h.eventScriptStart = [](s32 n) -> TaskRecord* {
    Record("eventScriptStart", n);
    return nullptr;
  };
  h.eventScriptStartFlagged = [](s32 n) -> TaskRecord* {
    Record("eventScriptStartFlagged", n);
    return nullptr;
  };
  h.sessionCutInStart = [](TaskRecord* p, void* r) { Record("sessionCutInStart", p, r); };
  h.sessionSetFlagA = [](s32 v) { Record("sessionSetFlagA", v); };
  h.sessionRequestState = [](s32 s) -> TaskRecord* {
    Record("sessionRequestState", s);
    return nullptr;
  };
  h.sessionScoreGet = [] {
    Record("sessionScoreGet");
    return S().score;
  };
  // The caller gets the address of a static byte, so what it writes there is still there at the
  // next call.
  h.runFeatFlag = []() -> u8* {
    static u8 flag;
    return &flag;
  };
  h.stageRunnerSetScene = [](s32 i) { Record("stageRunnerSetScene", i); };
  h.stageRunnerSetStage = [](s32 i) { Record("stageRunnerSetStage", i); };
  h.stageRunnerNext = [] { Record("stageRunnerNext"); };
  h.stageRunnerSetNextScene = [](s32 i) { Record("stageRunnerSetNextScene", i); };
  h.stageRunnerSetNextStage = [](s32 i) { Record("stageRunnerSetNextStage", i); };
  h.noticePanelCreate = [](TaskRecord* p) -> TaskRecord* {
    Record("noticePanelCreate", p);
    TaskRecord* panel = taskGet(90);
    // A panel that already exists is answered again, so repeated calls are all recorded but make
    // one task 90.
    return panel ? panel : Plain(p, 90, 204);
  };
  h.noticePanelShowValues = [](s32 n, float a, float b, float c) {
    // The casts cut the fractions off: 12.75 is recorded as 12.
    Record("noticePanelShowValues", n, static_cast<intptr_t>(a), static_cast<intptr_t>(b), static_cast<intptr_t>(c));
    return s32{1};
  };
  h.routeGuideStart = [](TaskRecord* p) -> TaskRecord* {
    Record("routeGuideStart", p);
    // Answers null while a guide task is already there; the attempt is recorded all the same.
    return taskGet(2558) ? nullptr : Plain(p, 2558, 188);
  };
  h.routeGuideSetRoute = [](const void* r) { Record("routeGuideSetRoute", r); };
  // Not recorded. The mark goes out twice, through the pointer and as the answer.
  h.routeGuideGetTarget = [](s32* id, s32* value, s32* mark) {
    *id = S().routeTarget[0];
    *value = S().routeTarget[1];
    *mark = S().routeTarget[2];
    return *mark;
  };
  h.routeGuideState = [](TaskRecord*) { return S().routeState; };
  h.enemyAppearSceneStart = [](TaskRecord* p, s32 id, s32 value, s32 entry) -> TaskRecord* {
    Record("enemyAppearSceneStart", p, id, value, entry);
    return nullptr;
  };
  h.pathWalkersCreate = [](TaskRecord* p, const void* w) -> TaskRecord* {
    Record("pathWalkersCreate", p, w);
    // Draws its id from the same range as the enemy groups, so the search for a free id keeps the
    // two apart.
    return Plain(p, taskFindFreeId(669, 1180));
  };

  StagePlayServices& play = stagePlayServices();
  play.messageWindowSetTextLang = [](TaskRecord* w, s32 v, const char* t, s32 l) {
    Record("messageWindowSetTextLang", w, v, t, l);
  };
  CharaHooks& chara = charaHooks();
  chara.sessionSetFlagE = [](s32 v) { Record("sessionSetFlagE", v); };
}

StageRig::StageRig() {
  S() = RigState{};
  // Points at the member itself, so a test that writes to it moves the player task at its next
  // exec.
  S().player = &player;
  EXPECT_TRUE(StageLayersReset());
  stageServices() = StageServices{};
  stagePlayServices() = StagePlayServices{};
  taskIdPoolReset();
  // Both callbacks hold this rig, so the previous sink has to be back in place before the rig is
  // gone. Reports made during the layer reset above are not collected.
  previous_ = host::SetReportSink({[this](const char* e, const char*, const char*, int) { asserts.push_back(e); },
                                   [this](const char* n) { unimplemented.push_back(n); }});
  InstallStages();
  // After InstallStages and after the service tables were emptied, so the fakes have the last word
  // on any entry they set.
  InstallStageRigFakes();
  stageStateReset();
  // The three records lie in the image, which must be mapped by now. A test starts from zeroed
  // records and fills in the fields it needs.
  std::memset(&Scene(), 0, sizeof(SceneRecord));
  std::memset(&Stage(), 0, sizeof(StageRecord));
  std::memset(&Model(), 0, sizeof(StageModelRecord));
}

StageRig::~StageRig() {
  // The tasks are destroyed while the report sink and the services are still in place.
  StageLayersEnd();
  host::SetReportSink(previous_);
  stageServices() = StageServices{};
  stagePlayServices() = StagePlayServices{};
  S().player = nullptr;
  // Spray targets are freed only after the tasks that may hold them are destroyed.
  S().targets.clear();
}

SceneRecord& StageRig::Scene() { return *ImagePtr<SceneRecord>(kSceneListAddress); }
StageRecord& StageRig::Stage() { return *ImagePtr<StageRecord>(kMissionSetAddress); }
StageModelRecord& StageRig::Model() { return *ImagePtr<StageModelRecord>(kStageModelAddress); }

TaskRecord* StageRig::Start(s32 module, bool objectRoot) {
  // Cuts both lists after record 0, the one selected below.
  Scene().next = nullptr;
  Stage().next = nullptr;
  sceneRecordSelect(0);
  stageRecordSelect(0);
  // Each task is created only if it is absent, so a second Start goes on with the session, player
  // and camera already there.
  TaskRecord* session = taskGet(kTaskIdSession) ? taskGet(kTaskIdSession) : Plain(nullptr, kTaskIdSession);
  if (objectRoot && !taskGet(kTaskIdObjectRoot)) Plain(session, kTaskIdObjectRoot);
  if (!taskGet(kTaskIdPlayer))
    taskCreate(taskGet(kTaskIdObjectRoot) ? taskGet(kTaskIdObjectRoot) : session, PlayerExec, nullptr, nullptr, nullptr,
               kCharaRecordSize, kTaskIdPlayer, 0);
  if (!taskGet(kTaskIdMainCamera)) taskCreateCamera(session, CameraExec, CameraDisplay, nullptr, nullptr, 108);
  if (module >= 0 && module <= 2) {
    StageServices& st = stageServices();
    st.areaStreamUseHeap(0);
    st.areaSlotsInit(module);
    s32 slot = areaSlotQuery(module, sceneRecordAreaIndex());
    // Module 2 needs one more step: the queried slot is translated before it is requested.
    if (module == 2) slot = st.area2SlotForQuery(slot);
    st.areaSlotRequest(session, slot);
    // Runs whole frames until tasks 2205 and 2206 are both gone. The limit of 600 keeps a load
    // that never ends from hanging the test; the area task is created after it either way.
    for (s32 i = 0; i < 600 && (taskGet(2205) || taskGet(2206)); ++i) Frame();
  }
  return module < 0 ? nullptr : StartArea(module);
}

TaskRecord* StageRig::StartArea(s32 module) { return areaTaskCreate(module); }

void StageRig::Frame(s32 n) {
  for (s32 i = 0; i < n; ++i) {
    taskExecFrame();
    taskDisplayFrame();
  }
}

TaskRecord* StageRig::Area() { return taskGet(kTaskIdArea); }

std::vector<RigCall>& StageRig::Calls() { return S().calls; }
std::vector<RigCall> StageRig::Calls(const std::string& name) {
  std::vector<RigCall> out;
  for (const RigCall& c : S().calls)
    if (c.name == name) out.push_back(c);
  return out;
}
void StageRig::ClearCalls() { S().calls.clear(); }
std::map<TaskRecord*, u16>& StageRig::GroupBits() { return S().bits; }
SprayTarget& StageRig::GroupTarget(TaskRecord* group) {
  // Indexing adds an empty entry for a new group, filled at once, so the test and the stage code
  // share one target per group.
  auto& t = S().targets[group];
  if (!t) t = std::make_unique<SprayTarget>();
  return *t;
}
bool& StageRig::NoGroups() { return S().noGroups; }
s32& StageRig::Score() { return S().score; }
s32& StageRig::RouteState() { return S().routeState; }
s32 (&StageRig::RouteTarget())[3] { return S().routeTarget; }

}  // namespace kit
