// Spawning: the slots, flags, types and banks of each spawn, the skater counter, the demo's streams and the
// table; placing: what a placement clears and keeps, and the player's warp.
#include <gtest/gtest.h>

#include <limits>

#include "SRCGAME/characters/charaMode.h"
#include "characters_fixture.h"
#include "kit/reports.h"
#include "kit/skater_stream_writer.h"

namespace charatest {
namespace {

using kit::Frame;

class SpawnTest : public CharaTest {
 protected:
  // Writes a three-frame stream and a one-entry segment list that points at it. Both go to fixed
  // areas, so a later call writes over the earlier data; the flags decide whether the segment
  // waits.
  SkaterSegment* OneSegment(u32 flags = kSegmentLast) {
    void* s = kit::PlaceStream(kStreamArea, Start(0, {5, 0, 5}), {Frame(0), Frame(3, 1), Frame(0x80)});
    return kit::PlaceSegments(kSegmentArea, {{s, 10.0f, flags}});
  }
};

TEST_F(SpawnTest, APlayerAndTwoRivalsTakeTheFirstThreeSlots) {
  Scene().startPos = {1.0f, 2.0f, 3.0f};
  Scene().startAngle = {10, 20, 30};
  s32 routeDone = 0;
  int route = 0;
  ASSERT_NE(charaSpawnPlayer(nullptr, 3, &route, &routeDone), nullptr);
  EXPECT_EQ(skaterCounter, 1);
  // Both words start at 5 so that the zeros checked below can come only from the spawns.
  s32 d0 = 5, d1 = 5;
  // Both rivals share this list. Its wait flag is what leaves the controller's started word at 0
  // further down.
  SkaterSegment* list = OneSegment(kSegmentWaitStart | kSegmentLast);
  ASSERT_NE(charaSpawnScripted(nullptr, list, 0, &d0), nullptr);
  ASSERT_NE(charaSpawnScriptedB(nullptr, list, 1, &d1), nullptr);
  EXPECT_EQ(skaterCounter, 1);
  EXPECT_EQ(d0, 0);
  EXPECT_EQ(d1, 0);

  // Rows follow the slot: rival numbers 0 and 1 land in slots 1 and 2, the controller id is 102 +
  // slot and the character id 106 + slot. The child ids run in blocks of 41 from 115 + 41 * slot,
  // so slot 2 covers 197 to 237 and the ranges never overlap.
  const struct {
    TaskId controller, chara;
    u32 flags;
    s32 type, voice, effect, variant, slot, childFirst, childLast;
  } want[] = {
      {102, 106, 0x1F64, kControllerPad, 6, 4, 0, 0, 115, 155},
      {103, 107, 0x3203B, kControllerScripted, 8, 5, 0, 1, 156, 196},
      {104, 108, 0xE238, kControllerScripted, 9, 5, 1, 2, 197, 237},
  };
  for (const auto& w : want) {
    SCOPED_TRACE(w.controller);
    ControllerRecord* c = Ctrl(w.controller);
    CharaRecord* chara = Chara(w.chara);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->task.parent, &c->task) << "the character is the controller's child";
    EXPECT_EQ(c->spawn.controllerType, w.type);
    EXPECT_EQ(c->spawn.slot, w.slot);
    EXPECT_EQ(chara->flags, w.flags);
    EXPECT_EQ(chara->voiceBank, w.voice);
    EXPECT_EQ(chara->effectBank, w.effect);
    EXPECT_EQ(chara->variant, w.variant);
    EXPECT_EQ(chara->spray.childIdFirst, w.childFirst);
    EXPECT_EQ(chara->spray.childIdLast, w.childLast);
  }
  CharaRecord* player = Chara(106);
  EXPECT_EQ(player->kind, 3);
  EXPECT_FLOAT_EQ(player->position.y, 2.0f);
  EXPECT_EQ(player->angleX, 10);
  EXPECT_EQ(player->heading, 20);
  // The drawn angle matches the heading from the first frame, so a new player does not turn into
  // place.
  EXPECT_EQ(player->drawAngles[1], 20);
  EXPECT_EQ(player->route, &route);
  EXPECT_EQ(player->routeDone, &routeDone);
  EXPECT_EQ(player->modeFn, charaModeWaitStart);
  EXPECT_EQ(Ctrl(103)->segments, list);
  EXPECT_EQ(Ctrl(103)->started, 0) << "the first segment waits";
  EXPECT_EQ(Ctrl(103)->scriptDone, &d0);
  EXPECT_EQ(Ctrl(104)->scriptDone, &d1);
  EXPECT_EQ(Chara(108)->sprayCans, Chara(108)->sprayCansMax) << "B starts with full cans";
  EXPECT_EQ(Chara(107)->sprayCans, 0);
}

TEST_F(SpawnTest, ARivalNumberOutsideZeroToTwoIsRefused) {
  // The 5 has to survive both calls: a bad rival number is refused before the done word is
  // written, unlike a bad start, which leaves it at 0.
  s32 done = 5;
  EXPECT_EQ(charaSpawnScripted(nullptr, OneSegment(), 3, &done), nullptr);
  EXPECT_EQ(charaSpawnScriptedB(nullptr, OneSegment(), -1, &done), nullptr);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("rival >= 0 && rival < 3"));
  EXPECT_EQ(done, 5);
  EXPECT_EQ(Ctrl(105), nullptr);
}

