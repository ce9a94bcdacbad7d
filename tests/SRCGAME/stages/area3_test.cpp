// Area module 3 under the stage rig on a kit-made arena at the arena layout's addresses: the phases from
// the targets to the clear (a fake event manager in the hook table), the fall and its fade, the quadrants,
// the sentinel and its arm, the core's tables and sounds, the time limit, and the teardown.
#include "SRCGAME/stages/areas/area3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "KAPPO/kpGeometry.h"
#include "KAPPO/kpView.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/spawn.h"
#include "SRCGAME/framework/enemyServices.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "SRCGAME/framework/stagePlayServices.h"
#include "SRCGAME/stages/areaTask.h"
#include "SRCGAME/stages/placement.h"
#include "SRCGAME/stages/stageHooks.h"
#include "SRCGAME/stages/stageObject.h"
#include "SRCGAME/stages/stageState.h"
#include "kit/arena_writer.h"
#include "kit/placement_writer.h"
#include "kit/stage_rig.h"
#include "stage_calls.h"

namespace {

using kit::StageRig;

// The fakes' state: the event running now, the fade's answers, the enemy id pool.
struct Fakes {
  // With -1 no event counts as running, so a phase waiting for an event's end goes on at once;
  // tests set 90 or 103 to hold the module in place and set -1 again to release it.
  s32 event = -1;
  s32 fadeState = 0;
  s32 nextId = 700;
  bool noIds = false;
};
// The hooks are lambdas without captures, so they can't reach the fixture. They share this one
// static instead, which outlives each test and is therefore reset by InstallFakes.
Fakes& F() {
  static Fakes f;
  return f;
}

void PlainExec(TaskRecord*) {}

TaskRecord* Plain(TaskRecord* parent, TaskId id, s32 size = 108) {
  return taskCreate(parent, PlainExec, nullptr, nullptr, nullptr, size, id, 0);
}

// Compares the first recorded argument alone, and passes over calls recorded with no arguments.
// Record fills left-out arguments with 0, so a call it noted by name alone would still match a
// count for 0.
size_t Count(const std::string& name, intptr_t first) {
  size_t n = 0;
  for (const kit::RigCall& c : StageRig::Calls(name))
    if (!c.args.empty() && c.args[0] == first) ++n;
  return n;
}

void Record(const char* name, intptr_t a = 0, intptr_t b = 0) { StageRig::Calls().push_back({name, {a, b}}); }

void InstallFakes() {
  F() = {};
  StageHooks& h = stageHooks();
  h.eventRunningNumber = [] { return F().event; };
  // Notes the sound id, then makes a real task under the given parent with a free id from the
  // sound range. The module gets a record it can hold and kill, which lets the tests check a sound
  // by its pointer or by its task id.
  h.enemyPlaySoundAt = [](TaskRecord* parent, const Point3*, s32 id) -> SoundEffectTaskRecord* {
    Record("enemyPlaySoundAt", id);
    return reinterpret_cast<SoundEffectTaskRecord*>(
        Plain(parent, taskFindFreeId(kTaskIdSoundEffectFirst, kTaskIdSoundEffectLast), sizeof(SoundEffectTaskRecord)));
  };
  // Takes b - a and wraps it to a signed 16-bit angle, so the result is the short way round: from
  // 0x1000 to 0xF000 the plain difference is 0xE000, which comes out as -0x2000.
  h.enemyLibAngleDiff = [](s32 a, s32 b) { return static_cast<s32>(static_cast<s16>(b - a)); };
  // Ids run upward from 700, so the first arm of a test is found with taskGet(700). With noIds set
  // the answer is -1, the pool's sign that nothing is left.
  enemyServices().enemyAllocTaskId = [] { return F().noIds ? -1 : F().nextId++; };
  charaHooks().sessionSetState = [](s32 s) -> TaskRecord* {
    Record("sessionSetState", s);
    return nullptr;
  };
  StagePlayServices& s = stagePlayServices();
  // A fade task already present is handed back in place of a new one, whoever its parent is. The
  // test of the borrowed fade depends on this, since it places such a task under the session
  // beforehand.
  s.screenFadeCreate = [](TaskRecord* parent) -> TaskRecord* {
    Record("screenFadeCreate");
    if (TaskRecord* t = taskGet(kArea3TaskIdFade)) return t;
    return Plain(parent, kArea3TaskIdFade);
  };
  // The speed is kept as whole hundredths because recorded arguments are integers: 0.04 is
  // recorded as 4, and the fade-in's negative speed as -4.
  s.screenFadeSet = [](TaskRecord*, u32 argb, float speed) {
    Record("screenFadeSet", static_cast<intptr_t>(argb), static_cast<intptr_t>(speed * 100.0f));
  };
  s.screenFadeTaskState = [](TaskRecord*) { return F().fadeState; };
}

class Area3Test : public testing::Test {
 protected:
  Area3Test() {
    stagetest::Answer() = {};
    StageRig::ClearCalls();
    InstallFakes();
    writer = std::make_unique<kit::ArenaWriter>();
    // The module is pointed at a copy owned by the fixture, so a test can move the base or a
    // quadrant point without changing the built-in table. Such a change belongs before Start if
    // the set-up has to see it.
    table = area3TableBuiltIn();
    area3Table() = &table;
    // The stand-in player has no character data to place: the warp is recorded and moves it.
    area3PlayerWarp() = [](const Point3* at, const s32* angles, s32 stop) {
      Record("warp", angles ? angles[1] : -1, stop);
      auto* c = reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer));
      if (c) c->position = *at;
    };
    rig.player = {0.0f, 0.0f, 0.0f};  // far from every quadrant point
  }
  // Runs before the members are destroyed, so the table pointer is back on the built-in table
  // before the fixture's copy goes. The other hooks and the event camera mode are global too and
  // would otherwise carry over into the next test.
  ~Area3Test() override {
    area3Table() = &area3TableBuiltIn();
    area3PlayerWarp() = charaPlayerWarp;
    enemyServices().enemyAllocTaskId = nullptr;
    charaHooks().sessionSetState = nullptr;
    StagePlayServices& s = stagePlayServices();
    s.screenFadeCreate = nullptr;
    s.screenFadeSet = nullptr;
    s.screenFadeTaskState = nullptr;
    taskSystem.eventCameraMode = 0;
  }

  // Starts area 3, runs one frame, gives the main view a known place looking at the origin, and
  // notes the module's objects by walking the sibling list from the sentinel. A list that ends
  // early leaves the remaining entries null. A test that starts the area a second time gets fresh
  // entries.
  TaskRecord* Start() {
    TaskRecord* area = rig.Start(3);
    rig.Frame();
    ViewRecord* view = stageMainView();
    kpInitView(view);
    view->position = {0.0f, 5.0f, 20.0f};
    kpLookAtView(view, 0.0f, 0.0f, 0.0f);
    // The kinds follow one another in the order of the set-up: sentinel, targets 0 to 3, base, core.
    TaskRecord* c = area && area3Record(area) ? area3Record(area)->sentinel : nullptr;
    for (TaskRecord*& k : kinds) {
      k = c;
      c = c ? c->next : nullptr;
    }
    return area;
  }
  // The pointers are taken once in Start and don't follow deletions. After a target or the
  // sentinel is deleted its entry still holds the old address, so check such a task by its id and
  // not through this.
  TaskRecord* Child(s32 n) { return kinds[n]; }
  // Goes through the area's record and not through the noted children, because the record's
  // pointer is nulled when the sentinel leaves with event 90. It needs a running area.
  Area3Sentinel* Sentinel() { return reinterpret_cast<Area3Sentinel*>(area3Record(rig.Area())->sentinel); }
  Area3Target* Target(s32 i) { return reinterpret_cast<Area3Target*>(Child(1 + i)); }
  Area3Base* Base() { return reinterpret_cast<Area3Base*>(Child(5)); }
  Area3Core* Core() { return reinterpret_cast<Area3Core*>(Child(6)); }
  CharaRecord* Player() { return reinterpret_cast<CharaRecord*>(taskGet(kTaskIdPlayer)); }

  // A contact as the collision pass hands it (in the image).
  ContactRecord* Contact(s32 owner, s16 type = kContactModel, void* detail = nullptr) {
    auto* c = static_cast<ContactRecord*>(writer->Pool().Bytes(sizeof(ContactRecord)));
    *c = {};
    c->otherOwner = owner;
    c->type = type;
    c->detail = detail;
    return c;
  }

  // Completes the targets one after another, each once the one before has advanced the phase.
  void ToPhase4() {
    // Each target takes a frame to be seen complete and 90 more to advance the phase, so 200
    // frames is ample. The bound makes a phase that never comes a failed assertion and not an
    // endless loop.
    for (s32 i = 0; i < 4; ++i) {
      ASSERT_NE(Target(i)->spray, nullptr);
      Target(i)->spray->layerComplete = 1;
      for (s32 n = 0; n < 200 && area3Phase() < i + 1; ++n) rig.Frame();
      ASSERT_EQ(area3Phase(), i + 1);
    }
  }

  // Touches the base in phase 4 and lets the event end: the warp and phase 5.
  void ToPhase5() {
    // The fake event number is still -1 here, so event 90 counts as ended as soon as it is
    // started. Three frames then cover the touch, the start of the event and the warp.
    ToPhase4();
    Base()->contacts = Contact(kTaskIdPlayer);
    rig.Frame(3);
    ASSERT_EQ(area3Phase(), 5);
  }

  // Declared first so that it is built before the arena writer and the table copy and destroyed
  // after them; the constructor body can rely on a ready rig.
  StageRig rig;
  std::unique_ptr<kit::ArenaWriter> writer;
  Area3Table table;
  TaskRecord* kinds[7] = {};
};

