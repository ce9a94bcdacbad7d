// The character task and record: resources and parameters by kind, the cans at init, the per-character
// random numbers, the stick tests, who is the human player and who resets the camera, the warp offset, the
// hold damage cycle, the tutorial steps, and a scene driven by the scripted pad.
#include <gtest/gtest.h>

#include "BRANKEL/pdPad.h"
#include "FRAMEWORK/game_settings.h"
#include "HOST/input/key_codes.h"
#include "HOST/input/scripted_input.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/install.h"
#include "SRCGAME/framework/charaServices.h"
#include "SRCGAME/framework/flow.h"
#include "characters_fixture.h"
#include "kit/chara_data_writer.h"
#include "kit/reports.h"
#include "kit/setup_file.h"

namespace charatest {
namespace {

// A character under a controller of the given type in the slot, standing at the start.
CharaRecord* Make(s32 slot, s32 type = kControllerNone, u32 flags = 0, s32 kind = 0) {
  // The start records are static because the spawn record keeps a pointer to one, and there is one
  // per slot so that characters made in different slots of the same test do not overwrite each
  // other's start.
  static SkaterStartRecord starts[kSkaterSlotCount];
  starts[slot] = Start(kind);
  const SkaterSpawnRecord spawn = SpawnRecord(&starts[slot], type, slot, flags);
  // The character is reached through its controller: creating the controller fills the slot's
  // character id, so the lookup on the next line is valid only after this call.
  MakeController(spawn, ctrlExec);
  return Chara(skaterSlots[slot].charaId);
}

// Creates a flow task with an empty exec, just to carry the selected kind that kind 16 resolves to
// in the demo. It goes with the other tasks in taskDestroyAll, so a test that clears the tasks has
// to make it again.
void MakeFlow(s32 selected) {
  TaskRecord* flow = taskCreate(
      nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(FlowTaskRecord), kTaskIdFlow, 0);
  reinterpret_cast<FlowTaskRecord*>(flow)->selection[0] = selected;
}

class CharaRecordTest : public CharaTest {};

TEST_F(CharaRecordTest, KindSixteenIsKindZeroOutsideTheDemoAndTheSelectedOneInIt) {
  // Data is placed for kinds 0 and 3 and kind 3 is the selected one, so the pointers tell apart a
  // kind 16 resolved to 0 from one resolved to the selection.
  kit::PlaceCharaData(0, 0);
  kit::PlaceCharaData(1, 3);
  MakeFlow(3);
  CharaRecord* c = Make(1, kControllerNone, 0, 16);
  // The record keeps the number 16. Just the lookups of models, textures and parameters are
  // redirected to kind 0, so code that asks for kind 16 still sees it.
  EXPECT_EQ(c->kind, 16);
  EXPECT_EQ(c->models.mainModel, playDataModel(0));
  EXPECT_NE(c->models.mainModel, nullptr);
  EXPECT_EQ(c->models.lowModel, playDataSlot3(0));
  EXPECT_EQ(c->models.texList, playTexList(0));
  EXPECT_EQ(c->faceModel, playDataSlot19(0));
  EXPECT_EQ(c->params, charaParamsProgram(0));
  EXPECT_EQ(c->healthMax, 110);
  EXPECT_EQ(c->health, 110);
  EXPECT_EQ(c->params->i(kParamHoldDamage), 5);
  // The second half makes slot 1 and the flow task again, so the first set of tasks has to be gone
  // and the task system set up afresh.
  taskDestroyAll();
  taskInit();

  // With this word at 1 the game counts as being in the demo. It is set before the character is
  // made, because the kind is resolved while the character initialises.
  charaHooks().demoPlayWord = [] { return 1; };
  MakeFlow(3);
  c = Make(1, kControllerNone, kCharaComputer | kCharaExtraModel, 16);
  EXPECT_EQ(c->params, charaParamsTable[3]);
  EXPECT_EQ(c->models.mainModel, playDataGroup0(3, 0)) << "computer-driven: the variant groups";
  EXPECT_EQ(c->models.extraModel, playDataGroup4(3, 0));
  EXPECT_EQ(c->faceModel, playDataGroup5(3, 0));
  EXPECT_EQ(c->healthMax, charaParamsTable[3]->healthMax);
}

TEST_F(CharaRecordTest, AKindFromDataOutsideTheTableIsTakenAsKindZero) {
  // Entry 0 of the table is replaced by a copy with a health of its own. Kind 23 ending up with
  // this pointer and 42 health shows that the fallback reads the table's entry 0.
  CharaParams mine = *charaParamsProgram(0);
  mine.healthMax = 42;
  charaParamsTable[0] = &mine;
  CharaRecord* c = Make(1, kControllerNone, 0, 23);
  EXPECT_EQ(c->params, &mine);
  EXPECT_EQ(c->health, 42);
  // The bad kind is reported as well as replaced: the assertion is recorded and initialisation
  // carries on with kind 0.
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("character kind 0..16"));
}

// Kind 16 starts with full cans even without the flag. Kinds 0 and 5 need kCharaFullCans, and
// without it they start at 0 while their maximum is still set.
TEST_F(CharaRecordTest, TheCansAtInitByKindAndFlag) {
  const struct {
    s32 kind;
    u32 flags;
    bool full;
  } cases[] = {{16, 0, true}, {0, kCharaFullCans, true}, {5, kCharaFullCans, true}, {0, 0, false}, {5, 0, false}};
  for (const auto& k : cases) {
    CharaRecord* c = Make(1, kControllerNone, k.flags, k.kind);
    EXPECT_EQ(c->sprayCansMax, charaParamsTable[k.kind]->sprayCansMax);
    EXPECT_EQ(c->sprayCans, k.full ? c->sprayCansMax : 0) << k.kind << " " << k.flags;
    // The next case uses slot 1 again, so this character and its controller must go first.
    taskDestroyAll();
  }
}

TEST_F(CharaRecordTest, TheParameterBlocksHoldTheGivenValues) {
  const CharaParams* p = charaParamsTable[0];
  // Kinds 0 and 16 share one parameter block by address, so a change to the block of kind 0 also
  // reaches kind 16.
  EXPECT_EQ(charaParamsTable[16], p);
  EXPECT_EQ(p->sprayCansMax, 20);
  EXPECT_EQ(p->lowHealth, 22);
  // i() and f() read an entry of the block by number, as an integer or as a float. Reading with
  // the wrong one would reinterpret the bits, so the accessor is part of what is checked here.
  EXPECT_EQ(p->i(68), 5);
  EXPECT_EQ(p->i(60), 9);
  EXPECT_FLOAT_EQ(p->f(kParamTopSpeed), 1.851852f);
  EXPECT_FLOAT_EQ(p->f(kParamSpeedLimit), 4.6296296f);
  EXPECT_EQ(p->i(kParamTurnLimit), 25486);
  EXPECT_FLOAT_EQ(p->f(172), 0.8f);
  EXPECT_FLOAT_EQ(p->f(192), 17.0f);
  EXPECT_EQ(p->i(248), 15);
  EXPECT_FLOAT_EQ(p->f(268), 2.7777777f);
  EXPECT_FLOAT_EQ(p->f(288), 6.0f);
  const SkaterMoveParams& m = skaterMoveParams;
  EXPECT_EQ(m.i(kMoveInvulnerableFrames), 120);
  EXPECT_EQ(m.i(kMoveHoldTimerFrames), 60);
  EXPECT_EQ(m.i(116), 546);
  EXPECT_FLOAT_EQ(m.f(212), 18.0f);
  EXPECT_FLOAT_EQ(m.f(216), 18.0f);
  EXPECT_EQ(m.i(232), 60);
  EXPECT_FLOAT_EQ(m.f(248), -10.0f);
  // Kinds 1 to 15 are held to ranges instead of exact values, which catches a block whose entries
  // have shifted. Kind 0 is compared exactly above and kind 16 is the same block.
  for (s32 k = 1; k < 16; ++k) {
    const CharaParams* q = charaParamsTable[k];
    EXPECT_TRUE(q->healthMax >= 77 && q->healthMax <= 150) << k;
    EXPECT_TRUE(q->sprayCansMax >= 7 && q->sprayCansMax <= 50) << k;
    EXPECT_TRUE(q->holdTime >= 60.0f && q->holdTime <= 180.0f) << k;
    EXPECT_TRUE(q->i(kParamHoldLimit) >= 3 && q->i(kParamHoldLimit) <= 15) << k;
    for (s32 d : q->damage) EXPECT_TRUE(d >= 1 && d <= 90) << k;
    // The turn limit is the same number for all kinds, unlike health, cans and hold values, which
    // vary within their ranges.
    EXPECT_EQ(q->i(kParamTurnLimit), 25486) << k;
  }
}

TEST_F(CharaRecordTest, TheRandomNumbersOfACharacter) {
  CharaRecord c{};
  for (s32 n : {1, 2, 6, 7, 1000}) {
    // The draw is the sum of the seed, the frame counter and the bits of the speed, modulo n. With
    // the last two at 0 a seed of 1 gives 1 % n. The call also multiplies the seed by 259, so it
    // is set again for the next n.
    c.randomSeed = 1;
    c.frameCounter = 0;
    c.speed = 0.0f;
    EXPECT_EQ(charaRandom(&c, n), 1 % n);
    EXPECT_EQ(c.randomSeed, 259);
  }
  c.randomSeed = 254;  // 254 * 259 = 65786 wraps to 250
  charaRandom(&c, 5);
  EXPECT_EQ(c.randomSeed, 250);
  c.randomSeed = 1;
  c.frameCounter = 5;
  c.speed = 1.0f;  // bits 0x3F800000
  // The seed 1 and the frame 5 make the 6. The sum 1065353222 modulo 1000 is 222.
  EXPECT_EQ(charaRandom(&c, 1000), static_cast<s32>((0x3F800000u + 6u) % 1000u));
  c.speed = -1.0f;  // bits 0xBF800000, unsigned
  c.randomSeed = 1;
  // The sum is 3212836870 and the result 870. Taken as a signed number the same bits would be
  // negative and the remainder would differ, so the sum has to stay unsigned.
  EXPECT_EQ(charaRandom(&c, 1000), static_cast<s32>((0xBF800000u + 6u) % 1000u));
  // A range of 0 would divide by zero. It is reported through the assertion and answered with 0.
  EXPECT_EQ(charaRandom(&c, 0), 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("n > 0"));
  c.randomSeed = 1;
  c.frameCounter = 0;
  c.speed = 0.0f;
  // The picks below draw from the same generator, and a draw advances the seed, so the seed is set
  // again before the next pick to keep the expected actions independent of the order of the lines.
  EXPECT_EQ(charaPickRandom6(&c), 1);
  c.randomSeed = 1;
  EXPECT_EQ(charaPickJumpA(&c), 57);
  c.randomSeed = 2;
  EXPECT_EQ(charaPickJumpB(&c), 58);
  c.randomSeed = 1;
  EXPECT_EQ(charaPickJumpC(&c), 26);
  for (s32 v = 0; v < 6; ++v) {
    c.grindVariant = v;
    // The grind action follows from the variant with no seed set in between: variant 0 gives 22
    // and variant 5 gives 42.
    EXPECT_EQ(charaPickGrindAction(&c), 22 + 4 * v);
  }
}

TEST_F(CharaRecordTest, TheStickTestsOverCraftedHistories) {
  CharaRecord c{};
  c.params = charaParamsTable[0];
  c.heading = 0x1000;
  // Angles count 65536 to the full turn, so 10922 is about 60 degrees and 25486 about 140. The
  // three offsets from the heading are roughly 55, 180 and 99 degrees, one inside the first limit,
  // one beyond the second and one between them.
  const s32 along = 0x1000 + 10000;  // within 10922
  const s32 away = 0x1000 + 0x8000;  // beyond 25486
  const s32 side = 0x1000 + 18000;   // neither
  struct Row {
    const char* name;
    // Slot 0 is the newest frame and higher slots are older, so a row reads backwards in time.
    std::vector<std::pair<float, s32>> history;  // slot 0 first
    s32 opposes, releasedAfterPush, justReleased, flickBack;
  };
  // Rows come in near pairs around a limit. A push of 0.2 away opposes and 0.1 does not; a strong
  // push two frames back counts as released after a push, three frames back it does not. A flick
  // back needs, from old to new, a strong push along the heading, one away from it and one along
  // it again.
  const Row rows[] = {
      {"pushed away now", {{0.2f, away}}, 1, 0, 0, 0},
      {"barely moved away", {{0.1f, away}}, 0, 0, 0, 0},
      {"pushed to the side", {{0.9f, side}}, 0, 0, 0, 0},
      {"released after a push", {{0.0f, along}, {0.04f, along}, {0.8f, along}}, 0, 1, 0, 0},
      {"released long after a push", {{0.0f, along}, {0.04f, along}, {0.04f, along}, {0.8f, along}}, 0, 0, 0, 0},
      {"just released", {{0.05f, along}, {0.3f, along}}, 0, 0, 1, 0},
      {"flicked back", {{0.8f, along}, {0.8f, away}, {0.8f, away}, {0.8f, along}}, 0, 0, 0, 1},
      {"flicked back slowly",
       {{0.8f, along}, {0.0f, 0}, {0.8f, away}, {0.0f, 0}, {0.0f, 0}, {0.9f, along}},
       0,
       0,
       0,
       1},
      {"along for three frames",
       {{0.8f, along}, {0.8f, along}, {0.8f, along}, {0.8f, away}, {0.8f, along}},
       0,
       0,
       0,
       0},
      {"away without along before it", {{0.8f, along}, {0.8f, away}, {0.8f, away}}, 0, 0, 0, 0},
      {"along before away, too weak", {{0.8f, along}, {0.8f, away}, {0.4f, along}}, 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    // All nine slots are reset to a centred stick pointing along the heading, because rows are
    // shorter than the history and would otherwise inherit frames from the row before.
    for (int i = 0; i < 9; ++i) {
      c.stickHistory[i] = 0.0f;
      c.desiredHeadingHistory[i] = 0x1000;
    }
    for (size_t i = 0; i < r.history.size(); ++i) {
      c.stickHistory[i] = r.history[i].first;
      c.desiredHeadingHistory[i] = r.history[i].second;
    }
    EXPECT_EQ(charaStickOpposes(&c), r.opposes) << r.name;
    EXPECT_EQ(charaStickReleasedAfterPush(&c), r.releasedAfterPush) << r.name;
    EXPECT_EQ(charaStickJustReleased(&c), r.justReleased) << r.name;
    EXPECT_EQ(charaStickFlickBack(&c), r.flickBack) << r.name;
  }
  c.stickHistory[0] = 0.3f;
  c.desiredHeadingHistory[0] = 77;
  // Filling copies slot 0 over the eight older slots, so afterwards the history looks as if the
  // stick had been held like this all along and no release or flick can be found in it.
  charaHistoryFill(&c);
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(c.stickHistory[i], 0.3f);
    EXPECT_EQ(c.desiredHeadingHistory[i], 77);
  }
}

TEST_F(CharaRecordTest, TheHistoriesAndTheRelativeAngleWithoutACamera) {
  CharaRecord* c = Make(1, kControllerPad, 0);
  ASSERT_EQ(c->cameraTask, nullptr);
  c->modeFn = nullptr;  // no mode turns the heading: only the histories are looked at
  c->heading = 0x7000;
  padState.held = 0x80;  // the directional pad's right: angle 0x40
  taskExecFrame();
  EXPECT_FLOAT_EQ(c->stickHistory[0], 1.0f);
  // Without a camera the stick is taken in world terms. The pad's 0x40 is a quarter of a 256-step
  // turn, which is 0x4000 in heading units, and the heading runs the other way round, hence the
  // minus sign.
  EXPECT_EQ(c->desiredHeadingHistory[0], -0x4000);
  // The relative angle is the heading minus the desired heading. 0x7000 + 0x4000 is 0xB000, more
  // than half a turn, so the expected value has to be brought into the signed range too.
  EXPECT_EQ(charaStickRelativeAngle(c), calcAngleSigned(0x7000 + 0x4000));
  padState.held = 0;
  taskExecFrame();
  // A frame moves the history on by one slot: last frame's push is now in slot 1 and the released
  // stick in slot 0.
  EXPECT_FLOAT_EQ(c->stickHistory[1], 1.0f);
  EXPECT_EQ(c->desiredHeadingHistory[1], -0x4000);
  EXPECT_EQ(c->stickHistory[0], 0.0f);
  padState = PadState{};
}

// Who is the human player, and who resets the camera on a press of button 4.
TEST_F(CharaRecordTest, TheHumanPlayerAndTheCameraResetOnButtonFour) {
  struct Row {
    const char* name;
    s32 playerType;  // controller 102's type, -1 for none
    u32 flags;
    bool demo;
    s32 missionSet, step, setting0;
    s32 human, reset;
  };
  // The human player needs controller 102 on the pad, no demo and neither computer flag on the
  // character. Button 4 resets the camera at once for characters that are not the human player.
  // For the human player it does so with setting 0 on, or in mission set 5 while step 4 is
  // awaited.
  const Row rows[] = {
      {"the pad player", kControllerPad, 0, false, 0, -1, 0, 1, 0},
      {"the pad player with the setting on", kControllerPad, 0, false, 0, -1, 1, 1, 1},
      {"the tutorial waiting for step 4", kControllerPad, 0, false, 5, 4, 0, 1, 1},
      {"the tutorial waiting for another step", kControllerPad, 0, false, 5, 3, 0, 1, 0},
      {"step 4 outside the tutorial's set", kControllerPad, 0, false, 4, 4, 0, 1, 0},
      {"in the attract demo", kControllerPad, 0, true, 0, -1, 0, 0, 1},
      {"computer-driven", kControllerPad, kCharaComputer, false, 0, -1, 0, 0, 1},
      {"counted as computer-driven", kControllerPad, kCharaCountedComputer, false, 0, -1, 0, 0, 1},
      {"controller 102 without the pad", kControllerNone, 0, false, 0, -1, 0, 0, 1},
      {"no controller 102", -1, 0, false, 0, -1, 0, 0, 1},
  };
  // The hook is a plain function pointer, so its lambda cannot capture. A static lets it see the
  // value of the current row.
  static bool demo;
  charaHooks().demoPlayWord = [] { return demo ? 1 : 0; };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    taskDestroyAll();
    taskInit();
    demo = r.demo;
    Scene().missionSet = r.missionSet;
    Flow().step = r.step;
    GetGameSettings()->Set(0, r.setting0);
    // Slot 0 gets controller 102 and slot 1 gets 103. The row's type therefore changes what the
    // check finds at 102, while the character under test keeps its own pad controller.
    if (r.playerType >= 0) Make(0, r.playerType, 0);
    // The character tested is pad-driven in slot 1.
    CharaRecord* c = Make(1, kControllerPad, r.flags);
    padState.held = 0x20000;  // left trigger: button 4
    taskExecFrame();
    EXPECT_EQ(charaIsHumanPlayer(c), r.human);
    EXPECT_EQ(c->cameraReset, r.reset);
    // The spray event is raised by the press in all rows, whoever the player is and whether or not
    // the camera resets. Like the reset it lasts a single frame.
    EXPECT_EQ(c->tutorialEvent[kTutorialSpray], 1);
    taskExecFrame();  // held, not newly pressed
    EXPECT_EQ(c->cameraReset, 0);
    EXPECT_EQ(c->tutorialEvent[kTutorialSpray], 0);
  }
  EXPECT_EQ(charaIsHumanPlayer(nullptr), 0);
  // The setting and the pad state are globals, so they are put back to keep the held trigger and
  // the last row's setting out of the tests that follow.
  GetGameSettings()->Set(0, 0);
  padState = PadState{};
}