// Segment lists and streams come from stage and demo files: a start that is missing, lies outside the image or
// sits where its address would wrap or off a word boundary makes no skater instead of being read.
TEST_F(SpawnTest, StartsNotInTheImageMakeNoSkater) {
  const u32 imageEnd = host::kNominalImageBase + host::kImageSize;
  // In order: null, an address 16 bytes below 4 GiB, one too close to the image's end for a whole
  // start record, and one a single byte off alignment.
  void* const starts[] = {nullptr, reinterpret_cast<void*>(uintptr_t{0xFFFFFFF0u}),
                          reinterpret_cast<void*>(uintptr_t{imageEnd - 16}),
                          reinterpret_cast<void*>(uintptr_t{kStreamArea + 1})};
  for (void* start : starts) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(start));
    // Emptied for each start, so an assertion found below was raised by this start and not by an
    // earlier one.
    kit::RecordedReports().Clear();
    s32 done = 5;
    SkaterSegment* list = kit::PlaceSegments(kSegmentArea, {{start, 10.0f, kSegmentLast}});
    EXPECT_EQ(charaSpawnScripted(nullptr, list, 0, &done), nullptr);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("a scripted skater's first segment and start lie in the image"));
    // The recorded player finds its stream through the first entry of a pointer array, so one
    // element is enough here.
    void* const record[1] = {start};
    EXPECT_EQ(charaSpawnRecordedPlayer(nullptr, record, &done), nullptr);
    // The done word is cleared even though no skater was made, so a caller cannot tell a refusal
    // from it and has to look at the returned pointer.
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(kit::RecordedReports().HasAssertion("a recorded player's start lies in the image"));
    EXPECT_EQ(Ctrl(102), nullptr);
    EXPECT_EQ(Ctrl(103), nullptr);
  }
  s32 done = 5;
  // Here the list itself is the bad address: an entry holds a pointer, a float and a flag word,
  // which cannot fit in the 8 bytes left.
  EXPECT_EQ(charaSpawnScripted(nullptr, reinterpret_cast<SkaterSegment*>(uintptr_t{imageEnd - 8}), 0, &done), nullptr)
      << "a list crossing the image's end";
  // A start whose speed or position is not a number.
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // First a NaN in the position with a plain speed, then an infinite speed at a plain position, so
  // the two checks are tested apart.
  for (const SkaterStartRecord& bad : {Start(0, {nan, 0, 0}), Start(0, {0, 0, 0}, 0, inf)}) {
    void* s = kit::PlaceStream(kStreamArea, bad, {Frame(0), Frame(0x80)});
    EXPECT_EQ(charaSpawnScripted(nullptr, kit::PlaceSegments(kSegmentArea, {{s, 10.0f, kSegmentLast}}), 0, &done),
              nullptr);
    void* const record[1] = {s};
    EXPECT_EQ(charaSpawnRecordedPlayer(nullptr, record, &done), nullptr);
  }

  // The hook is a lambda without captures, so the record it returns needs static storage. It is
  // filled by assignment because a static initialiser would run just once per process.
  static DemoRecord demo;
  demo = DemoRecord{{nullptr, nullptr, nullptr, nullptr}, nullptr};
  demo.streams[1] = starts[1];
  charaHooks().demoRecord = [] { return &demo; };
  charaSpawnDemoSkaters(nullptr);
  EXPECT_EQ(skaterCounter, 0);
  EXPECT_TRUE(kit::RecordedReports().HasAssertion("a demo skater's start lies in the image"));
}