// ---- Phases.

TEST_F(Area3Test, ACompletedTargetAdvancesThePhaseNinetyFramesLaterAndBreaks) {
  Start();
  ASSERT_NE(Target(0), nullptr);
  ASSERT_NE(Target(0)->spray, nullptr) << "each target carries its spray target";
  EXPECT_EQ(area3Phase(), 0);
  const TaskId id = Target(0)->task.id;
  // The count is exact: one frame sees the completed layer, 89 more leave the phase at 0, and the
  // next one, the 90th of the wait, raises it to 1.
  Target(0)->spray->layerComplete = 1;
  rig.Frame();  // seen complete
  rig.Frame(89);
  EXPECT_EQ(area3Phase(), 0) << "the wait is 90 frames";
  rig.Frame();
  EXPECT_EQ(area3Phase(), 1);
  EXPECT_EQ(Target(0)->state, 2) << "breaking";
  EXPECT_NE(Target(0)->work, nullptr) << "the break motion over the idle pose";
  rig.Frame(310);
  // The id may be free or taken by another task by now, so the check compares exec functions:
  // whatever holds the id must not be a target. Target(1) supplies the function because Target(0)
  // is gone.
  EXPECT_NE(taskGet(id) ? taskGet(id)->exec : nullptr, Target(1)->task.exec) << "the break played out: deleted";
  EXPECT_EQ(area3Phase(), 1);
}