TEST_F(CharaRecordTest, NoWarpOffsetInTheFrameOfAPlacement) {
  // A raw block serves as the gate, with the offset written at byte 84, where the character reads
  // it. The fields before it stay zero.
  static u8 gate[112];
  const float offset[3] = {1.0f, 2.0f, 3.0f};
  std::memcpy(gate + 84, offset, sizeof offset);
  charaHooks().warpGateMoverRegister = [](const Point3*, const Point3*, const WarpGate** out, s32) {
    *out = reinterpret_cast<const WarpGate*>(gate);
  };
  CharaRecord* c = Make(1);
  ASSERT_EQ(c->justPlaced, 1);
  // The hit is set by hand so that one is already there in the first frame. The offset of 0 then
  // comes from justPlaced and not from a missing hit.
  c->warpGateHit = reinterpret_cast<const WarpGate*>(gate);
  taskExecFrame();
  EXPECT_EQ(c->warpOffset.y, 0.0f) << "placed at init";
  taskExecFrame();
  EXPECT_EQ(c->warpOffset.x, 1.0f);
  EXPECT_EQ(c->warpOffset.z, 3.0f);
  const SkaterStartRecord s = Start();
  // Placing the character marks it as just placed again, so the offset is held back for one frame
  // and returns in the next, as after init.
  charaPlaceAt(c, &s, 0);
  taskExecFrame();
  EXPECT_EQ(c->warpOffset.z, 0.0f);
  taskExecFrame();
  EXPECT_EQ(c->warpOffset.z, 3.0f);
}

