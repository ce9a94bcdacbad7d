// Graffiti spraying: the spray press of the ground mode, the fill tasks, the spraying mode with its
// strokes and layers, the gesture guide, the score pop-ups and the tally. The player stands on the kit
// stage and is driven frame by frame through the pad state; the stage play's entries are recording fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "FRAMEWORK/leaderboard.h"
#include "KAPPO/kpMatrix.h"
#include "KAPPO/kpScreen.h"
#include "OTHERS/mathWrap.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaCommonData.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/characters/charaSprayGuide.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/calcUtil.h"
#include "SRCGAME/framework/collision.h"
#include "SRCGAME/framework/sprayTarget.h"
#include "characters_fixture.h"
#include "draw_calls.h"
#include "kit/chara_common_writer.h"
#include "kit/chara_data_writer.h"
#include "kit/chara_stage_writer.h"
#include "kit/setup_file.h"
#include "kit/spray_writer.h"
#include "kit/store_fixture.h"

namespace charatest {
namespace {

constexpr TaskId kStageTask = 98;
// Fill tasks and the tally are created as children of this task, and sprayScoreTaskCreate answers
// null once it is gone.
constexpr TaskId kSessionTask = 26;
constexpr TaskId kSpotTask = 2300;

StageCollisionGrid* stageGrid = nullptr;
// Runs every frame and hands over the grid again. The grid is filled in by SetUp before the task
// that uses it is created.
void StageExec(TaskRecord*) { collisionSetStage(stageGrid, kStageTask); }

// What the stage play's fakes saw.
struct Seen {
  // Sum of all points paid; scoreCalls keeps the single payments, so a test can tell ten payments
  // of 300 from one of 3000.
  s32 score = 0;
  std::vector<s32> scoreCalls;
  std::vector<s32> graffitiUsed;
  std::vector<s32> flagE;
  s32 finishShows = 0;
  s32 drawn = 0;  // digit draws of any kind
  std::vector<s32> symbols;  // the symbols before digits
  bool demo = false;
  // Read only by the time-left hook that the quick tag test installs.
  s32 timeLeft = 0;
};
Seen& See() {
  // A function-local static, so the hooks' lambdas need no capture to reach it. It lives on
  // between tests, and SetUp assigns a new Seen to clear it.
  static Seen s;
  return s;
}

// The spot's registration, as the stage's graffiti spot object makes it every frame.
SprayTarget* registered = nullptr;
s32 registeredFlag = 0;
void SpotExec(TaskRecord*) {
  // Only one spot is registered at a time, the last one made with registerIt set. With none the
  // task does nothing, so no spot comes into reach.
  if (registered) sprayTargetEntry(registered, &registeredFlag);
}

// One frame of pad input. Angles are 16-bit, 65536 to the full turn, so 0x8000 points opposite to
// 0 and negative angles wrap round.
struct Pad {
  bool spray = false;
  bool jump = false;
  s32 angle = 0;
  float magnitude = 0.0f;
};
const Pad kRest{};
const Pad kSpray{.spray = true};

// Tests drive the player through Step, one game frame each, or set the controller's input with
// Input and call a single spray function. The hooks write what the game reported into See().
class SprayTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    kit::RemoveSetupFile();
    See() = Seen{};
    registered = nullptr;
    kit::WriteCharaCommonBlock({});
    CharaHooks& h = charaHooks();
    h.sessionScoreAdd = [](s32 points) {
      See().score += points;
      See().scoreCalls.push_back(points);
    };
    h.markGraffitiUsed = [](s32 level) { See().graffitiUsed.push_back(level); };
    h.sessionSetFlagE = [](s32 value) { See().flagE.push_back(value); };
    // Only a show lasting 60 frames is counted, so a wrong duration appears as a missing finish.
    h.sprayFinishShow = [](TaskRecord*, s32 frames) { See().finishShows += frames == 60; };
    h.demoPlayWord = [] { return See().demo ? 1 : 0; };
    // Every number measures 30 wide whatever its digits, which makes centred positions
    // predictable: 320 plus half of 30 gives the 335 checked for a tap's pop-up.
    h.digitsMeasure = [](s32, float, s32, s32* w, s32*) {
      if (w) *w = 30;
      return 30;
    };
    h.digitsDrawCentred = [](float, float, float, s32, float, s32) { ++See().drawn; };
    h.digitsDrawRight = [](float, float, float, s32, float, s32) { ++See().drawn; };
    h.digitsDrawWithSymbol = [](float, float, float, s32, float, s32, s32 symbol) {
      ++See().drawn;
      See().symbols.push_back(symbol);
    };
    session_ = taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSessionTask, 0);
    // The grid must be in place before the first frame, when the stage task passes it on.
    stageGrid = kit::PlaceCharaStage(arena_);
    taskCreateArg(nullptr, StageExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kStageTask, 0, 0);
    taskCreate(nullptr, SpotExec, nullptr, nullptr, nullptr, sizeof(TaskRecord), kSpotTask, 0);
  }
  void TearDown() override {
    // Tasks hold pointers to the spots, so they are destroyed before the spots are freed.
    taskDestroyAll();
    for (SprayTarget* t : spots_) sprayTargetFree(t);
    registered = nullptr;
    DestroyGameSettings();
    // The pad state is global; a button still held would reach the next test and hide its first
    // press.
    padState = PadState{};
    CharaTest::TearDown();
  }

  // A spot around the origin: level, one stand point per layer, the shot mask.
  SprayTarget* Spot(s32 level, s32 layers = 0, u32 mask = 0xFFFFFFu, bool registerIt = true) {
    // The writer is kept in writers_ for the fixture's whole life, since the template it builds is
    // read through spot->source long after this method returns.
    auto writer = std::make_unique<kit::SprayTemplateWriter>();
    writer->Reference({0.0f, 5.0f, -10.0f}, {0.0f, 0.0f, 1.0f});
    writer->Outer(kit::BoxVolume({-30.0f, -10.0f, -30.0f}, {30.0f, 40.0f, 30.0f}));
    // Stand points lie two units apart in x: layer 0 at x 0, layer 1 at x 2, all at z -5. A move
    // between layers can therefore be read from the player's position.
    for (s32 i = 0; i < layers; ++i) writer->Item({2.0f * static_cast<float>(i), 0.0f, -5.0f});
    SprayTemplate* t = writer->Build();
    // Despite its name this field carries the spot's level, and unused232 below carries the mask
    // of shots allowed for it. Level 0 is a tag, level 1 a piece done with one press, and the
    // higher levels here are given layers.
    t->unused0 = level;
    t->unused232 = mask;
    writers_.push_back(std::move(writer));
    kpUnitMatrix(nullptr);
    SprayTarget* spot = sprayTargetCreatePlain(t);
    spots_.push_back(spot);
    if (registerIt) registered = spot;
    return spot;
  }
  CharaRecord* Spawn(s32 cans = 20) {
    kit::PlaceCharaData(0, 0);
    // The start lies inside the outer box given to every spot, which reaches 30 units to each side
    // of the origin.
    Scene().startPos = {0.0f, 0.0f, 0.0f};
    EXPECT_NE(charaSpawnPlayer(nullptr, 0, nullptr, nullptr), nullptr);
    c_ = Chara(106);
    Step(kRest);
    Step(kRest);
    // Set after two frames of the new player and followed by a third, so the count is exact when
    // the test's first press comes.
    c_->sprayCans = cans;
    Step(kRest);  // the spot is in reach from here on
    return c_;
  }
  void Step(const Pad& pad) {
    // The whole held state is replaced each frame. A press counts only when the button was up the
    // frame before, so two kSpray steps in a row are one press and tests put a rest frame between
    // presses.
    padState.held = (pad.spray ? kPadLeftTrigger : 0u) | (pad.jump ? kPadConfirm : 0u);
    padState.stickAngle = pad.angle & 0xFFFF;
    padState.stickMagnitude = pad.magnitude;
    taskExecFrame();
  }
  void Steps(const Pad& pad, int n) {
    for (int i = 0; i < n; ++i) Step(pad);
  }
  // Frames at rest until the spraying mode leaves phase 3 (the guide is gone), at most n.
  int WaitPhase3(int n = 80) {
    // Returns the frames spent, at most n. The result equals n if the phase did not end in time,
    // so a stuck guide cannot hang the test.
    int frames = 0;
    while (c_->modeNumber == kModeSpray && c_->spray.sprayPhase == 3 && frames < n) {
      Step(kRest);
      ++frames;
    }
    return frames;
  }
  // The controller's input of this frame, as its exec would leave it.
  void Input(CharaRecord* c, s32 angle, float magnitude, u8 buttons = 0, u8 prev = 0) {
    auto* ctrl = reinterpret_cast<ControllerRecord*>(charaController(c));
    // Only the high byte of the angle is kept, so angles move in steps of 256. The paths in these
    // tests use multiples of 256, such as 6144, and lose nothing.
    ctrl->input.stickAngle = static_cast<s8>(static_cast<u8>((angle & 0xFFFF) >> 8));
    // The fraction is cut off: 0.8 becomes 204 of 255, 0.9 becomes 229 and 0.05 becomes 12.
    ctrl->input.stickMagnitude = static_cast<u8>(magnitude * 255.0f);
    ctrl->input.buttons = buttons;
    // With the default of no previous buttons, whatever is down counts as newly pressed. Passing
    // the same button here makes it a held one.
    ctrl->prevButtons = prev;
  }
  s32 CountTasks(TaskId first, TaskId last) {
    s32 n = 0;
    for (TaskId id = first; id <= last; ++id) n += taskGet(id) != nullptr;
    return n;
  }
  // Fill tasks take ids from 473 to 523.
  s32 FillTasks() { return CountTasks(473, 523); }
  // The first id of the child range belongs to the guide, so pop-ups are counted from the one
  // after it.
  s32 Popups(const CharaRecord* c) { return CountTasks(c->spray.childIdFirst + 1, c->spray.childIdLast); }
  SprayTallyRecord* Tally() { return reinterpret_cast<SprayTallyRecord*>(taskGet(kSprayTallyTaskId)); }

  CharaRecord* c_ = nullptr;
  TaskRecord* session_ = nullptr;
  kit::ImageArena arena_{0x20340000u, 0x20380000u};
  std::vector<std::unique_ptr<kit::SprayTemplateWriter>> writers_;
  std::vector<SprayTarget*> spots_;
};

