// The knock-back modes, the pit fall and the held sequence on a record of their own: the entries by
// table, the handlers over frames, the pit drift and respawn, and the hold scripted frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FRAMEWORK/leaderboard.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaHeld.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaKnock.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/framework/volume.h"
#include "characters_fixture.h"

namespace charatest {
namespace {

// One recorded call of the screen fade hook, with its arguments unchanged.
struct Fade {
  u32 argb;
  float speed;
};
// Kept outside the fixture because RecordFade is installed as a plain function pointer and cannot
// reach members.
std::vector<Fade>& Fades() {
  static std::vector<Fade> fades;
  return fades;
}
void RecordFade(u32 argb, float speed) { Fades().push_back({argb, speed}); }
s32 DemoOn() { return 1; }

// The record is never spawned as a task: the tests call entries and mode functions themselves and
// set by hand what a frame would supply, such as motionEnded, zoneHit and the stick. One call
// therefore stands for one frame.
class KnockTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    Fades().clear();
    charaHooks().screenFadeStart = RecordFade;
    Fresh();
  }
  // Gives each table row a new record and an empty vibration list, so that nothing carries over
  // from the row before. It does not touch the fades or the hooks, which the pit test resets
  // itself.
  void Fresh() {
    chara_ = std::make_unique<CharaRecord>();
    c().task.id = 106;
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().flags = kCharaVibration;
    // With a full health of 100, the damage of an entry can be read directly as the difference
    // from 100.
    c().health = c().healthMax = 100;
    Flow().vibrations.clear();
  }
  CharaRecord& c() { return *chara_; }
  std::unique_ptr<CharaRecord> chara_;
};

TEST_F(KnockTest, TheEntriesOfTheTumble) {
  using Fn = void (*)(CharaRecord*);
  // The deceleration is the entry speed / 18 with the opposite sign, and it is added to the speed.
  // A knock-down at 1.8 becomes -1.8 with 0.1 and, after the entry's own step, -1.7. The slides
  // skip that step and keep 1.8 in size. A wantVibration of -1 means that none may be requested.
  struct Case {
    const char* name;
    Fn fn;
    float speed;
    s32 ground;
    s32 wantMode;
    float wantSpeed, wantDecel;  // after the entry's own deceleration step
    s32 wantAction, wantHealth, wantVibration;
  } cases[] = {
      {"knock-down reverses", charaKnockDown, 1.8f, 0, 3, -1.7f, 0.1f, 79, 100, 12},
      {"knock-down on list T", charaKnockDown, 1.8f, 10, 3, -1.7f, 0.1f, 83, 100, 12},
      {"hard knock-down", charaKnockDownHard, 1.8f, 0, 6, -1.7f, 0.1f, 83, 95, 13},
      {"forward", charaKnockDownForward, 1.8f, 0, 6, 1.7f, -0.1f, 80, 100, 12},
      {"forward B", charaKnockDownForwardB, 1.8f, 0, 6, 1.7f, -0.1f, 81, 100, 12},
      {"any, made positive", charaKnockDownAny, -1.8f, 0, 3, 1.7f, -0.1f, 82, 100, 12},
      {"any hard", charaKnockDownAnyHard, -1.8f, 0, 6, 1.7f, -0.1f, 82, 95, 13},
      {"crash", charaKnockDownCrash, 1.8f, 0, 6, 1.7f, -0.1f, 77, 91, -1},
      {"slide back 83: no step", charaSlideBack83, 1.8f, 0, 6, -1.8f, 0.1f, 83, 100, -1},
      {"slide back 79", charaSlideBack79, 1.8f, 0, 7, -1.8f, 0.1f, 79, 100, -1},
      {"slide forward 82", charaSlideForward82, 1.8f, 0, 6, 1.8f, -0.1f, 82, 100, -1},
      {"slide forward 80", charaSlideForward80, 1.8f, 0, 7, 1.8f, -0.1f, 80, 100, -1},
      {"knock-down at rest: no slide", charaKnockDown, 0.0f, 0, 3, 0.0f, 0.0f, 79, 100, 12},
  };
  for (const Case& k : cases) {
    Fresh();
    c().modeNumber = 3;
    c().speed = k.speed;
    c().groundObjectId = k.ground;
    // Starts from a request other than 0, so that the entry's reset can be seen.
    c().cameraRequest = 2;
    k.fn(&c());
    EXPECT_EQ(c().modeFn, charaModeTumble) << k.name;
    EXPECT_EQ(c().modeNumber, k.wantMode) << k.name;
    EXPECT_NEAR(c().speed, k.wantSpeed, 1e-5f) << k.name;
    EXPECT_NEAR(c().deceleration, k.wantDecel, 1e-5f) << k.name;
    EXPECT_EQ(c().action, k.wantAction) << k.name;
    EXPECT_EQ(c().health, k.wantHealth) << k.name;
    EXPECT_EQ(c().knockWord, 1) << k.name;
    EXPECT_EQ(c().cameraRequest, 0) << k.name;
    if (k.wantVibration < 0) {
      EXPECT_TRUE(Flow().vibrations.empty()) << k.name;
    } else {
      ASSERT_EQ(Flow().vibrations.size(), 1u) << k.name;
      EXPECT_EQ(Flow().vibrations[0].first, k.wantVibration) << k.name;
    }
  }
}