TEST_F(Area3Test, TheOddTargetsKeepAPositionalSoundUntilTheirBreakPassesFrame259) {
  Start();
  rig.Frame(2);
  EXPECT_EQ(Target(0)->sound, nullptr);
  EXPECT_EQ(Target(2)->sound, nullptr);
  ASSERT_NE(Target(1)->sound, nullptr);
  EXPECT_NE(Target(3)->sound, nullptr);
  Target(1)->spray->layerComplete = 1;
  // The limit of 100 frames leaves room for the frame that sees the layer and the 90 of the wait,
  // after which the target enters its break in state 2.
  for (s32 n = 0; n < 100 && Target(1)->state != 2; ++n) rig.Frame();
  ASSERT_EQ(Target(1)->state, 2);
  while (Target(1)->frame < 259.0f) rig.Frame();
  EXPECT_NE(Target(1)->sound, nullptr) << "kept through frame 259";
  rig.Frame();
  EXPECT_EQ(Target(1)->sound, nullptr) << "gone once the break passes it";
}

TEST_F(Area3Test, NoTargetSoundWhileADemoPlays) {
  // Set before Start so that the targets already see the demo in their first frames, when their
  // sounds would be made. The fixture's destructor doesn't reset this hook, so the test clears it
  // itself at the end.
  charaHooks().demoPlayWord = [] { return s32{1}; };
  Start();
  rig.Frame(2);
  EXPECT_EQ(Target(1)->sound, nullptr);
  EXPECT_EQ(Target(3)->sound, nullptr);
  charaHooks().demoPlayWord = nullptr;
}

TEST_F(Area3Test, TouchingTheBaseBeforePhase4DoesNothing) {
  Start();
  for (s32 phase : {0, 1, 2, 3}) {
    // The phase is written directly, without completing targets, and a new contact is handed over
    // for each value. Neither the pending word nor the phase may move, and event 90 must not
    // start.
    area3Phase() = phase;
    Base()->contacts = Contact(kTaskIdPlayer);
    rig.Frame(3);
    EXPECT_EQ(area3Pending(), 0) << phase;
    EXPECT_EQ(area3Phase(), phase);
    EXPECT_EQ(Count("eventScriptStart", 90), 0u) << phase;
  }
}

TEST_F(Area3Test, TheTouchInPhase4StartsEvent90ThenWarpsToPhase5) {
  table.basePosition = {10.0f, 0.0f, -20.0f};  // away from the core's own place
  Start();
  ToPhase4();
  EXPECT_EQ(Count("eventScriptStartFlagged", 90), 1u) << "phase 3's event, once";
  // Marks event 90 as running before the touch, which holds the module between the start of the
  // event and the warp so that the waiting can be observed.
  F().event = 90;
  Base()->contacts = Contact(kTaskIdPlayer + 1);
  rig.Frame();
  EXPECT_EQ(area3Pending(), 0) << "only the player's touch counts";
  Base()->contacts = Contact(kTaskIdPlayer);
  rig.Frame();
  EXPECT_EQ(area3Pending(), 1);
  rig.Frame();
  EXPECT_EQ(Count("eventScriptStart", 90), 1u);
  EXPECT_EQ(area3Record(rig.Area())->sentinel, nullptr) << "the sentinel goes with the event";
  rig.Frame(3);
  EXPECT_EQ(area3Phase(), 4) << "waits while the event runs";
  // One start in the frame after the touch was seen and one in each of the three frames since make
  // 4. The count pins the repeated call as present behaviour.
  EXPECT_EQ(Count("eventScriptStart", 90), 4u) << "started again every frame, as it stands";
  F().event = -1;
  rig.Frame();
  EXPECT_EQ(area3Phase(), 5);
  EXPECT_EQ(area3Pending(), 0);
  EXPECT_NEAR(Player()->position.z, 242.097f, 1e-3f) << "warped to the core's level";
  EXPECT_NEAR(Player()->position.y, -1.55f, 1e-3f);
  EXPECT_EQ(Count("warp", 0x8000), 1u) << "facing 0x8000, speed reset";
  EXPECT_EQ(StageRig::Calls("warp")[0].args[1], 1);
  rig.Frame();
  EXPECT_NE(area3CarryPointer(), nullptr) << "the base carries the core from phase 5";
  EXPECT_EQ(Base()->state, 1);
  // With the base moved to x 10, y 0, the core has to stand at x 10, y 60. A core left at its own
  // place would miss these values, so they show that it follows the carry node.
  EXPECT_NEAR(Core()->position.y, table.basePosition.y + 60.0f, 1e-3f) << "the core rides the base's carry node";
  EXPECT_NEAR(Core()->position.x, table.basePosition.x, 1e-3f);
}