// ---- The spot in reach.

TEST_F(SprayTest, TheQueryFindsTheSpotAndSaysWhetherItCanStillBeSprayed) {
  SprayTarget* spot = Spot(2, 3);
  Spawn();
  // Stops the test if the spot did not come into reach, because the cases below copy from it.
  ASSERT_EQ(c_->spray.sprayTarget, spot) << "the base mode's probe step asked, the world check answered";
  struct Case {
    const char* name;
    s32 level, items, layersDone, progress, complete, cans;
    s32 wantInReach;
  } cases[] = {
      {"a piece with layers", 2, 3, 0, 0, 0, 5, 1},
      {"no cans", 2, 3, 0, 0, 0, 0, 0},
      {"complete", 2, 3, 3, 0, 1, 5, 0},
      {"a one-press piece not begun", 1, 0, 0, 0, 0, 5, 1},
      {"a one-press piece begun", 1, 0, 0, 9, 0, 5, 0},
      {"a tag with a layer is still shown", 0, 0, 1, 0, 0, 5, 1},
  };
  for (const Case& k : cases) {
    // Each case works on copies of the spot and its template, so the registered spot keeps its
    // state and the next case starts from the same values.
    SprayTarget probe = *spot;
    SprayTemplate tmpl = *spot->source;
    tmpl.unused0 = k.level;
    probe.source = &tmpl;
    probe.itemCount = k.items;
    probe.layersDone = k.layersDone;
    probe.progress = k.progress;
    probe.layerComplete = k.complete;
    c_->spray.sprayTarget = &probe;
    // The -1 shows whether the query wrote the level: it must do so only when it reports a spot in
    // reach.
    c_->spray.sprayInReachLevel = -1;
    c_->sprayCans = k.cans;
    charaSprayQuery(c_);
    EXPECT_EQ(c_->spray.sprayInReach, k.wantInReach) << k.name;
    EXPECT_EQ(c_->spray.sprayInReachLevel, k.wantInReach ? k.level : -1) << k.name;
    EXPECT_EQ(c_->spray.sprayTarget, nullptr) << k.name << ": the slot waits for this frame's answer";
  }
  // With no answer in the slot, the in-reach flag left by the last case has to be cleared.
  c_->spray.sprayTarget = nullptr;
  charaSprayQuery(c_);
  EXPECT_EQ(c_->spray.sprayInReach, 0);
  // A complete spot is no longer found by the open-only query.
  spot->layerComplete = 1;
  // The spot is still registered, but the world check no longer offers it, so the slot stays null
  // after a whole frame.
  Step(kRest);
  EXPECT_EQ(c_->spray.sprayTarget, nullptr);
}

// ---- The press.

TEST_F(SprayTest, ATagTakesTenPressesAndTenCansThenItsFillTaskCompletesIt) {
  SprayTarget* spot = Spot(0);
  Spawn(12);
  // Each press adds 29 and costs one can. Nine give 261, short of 288; the tenth gives 290, which
  // makes the first layer and starts the fill task.
  for (int press = 1; press <= 10; ++press) {
    ASSERT_EQ(c_->spray.sprayTarget, spot) << "press " << press;
    Step(kSpray);
    EXPECT_EQ(c_->sprayCans, 12 - press);
    EXPECT_EQ(c_->spray.tapActive, 1);
    EXPECT_EQ(c_->spray.tapKind, 0);
    if (press < 10) {
      EXPECT_EQ(spot->progress, 29 * press);
      EXPECT_EQ(spot->layersDone, 0);
      EXPECT_EQ(FillTasks(), 0);
    }
    // The button has to come up before the next press can count, and this frame also brings the
    // spot back into the slot.
    Step(kRest);
  }
  EXPECT_EQ(spot->layersDone, 1) << "290 reached 288";
  EXPECT_EQ(FillTasks(), 1);
  EXPECT_FALSE(spot->layerComplete);
  // The fill adds 9 a frame: 32 frames to the second layer, which completes the spot.
  s32 frames = 1;  // the frame after the press already filled once
  // From 0 to 288 at 9 a frame takes 32 frames. The limit of 40 ends the loop if the spot is never
  // completed.
  while (!spot->layerComplete && frames < 40) {
    Step(kRest);
    ++frames;
  }
  // A tag needs two layers, one from the presses and one from the fill. Its progress starts again
  // at 0 when a layer is counted.
  EXPECT_EQ(spot->layersDone, 2);
  EXPECT_EQ(spot->progress, 0);
  EXPECT_GE(frames, 31);
  EXPECT_LE(frames, 33);
  Step(kRest);
  EXPECT_EQ(FillTasks(), 0);
  // Ten taps of 300 reach the session score when their pop-ups end.
  Steps(kRest, 25);
  EXPECT_EQ(See().score, 3000);
  // Every tap pays on its own; they are not gathered into one sum.
  EXPECT_EQ(See().scoreCalls.size(), 10u);
  // A complete spot is no longer sprayed: a press costs nothing.
  c_->spray.sprayTarget = spot;
  // The query no longer finds the spot, so it was put into the slot by hand and the press function
  // is called directly. It must drop the spot and leave the two remaining cans alone.
  Input(c_, 0, 0.0f, kButtonSpray);
  EXPECT_EQ(charaSprayPress(c_), 0);
  EXPECT_EQ(c_->spray.sprayTarget, nullptr);
  EXPECT_EQ(c_->sprayCans, 2);
}

TEST_F(SprayTest, AOnePressPieceIsSprayedWithOnePressAndPaysItsTap) {
  SprayTarget* spot = Spot(1);
  Spawn();
  Step(kSpray);
  EXPECT_EQ(c_->modeFn, charaModeBase) << "no spraying mode for a piece without layers";
  EXPECT_EQ(c_->sprayCans, 19);
  // The reported number is the level less one, so level 1 arrives as 0.
  EXPECT_EQ(See().graffitiUsed, std::vector<s32>{0});
  EXPECT_EQ(c_->tutorialEvent[kTutorialPieceStart], 1);
  EXPECT_EQ(FillTasks(), 1);
  Step(kRest);
  Step(kSpray);  // begun: the press drops it and costs nothing
  EXPECT_EQ(c_->sprayCans, 19);
  // Enough frames for the 32 of the fill and the 20 of the tap's pop-up, which pays its 500 when
  // it ends.
  Steps(kRest, 35);
  EXPECT_TRUE(spot->layerComplete);
  EXPECT_EQ(spot->layersDone, 1);
  EXPECT_EQ(See().score, 500);
}