TEST_F(KnockTest, TheEntriesOfTheThrow) {
  using Fn = void (*)(CharaRecord*);
  // The throws set a fixed speed and a rise of 17 / 28 x 7 = 4.25, whatever the speed before. The
  // drops and bounces start at 0.3 without a rise, and just the bounces slow down, by 0.3 / 18 a
  // frame, and cost 5 health.
  struct Case {
    const char* name;
    Fn fn;
    float wantSpeed, wantVertical, wantDecel;
    s32 wantAction, keepsAngles, wantHealth;
  } cases[] = {
      {"thrown back", charaThrowBack, -1.8518518f, 17.0f / 28.0f * 7.0f, 0.0f, 84, 0, 100},
      {"thrown forward", charaThrowForward, 1.8518518f, 17.0f / 28.0f * 7.0f, 0.0f, 87, 0, 100},
      {"thrown forward level", charaThrowForwardLevel, 1.8518518f, 17.0f / 28.0f * 7.0f, 0.0f, 87, 1, 100},
      {"dropped back", charaDropBack, 0.3f, 0.0f, 0.0f, 83, 0, 100},
      {"dropped forward", charaDropForward, 0.3f, 0.0f, 0.0f, 87, 0, 100},
      {"bounced back", charaBounceBack, -0.3f, 0.0f, 0.3f / 18.0f, 84, 0, 95},
      {"bounced any", charaBounceAny, 0.3f, 0.0f, -0.3f / 18.0f, 87, 0, 95},
  };
  for (const Case& k : cases) {
    Fresh();
    // These values differ from what the entries should leave, so an entry that forgets to
    // overwrite one of them fails its row.
    c().speed = 1.0f;
    c().deceleration = 0.5f;
    c().angleX = 100;
    c().angleZ = 200;
    k.fn(&c());
    EXPECT_EQ(c().modeFn, charaModeTumbleAir) << k.name;
    EXPECT_EQ(c().modeNumber, kModeTumble) << k.name;
    EXPECT_NEAR(c().speed, k.wantSpeed, 1e-5f) << k.name;
    EXPECT_NEAR(c().jumpVerticalSpeed, k.wantVertical, 1e-4f) << k.name;
    EXPECT_NEAR(c().deceleration, k.wantDecel, 1e-5f) << k.name;
    EXPECT_EQ(c().action, k.wantAction) << k.name;
    EXPECT_EQ(c().angleX, k.keepsAngles ? 100 : 0) << k.name;
    EXPECT_EQ(c().angleZ, k.keepsAngles ? 200 : 0) << k.name;
    EXPECT_EQ(c().health, k.wantHealth) << k.name;
    EXPECT_EQ(c().knockWord, 1) << k.name;
  }
}