TEST_F(CharaRecordTest, TheHeldSkaterTakesTheHoldDamageInACycle) {
  CharaRecord* c = Make(1);
  c->holdSlots[0] = 1;
  c->holdSlots[2] = 1;
  EXPECT_EQ(charaHoldCount(c), 2);
  // The timer runs out in the first frame, and in that same frame the hold timer is loaded with
  // its 60 frames. While the invulnerability lasts, the hold timer stays at 0.
  c->invulnerableTimer = 1;
  c->releaseWord = 1;
  taskExecFrame();
  EXPECT_EQ(c->invulnerableTimer, 0);
  EXPECT_EQ(c->releaseWord, 0);
  EXPECT_EQ(c->modeNumber, kModeHeld) << "forced while the release word was set";
  EXPECT_EQ(c->holdTimer, 60);
  // One cycle takes 180 frames. The hold timer runs for 60, and its last frame takes 5 health and
  // starts 120 frames of invulnerability, at whose end the hold timer is loaded again. Two cycles
  // bring the health from 110 to 100.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    const s32 before = c->health;
    Frames(59);
    EXPECT_EQ(c->health, before);
    taskExecFrame();
    EXPECT_EQ(c->health, before - 5);
    EXPECT_EQ(c->invulnerableTimer, 120);
    Frames(119);
    EXPECT_EQ(c->health, before - 5);
    EXPECT_EQ(c->holdTimer, 0);
    taskExecFrame();
    EXPECT_EQ(c->invulnerableTimer, 0);
    EXPECT_EQ(c->holdTimer, 60);
  }
  EXPECT_EQ(c->health, 100);
  // Let go: the timer stops.
  c->holdSlots[0] = c->holdSlots[2] = 0;
  // 100 frames are more than the 60 of the hold timer, so a timer that still ran would have cost
  // health by now.
  Frames(100);
  EXPECT_EQ(c->health, 100);
}