TEST_F(SprayTest, ThePressFromSpotAndStateToItsResult) {
  // Not registered, so the frames run between cases cannot put it into the slot. Each case places
  // its own copy there.
  SprayTarget* base = Spot(1, 0, 0xFFFFFF, false);
  Spawn();
  struct Case {
    const char* name;
    s32 level, items, layersDone, progress, complete;
    s32 cans;
    bool held;
    u32 flags;
    bool setting3;
    bool newPress;
    // Expected.
    s32 result;
    bool keepsSpot;
    s32 cansAfter;
    s32 progressAfter;
    // The -1 is written before the press, so it remains when the press is refused. A tag gives 0;
    // a one-press piece gives 0 for the player with setting 3 off, and 1 with it on or for a
    // rival.
    s32 tapKind;  // -1: not set
    s32 graffitiUsed;
    s32 fills;
  } cases[] = {
      {"a piece with layers starts the mode", 2, 3, 0, 0, 0, 5, false, 0, false, true, 1, true, 5, 0, -1, 0, 0},
      {"a held button is no press", 0, 0, 0, 0, 0, 5, false, 0, false, false, 0, true, 5, 0, -1, 0, 0},
      {"held by an enemy: only the no-can sound", 0, 0, 0, 0, 0, 5, true, 0, false, true, 0, true, 5, 0, -1, 0, 0},
      {"without cans: only the no-can sound", 1, 0, 0, 0, 0, 0, false, 0, false, true, 0, true, 0, 0, -1, 0, 0},
      {"a complete spot is dropped", 2, 3, 3, 0, 1, 5, false, 0, false, true, 0, false, 5, 0, -1, 0, 0},
      {"a tag with a layer is dropped", 0, 0, 1, 0, 0, 5, false, 0, false, true, 0, false, 5, 0, -1, 0, 0},
      {"a begun one-press piece is dropped", 1, 0, 0, 9, 0, 5, false, 0, false, true, 0, false, 5, 9, -1, 0, 0},
      {"never sprays", 0, 0, 0, 0, 0, 5, false, kCharaNeverSprays, false, true, 0, true, 5, 0, -1, 0, 0},
      {"a tag press", 0, 0, 0, 0, 0, 5, false, 0, false, true, 0, true, 4, 29, 0, 0, 0},
      {"the player's one-press piece, setting 3 off", 1, 0, 0, 0, 0, 5, false, 0, false, true, 0, true, 4, 0, 0, 1, 1},
      {"the player's one-press piece, setting 3 on", 1, 0, 0, 0, 0, 5, false, 0, true, true, 0, true, 4, 0, 1, 1, 1},
      {"a rival's one-press piece", 1, 0, 0, 0, 0, 5, false, kCharaComputer, false, true, 0, true, 4, 0, 1, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh copy for each case, since the press changes progress and may drop the spot.
    SprayTarget spot = *base;
    SprayTemplate tmpl = *base->source;
    tmpl.unused0 = k.level;
    spot.source = &tmpl;
    spot.itemCount = k.items;
    spot.layersDone = k.layersDone;
    spot.progress = k.progress;
    spot.layerComplete = k.complete;
    See().graffitiUsed.clear();
    // The case adds its flags to the player's own; the saved value takes them away again
    // afterwards.
    const u32 flags = c_->flags;
    c_->flags |= k.flags;
    c_->sprayCans = k.cans;
    c_->holdSlots[0] = k.held ? 1 : 0;
    c_->spray.tapKind = -1;
    c_->spray.tapActive = 0;
    c_->spray.sprayTarget = &spot;
    GetGameSettings()->Set(3, k.setting3 ? 1 : 0);
    // For the held case the button is also given as down in the previous frame, which turns the
    // press into a hold.
    Input(c_, 0, 0.0f, kButtonSpray, k.newPress ? 0 : kButtonSpray);
    EXPECT_EQ(charaSprayPress(c_), k.result);
    EXPECT_EQ(c_->spray.sprayTarget != nullptr, k.keepsSpot);
    EXPECT_EQ(c_->sprayCans, k.cansAfter);
    EXPECT_EQ(spot.progress, k.progressAfter);
    EXPECT_EQ(c_->spray.tapKind, k.tapKind);
    // A tap is active exactly when a can was used, which is how the table can do without a column
    // for it.
    EXPECT_EQ(c_->spray.tapActive, k.cansAfter < k.cans ? 1 : 0);
    EXPECT_EQ(See().graffitiUsed, (k.graffitiUsed ? std::vector<s32>{0} : std::vector<s32>{}));
    EXPECT_EQ(FillTasks(), k.fills);
    c_->flags = flags;
    c_->holdSlots[0] = 0;
    for (TaskId id = 473; id <= 523; ++id) {
      // The copy ends with this pass of the loop, while the fill task may still run in the frame
      // below. Clearing its pointer first keeps it from writing to a spot that no longer exists.
      if (TaskRecord* t = taskGet(id)) *taskData<SprayTarget*>(t) = nullptr;  // the local spot goes
    }
    // Ends the pop-ups as well, so their ids are free for the next case once the closing frame has
    // run.
    for (TaskId id = c_->spray.childIdFirst; id <= c_->spray.childIdLast; ++id) taskKill(taskGet(id));
    c_->spray.sprayTarget = nullptr;
    Step(kRest);
  }
}

TEST_F(SprayTest, AOnePressPieceIsFilledNineAFrameAndTheFlaggedFillSetsFlagE) {
  for (bool flagged : {false, true}) {
    SCOPED_TRACE(flagged ? "flagged" : "plain");
    See().flagE.clear();
    SprayTarget* spot = Spot(1);
    // A value that could not arise here, so the 0 checked after creation must come from the fill's
    // init. It is set by the create call itself, before a frame runs.
    spot->layersDone = 5;  // the fill's init clears it
    TaskRecord* fill = flagged ? sprayPieceAutoCreateFlagged(spot) : sprayPieceAutoCreate(spot);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->parent, session_);
    EXPECT_GE(fill->id, 473);
    EXPECT_LE(fill->id, 523);
    EXPECT_EQ(spot->layersDone, 0);
    // 31 frames at 9 give 279, one step short of 288. The next frame reaches it, counts the layer
    // and sets the progress back to 0.
    Frames(31);
    EXPECT_EQ(spot->progress, 279);
    EXPECT_FALSE(spot->layerComplete);
    Frames(1);
    EXPECT_EQ(spot->layersDone, 1);
    EXPECT_EQ(spot->progress, 0);
    // One layer completes a one-press piece, where a tag needs two.
    EXPECT_TRUE(spot->layerComplete);
    EXPECT_EQ(See().flagE, flagged ? std::vector<s32>{1} : std::vector<s32>{});
    Frames(1);
    EXPECT_EQ(FillTasks(), 0);
  }
  // Every id taken: no task, nothing changes.
  for (TaskId id = 473; id <= 523; ++id)
    taskCreate(nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  SprayTarget* spot = Spot(0);
  // The state a tag has when its presses are done. With every id taken no fill is made, so the
  // value has to stay as it is.
  spot->layersDone = 1;
  EXPECT_EQ(sprayTagFinishCreate(spot), nullptr);
  EXPECT_EQ(spot->layersDone, 1);
}

TEST_F(SprayTest, TheQuickTagAchievementOnlyInSceneTypeThreeBelowNineHundredFrames) {
  kit::StoreFixture store;
  store.Start();
  charaHooks().stageGetTimeLeft = [] { return See().timeLeft; };
  SprayTarget* spot = Spot(0);
  Spawn();
  struct Case {
    // A time of 60 amounts to 1800 frames, so the frames used are 1800 less the time left. With
    // 901 left 899 are used and the achievement is given; with 900 left it is not.
    s32 type, time, timeLeft;
    bool unlocked;
  } cases[] = {
      {2, 60, 1800 - 100, false},  // another scene type
      {3, 60, 1800 - 900, false},  // 900 frames passed
      {3, 60, 1800 - 899, true},
  };
  for (const Case& k : cases) {
    Scene().type = k.type;
    Scene().time = k.time;
    See().timeLeft = k.timeLeft;
    spot->layersDone = 0;
    // One press adds 29 and passes 288, so each case finishes its first layer with a single press.
    spot->progress = 280;
    c_->spray.sprayTarget = spot;
    Input(c_, 0, 0.0f, kButtonSpray);
    charaSprayPress(c_);
    EXPECT_EQ(spot->layersDone, 1);
    // One store serves all the cases. The case that unlocks comes last, as an unlock made earlier
    // would also be seen by those after it.
    EXPECT_EQ(IsAchievementUnlocked(15), k.unlocked) << k.type << " " << k.timeLeft;
  }
}

// ---- Strokes.

class StrokeTest : public SprayTest {
 protected:
  // Replays a stick path through the stroke check, one frame per point, the first point being the frame
  // before; answers the check's results.
  std::vector<s32> Replay(s32 set, s32 level, const std::vector<std::pair<s32, float>>& path) {
    // Puts the stroke state back to the start of a layer, so replays do not depend on each other.
    // The first point only fills the previous angle and magnitude and yields no result.
    c_->spray.sprayGestureSet = set;
    c_->spray.sprayGestureLevel = level;
    c_->spray.sprayStrokeIndex = 0;
    c_->spray.sprayStrokePhase = 0;
    c_->spray.sprayStartBonus = 0;
    c_->spray.sprayPrevAngle = path[0].first;
    c_->spray.sprayPrevMagnitude = path[0].second;
    std::vector<s32> results;
    for (size_t i = 1; i < path.size(); ++i) {
      Input(c_, path[i].first, path[i].second);
      results.push_back(sprayCheckStick(c_));
      // The previous values are read back from the controller and not taken from the path, so they
      // carry the same rounding as the input they are compared with.
      c_->spray.sprayPrevAngle = inputStickAngle(charaController(c_));
      c_->spray.sprayPrevMagnitude = inputStickMagnitude(charaController(c_));
    }
    return results;
  }
};

TEST_F(StrokeTest, StickPathsToTheStrokeResult) {
  Spawn();
  // Set 2 level 0: the flick of row 1 (sector -10922..10922).
  struct Case {
    const char* name;
    std::vector<std::pair<s32, float>> path;
    // One result per frame after the first: 2 ends the layer, 3 fails it, 1 goes on, and 0 means a
    // turn is still waiting to begin. A flick that has not been made yet answers 1.
    std::vector<s32> want;
    s32 bonus;
  } flicks[] = {
      {"one push from rest past 0.8 in the sector ends the layer", {{0, 0.0f}, {0, 1.0f}}, {2}, 50},
      {"the same stick held from the frame before does nothing", {{0, 1.0f}, {0, 1.0f}, {0, 1.0f}}, {1, 1}, 0},
      {"a push outside the sector is no flick", {{0, 0.0f}, {0x8000, 1.0f}}, {1}, 0},
      {"a push to 0.8 is no flick, past it is", {{0, 0.0f}, {0, 0.8f}, {0, 0.9f}}, {1, 2}, 50},
  };
  for (const Case& k : flicks) {
    EXPECT_EQ(Replay(2, 0, k.path), k.want) << k.name;
    EXPECT_EQ(c_->spray.sprayStartBonus, k.bonus) << k.name;
  }
  // Set 1 level 2: row 3 (sector -10922..5461, rising through the middle 5461 to the end 27306), then row 5.
  struct Turn {
    const char* name;
    std::vector<std::pair<s32, float>> path;
    std::vector<s32> want;
    // In the first case 6144 passes the middle at 5461 and 28672 passes the end at 27306. The row
    // is done, yet the result is 1 and not 2, because row 5 is still to come.
    s32 strokesDone;
  } turns[] = {
      {"crossing the middle, then the end", {{0, 1.0f}, {6144, 1.0f}, {16384, 1.0f}, {28672, 1.0f}}, {1, 1, 1}, 1},
      {"the middle and the end in one frame", {{0, 1.0f}, {28672, 1.0f}}, {1}, 1},
      {"turned backward while running fails", {{0, 1.0f}, {6144, 1.0f}, {4096, 1.0f}}, {1, 3}, 0},
      {"released while running fails", {{0, 1.0f}, {6144, 1.0f}, {8192, 0.05f}}, {1, 3}, 0},
      {"released before it begins only waits", {{0, 1.0f}, {0, 0.05f}, {0, 1.0f}, {6144, 1.0f}}, {0, 0, 1}, 0},
      {"backward before it begins only waits", {{0, 1.0f}, {-4096, 1.0f}, {0, 1.0f}}, {0, 0}, 0},
  };
  for (const Turn& t : turns) {
    EXPECT_EQ(Replay(1, 2, t.path), t.want) << t.name;
    EXPECT_EQ(c_->spray.sprayStrokeIndex, t.strokesDone) << t.name;
  }
  // The two-stroke row ends with 2 once its second stroke (row 5, falling) is done; the stroke index
  // counts the first.
  EXPECT_EQ(Replay(1, 2, {{0, 1.0f}, {28672, 1.0f}}), std::vector<s32>{1});
  // The phase goes back to 0 between strokes, so the second one has to begin anew.
  EXPECT_EQ(c_->spray.sprayStrokePhase, 0);
  // Row 5: sector 27306..43690, middle 27306 falling to the end 5461.
  c_->spray.sprayPrevAngle = 32768;
  c_->spray.sprayPrevMagnitude = 1.0f;
  std::vector<s32> second;
  // Row 5 falls: 24576 is below its middle of 27306 and begins the stroke, 16384 keeps it going,
  // and 4096 is below the end at 5461 and finishes the layer.
  for (s32 a : {24576, 16384, 4096}) {
    Input(c_, a, 1.0f);
    second.push_back(sprayCheckStick(c_));
    c_->spray.sprayPrevAngle = a;
  }
  EXPECT_EQ(second, (std::vector<s32>{1, 1, 2}));
  // The bonus only on the layer's first stroke leaving rest inside its sector.
  Replay(1, 2, {{0, 0.0f}, {0, 0.5f}});
  // Half a push is enough for the bonus, unlike a flick, which must pass 0.8. What counts is
  // leaving rest inside the sector.
  EXPECT_EQ(c_->spray.sprayStartBonus, 50);
  Replay(1, 2, {{0, 0.0f}, {16384, 0.5f}});
  EXPECT_EQ(c_->spray.sprayStartBonus, 0) << "outside the sector";
  // The same kind of start from rest, now for the second stroke. The angle 32768 lies in row 5's
  // sector, so only the stroke index can hold the bonus back.
  c_->spray.sprayStrokeIndex = 1;
  c_->spray.sprayStrokePhase = 0;
  c_->spray.sprayStartBonus = 0;
  c_->spray.sprayPrevMagnitude = 0.0f;
  c_->spray.sprayPrevAngle = 32768;
  Input(c_, 32768, 0.5f);
  sprayCheckStick(c_);
  EXPECT_EQ(c_->spray.sprayStartBonus, 0) << "not the first stroke";
}

TEST_F(StrokeTest, MotionsByStrokeRowAndShotFamily) {
  Spawn();
  struct Case {
    s32 level;  // of set 2
    s32 shot;
    s32 low, high;
  } cases[] = {
      {0, 0, 109, 112},   // row 1: bits 7..10 of family A
      {3, 5, 102, 108},   // row 7: bits 0..6 of family A
      {0, 12, 120, 123},  // family B for shots 11..13
      {3, 20, 102, 108},  // shots past 16 take family A
  };
  for (const Case& k : cases) {
    c_->spray.sprayGestureSet = 2;
    c_->spray.sprayGestureLevel = k.level;
    c_->spray.sprayStrokeIndex = 0;
    c_->spray.sprayShot = k.shot;
    // The pick is random within the row, so it is repeated and each result checked against the
    // range.
    for (int i = 0; i < 20; ++i) {
      sprayPickMotion(c_);
      EXPECT_GE(c_->action, k.low);
      EXPECT_LE(c_->action, k.high);
    }
  }
  for (int i = 0; i < 20; ++i) {
    sprayIdleMotion(c_);
    EXPECT_GE(c_->action, 124);
    EXPECT_LE(c_->action, 127);
  }
  // The gesture level is held at the set's last row.
  c_->spray.sprayGestureLevel = 40;
  // Each set has 7 rows, so set 2 starts at 14 and its last row is 20. A level of 40 must not read
  // beyond that.
  EXPECT_EQ(&sprayGestureRow(c_), &sprayGestureTable[2 * 7 + 6]);
}

// ---- The mode and its layers.

TEST_F(SprayTest, AThreeLayerPieceFromScriptedInputReachesTheSessionScore) {
  // The tally has to exist before the first layer ends, as a layer's points reach the score
  // through it.
  sprayScoreTaskCreate();
  SprayTarget* spot = Spot(3, 3);
  Spawn();
  // Written before the press so the strokes are known and can be scripted.
  c_->spray.sprayGestureSet = 2;  // levels 0..2: the flick of row 1, the flick of row 2, the turn of row 5
  Step(kSpray);
  ASSERT_EQ(c_->modeFn, charaModeSpray);
  EXPECT_EQ(c_->modeNumber, kModeSpray);
  // The count comes from the spot's three stand points.
  EXPECT_EQ(c_->spray.sprayLayerCount, 3u);
  EXPECT_TRUE(spraySpotInUse(spot));
  Step(kRest);  // the first layer's set-up
  EXPECT_EQ(c_->spray.sprayPhase, 2) << "a flick's first check goes on at once";
  EXPECT_NE(taskGet(c_->spray.childIdFirst), nullptr) << "the guide";
  // The player has been put on the first stand point, x 0 and z -5, and no longer stands at the
  // origin where it was spawned.
  EXPECT_FLOAT_EQ(c_->position.x, 0.0f);
  EXPECT_FLOAT_EQ(c_->position.z, -5.0f);
  EXPECT_EQ(c_->cameraRequest, 2);
  EXPECT_EQ(c_->heading, calcAngle2D(0.0f, 1.0f));

  Step({.angle = 0, .magnitude = 1.0f});
  EXPECT_EQ(c_->spray.sprayPhase, 3);
  EXPECT_EQ(spot->layersDone, 1);
  EXPECT_EQ(c_->spray.sprayLayersDone, 1u);
  EXPECT_EQ(c_->spray.sprayGestureLevel, 1);
  // One can pays for the whole layer, not for each stroke, and the press that started the mode was
  // free.
  EXPECT_EQ(c_->sprayCans, 19);
  EXPECT_EQ(spot->sprayWords[kSprayWordLayerFinished], 1);
  EXPECT_GT(WaitPhase3(), 12) << "the guide's arrows fade and its pop-up ends";
  EXPECT_EQ(c_->spray.sprayPhase, 0);

  Step(kRest);  // set-up of the second layer: the stand point moved
  EXPECT_FLOAT_EQ(c_->position.x, 2.0f);
  // The second level's flick goes the opposite way, so the angle of the first would not do here.
  Step({.angle = 0x8000, .magnitude = 1.0f});
  EXPECT_EQ(spot->layersDone, 2);
  WaitPhase3();

  Step(kRest);
  // The turn starts in row 5's sector at 32768, passes its middle at 27306 and ends below 5461.
  for (s32 a : {32768, 24576, 16384, 4096}) Step({.angle = a, .magnitude = 1.0f});
  EXPECT_EQ(spot->layersDone, 3);
  EXPECT_EQ(See().finishShows, 1);
  WaitPhase3();
  Step(kRest);  // all layers done: the mode leaves and reports the piece
  EXPECT_EQ(c_->modeFn, charaModeBase);
  EXPECT_TRUE(spot->layerComplete);
  EXPECT_FALSE(spraySpotInUse(spot));
  EXPECT_EQ(c_->spray.sprayTarget, nullptr);
  // Level 3 is reported as 2, one lower, and only when the mode leaves with every layer done.
  EXPECT_EQ(See().graffitiUsed, std::vector<s32>{2});
  // 100 + 100 + 200 with a start bonus of 50 on each layer, through the tally.
  Steps(kRest, 60);
  EXPECT_EQ(See().score, 550);
  EXPECT_EQ(Tally()->armed, 0);
}

TEST_F(SprayTest, TheShotSearchOverTheMask) {
  SprayTarget* spot = Spot(2, 2);
  Spawn();
  struct Case {
    const char* name;
    u32 mask;
    u32 used;
    s32 previous;
    s32 want;  // -1: any shot of the mask
  } cases[] = {
      {"only shot 5 in the mask", 1u << 5, 0, 3, 5},
      {"an unused one first", 1u << 5 | 1u << 9, 1u << 5, 3, 9},
      {"all of the mask used: the first of the mask again", 1u << 5 | 1u << 9, 1u << 5 | 1u << 9, 3, -1},
      {"all 24 used", 0xFFFFFFu, 0xFFFFFFu, 3, -1},
      {"an empty mask keeps the previous shot", 0, 0, 7, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The template is reached through a pointer to const, but the test built it itself, so the
    // mask can be changed in place.
    const_cast<SprayTemplate*>(spot->source)->unused232 = k.mask;
    c_->spray.sprayTarget = spot;
    sprayStart(c_);
    // Both values are written after sprayStart and before the set-up of phase 0, which is where
    // the search reads them.
    c_->spray.sprayShotsUsed = k.used;
    c_->spray.sprayShot = k.previous;
    charaModeSpray(c_);  // phase 0: the layer's set-up, then the flick's first check
    EXPECT_EQ(c_->spray.sprayPhase, 2);
    if (k.want >= 0) {
      EXPECT_EQ(c_->spray.sprayShot, k.want);
    } else {
      EXPECT_TRUE(k.mask & (1u << c_->spray.sprayShot));
    }
    // The chosen shot's bit joins the used ones, so the next layer prefers another. An empty mask
    // picks nothing and adds nothing.
    EXPECT_EQ(c_->spray.sprayShotsUsed, k.used | (k.mask ? 1u << c_->spray.sprayShot : 0u));
    sprayAbort(c_);
    charaSetBaseMode(c_, 7);
    // A frame is needed for the guide of this case to go, since the next case creates one under
    // the same id.
    Step(kRest);
  }
  // The shuffled order is a permutation of the 24 shots.
  u32 seen = 0;
  // Each shot sets one bit, so a repeated shot would leave a gap among the 24.
  for (s32 shot : c_->spray.sprayShotOrder) seen |= 1u << shot;
  EXPECT_EQ(seen, 0xFFFFFFu);
}

TEST_F(SprayTest, AFailedLayerUsesACanResetsTheLevelAndKeepsItsProgress) {
  sprayScoreTaskCreate();
  SprayTarget* spot = Spot(2, 2);
  Spawn();
  c_->spray.sprayGestureSet = 1;
  Step(kSpray);
  // Changed between the press and the set-up frame, which is when the level is read to choose the
  // strokes.
  c_->spray.sprayGestureLevel = 2;  // row 3 then row 5
  Step(kRest);
  ASSERT_EQ(c_->spray.sprayPhase, 1);
  const s32 cans = c_->sprayCans;
  // Written before each step that should advance the stroke, as the progress is driven by the
  // motion and not by the stick.
  c_->spray.motionStepFraction = 0.1f;
  Step({.angle = 0, .magnitude = 1.0f});
  // 6144 is past the middle at 5461, so the stroke is running from here on. Only a running stroke
  // can fail; turning back earlier would just wait.
  Step({.angle = 6144, .magnitude = 1.0f});  // the turn begins
  EXPECT_EQ(c_->spray.sprayPhase, 2);
  c_->spray.motionStepFraction = 0.1f;
  Step({.angle = 8192, .magnitude = 1.0f});
  const s32 progress = spot->progress;
  EXPECT_GT(progress, 0) << "the stroke's share advanced";
  c_->flags |= kCharaVibration;
  Flow().vibrations.clear();
  Step({.angle = 4096, .magnitude = 1.0f});  // backward: the layer fails
  ASSERT_EQ(Flow().vibrations.size(), 1u);
  EXPECT_EQ(Flow().vibrations[0].first, 14);
  EXPECT_EQ(c_->spray.sprayPhase, 3);
  EXPECT_EQ(c_->sprayCans, cans - 1);
  EXPECT_EQ(c_->spray.sprayGestureLevel, 0);
  EXPECT_TRUE(c_->action == 132 || c_->action == 133);
  // The guide and the can are spent, but the player's own layer count and the spot's both stay, so
  // the next try is made at the same stand point.
  EXPECT_EQ(spot->layersDone, 0) << "the layer is not repeated, nor counted on the spot";
  EXPECT_GE(spot->progress, progress) << "its progress is kept";
  EXPECT_EQ(Tally()->armed, 1);
  auto* guide = reinterpret_cast<SprayGuideRecord*>(taskGet(c_->spray.childIdFirst));
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->state, 1);
  // The drop follows a sine over six frames to a depth of 200. 16384 is a quarter turn, so one
  // frame is a sixth of it.
  EXPECT_FLOAT_EQ(guide->entries[0].drop, kpSin(16384 / 6) * 200.0f) << "it dropped once in the failure's frame";
  // The failed guide drops its arrows for 6 frames in all and ends.
  int frames = 0;
  while (taskGet(c_->spray.childIdFirst) && frames < 20) {
    Step(kRest);
    ++frames;
  }
  // Six frames of dropping less the one already run in the frame of the failure.
  EXPECT_EQ(frames, 5);
  Step(kRest);
  Step(kRest);
  EXPECT_EQ(c_->spray.sprayPhase, 2) << "the next set-up, at level 0 a flick that goes on at once";
  EXPECT_EQ(c_->spray.sprayLayersDone, 0u) << "at the same stand point";
  EXPECT_GE(spot->progress, progress);
}

TEST_F(SprayTest, TheSpotsProgressIsHeldAtItsRangeAndTheLevelAtTheSetsLastRow) {
  // Nine stand points, more than the eight layers counted below, so the spot is not completed on
  // the way.
  SprayTarget* spot = Spot(2, 9);
  Spawn();
  c_->spray.sprayTarget = spot;
  sprayStart(c_);
  c_->spray.sprayGestureSet = 2;        // level 0: one stroke, its share the whole 288
  c_->spray.motionStepFraction = 1.5f;  // a motion outlasting its share
  sprayAdvanceProgress(c_);
  // 1.5 times the share of 288 makes 432. The player's own value may run past the range while the
  // spot's is cut at 288.
  EXPECT_FLOAT_EQ(c_->spray.sprayProgress, 432.0f);
  EXPECT_EQ(spot->progress, 288);
  // The spot's progress is only ever raised.
  spot->progress = 100;
  // 50 is lower than the spot's 100, and with a step of 0 nothing is added, so the spot has to
  // keep what it has.
  c_->spray.sprayProgress = 50.0f;
  c_->spray.motionStepFraction = 0.0f;
  sprayAdvanceProgress(c_);
  EXPECT_EQ(spot->progress, 100);
  // Seven layers in a row without a failure: the level stays on the set's last row.
  for (int layer = 0; layer < 8; ++layer) sprayNextLayer(c_);
  // Eight steps from level 0 would lead to 8, but a set has rows 0 to 6.
  EXPECT_EQ(c_->spray.sprayGestureLevel, 6);
  EXPECT_EQ(spot->layersDone, 8);
  sprayAbort(c_);
}

TEST_F(SprayTest, AllLayersDoneBeforeLeavesInTheFirstFrameAndReportsTheLevelBelow) {
  SprayTarget* spot = Spot(2, 2);
  spot->layersDone = 2;
  Spawn();
  // The spot has all its layers but is not marked complete, so the press still starts the mode.
  // The mode notices in its first frame, leaves, marks the spot and reports 1 for level 2.
  Step(kSpray);
  ASSERT_EQ(c_->modeFn, charaModeSpray);
  Step(kRest);
  EXPECT_EQ(c_->modeFn, charaModeBase);
  EXPECT_EQ(See().graffitiUsed, std::vector<s32>{1});
  EXPECT_TRUE(spot->layerComplete);
}

TEST_F(SprayTest, LeavingKillsEveryTaskOfTheChildRange) {
  SprayTarget* spot = Spot(2, 2);
  Spawn();
  Step(kSpray);
  Step(kRest);
  const SprayState& s = c_->spray;
  ASSERT_NE(taskGet(s.childIdFirst), nullptr);
  // A plain task at the far end of the range. With the guide at the first id, both ends show
  // whether leaving clears the range as a whole.
  taskCreate(&c_->task, nullptr, nullptr, nullptr, nullptr, sizeof(TaskRecord), s.childIdLast, 0);
  Step(kSpray);  // button 4 leaves without take-off
  EXPECT_EQ(c_->modeFn, charaModeBase);
  // The kills are carried out by the next frame, so the range is counted only after it.
  Step(kRest);
  EXPECT_EQ(CountTasks(s.childIdFirst, s.childIdLast), 0);
  EXPECT_FALSE(spraySpotInUse(spot));
  EXPECT_FALSE(spot->layerComplete) << "layers remain";
  // Button 1 takes off.
  Step(kRest);
  // The spot was released and still has open layers, so it can be started again, which the jump
  // below needs.
  Step(kSpray);
  ASSERT_EQ(c_->modeFn, charaModeSpray);
  Step(kRest);
  Step({.jump = true});
  EXPECT_EQ(c_->modeNumber, kModeAir);
}

TEST_F(SprayTest, TheGuidesDelaysAndFades) {
  Spot(2, 2);
  Spawn();
  c_->spray.sprayGestureSet = 0;  // level 0: rows 4 and 6
  Step(kSpray);
  Step(kRest);
  auto* g = reinterpret_cast<SprayGuideRecord*>(taskGet(c_->spray.childIdFirst));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->strokeCount, 2);
  // Two arrows stand 100.8 apart around the screen's middle at 320, so 50.4 to either side. With
  // three strokes the first would be at 219.2.
  EXPECT_FLOAT_EQ(g->entries[0].x, 269.6f);
  EXPECT_FLOAT_EQ(g->entries[1].x, 370.4f);
  EXPECT_FLOAT_EQ(g->entries[0].y, 360.0f);
  EXPECT_EQ(g->entries[0].points, 200);
  // The guide ran once in its creation frame: entry 0 faded in a twelfth, entry 1 waits 6 frames.
  EXPECT_NEAR(g->entries[0].fade, 1.0f / 12.0f, 1e-6f);
  // The delay started at 6 and the creation frame took one off.
  EXPECT_EQ(g->entries[1].delay, 5);
  Steps(kRest, 12);
  EXPECT_FLOAT_EQ(g->entries[0].fade, 1.0f);
  EXPECT_FLOAT_EQ(g->entries[0].scale, 1.0f);
  // 13 frames have run in all. The second arrow's delay used five of them without fading, which
  // leaves eight steps of a twelfth.
  EXPECT_NEAR(g->entries[1].fade, 8.0f / 12.0f, 1e-5f);
  EXPECT_NE(g->entries[0].bob, 0.0f) << "the current stroke bobs";
  EXPECT_EQ(g->entries[1].bob, 0.0f);
  EXPECT_EQ(g->pointsShown, 1);
}