TEST_F(Area3Test, TheCoresTargetLeadsToTheClearOnlyAfterTheEventEnds) {
  Start();
  ToPhase5();
  rig.Frame();
  EXPECT_EQ(Count("eventScriptStartFlagged", 103), 1u);
  rig.Frame(5);
  EXPECT_EQ(Count("eventScriptStartFlagged", 103), 1u) << "once";
  ASSERT_NE(Core()->spray, nullptr);
  EXPECT_EQ(Core()->state, 1) << "riding the carry matrix";
  // Set before the layer completes, so that event 103 already counts as running when phase 7
  // starts it. Otherwise the clear to phase 8 could follow at once and the wait would not be seen.
  F().event = 103;
  Core()->spray->layerComplete = 1;
  rig.Frame(2);
  EXPECT_EQ(area3Phase(), 7);
  EXPECT_EQ(Count("eventScriptStart", 103), 1u);
  rig.Frame(5);
  EXPECT_EQ(area3Phase(), 7) << "no clear while the event runs";
  EXPECT_TRUE(StageRig::Calls("sessionSetState").empty());
  F().event = -1;
  rig.Frame();
  EXPECT_EQ(area3Phase(), 8);
  EXPECT_EQ(Count("sessionSetState", 5), 1u);
  EXPECT_EQ(Count("sessionSetFlagA", 1), 1u);
  rig.Frame(3);
  EXPECT_EQ(Count("sessionSetState", 5), 1u);
}

TEST_F(Area3Test, Phase5WaitsForTheEventManagerBeforeItsEvent) {
  Start();
  ToPhase4();
  Base()->contacts = Contact(kTaskIdPlayer);
  // Any task under this id stands for a busy event manager. The phase still reaches 5, but its
  // event 103 is held back until the id is free again.
  TaskRecord* manager = Plain(taskGet(kTaskIdSession), kArea3TaskIdEventManager);
  rig.Frame(6);
  ASSERT_EQ(area3Phase(), 5);
  EXPECT_EQ(Count("eventScriptStartFlagged", 103), 0u);
  taskKill(manager);
  rig.Frame(2);
  EXPECT_EQ(Count("eventScriptStartFlagged", 103), 1u);
}

// ---- The fall.

TEST_F(Area3Test, AFallFadesOutWarpsAndFadesIn) {
  TaskRecord* area = Start();
  rig.player = {0.0f, -150.0f, 0.0f};
  // A fade state of 1 means still fading, so the fall stops in state 2, the wait for black.
  // Setting 0 later lets it run through the warp and the fade-in.
  F().fadeState = 1;
  rig.Frame();
  EXPECT_EQ(area3Record(area)->fallState, 2);
  ASSERT_EQ(StageRig::Calls("screenFadeSet").size(), 1u);
  EXPECT_EQ(StageRig::Calls("screenFadeSet")[0].args[1], 4) << "to black at 0.04";
  ASSERT_NE(taskGet(kArea3TaskIdFade), nullptr);
  F().fadeState = 0;
  rig.player = {0.0f, -150.0f, 0.0f};
  rig.Frame();
  EXPECT_NEAR(Player()->position.y, 200.0f, 1e-3f);
  EXPECT_NEAR(Player()->position.x, 40.0f, 1e-3f);
  // The fade-in was done at once: state 4 ran on in the same frame, and the fade it made is killed.
  ASSERT_EQ(StageRig::Calls("screenFadeSet").size(), 2u);
  EXPECT_EQ(StageRig::Calls("screenFadeSet")[1].args[1], -4);
  EXPECT_EQ(area3Record(area)->fallState, 0);
  EXPECT_EQ(taskGet(kArea3TaskIdFade), nullptr) << "killed";
}