TEST_F(KnockTest, TheTumbleOverFrames) {
  // At rest the skater tumbles in place until the motion ends, then returns to the base mode.
  charaKnockDown(&c());
  // Without motionEnded the mode must not change, and a speed of 0 must not start to slide.
  for (int f = 0; f < 5; ++f) {
    tumbleGround(&c());
    EXPECT_EQ(c().modeFn, charaModeTumble);
    EXPECT_FLOAT_EQ(c().speed, 0.0f);
  }
  c().motionEnded = 1;
  tumbleGround(&c());
  EXPECT_EQ(c().modeFn, charaModeBase);
  // Defeated at the end: the end mode.
  Fresh();
  charaKnockDown(&c());
  c().defeated = 1;
  c().motionEnded = 1;
  // The end of the motion is handled in the airborne handler too, and there a defeat goes before
  // the return to the base mode.
  tumbleAirborne(&c());
  EXPECT_EQ(c().modeNumber, kModeEnd);
  EXPECT_EQ(c().modeFn, charaEndModeExec);
  // On list T the heading turns toward the axis, or its reverse when sliding backward.
  for (float speed : {1.0f, -1.0f}) {
    Fresh();
    c().groundObjectId = 10;
    c().groundAxisHeading = 0x4000;
    c().speed = speed;
    // The turn is 910 units, or 5 degrees, in one call. Sliding backward, the target is the
    // reverse of 0x4000, which is -0x4000, so the heading turns the other way; the cast to s16
    // makes that readable as -910.
    tumbleGround(&c());
    EXPECT_EQ(static_cast<s16>(c().heading), speed > 0.0f ? 910 : -910) << speed;
    EXPECT_FLOAT_EQ(c().speed, speed) << "no slide stop on list T";
  }
  // The invulnerability is held full while it runs, and none starts without damage.
  Fresh();
  c().modeFn = charaModeTumble;
  // A timer that is already running is refilled to 120 rather than counted down from 40.
  c().invulnerableTimer = 40;
  charaModeTumble(&c());
  EXPECT_EQ(c().invulnerableTimer, 120);
  Fresh();
  charaModeTumble(&c());
  EXPECT_EQ(c().invulnerableTimer, 0);
}

TEST_F(KnockTest, TheThrowOverFrames) {
  charaThrowBack(&c());
  // A wall in the air reverses the speed and the deceleration; the fall goes on.
  c().deceleration = 0.05f;
  // The throw back started at -1.8518518, so the reversed speed is positive. The deceleration has
  // to flip with it, or it would speed the skater up instead of slowing it.
  tumbleAirBounce(&c());
  EXPECT_NEAR(c().speed, 1.8518518f, 1e-5f);
  EXPECT_FLOAT_EQ(c().deceleration, -0.05f);
  EXPECT_EQ(c().modeFn, charaModeTumbleAir);
  const float vertical = c().jumpVerticalSpeed;
  tumbleAirFall(&c());
  EXPECT_NEAR(c().jumpVerticalSpeed, vertical - c().jumpGravity, 1e-5f);
  // One more step of gravity would give -6.5, which goes past the limit and is cut to it.
  c().jumpVerticalSpeed = -5.5f;
  c().jumpGravity = 1.0f;
  tumbleAirFall(&c());
  EXPECT_FLOAT_EQ(c().jumpVerticalSpeed, -5.5555553f) << "the terminal fall speed";
  // Landing enters mode A with -(speed / 18).
  c().speed = 0.9f;
  tumbleAirLand(&c());
  EXPECT_EQ(c().modeFn, charaModeTumble);
  EXPECT_FLOAT_EQ(c().deceleration, -0.05f);
  EXPECT_EQ(c().action, 89);
}

TEST_F(KnockTest, TheCrashUnlocksItsAchievement) {
  charaKnockDownCrash(&c());
  EXPECT_TRUE(IsAchievementUnlocked(21));
}