TEST_F(SprayTest, TheGuideDrawsItsArrowsWarpedToTheirScreenPlaces) {
  // Only the address matters: it stands in the table as the arrow's node and is compared with the
  // node that was drawn.
  static u8 arrow[64];
  kit::CharaCommonSpec spec;
  spec.guide[0].assign(kCharaStrokeRows, reinterpret_cast<ObjectNode*>(arrow));
  // The block is written again before the spawn, replacing the empty one from SetUp, so the guide
  // finds arrows to draw.
  kit::WriteCharaCommonBlock(spec);
  Spot(2, 2);
  Spawn();
  c_->spray.sprayGestureSet = 0;  // level 0: rows 4 and 6
  Step(kSpray);
  Step(kRest);
  Steps(kRest, 12);
  auto* g = reinterpret_cast<SprayGuideRecord*>(taskGet(c_->spray.childIdFirst));
  ASSERT_NE(g, nullptr);
  const float saved = kpScreenState().scaleY;
  // A scale other than 1 shows whether it is applied to both coordinates. The global value is put
  // back at the end.
  kpScreenState().scaleY = 1.5f;
  auto draw = [&] {
    Warps().clear();
    See().drawn = 0;
    // The display function is called directly, outside a frame, so the guide's state stays the
    // same from one drawing to the next.
    sprayGuideDisp(&g->task);
    return static_cast<s32>(Warps().size());
  };
  ASSERT_EQ(draw(), 2);
  for (s32 i = 0; i < 2; ++i) {
    const SprayGuideEntry& e = g->entries[i];
    EXPECT_EQ(Warps()[i].node, reinterpret_cast<ObjectNode*>(arrow));
    // For the first arrow this is (269.6 - 320) * 1.5, or -75.6. Places are measured from the
    // middle of the screen.
    EXPECT_FLOAT_EQ(Warps()[i].dx, (e.x - 320.0f) * 1.5f);
    // The 120 is the arrow's y of 360 less 240, scaled to 180. Taking off 15 and 42 leaves 123, to
    // which the bob and the drop are added unscaled.
    EXPECT_FLOAT_EQ(Warps()[i].dy, 120.0f * 1.5f + 0.5f * -30.0f - 42.0f + e.bob + e.drop);
    EXPECT_FLOAT_EQ(Warps()[i].k, 1000.0f);
  }
  EXPECT_NE(g->entries[0].bob, 0.0f);
  EXPECT_EQ(See().drawn, 2) << "the points under the arrows";
  // Hides the points alone; the arrows would still be drawn.
  g->pointsShown = 0;
  draw();
  EXPECT_EQ(See().drawn, 0);
  See().demo = true;
  EXPECT_EQ(draw(), 0) << "in the attract demo";
  // Each condition is lifted before the next is set, so every zero is caused by one of them alone.
  See().demo = false;
  c_->flags |= kCharaNoTally;
  EXPECT_EQ(draw(), 0) << "flag 0x2000";
  c_->flags &= ~kCharaNoTally;
  taskSystem.frozen = 1;
  EXPECT_EQ(draw(), 0) << "frozen";
  taskSystem.frozen = 0;
  kpScreenState().scaleY = saved;
}