TEST_F(Area3Test, AFallWaitsForTheEventCameraAndABorrowedFadeIsNotKilled) {
  TaskRecord* area = Start();
  // The fade hangs under the session and exists before the fall, so the module borrows it. With
  // the fade state at 0 the whole fall then takes one frame: two settings, out and in, and back to
  // state 0.
  TaskRecord* global = Plain(taskGet(kTaskIdSession), kArea3TaskIdFade);
  rig.player = {0.0f, -150.0f, 0.0f};
  taskSystem.eventCameraMode = 1;
  rig.Frame(3);
  EXPECT_EQ(area3Record(area)->fallState, 0) << "nothing while the event camera runs";
  EXPECT_TRUE(StageRig::Calls("screenFadeCreate").empty());
  taskSystem.eventCameraMode = 0;
  rig.Frame();
  EXPECT_EQ(area3Record(area)->fallState, 0) << "the fake's fade is done at once";
  EXPECT_EQ(StageRig::Calls("screenFadeSet").size(), 2u);
  EXPECT_EQ(taskGet(kArea3TaskIdFade), global);
  EXPECT_FALSE(global->flags & kTaskKill) << "the global fade the module did not make stays";
}

// The fade made under the area task goes with the area's children before the area's own teardown runs:
// the exit only forgets it (clean under the sanitizer run).
TEST_F(Area3Test, ATeardownDuringTheFadeDoesNotTouchTheFreedFade) {
  TaskRecord* area = Start();
  rig.player = {0.0f, -150.0f, 0.0f};
  F().fadeState = 1;
  rig.Frame();
  ASSERT_EQ(area3Record(area)->fallState, 2);
  ASSERT_EQ(taskGet(kArea3TaskIdFade)->parent, area);
  taskKill(taskGet(kTaskIdSession));
  rig.Frame();
  EXPECT_EQ(rig.Area(), nullptr);
  EXPECT_EQ(taskGet(kArea3TaskIdFade), nullptr);
}

TEST_F(Area3Test, WithAnEmptyFadeEntryTheWarpComesAtOnce) {
  TaskRecord* area = Start();
  StagePlayServices& s = stagePlayServices();
  s.screenFadeCreate = nullptr;
  s.screenFadeSet = nullptr;
  s.screenFadeTaskState = nullptr;
  rig.player = {0.0f, -150.0f, 0.0f};
  rig.Frame();
  EXPECT_NEAR(Player()->position.y, 200.0f, 1e-3f);
  EXPECT_EQ(area3Record(area)->fallState, 0);
}

// ---- Quadrants.

TEST_F(Area3Test, TheQuadrantIsTheFirstPointInReachHeightIgnored) {
  // At z -600 the place is 100 from this moved point and also in reach of point 0, and the answer
  // is 0: the lowest index wins, not the nearest point. At z -200 point 0 is out of reach and 1
  // answers. The heights of 900 and -900 change nothing.
  table.quadrants[1] = {0.0f, 0.0f, -500.0f};  // near point 0: both in reach of one place
  const struct {
    Point3 at;
    s32 quadrant;
  } cases[] = {
      {{0.0f, 0.0f, -600.0f}, 0},
      {{0.0f, 900.0f, -700.0f}, 0},
      {{0.0f, -900.0f, -200.0f}, 1},
      {{0.0f, 0.0f, 700.0f}, 2},
      {{690.0f, 5.0f, 0.0f}, 3},
      {{0.0f, 0.0f, 0.0f}, kArea3NoQuadrant},
      {{0.0f, 0.0f, 349.0f}, kArea3NoQuadrant},
  };
  for (const auto& c : cases) EXPECT_EQ(area3Quadrant(&c.at), c.quadrant) << c.at.x << " " << c.at.y << " " << c.at.z;
  EXPECT_EQ(area3Quadrant(nullptr), kArea3NoQuadrant);
}

TEST_F(Area3Test, TheExecTellsTheSentinelItsQuadrant) {
  Start();
  ASSERT_NE(Sentinel(), nullptr);
  rig.Frame();
  EXPECT_EQ(Sentinel()->quadrantWord, kArea3NoQuadrant);
  rig.player = {690.0f, 0.0f, 0.0f};
  rig.Frame(2);
  EXPECT_EQ(Sentinel()->quadrantWord, 3);
}

// ---- The sentinel and its arm.

TEST_F(Area3Test, TheSentinelAttacksAtItsQuadrantAndMakesItsArmAtFrame297) {
  Start();
  rig.player = {0.0f, 0.0f, -700.0f};
  for (s32 n = 0; n < 100 && Sentinel()->state != 4; ++n) rig.Frame();
  ASSERT_EQ(Sentinel()->state, 4);
  EXPECT_FLOAT_EQ(Sentinel()->position.z, -925.19f) << "quadrant 0's attack row";
  while (Sentinel()->frame < 170.0f) rig.Frame();
  EXPECT_EQ(Count("enemyPlaySoundAt", 24 << 16 | 1), 1u) << "the sound swap at 170";
  while (Sentinel()->frame < 297.0f) rig.Frame();
  ASSERT_NE(taskGet(700), nullptr) << "the arm's id comes from the enemy pool";
  EXPECT_EQ(taskGet(700)->parent, &Sentinel()->task);
  rig.player = {0.0f, 0.0f, 0.0f};
  rig.Frame(2);
  EXPECT_EQ(Sentinel()->state, 5) << "the quadrant left: the attack plays out";
}