TEST_F(CharaRecordTest, TheDamageStep) {
  CharaRecord* c = Make(1);
  c->health = 12;
  charaTakeDamage(c, 5, 1);
  EXPECT_EQ(c->health, 7);
  EXPECT_EQ(c->invulnerableTimer, 120);
  EXPECT_EQ(c->defeated, 0);
  // The timer is cleared so that the 120 seen next can only come from the following call.
  c->invulnerableTimer = 0;
  Scene().flags = 0x2;  // the scene protects the skater
  charaTakeDamage(c, 5, 0);
  // Protection saves the health but not the rest of the step: the invulnerability still starts.
  EXPECT_EQ(c->health, 7);
  EXPECT_EQ(c->invulnerableTimer, 120);
  Scene().flags = 0;
  c->invulnerableTimer = 0;
  charaTakeDamage(c, 9, 0);
  // 7 minus 9 is clamped to 0. The defeat is flagged in the same call, and no invulnerability is
  // started for a defeated skater.
  EXPECT_EQ(c->health, 0);
  EXPECT_EQ(c->defeated, 1);
  EXPECT_EQ(c->invulnerableTimer, 0);
}

TEST_F(CharaRecordTest, TheTutorialStepsByEventCode) {
  // The icon service is a plain function pointer, so its lambda writes to statics: entry 0 counts
  // the calls and entry 1 keeps the last icon shown. Both are cleared because statics outlive a
  // run of the test.
  static s32 icons[2];
  icons[0] = icons[1] = 0;
  stagePlayServices().hudIconShow = [](s32 icon) -> TaskRecord* {
    ++icons[0];
    icons[1] = icon;
    return nullptr;
  };
  CharaRecord c{};
  // The order matters: the first five values are used directly as indices into tutorialEvent.
  // kCombo is no index but sends the row's value to comboCount, so it must be tested before
  // indexing.
  enum Word { kMode, kSpray, kCan, kStart, kDone, kCombo };
  // Most steps pair a value that completes them with one that does not. Step 12, for example, is
  // done at a combo of 10 but not at 9. Steps 23 and -1 check numbers at which nothing completes.
  const struct {
    s32 step;
    Word word;
    s32 value;
    bool done;
  } rows[] = {
      {2, kMode, 3, true},     {2, kMode, 4, false},   {3, kMode, 4, true},    {4, kSpray, 1, true},
      {4, kMode, 4, false},    {5, kMode, 5, true},    {5, kMode, 6, true},    {5, kMode, 7, false},
      {6, kMode, 6, true},     {6, kMode, 5, false},   {7, kMode, 7, true},    {8, kMode, 8, true},
      {8, kMode, 9, true},     {9, kMode, 8, false},   {9, kMode, 9, true},    {10, kMode, 10, true},
      {10, kMode, 11, true},   {11, kMode, 10, false}, {11, kMode, 11, true},  {12, kCombo, 10, true},
      {12, kCombo, 9, false},  {13, kMode, 12, true},  {14, kMode, 13, true},  {15, kCombo, 20, true},
      {15, kCombo, 19, false}, {16, kCan, 1, true},    {16, kMode, 16, false}, {17, kStart, 1, true},
      {18, kDone, 1, true},    {18, kStart, 1, false}, {19, kCombo, 30, true}, {19, kCombo, 29, false},
      {20, kMode, 14, true},   {21, kMode, 15, true},  {21, kMode, 14, false}, {22, kCombo, 50, true},
      {22, kCombo, 49, false}, {23, kMode, 3, false},  {-1, kSpray, 1, false},
  };
  for (const auto& r : rows) {
    std::memset(c.tutorialEvent, 0, sizeof c.tutorialEvent);
    c.comboCount = 0;
    if (r.word == kCombo) {
      c.comboCount = r.value;
    } else {
      c.tutorialEvent[r.word] = r.value;
    }
    Flow().step = r.step;
    // Both counters keep growing over the rows, so the difference made by one call is compared. A
    // completed step also shows exactly one icon.
    const s32 before = Flow().stepsDone;
    const s32 iconsBefore = icons[0];
    charaTutorialStep(&c);
    EXPECT_EQ(Flow().stepsDone - before, r.done ? 1 : 0) << "step " << r.step << " value " << r.value;
    EXPECT_EQ(icons[0] - iconsBefore, r.done ? 1 : 0) << "step " << r.step;
  }
  EXPECT_EQ(icons[1], kHudIconTutorial);
}