TEST_F(SprayTest, InTheAttractDemoTheSprayingRunsButNothingIsDrawnOrArmed) {
  sprayScoreTaskCreate();
  SprayTarget* spot = Spot(2, 1);
  Spawn();
  c_->spray.sprayGestureSet = 2;
  See().demo = true;
  Step(kSpray);
  Step(kRest);
  Step({.angle = 0, .magnitude = 1.0f});
  EXPECT_EQ(spot->layersDone, 1) << "the spraying itself runs";
  EXPECT_EQ(See().finishShows, 0);
  ASSERT_GT(Popups(c_), 0);
  // An entry is planted by hand, so the tally has something to draw and its silence in the demo
  // means something.
  Tally()->pendingCount = 1;
  Tally()->points[0] = 5;
  auto draw = [&] {
    See().drawn = 0;
    // Goes through the whole child range, so the guide's display is asked along with the pop-ups'.
    for (TaskId id = c_->spray.childIdFirst; id <= c_->spray.childIdLast; ++id)
      if (TaskRecord* t = taskGet(id)) t->display(t);
    Tally()->task.display(&Tally()->task);
    return See().drawn;
  };
  EXPECT_EQ(draw(), 0) << "in the attract demo";
  See().demo = false;
  // The same state draws as soon as the demo is off, which shows that the zero before came from
  // the demo.
  EXPECT_EQ(draw(), 2) << "the pop-up and the tally's entry";
  c_->flags |= kCharaNoTally;
  EXPECT_EQ(draw(), 0) << "flag 0x2000";
  c_->flags &= ~kCharaNoTally;
  taskSystem.frozen = 1;
  EXPECT_EQ(draw(), 0) << "frozen";
  taskSystem.frozen = 0;
  // The planted entry is taken out again and the demo switched back on, so the layer can end as it
  // began.
  Tally()->pendingCount = 0;
  See().demo = true;
  WaitPhase3();
  Step(kRest);
  EXPECT_EQ(c_->modeFn, charaModeBase);
  EXPECT_EQ(Tally()->armed, 0) << "no arming in the attract demo";
}