TEST_F(Area3Test, WithoutAnEnemyIdTheSentinelMakesNoArm) {
  Start();
  // Set after Start, and the arm is then asked for directly, without playing the attack up to
  // frame 297. The child check makes sure that a refused arm leaves no task under the sentinel.
  F().noIds = true;
  Area3ArmAnchor anchor{&Sentinel()->points[0], &Sentinel()->points[1], kArea3ArmTime};
  EXPECT_EQ(area3ArmCreate(&Sentinel()->task, &anchor), nullptr);
  EXPECT_EQ(Sentinel()->task.child, nullptr);
}

class Area3ArmTest : public Area3Test {
 protected:
  // Makes the arm directly under the sentinel with fixed anchor points, so that its growth doesn't
  // depend on the attack motion. The anchor points into the fixture, whose points stay valid while
  // the arm runs.
  Area3Arm* MakeArm() {
    Start();
    arm = reinterpret_cast<Area3Arm*>(area3ArmCreate(&Sentinel()->task, &anchor));
    return arm;
  }
  Point3 p0{0.0f, 10.0f, -300.0f};
  Point3 p1{0.0f, 10.0f, -310.0f};
  Area3ArmAnchor anchor{&p0, &p1, kArea3ArmTime};
  Area3Arm* arm = nullptr;
};

TEST_F(Area3ArmTest, ALinkContactMakesThatLinkTheTip) {
  ASSERT_NE(MakeArm(), nullptr);
  rig.Frame(8);
  ASSERT_EQ(arm->state, 1);
  // The tip must lie beyond link 4, so that both links given a contact below are part of the arm.
  // Link 3 then has to win over link 4.
  ASSERT_GT(arm->tip, 4);
  arm->linkContacts[3] = Contact(kTaskIdPlayer);
  arm->linkContacts[4] = Contact(kTaskIdPlayer);
  rig.Frame();
  EXPECT_EQ(arm->tip, 3) << "the first contact from the root";
  EXPECT_TRUE(arm->flags & kArmLinkHit);
  // The low 14 bits hold the texture number, and 0x3FFF there marks a model not drawn yet. Each
  // comparison counts as 0 or 1, so a sum of 1 means that exactly one of the two hit tips was
  // drawn.
  const s32 hitTips = ((writer->TipTexture(2) & 0x3FFFu) != 0x3FFFu) + ((writer->TipTexture(3) & 0x3FFFu) != 0x3FFFu);
  EXPECT_EQ(hitTips, 1) << "a contact draws one side's hit tip";
  const s32 tip = arm->tip;
  rig.Frame();
  EXPECT_FALSE(arm->flags & kArmLinkHit);
  EXPECT_EQ(arm->tip, tip + 1) << "grows again once free";
}

TEST_F(Area3ArmTest, ASegmentContactPullsTheTipBackToTheContactDistance) {
  ASSERT_NE(MakeArm(), nullptr);
  rig.Frame(12);
  ASSERT_GT(arm->tip, 8);
  // The extra 0.01 puts link 5 just inside the contact distance, so rounding can't push it out.
  // The contact lies along +Z from the root, away from the second anchor point, because its
  // distance is what the tip is measured against.
  const float reach = kpDistancePointPoint(&p0, &arm->position[5]) + 0.01f;
  auto* hit = static_cast<SegmentContact*>(writer->Pool().Bytes(sizeof(SegmentContact)));
  *hit = {};
  hit->point = {p0.x, p0.y, p0.z + reach};
  arm->segmentCounter = 3;
  arm->segmentContacts = Contact(kTaskIdPlayer, kContactSegment, hit);
  rig.Frame();
  EXPECT_TRUE(arm->flags & kArmSegmentHit);
  EXPECT_EQ(arm->segmentContacts, nullptr) << "the word is cleared";
  // Measured before the step that frame: the tip is the last link no farther than the contact.
  EXPECT_LE(arm->tip, 5);
  EXPECT_GE(arm->tip, 4);
}