TEST_F(CharaRecordTest, TheCountersOfStepsZeroAndOneRestart) {
  CharaRecord c{};
  // Runs one frame with the given mode event and returns how many steps it completed, 0 or 1. The
  // events are cleared first, but the counters in the record carry over from call to call.
  auto step = [&](s32 ev) {
    std::memset(c.tutorialEvent, 0, sizeof c.tutorialEvent);
    c.tutorialEvent[kTutorialMode] = ev;
    const s32 before = Flow().stepsDone;
    charaTutorialStep(&c);
    return Flow().stepsDone - before;
  };
  // Step 0: the speed summed over frames of events 2 and 3 must pass 100.
  Flow().step = 0;
  c.speed = 30.0f;
  // Three frames at speed 30 make 90, short of 100. Events 2 and 3 add the same amount, so the
  // order in which the operands are evaluated does not matter.
  EXPECT_EQ(step(2) + step(3) + step(2), 0);
  EXPECT_EQ(step(7), 0);  // another event: the sum restarts
  // After the restart the sum is back at 90, and the fourth frame takes it to 120. Had event 7
  // kept the old sum, the step would have completed in the first of these frames.
  EXPECT_EQ(step(2) + step(2) + step(3), 0);
  EXPECT_EQ(step(2), 1);
  // Step 1: 20 seconds of events 1 to 3.
  Flow().step = 1;
  c.tutorialCounters[1] = 0.0f;
  int frames = 0;
  // 300 frames are half of the 20 seconds at 30 frames a second. The events cycle through 1, 2 and
  // 3 to show that all three keep the counter running.
  for (; frames < 300; ++frames) ASSERT_EQ(step(1 + frames % 3), 0);
  EXPECT_EQ(step(0), 0);  // anything else restarts it
  int done = 0;
  for (frames = 0; frames < 700 && !done; ++frames) done = step(2);
  // The full 600 frames are needed again, so the 300 before the restart did not count. The two
  // frames of slack allow for rounding in the summed float time.
  EXPECT_GE(frames, 600);
  EXPECT_LE(frames, 602);
  // A step the table does not name resets both counters.
  c.tutorialCounters[0] = c.tutorialCounters[1] = 5.0f;
  Flow().step = -1;
  step(2);
  EXPECT_EQ(c.tutorialCounters[0], 0.0f);
  EXPECT_EQ(c.tutorialCounters[1], 0.0f);
}