// ---- Score.

TEST_F(SprayTest, AThreeStrokeLayerGivesTwoStrokePopupsAndOneSummary) {
  sprayScoreTaskCreate();
  Spot(2, 2);
  Spawn();
  c_->spray.sprayGestureSet = 0;
  Step(kSpray);
  // Level 4 of set 0 has three strokes. It is set after the press and before the set-up frame that
  // reads it.
  c_->spray.sprayGestureLevel = 4;  // rows 5, 3, 5: 200 each
  Step(kRest);
  c_->spray.sprayStartBonus = 50;
  sprayLayerPopups(c_);
  std::vector<ScorePopupRecord*> popups;
  for (TaskId id = c_->spray.childIdFirst + 1; id <= c_->spray.childIdLast; ++id)
    if (TaskRecord* t = taskGet(id)) popups.push_back(reinterpret_cast<ScorePopupRecord*>(t));
  ASSERT_EQ(popups.size(), 3u);
  s32 summaries = 0;
  for (ScorePopupRecord* p : popups) {
    // Every pop-up carries its own stroke's 200; only the summary has a total, so a total other
    // than 0 tells it apart.
    EXPECT_EQ(p->request.points, 200);
    if (p->request.total) {
      ++summaries;
      EXPECT_EQ(p->request.total, 600);
      EXPECT_EQ(p->request.bonus, 50);
      // The first of three places, 320 less 100.8.
      EXPECT_FLOAT_EQ(p->request.x, 219.2f);
    }
  }
  EXPECT_EQ(summaries, 1);
  // Rows start at 96 and are 32 apart.
  EXPECT_EQ(Tally()->nextRowY, 128.0f) << "the summary moved the next row down";
  // Killed early (leaving the mode): the summary still appends, the stroke pop-ups pay nothing.
  Step(kSpray);
  Step(kRest);
  EXPECT_EQ(Tally()->pendingCount, 1);
  EXPECT_EQ(Tally()->points[0], 600);
  EXPECT_EQ(Tally()->bonus[0], 50);
  // The points wait in the tally as a pending entry, so nothing has reached the session yet.
  EXPECT_EQ(See().score, 0);
}