TEST_F(Area3ArmTest, TheExtensionEndsAt133WithTheSoundRestartedAndTheArmDeletesItself) {
  ASSERT_NE(MakeArm(), nullptr);
  const TaskId id = arm->task.id;
  rig.Frame();
  ASSERT_NE(arm->sound, nullptr);
  for (s32 n = 0; n < 200 && arm->state == 1; ++n) {
    // Noted before the frame runs, since the state change and the sound swap happen within it. The
    // new sound may receive the same task id, so the later check compares record pointers and not
    // ids.
    SoundEffectTaskRecord* sound = arm->sound;
    const TaskId soundId = sound->task.id;
    const size_t started = Count("enemyPlaySoundAt", 24 << 16);
    rig.Frame();
    if (arm->state == 2) {
      EXPECT_EQ(arm->extension, kArea3ArmTime + 1);
      EXPECT_TRUE(arm->flags & kArmExtended);
      EXPECT_NE(taskGet(soundId), &sound->task) << "the old sound is killed";
      EXPECT_EQ(Count("enemyPlaySoundAt", 24 << 16), started + 1) << "and a new one starts that frame";
      EXPECT_NE(arm->sound, sound);
    }
  }
  ASSERT_EQ(arm->state, 2);
  // The task is looked up by id before each step, and the exec comparison guards against the id
  // having passed to another kind of task. The loop ends once the arm has deleted itself, or after
  // 40 frames at the latest.
  for (s32 n = 0; n < 40 && taskGet(id) && taskGet(id)->exec == arm->task.exec; ++n) {
    // A model never drawn keeps the kit's id.
    for (s32 k = 0; k < 4; ++k) {
      for (u16 word : {writer->LinkTexture(k), writer->TipTexture(k)}) {
        const u32 id = word & 0x3FFFu;
        EXPECT_TRUE(id < 8u || id == 0x3FFFu) << id;
      }
    }
    rig.Frame();
  }
  EXPECT_LT(writer->LinkTexture(0) & 0x3FFFu, 8u) << "the first link model was drawn";
  EXPECT_LT(writer->TipTexture(0) & 0x3FFFu, 8u);
  EXPECT_EQ(taskGet(id), nullptr) << "retracted and gone";
  EXPECT_EQ(Count("enemyFreeTaskId", id), 1u) << "its id given back";
}

TEST(Area3ArmTexture, TheLinkTextureIsTakenAsZeroToSeven) {
  const struct {
    s32 phase, k, id;
  } cases[] = {{0, 0, 0}, {0, 1, 7}, {6, 0, 6}, {2, 9, 1}, {0, 28, 4}, {6, 28, 2}, {4, 12, 0}};
  // The result is phase - k brought into 0 to 7. For phase 2 and k 9 that is -7, which becomes 1;
  // for 6 and 28 it is -22, which becomes 2. A plain remainder would stay negative and name no
  // texture.
  for (const auto& c : cases) EXPECT_EQ(area3ArmLinkTexture(c.phase, c.k), c.id) << c.phase << " " << c.k;
}

// ---- The core.

TEST_F(Area3Test, TheCoreRotatesItsTablesAndPlaysItsSounds) {
  Start();
  ASSERT_NE(Core(), nullptr);
  rig.Frame(11);
  EXPECT_EQ(writer->Table16(0), 101u) << "one entry every 11 frames";
  // Entry 15 now holds the 100 that entry 0 gave up and entry 0 holds 101, so the 16 entries moved
  // down by one place with the first going round to the end.
  EXPECT_EQ(writer->Table16(15), 100u);
  rig.Frame(200);
  ASSERT_GE(StageRig::Calls("enemyPlaySoundAt").size(), 1u);
  const s32 id = static_cast<s32>(StageRig::Calls("enemyPlaySoundAt")[0].args[0]);
  EXPECT_EQ(id >> 16, 23);
  EXPECT_TRUE((id & 0xFFFF) == 0 || (id & 0xFFFF) == 1) << "phase 0's cues";
  const struct {
    s32 phase;
    float r;
    s32 cue;
  } cues[] = {{0, 0.69f, 1}, {0, 0.7f, 0},  {1, 0.29f, 1}, {1, 0.3f, 0},  {2, 0.49f, 0},
              {2, 0.5f, 3},  {3, 0.69f, 3}, {3, 0.7f, 5},  {4, 0.29f, 3}, {7, 0.3f, 5}};
  // Checks the choice on both sides of each threshold, without the random draw. The threshold
  // itself belongs to the upper side: in phase 0, 0.69 gives cue 1 and 0.7 gives cue 0. Phase 7
  // still uses phase 4's limit of 0.3.
  for (const auto& c : cues) EXPECT_EQ(area3CoreCue(c.phase, c.r), c.cue) << c.phase << " " << c.r;
}

TEST_F(Area3Test, TablesOutsideTheImageAreLeftAlone) {
  area3RotateTextures(0, 16);
  area3RotateTextures(0x20FFFFF0u, 16);
  area3SetModelTexture(nullptr, 3);
  // A model on the stack lies outside the arena image. The calls have no result to compare, so the
  // test passes by returning from all of them without a fault.
  ChunkModel outside{};
  area3SetModelTexture(&outside, 3);
  SUCCEED();
}

// ---- Motions: the base's speed by phase, the core's successor rule and blend, the sentinel's rests, the
// stage model's frame counter.