TEST_F(CharaRecordTest, VibrationOnlyWithItsFlagOutsideTheDemo) {
  CharaRecord c{};
  charaVibrate11(&c);
  // Without kCharaVibration the call is dropped before it reaches the flow.
  EXPECT_TRUE(Flow().vibrations.empty());
  c.flags = kCharaVibration;
  charaVibrate11(&c);
  charaVibrate14(&c);
  ASSERT_EQ(Flow().vibrations.size(), 2u);
  EXPECT_EQ(Flow().vibrations[0].first, 11);
  EXPECT_EQ(Flow().vibrations[1].first, 14);
  EXPECT_EQ(Flow().vibrations[1].second, 1.0f);
  charaHooks().demoPlayWord = [] { return 1; };
  charaVibrate12(&c);
  // The flag is still set here, so the unchanged count shows that the demo suppresses the
  // vibration by itself.
  EXPECT_EQ(Flow().vibrations.size(), 2u);
}

TEST_F(CharaRecordTest, TheOverlayAndTheWaitAtStart) {
  CharaRecord c{};
  charaStartOverlay(&c, 100, 30);
  EXPECT_EQ(c.overlayFrames, 30);
  // The overlay keeps its row along with the frames left, because a stop without force decides by
  // the row.
  EXPECT_EQ(c.overlayRow, 100);
  charaStopOverlay(&c, 0);
  EXPECT_EQ(c.overlayFrames, 30) << "only row 158 stops without force";
  charaStopOverlay(&c, 1);
  EXPECT_EQ(c.overlayFrames, 0);
  charaStartOverlay(&c, 158, 30);
  charaStopOverlay(&c, 0);
  EXPECT_EQ(c.overlayFrames, 0);

  // A skater idle until its controller starts.
  void* stream = nullptr;
  (void)stream;
  // With both flags the skater waits for its own controller: slot 1 belongs to controller 103,
  // whose started word is cleared below to hold it and set to let it go.
  CharaRecord* w = Make(1, kControllerNone, kCharaWaitStart | kCharaIdleUntilStarted);
  ASSERT_EQ(w->modeFn, charaModeWaitStart);
  Ctrl(103)->started = 0;
  Frames(3);
  EXPECT_EQ(w->modeFn, charaModeWaitStart);
  Ctrl(103)->started = 1;
  taskExecFrame();
  EXPECT_EQ(w->modeFn, charaModeBase);
  // Without flag 0x8 the intro holds it.
  CharaRecord* v = Make(2, kControllerNone, kCharaWaitStart);
  // This skater is held by introRunning and not by its controller, and it returns to the base mode
  // in the first frame after the word is cleared.
  v->introRunning = 1;
  Frames(2);
  EXPECT_EQ(v->modeFn, charaModeWaitStart);
  v->introRunning = 0;
  taskExecFrame();
  EXPECT_EQ(v->modeFn, charaModeBase);
}