// Loaded start angles can be any word: one beyond a full turn either way is taken modulo the turn (the skating
// code's angle sums would overflow), one within a turn is kept as written.
TEST_F(SpawnTest, StartAnglesBeyondAFullTurnAreTakenModuloTheTurn) {
  // A full turn is 0x10000. As a 32-bit word -0x7FFFD000 is 0x80003000, whose low 16 bits give
  // 0x3000, so a wrapped angle comes out non-negative. Exactly 0x10000 still counts as within the
  // turn and is not reduced to 0, and -0x4000 keeps its sign.
  const struct {
    s32 written, taken;
  } cases[] = {{-0x4000, -0x4000}, {0x10000, 0x10000}, {0x7FFFFFF0, 0xFFF0}, {-0x7FFFD000, 0x3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    s32 done = 5;
    SkaterStartRecord start = Start(0, {5, 0, 5}, c.written);
    start.angleX = start.angleZ = c.written;
    void* s = kit::PlaceStream(kStreamArea, start, {Frame(0), Frame(0x80)});
    void* const record[1] = {s};
    ASSERT_NE(charaSpawnRecordedPlayer(nullptr, record, &done), nullptr);
    CharaRecord* chara = Chara(106);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->heading, c.taken);
    EXPECT_EQ(chara->angleX, c.taken);
    EXPECT_EQ(chara->angleZ, c.taken);
    // Ends this case's player and starts the task system afresh, so the next case's spawn finds
    // ids 102 and 106 free.
    taskDestroyAll();
    taskInit();
  }
}

TEST_F(SpawnTest, TheDemoSkatersTakeCountedSlotsAndRunWithoutACamera) {
  // Stream a has three frames and b five. The first controller is therefore gone after Frames(3),
  // and the second after the two further frames.
  void* a = kit::PlaceStream(kStreamArea, Start(), {Frame(0), Frame(1, 1), Frame(0x80)});
  void* b = kit::PlaceStream(kStreamArea2, Start(), {Frame(0), Frame(0, 2), Frame(0, 2), Frame(0, 2), Frame(0x80)});
  static DemoRecord demo;
  // The set pointers sit at indexes 1 and 2 but their skaters get ids 106 and 107: null entries
  // are skipped and slots are handed out by count, not by index.
  demo = DemoRecord{{nullptr, a, b, nullptr}, nullptr};
  charaHooks().demoRecord = [] { return &demo; };
  charaHooks().demoPlayWord = [] { return 1; };
  // A leftover count of 3 shows that the demo spawn sets the counter to the 2 skaters it made and
  // does not add to it.
  skaterCounter = 3;
  charaSpawnDemoSkaters(nullptr);
  EXPECT_EQ(skaterCounter, 2);
  ASSERT_NE(Chara(106), nullptr);
  ASSERT_NE(Chara(107), nullptr);
  EXPECT_EQ(Ctrl(104), nullptr);
  for (TaskId id : {106, 107}) {
    EXPECT_EQ(Chara(id)->flags, 0xF00u);
    EXPECT_EQ(Chara(id)->cameraTask, nullptr);
    EXPECT_EQ(Ctrl(id - 4)->spawn.controllerType, kControllerRecorded);
  }
  Frames(3);
  EXPECT_EQ(Ctrl(102), nullptr);
  EXPECT_EQ(drawEnabled, 0);
  // Raised again by hand so that the 0 seen after the second skater's end is a new clearing and
  // not the first one's.
  drawEnabled = 1;
  Frames(2);
  EXPECT_EQ(Ctrl(103), nullptr);
  EXPECT_EQ(drawEnabled, 0);

  // Now the first entry is filled as well. Its skater gets the two extra bits 0x60 over the plain
  // 0xF00, while the next one stays at 0xF00 as before.
  demo.streams[0] = a;
  charaSpawnDemoSkaters(nullptr);
  EXPECT_EQ(Chara(106)->flags, 0xF60u) << "the first pointer's skater owns the main camera";
  EXPECT_EQ(Chara(107)->flags, 0xF00u);
}