TEST_F(SprayTest, TheTallyMakesARowTwentyOneFramesAfterTheLastPopupAndPaysTwentyOneAfterThat) {
  sprayScoreTaskCreate();
  Spawn();
  SprayTallyRecord* t = Tally();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->task.parent, session_);
  EXPECT_EQ(t->timer, 20);
  EXPECT_FLOAT_EQ(t->nextRowY, 96.0f);
  c_->spray.sprayGestureSet = 2;  // level 0: one flick of 100
  c_->spray.sprayStartBonus = 50;
  sprayLayerPopups(c_);
  // Without arming, the tally would not count down and turn its entries into a row.
  sprayTallyArm(c_);
  int alive = 0;
  while (Popups(c_) && alive < 30) {
    Step(kRest);
    ++alive;
  }
  EXPECT_EQ(alive, 20) << "a pop-up lives 20 frames";
  EXPECT_EQ(t->pendingCount, 1);
  int frames = 0;
  while (t->rowCount == 0 && frames < 40) {
    Step(kRest);
    ++frames;
  }
  // The timer stands at 20, and the row is made in the frame after it has run out.
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(t->points[0], 150) << "the row holds the points and the bonus";
  EXPECT_EQ(t->pendingCount, 0);
  EXPECT_FLOAT_EQ(t->nextRowY, 128.0f);
  EXPECT_EQ(See().score, 0);
  frames = 0;
  while (See().score == 0 && frames < 40) {
    Step(kRest);
    ++frames;
  }
  // The same wait applies a second time, now from the row to the payment. Then the tally is empty,
  // disarmed and back at its first row height.
  EXPECT_EQ(frames, 21);
  EXPECT_EQ(See().score, 150);
  EXPECT_EQ(t->rowCount, 0);
  EXPECT_EQ(t->armed, 0);
  EXPECT_FLOAT_EQ(t->nextRowY, 96.0f);

  // Full words: an eleventh entry is paid at once, so no points are lost.
  t->rowCount = 4;
  // Four rows and six pending entries fill all ten places.
  t->pendingCount = 6;
  sprayLayerPopups(c_);
  // Killing the pop-ups makes the summary hand over its 150 early. There is no place left, so the
  // sum goes to the session directly: 150 and 150 make 300.
  for (TaskId id = c_->spray.childIdFirst + 1; id <= c_->spray.childIdLast; ++id) taskKill(taskGet(id));
  Step(kRest);
  EXPECT_EQ(See().score, 300);
  EXPECT_EQ(t->pendingCount, 6);
  // The tally's end pays what it holds.
  t->rowCount = 1;
  t->pendingCount = 1;
  // Rows come first in the shared arrays and pending entries after them. The row at 0 pays 7 and
  // the entry at 1 pays 20 and 3, which takes 300 to 330.
  t->points[0] = 7;
  t->points[1] = 20;
  t->bonus[1] = 3;
  taskKill(&t->task);
  Step(kRest);
  EXPECT_EQ(See().score, 330);
}