TEST_F(Area3Test, TheBaseTurnsFasterWithEachPhaseAndStopsFromPhase6) {
  Start();
  const struct {
    s32 phase;
    float step;
  } cases[] = {{0, 0.5f}, {1, 1.0f}, {2, 1.5f}, {3, 2.0f}, {4, 2.0f}, {5, 2.0f}, {6, 0.0f}, {8, 0.0f}};
  for (const auto& c : cases) {
    area3Phase() = c.phase;
    // Put back to 10 for each case, so that the difference after one frame is that phase's step
    // alone: 10.5 in phase 0, 12 in phase 3, and still 10 in phase 6.
    Base()->frame = 10.0f;
    rig.Frame();
    EXPECT_FLOAT_EQ(Base()->frame, 10.0f + c.step) << c.phase;
  }
}

TEST_F(Area3Test, TheCoreBlendsIntoMotion2AfterMotion0AndLoopsMotion4FromPhase5) {
  Start();
  Area3Core* c = Core();
  ASSERT_EQ(c->motion, 0);
  while (c->motion == 0) rig.Frame();
  EXPECT_EQ(c->motion, 2) << "motion 2 follows motion 0";
  EXPECT_EQ(c->previous, 0);
  EXPECT_FLOAT_EQ(c->weight, 0.0f);
  rig.Frame(5);
  EXPECT_FLOAT_EQ(c->weight, 1.0f) << "five frames of blend";
  area3Phase() = 5;
  rig.Frame();
  EXPECT_EQ(c->motion, 4);
  rig.Frame(60);
  EXPECT_EQ(c->motion, 4) << "motion 4 loops";
}

TEST_F(Area3Test, TheSentinelRestsAlternatelyAtItsTwoRows) {
  Start();
  Area3Sentinel* s = Sentinel();
  EXPECT_FLOAT_EQ(s->position.x, -194.0f);
  // The angle is compared as stored, not wrapped: -60802 lies outside the signed 16-bit range and
  // is the same direction as 4734 in a turn of 65536.
  EXPECT_EQ(s->angleY, -60802);
  rig.Frame(21);
  EXPECT_FLOAT_EQ(s->position.x, 220.0f) << "the rest motion ended: the other row";
  EXPECT_EQ(s->angleY, -27670);
  rig.Frame(21);
  EXPECT_FLOAT_EQ(s->position.x, -194.0f);
}

TEST_F(Area3Test, TheStageModelsFrameCounterWrapsAtItsMotionsLength) {
  TaskRecord* area = Start();
  const s32 start = area3Record(area)->frame;
  rig.Frame(60);
  EXPECT_EQ(area3Record(area)->frame, start) << "60 frames of a 60-frame motion";
  rig.Frame(7);
  // The start value is read and not assumed, because Start has already run a frame. From a start
  // of 58, for example, seven frames give 65, which wraps to 5.
  EXPECT_EQ(area3Record(area)->frame, (start + 7) % 60);
}

// ---- Time, end and exit.

TEST_F(Area3Test, ASceneTimeOfZeroSetsNoLimit) {
  rig.Scene().time = 0;
  Start();
  EXPECT_EQ(stageGetTimeLeft(), 0);
}

TEST_F(Area3Test, ASceneTimeSetsTheLimitInFrames) {
  rig.Scene().time = 90;
  Start();
  // The limit is 90 * 30 = 2700 frames. The slack of 10 allows for the frames that Start has
  // already counted down.
  EXPECT_GT(stageGetTimeLeft(), 90 * 30 - 10);
}

TEST_F(Area3Test, EndThenExitFreesTheRecordOnceAndAReplayMakesItsObjectsAgain) {
  // The commands live in the rig's arena and outlast the area. Word 8 of the command shows whether
  // its object is placed: filled after Start, null after the exit, and filled again by the replay.
  PlacementCommand* setup = kit::WriteCommands(rig.arena, {kit::Command(2, {0})});
  rig.Stage().spawnTable = kit::WritePointers(rig.arena, std::vector<void*>{rig.arena.Bytes(16)});
  rig.Stage().objectTable = kit::WritePointers(rig.arena, std::vector<void*>{rig.arena.Bytes(16)});
  rig.Scene().commands = setup;
  TaskRecord* area = Start();
  ASSERT_NE(area3Record(area), nullptr);
  ASSERT_NE(setup[0].word(8).p, nullptr);
  areaTaskEnd();
  rig.Frame();
  EXPECT_EQ(rig.Area(), nullptr);
  EXPECT_EQ(setup[0].word(8).p, nullptr) << "the exit ends the placement";
  // Cleared between the two runs so that the single enemyGroupCreate counted below belongs to the
  // replay.
  StageRig::ClearCalls();
  Start();
  EXPECT_EQ(StageRig::Calls("enemyGroupCreate").size(), 1u) << "the replay makes its objects again";
  EXPECT_NE(setup[0].word(8).p, nullptr);
  EXPECT_NE(area3Record(rig.Area()), nullptr);
}

}  // namespace