TEST_F(SpawnTest, TheTableSpawnsOnlyItsSetRowsBelowTheCounter) {
  const SkaterStartRecord s1 = Start(2, {9, 0, 0});
  const SkaterStartRecord s2 = Start(4, {8, 0, 0});
  // Row 0 is left unset on purpose, which is why controller 102 must not appear. The 0x100 given
  // here comes back as the character's flags.
  skaterTableSet(1, &s1, 0x100);
  skaterTableSet(2, &s2, 0x100);
  // A counter of 2 admits rows 0 and 1, so the filled row 2 is passed over. The spawn reads the
  // counter and leaves it at 2.
  skaterCounter = 2;
  charaSpawnFromTable(nullptr);
  EXPECT_EQ(Ctrl(102), nullptr);
  ASSERT_NE(Ctrl(103), nullptr);
  EXPECT_EQ(Ctrl(104), nullptr) << "row 2 lies above the counter";
  EXPECT_EQ(Ctrl(103)->spawn.controllerType, kControllerNone);
  EXPECT_EQ(Chara(107)->flags, 0x100u);
  EXPECT_EQ(Chara(107)->kind, 2);
  EXPECT_EQ(skaterCounter, 2);
  // With no controller type there is no source of input, so after one frame the record must still
  // equal a blank InputFrame.
  taskExecFrame();
  EXPECT_TRUE(SameFrame(Ctrl(103)->input, InputFrame{}));
}