TEST(CharaInstall, TheFrameworkGetsTheCharacterExec) {
  InstallCharacters();
  // The service stores the exec under another pointer type, so it is cast back to the task
  // callback type before the comparison.
  EXPECT_EQ(static_cast<TaskCallback>(charaServices().charaExec), &charaExec);
  // The services are global, so the exec is taken out again and later tests do not start with the
  // characters installed.
  charaServices().charaExec = nullptr;
}

// The kit scene: the player spawned from the scene's start, run from the scripted pad every frame.
class PadSceneTest : public CharaTest {
 protected:
  // The setup file is removed before the pad starts, so that a file left by another test cannot
  // change how the keys are mapped.
  void SetUp() override {
    CharaTest::SetUp();
    kit::RemoveSetupFile();
    padStartUp();
  }
  // The pad and the settings are closed before the base class takes down what they were started
  // on, the reverse of the order in SetUp.
  void TearDown() override {
    pdExit();
    DestroyGameSettings();
    padState = PadState{};
    CharaTest::TearDown();
  }
  // The order carries input through in one frame: the devices are polled, the pad state is built
  // from them, and then the tasks read it. With the tasks first, a key set by the test would be
  // seen a frame late.
  void Frame() {
    pdPollDevices();
    padRead();
    taskExecFrame();
  }
  host::ScriptedInput script;
  // Declared after the script it points to, so it is destroyed first and the backend never refers
  // to a dead script. As a member it is also in place before SetUp starts the pad.
  host::ScopedInputBackend use{&script};
};