TEST_F(KnockTest, ThePitFallDriftsThirtyOneFramesAndRespawns) {
  // As the checks below show, the zone holds the drift per frame, the point to return to, and the
  // three angles to return with.
  PitZone zone{{1.0f, -0.5f, 0.0f}, {10.0f, 20.0f, 30.0f}, 100, 0x2000, -100};
  struct Case {
    const char* name;
    u32 flags;
    bool demo;
    s32 health;
    bool wantFades, wantEnd;
  } cases[] = {
      {"the player", 0, false, 100, true, false},
      {"a computer skater: no fades", kCharaComputer, false, 100, false, false},
      {"in the attract demo: no fades", 0, true, 100, false, false},
      {"the fall empties the health", 0, false, 5, false, true},
  };
  for (const Case& k : cases) {
    Fresh();
    Fades().clear();
    // Removes the demo hook of an earlier row. It also drops the fade recorder, which is why that
    // is installed again straight after.
    charaHooksReset();
    charaHooks().screenFadeStart = RecordFade;
    if (k.demo) charaHooks().demoPlayWord = DemoOn;
    c().flags |= k.flags;
    c().health = k.health;
    c().zoneHit = reinterpret_cast<const ZoneParameters*>(&zone);
    // The zone counts before the landing of the same frame.
    c().modeFn = charaModeTumbleAir;
    charaModeTumbleAir(&c());
    EXPECT_EQ(c().action, 90) << k.name;
    EXPECT_EQ(c().health, k.health - 5) << k.name;
    // With a health of 5 the fall leaves 0, so the skater goes straight to the end mode and never
    // drifts, fades or respawns.
    if (k.wantEnd) {
      EXPECT_EQ(c().modeNumber, kModeEnd) << k.name;
      EXPECT_TRUE(Fades().empty()) << k.name;
      continue;
    }
    ASSERT_EQ(c().modeFn, charaModePitDrift) << k.name;
    // The drift and the respawn must work from what the entry kept, since the zone is no longer
    // reported as hit.
    c().zoneHit = nullptr;
    c().position = {0.0f, 50.0f, 0.0f};
    for (int f = 0; f < 30; ++f) charaModePitDrift(&c());
    EXPECT_EQ(c().modeFn, charaModePitDrift) << k.name;
    // Thirty frames of (1, -0.5, 0) from (0, 50, 0) give x 30 and y 50 - 15 = 35.
    EXPECT_NEAR(c().position.x, 30.0f, 1e-4f) << k.name;
    EXPECT_NEAR(c().position.y, 35.0f, 1e-4f) << k.name;
    // The thirty-first call does not drift on: it puts the skater at the zone's return point with
    // its angles, and asks for camera 1.
    charaModePitDrift(&c());
    EXPECT_EQ(c().modeFn, charaModePitReturn) << k.name;
    EXPECT_FLOAT_EQ(c().position.x, 10.0f) << k.name;
    EXPECT_FLOAT_EQ(c().position.z, 30.0f) << k.name;
    EXPECT_EQ(c().heading, 0x2000) << k.name;
    EXPECT_EQ(c().angleX, 100) << k.name;
    EXPECT_EQ(c().drawAngles[2], -100) << k.name;
    EXPECT_EQ(c().cameraRequest, 1) << k.name;
    EXPECT_EQ(c().action, 91) << k.name;
    if (k.wantFades) {
      // One fade to black and one back, each at 1/30 a frame, which matches the thirty frames of
      // drift.
      ASSERT_EQ(Fades().size(), 2u) << k.name;
      EXPECT_EQ(Fades()[0].argb, 0xFF000000u);
      EXPECT_FLOAT_EQ(Fades()[0].speed, 1.0f / 30.0f);
      EXPECT_FLOAT_EQ(Fades()[1].speed, -1.0f / 30.0f);
    } else {
      EXPECT_TRUE(Fades().empty()) << k.name;
    }
    // The return lasts a single call. The wait after it holds the skater until the respawn motion
    // has ended.
    charaModePitReturn(&c());
    EXPECT_EQ(c().modeFn, charaModePitWait) << k.name;
    charaModePitWait(&c());
    EXPECT_EQ(c().modeFn, charaModePitWait) << k.name;
    c().motionEnded = 1;
    charaModePitWait(&c());
    EXPECT_EQ(c().modeFn, charaModeBase) << k.name;
  }
}