TEST_F(SpawnTest, APlacementClearsTheMovementStateAndKeepsTheRest) {
  charaSpawnPlayer(nullptr, 0, nullptr, nullptr);
  CharaRecord* c = Chara(106);
  ASSERT_NE(c, nullptr);
  // From here the fields get values that differ from what the placement should leave, so a field
  // it skips shows up below. A new movement field needs a line here and a matching check after the
  // call.
  c->velocity = {1, 1, 1};
  c->jumpVerticalSpeed = c->jumpRiseStep = c->jumpGravity = 1.0f;
  c->jumpPhaseFrames = c->jumpButtonHeld = 1;
  c->dashFrames = 9;
  c->dashCooldown = 9;
  c->frameCounter = 77;
  c->lateralHeading = 5;
  c->lateralSpeed = c->lateralDecay = 1.0f;
  c->lateralOffset = c->pushVelocity = {2, 2, 2};
  c->glanceResult = c->edgeSide = c->edgeWord = c->trickWord = 8;
  c->slopeAngle = c->groundObjectId = 12;
  c->nearObjectId = 27;
  c->motionSpeedFactor = 2.0f;
  c->groundAxisAngle = c->groundSteepness = c->groundAxisHeading = 3;
  for (int i = 0; i < 9; ++i) {
    c->desiredHeadingHistory[i] = 100;
    c->stickHistory[i] = 1.0f;
  }
  c->lean = 0.5f;
  c->lowMotion = c->mirrorSide = c->grindVariant = c->grindStopCounter = c->knockWord = 1;
  c->voiceFrameCounter = c->voiceWork = 1;
  c->jumpAction = c->jumpPhase = c->tilt = 1;
  c->deceleration = -0.1f;
  c->braking = c->brakingDone = c->holdBraking = c->stopMarker = 1;
  c->hitHeading = c->actionHold = c->jumpLock = 1;
  c->pinWeight = 1.0f;
  c->surfaceData[3] = 5;
  c->jumpHeading = c->lockTargetHeading = c->lockTurnRate = 4;
  c->slowDownCountdown = 6;
  c->randomSeed = 999;
  // These two start at 0 because the placement is expected to raise them, the reverse of the
  // fields around them.
  c->justPlaced = 0;
  c->cameraReinit = 0;
  c->drawAngles[0] = c->drawAngles[1] = c->drawAngles[2] = 1;

  SkaterStartRecord s = Start(0, {4.0f, 5.0f, 6.0f}, 0x1234, 0.5f);
  s.angleX = 0x11;
  s.angleZ = 0x22;
  // The last argument is keep. With 0 the start's angles go to the heading and tilt but the drawn
  // angles stay at 1, so the model has a difference to turn through.
  charaPlaceAt(c, &s, 0);
  EXPECT_FLOAT_EQ(c->position.x, 4.0f);
  EXPECT_FLOAT_EQ(c->speed, 0.5f);
  EXPECT_FLOAT_EQ(c->groundY, 5.0f);
  EXPECT_FLOAT_EQ(c->peakHeight, 5.0f);
  // The three head points are reset along with the position: 14 above the new height of 5 gives
  // 19.
  for (const Point3& p : c->collision.threeHeadPoints) EXPECT_FLOAT_EQ(p.y, 19.0f);
  EXPECT_EQ(c->heading, 0x1234);
  EXPECT_EQ(c->angleX, 0x11);
  EXPECT_EQ(c->angleZ, 0x22);
  EXPECT_EQ(c->drawAngles[1], 1) << "without keep the model turns smoothly";
  EXPECT_EQ(c->velocity.x, 0.0f);
  EXPECT_EQ(c->jumpVerticalSpeed + c->jumpRiseStep + c->jumpGravity, 0.0f);
  EXPECT_EQ(c->jumpPhaseFrames + c->jumpButtonHeld, 0);
  EXPECT_EQ(c->dashFrames, 0);
  EXPECT_EQ(c->frameCounter, 0);
  EXPECT_EQ(c->lateralHeading, 0);
  EXPECT_EQ(c->lateralSpeed + c->lateralDecay, 0.0f);
  EXPECT_EQ(c->lateralOffset.y + c->pushVelocity.y, 0.0f);
  // The fields were set to positive values, so a zero sum means that none of them kept its old
  // one.
  EXPECT_EQ(c->glanceResult + c->edgeSide + c->edgeWord + c->trickWord, 0);
  EXPECT_EQ(c->slopeAngle + c->groundObjectId, 0);
  EXPECT_EQ(c->motionSpeedFactor, 0.0f);
  EXPECT_EQ(c->groundAxisAngle + c->groundSteepness + c->groundAxisHeading, 0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(c->desiredHeadingHistory[i], 0);
    EXPECT_EQ(c->stickHistory[i], 0.0f);
  }
  EXPECT_EQ(c->lean, 0.0f);
  EXPECT_EQ(c->lowMotion + c->mirrorSide + c->grindVariant + c->grindStopCounter + c->knockWord, 0);
  EXPECT_EQ(c->voiceFrameCounter + c->voiceWork, 0);
  EXPECT_EQ(c->jumpAction + c->jumpPhase + c->tilt, 0);
  EXPECT_EQ(c->deceleration, 0.0f);
  EXPECT_EQ(c->braking + c->brakingDone + c->holdBraking, 0);
  EXPECT_EQ(c->hitHeading + c->actionHold + c->jumpLock, 0);
  EXPECT_EQ(c->pinWeight, 0.0f);
  EXPECT_EQ(c->surfaceData[3], 0u);
  EXPECT_EQ(c->jumpHeading + c->lockTargetHeading + c->lockTurnRate, 0);
  EXPECT_EQ(c->slowDownCountdown, 0);
  // Kept.
  EXPECT_EQ(c->dashCooldown, 9);
  EXPECT_EQ(c->nearObjectId, 27);
  // Set together with the braking words above, yet it must survive when they are cleared.
  EXPECT_EQ(c->stopMarker, 1);
  // Set.
  EXPECT_EQ(c->justPlaced, 1);
  EXPECT_EQ(c->cameraReinit, 1);
  // The seed goes back to 1 whatever it was, here 999, so what follows a placement draws from the
  // same seed.
  EXPECT_EQ(c->randomSeed, 1);

  // The same start with keep set: now the drawn angles are written too and the model stands in its
  // new direction at once.
  charaPlaceAt(c, &s, 1);
  EXPECT_EQ(c->drawAngles[0], 0x11);
  EXPECT_EQ(c->drawAngles[1], 0x1234);
  EXPECT_EQ(c->drawAngles[2], 0x22);
  // A null character must be ignored; the test passes here simply by returning.
  charaPlaceAt(nullptr, &s, 1);
}