TEST_F(PadSceneTest, ThePlayerRunsFromTheScriptedPad) {
  kit::PlaceCharaData(0, 2);
  Scene().startPos = {0.0f, 5.0f, 0.0f};
  ASSERT_NE(charaSpawnPlayer(nullptr, 2, nullptr, nullptr), nullptr);
  // The player takes slot 0, whose character has the id 106 and whose controller has the id 102.
  CharaRecord* c = Chara(106);
  c->modeFn = nullptr;  // no stage to skate on: the skater stays where it was spawned
  TaskRecord* ctrl = &Ctrl(102)->task;
  EXPECT_EQ(c->models.mainModel, playDataModel(2));
  EXPECT_EQ(charaIsHumanPlayer(c), 1);
  Frame();
  EXPECT_EQ(c->frameCounter, 1);
  EXPECT_EQ(c->justPlaced, 0);
  EXPECT_EQ(inputHeld(ctrl, 0xF), 0);

  script.SetKey(host::dik::kSpace, true);
  script.SetKey(host::dik::kUp, true);
  Frame();
  // The jump is a new press in this frame alone. In the next one, with the key still down, just
  // the held state remains.
  EXPECT_EQ(inputNewPress(ctrl, kButtonJump), 1);
  EXPECT_EQ(inputStickMagnitude(ctrl), 1.0f);
  EXPECT_EQ(inputStickAngle(ctrl), 0);
  EXPECT_FLOAT_EQ(c->stickHistory[0], 1.0f);
  Frame();
  EXPECT_EQ(inputNewPress(ctrl, kButtonJump), 0);
  EXPECT_EQ(inputHeld(ctrl, kButtonJump), 1);

  // Letting go of one set of keys and pressing another in the same frame checks the release of the
  // jump together with the new stick direction.
  script.SetKey(host::dik::kSpace, false);
  script.SetKey(host::dik::kUp, false);
  script.SetKey(host::dik::kRight, true);
  script.SetKey(host::dik::kE, true);
  Frame();
  EXPECT_EQ(inputReleased(ctrl, kButtonJump), 1);
  EXPECT_EQ(inputStickAngle(ctrl), 0x4000);
  EXPECT_EQ(c->dashHeld, 1);
  // The stick's 0x4000 to the right becomes a desired heading of -0x4000, while slot 1 still has
  // the 0 of the frame before, when up was held.
  EXPECT_EQ(c->desiredHeadingHistory[0], -0x4000);
  EXPECT_EQ(c->desiredHeadingHistory[1], 0);
  EXPECT_EQ(c->frameCounter, 4);
  EXPECT_FLOAT_EQ(c->position.y, 5.0f);
}

}  // namespace
}  // namespace charatest