TEST_F(KnockTest, TheHeldSequence) {
  // The hold halves the speed to 0.18 and slows it by 0.18 / 18 = 0.01 a frame.
  c().speed = 0.36f;
  charaEnterHeld(&c(), 0, 0.0f);
  EXPECT_EQ(c().modeFn, charaModeHeldPinned);
  EXPECT_EQ(c().modeNumber, kModeHeld);
  EXPECT_EQ(c().action, 98);
  EXPECT_FLOAT_EQ(c().speed, 0.18f);
  EXPECT_FLOAT_EQ(c().deceleration, -0.01f);
  EXPECT_FLOAT_EQ(c().holdTimeLeft, c().params->holdTime);
  EXPECT_EQ(c().invulnerableTimer, 120);
  // Pinned until the motion ends, the pin weight falling by 1/45 to 0.
  for (int f = 0; f < 50; ++f) charaModeHeldPinned(&c());
  EXPECT_EQ(c().modeFn, charaModeHeldPinned);
  EXPECT_FLOAT_EQ(c().pinWeight, 0.0f);
  c().invulnerableTimer = 3;
  c().motionEnded = 1;
  charaModeHeldPinned(&c());
  EXPECT_EQ(c().modeFn, charaModeHeldStruggle);
  EXPECT_EQ(c().invulnerableTimer, 120);
  // Struggling: a stick of exactly 0.5 does not drag; the turn rate by the speed before the frame.
  c().motionEnded = 0;
  c().holdTimeLeft = 10.0f;
  // Sits exactly on the threshold, which must not count as pushing: the speed is set to 0 and the
  // standing struggle, action 99, plays.
  c().stickHistory[0] = 0.5f;
  c().speed = 1.0f;
  charaModeHeldStruggle(&c());
  EXPECT_EQ(c().action, 99);
  EXPECT_FLOAT_EQ(c().speed, 0.0f);
  EXPECT_FLOAT_EQ(c().holdTimeLeft, 9.0f) << "the frame drain";
  struct Turn {
    float speedBefore;
    s32 want;
  } turns[] = {{4.6296296f, 364}, {0.0f, 1820}};
  // Dragging ends at the same speed in both rows, so just the speed before the call can explain
  // the difference: 364 units (2 degrees) at 4.63 and 1820 (10 degrees) from rest.
  for (const Turn& t : turns) {
    c().heading = 0;
    c().desiredHeadingHistory[0] = 0x4000;
    c().stickHistory[0] = 1.0f;
    c().speed = t.speedBefore;
    charaModeHeldStruggle(&c());
    EXPECT_EQ(c().action, 100);
    EXPECT_FLOAT_EQ(c().speed, 0.46296296f);
    EXPECT_NEAR(c().heading, t.want, 1) << t.speedBefore;
  }
  // The release starts in the frame the hold time runs out.
  c().holdTimeLeft = 1.0f;
  charaModeHeldStruggle(&c());
  EXPECT_EQ(c().action, 101);
  EXPECT_EQ(c().modeFn, charaModeHeldRelease);
  charaModeHeldRelease(&c());
  // The holder is told through releaseWord, which stays 0 until the release motion has ended.
  EXPECT_EQ(c().releaseWord, 0);
  c().motionEnded = 1;
  charaModeHeldRelease(&c());
  EXPECT_EQ(c().releaseWord, 1);
  EXPECT_EQ(c().modeFn, charaModeBase);
  // A defeated skater goes to the end mode instead.
  Fresh();
  // The defeat is checked on entry, so the pinned mode never starts.
  c().defeated = 1;
  charaEnterHeld(&c(), 0, 0.0f);
  EXPECT_EQ(c().modeNumber, kModeEnd);
  EXPECT_NE(c().modeFn, charaModeHeldPinned);
}

}  // namespace
}  // namespace charatest