TEST_F(SpawnTest, PlacingAtTheStartEntersTheBaseMode) {
  void* stream = kit::PlaceStream(kStreamArea, Start(0, {3, 4, 5}), {Frame(0), Frame(0x80)});
  const SkaterSpawnRecord spawn = SpawnRecord(stream, kControllerNone, 1);
  // Slot 1's character does not exist yet, so there is nothing to place and the answer is null.
  EXPECT_EQ(charaPlaceAtStart(&spawn, 0), nullptr);
  MakeController(spawn, ctrlExec);
  // Runs the counter up to 4 so that its return to 0 after the placement can be seen.
  Frames(4);
  CharaRecord* c = Chara(107);
  EXPECT_EQ(c->frameCounter, 4);
  c->modeFn = charaModeWaitStart;
  c->randomSeed = 7;
  // Hands back the character already in the slot instead of making another, and drops it out of
  // the waiting mode set just above.
  EXPECT_EQ(charaPlaceAtStart(&spawn, 0), c);
  EXPECT_EQ(c->modeFn, charaModeBase);
  EXPECT_EQ(c->frameCounter, 0);
  EXPECT_EQ(c->randomSeed, 1);
  EXPECT_FLOAT_EQ(c->position.z, 5.0f);
}

TEST_F(SpawnTest, ThePlayersWarpTakesItsAnglesFromTheTurnedTriple) {
  charaPlayerWarp(nullptr, nullptr, 1);  // no player: nothing happens
  charaSpawnPlayer(nullptr, 0, nullptr, nullptr);
  CharaRecord* c = Chara(106);
  c->heading = 0x1000;
  c->angleX = 0x200;
  c->angleZ = 0x300;
  c->speed = 1.5f;
  c->frameCounter = 5;
  c->randomSeed = 33;
  const Point3 to{10.0f, 20.0f, 30.0f};

  // A null angle triple means the character's current angles are kept, and a clear stop argument
  // keeps its speed. Mode, frame counter and seed are reset all the same.
  charaPlayerWarp(&to, nullptr, 0);
  EXPECT_FLOAT_EQ(c->position.y, 20.0f);
  EXPECT_FLOAT_EQ(c->speed, 1.5f) << "stop clear keeps the speed";
  EXPECT_EQ(c->heading, 0x1000);
  EXPECT_EQ(c->angleX, 0x200);
  EXPECT_EQ(c->drawAngles[2], 0x300) << "placed with keep";
  EXPECT_EQ(c->modeFn, charaModeBase);
  EXPECT_EQ(c->frameCounter, 0);
  EXPECT_EQ(c->randomSeed, 1);

  // The heading comes out half a turn past the triple's middle angle: 0x4000 + 0x8000 = 0xC000,
  // and 0x8000 + 0x8000 wraps to 0. A lone first or third angle passes through unchanged.
  const struct {
    s32 triple[3];
    s32 angleX, heading, angleZ;
  } cases[] = {
      {{0, 0x8000, 0}, 0, 0, 0},  // area module 3's half turn
      {{0, 0, 0}, 0, 0x8000, 0},           {{0, 0x4000, 0}, 0, 0xC000, 0},
      {{0x1000, 0, 0}, 0x1000, 0x8000, 0}, {{0, 0, 0x1000}, 0, 0x8000, 0x1000},
  };
  for (const auto& k : cases) {
    charaPlayerWarp(&to, k.triple, 1);
    EXPECT_EQ(c->speed, 0.0f);
    // The angles may miss by up to 2 units out of 0x10000, and the difference is taken as an angle
    // rather than by plain subtraction.
    EXPECT_NEAR(calcAngleDiff(k.heading, c->heading), 0, 2) << k.triple[0] << " " << k.triple[1] << " " << k.triple[2];
    EXPECT_NEAR(calcAngleDiff(k.angleX, c->angleX), 0, 2) << k.triple[0] << " " << k.triple[1] << " " << k.triple[2];
    EXPECT_NEAR(calcAngleDiff(k.angleZ, c->angleZ), 0, 2) << k.triple[0] << " " << k.triple[1] << " " << k.triple[2];
  }
}

}  // namespace
}  // namespace charatest