TEST_F(SprayTest, APendingBonusIsDrawnAfterASymbolTheDigitBlockHas) {
  sprayScoreTaskCreate();
  Spawn();
  SprayTallyRecord* t = Tally();
  ASSERT_NE(t, nullptr);
  t->rowCount = 1;
  t->pendingCount = 2;
  // Index 0 is the row, whose bonus is already part of its points. Index 1 is pending with a bonus
  // and index 2 pending without one, so a single symbol is expected.
  t->points[1] = 20;
  t->bonus[1] = 3;
  t->bonus[2] = 0;
  See().symbols.clear();
  t->task.display(&t->task);
  ASSERT_EQ(See().symbols.size(), 1u) << "only the pending entry with a bonus";
  EXPECT_TRUE(See().symbols[0] == 0 || See().symbols[0] == 1) << "the digit block has symbols 0 and 1";
}

TEST_F(SprayTest, WithoutATallySummariesFlyFlatAndAreDroppedWhileTapsStillPay) {
  Spawn();
  c_->spray.sprayGestureSet = 2;
  sprayLayerPopups(c_);
  TaskRecord* summary = nullptr;
  // Stops at the first task found; the one-stroke layer makes just the summary.
  for (TaskId id = c_->spray.childIdFirst + 1; id <= c_->spray.childIdLast && !summary; ++id) summary = taskGet(id);
  ASSERT_NE(summary, nullptr);
  // A summary normally flies to its row in the tally. With no tally there is no row to aim at, so
  // it does not move vertically.
  EXPECT_EQ(reinterpret_cast<ScorePopupRecord*>(summary)->accelerationY, 0.0f);
  EXPECT_EQ(reinterpret_cast<ScorePopupRecord*>(summary)->velocityY, 0.0f);
  TaskRecord* tap = sprayTapPopup(c_, 500);
  ASSERT_NE(tap, nullptr);
  auto* p = reinterpret_cast<ScorePopupRecord*>(tap);
  EXPECT_FLOAT_EQ(p->x, 335.0f) << "320 and half the digits' width";
  EXPECT_FLOAT_EQ(p->velocityY, -44.0f);
  EXPECT_FLOAT_EQ(p->accelerationY, 22.0f / 7.0f);
  taskKill(tap);  // killed early, it still pays
  Steps(kRest, 25);
  // Just the tap's 500: the summary's 100 had no tally to go to and is lost.
  EXPECT_EQ(See().score, 500);
  // No session task: no tally is made.
  taskKill(session_);
  Step(kRest);
  // The kill needs the frame before this to take effect, after which the tally has no parent to be
  // created under.
  EXPECT_EQ(sprayScoreTaskCreate(), nullptr);
}

TEST_F(SprayTest, ARivalsTapPaysNothingAndItsGuideFollowsItsOwnStrokes) {
  sprayScoreTaskCreate();
  Spot(2, 2);
  Spawn();
  CharaRecord* player = c_;
  static SkaterStartRecord start;
  start = Start(0, {10.0f, 0.0f, 0.0f});
  MakeController(SpawnRecord(&start, kControllerPad, 1, 0xE238), ctrlExec);
  CharaRecord* rival = Chara(skaterSlots[1].charaId);
  ASSERT_NE(rival, nullptr);
  // Both taps are started together and differ in size, so the 300 in the score can only be the
  // player's.
  sprayTapPopup(rival, 500);
  sprayTapPopup(player, 300);
  Steps(kRest, 25);
  EXPECT_EQ(See().score, 300) << "only the recorded player's tap pays";
  // The rival's guide reads the rival.
  rival->spray.sprayGestureSet = 0;
  rival->spray.sprayGestureLevel = 0;
  rival->spray.sprayStrokeIndex = 0;
  // The player's index is set to a value the rival never has, so a guide reading the wrong
  // character would show it.
  player->spray.sprayStrokeIndex = 5;
  ASSERT_NE(sprayGuideCreate(rival), nullptr);
  auto* g = reinterpret_cast<SprayGuideRecord*>(taskGet(rival->spray.childIdFirst));
  EXPECT_EQ(g->strokeCount, 2);
  EXPECT_EQ(g->strokesDone, 0);
  rival->spray.sprayStrokeIndex = 1;
  Step(kRest);
  // The guide takes over the stroke count in this frame and marks the finished arrow one frame
  // later, which the two pairs of checks tell apart.
  EXPECT_EQ(g->strokesDone, 1);
  EXPECT_EQ(g->entries[0].done, 0);
  Step(kRest);
  EXPECT_EQ(g->entries[0].done, 1);
  EXPECT_EQ(g->entries[1].done, 0);
  // A rival's summary appends nothing.
  rival->spray.sprayStartBonus = 0;
  sprayLayerPopups(rival);
  Steps(kRest, 25);
  // The summary has run its whole life by now, so a rival's points would have been pending.
  EXPECT_EQ(Tally()->pendingCount, 0);
}

// ---- The character data's tables in the common data block.

TEST_F(SprayTest, TheCommonTablesAnswerTheirEntriesAndNullWhenAbsent) {
  static u8 things[6];
  kit::CharaCommonSpec spec;
  // The gap in the middle makes sure an empty entry answers null without shifting the ones after
  // it.
  spec.effectModels = {&things[0], nullptr, &things[1]};
  spec.stageTables[kStageMarkers] = {{&things[2], &things[3], nullptr}};
  // Two rows with different gaps, so a mix-up of row and column would give another address or
  // null.
  spec.stageTables[kStageTokens] = {{nullptr, nullptr, nullptr}, {&things[4], nullptr, &things[5]}};
  spec.entries[8] = &things[0];
  kit::WriteCharaCommonBlock(spec);
  EXPECT_EQ(charaCommonModel(0), &things[0]);
  EXPECT_EQ(charaCommonModel(1), nullptr);
  EXPECT_EQ(charaCommonModel(2), &things[1]);
  EXPECT_EQ(charaCommonModel(-1), nullptr);
  // An index past the table has to answer null, just like the negative one above.
  EXPECT_EQ(charaCommonModel(41), nullptr);
  EXPECT_EQ(charaCommonEntry(8), &things[0]);
  EXPECT_EQ(charaStageModel(kStageMarkers, 0, kStageItemModel), &things[2]);
  EXPECT_EQ(charaStageModel(kStageMarkers, 0, kStageItemMotion), &things[3]);
  EXPECT_EQ(charaStageModel(kStageMarkers, 0, kStageItemCollision), nullptr);
  EXPECT_EQ(charaStageModel(kStageMarkers, 1, kStageItemModel), nullptr) << "past the rows";
  EXPECT_EQ(charaStageModel(kStageTokens, 1, kStageItemCollision), &things[5]);
  EXPECT_EQ(charaStageModel(kStagePickups, 0, kStageItemModel), nullptr) << "no pickup table";
  // Neither a table kind of 3 nor, below, an item of 3 exists; both must answer null and not read
  // on.
  EXPECT_EQ(charaStageModel(3, 0, 0), nullptr);
  EXPECT_EQ(charaStageModel(kStageTokens, 0, 3), nullptr);
  // A table entry pointing outside the image reads nothing.
  kit::CharaCommonSpec bad;
  // An address far below the image. It must be recognised before it is followed, because reading
  // through it would crash.
  bad.entries[kCharaCommonMarkerTable] = reinterpret_cast<void*>(uintptr_t{0x10});
  kit::WriteCharaCommonBlock(bad);
  EXPECT_EQ(charaStageModel(kStageMarkers, 0, kStageItemModel), nullptr);
}

}  // namespace
}  // namespace charatest
