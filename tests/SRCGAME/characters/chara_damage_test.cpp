// Contacts, pickups and damage: the contact handler on crafted contact lists, the direction code of a hit,
// the pickups, and the reactions by code and family on a record of their own.
#include <gtest/gtest.h>

#include <memory>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaParams.h"
#include "SRCGAME/framework/collision.h"
#include "characters_fixture.h"
#include "kit/contact_list_writer.h"

namespace charatest {
namespace {

constexpr TaskId kOwnId = 106;
constexpr s32 kOther = 300;
// A start value for the direction output that is none of its codes, so a call that leaves the
// output alone can be told from one that writes 0.
constexpr s32 kUnset = -7;

class DamageTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    Fresh();
  }
  // A table row needs its own skater, since reactions change health, speed, mode and timers. The
  // vibrations gather in the shared Flow state and are emptied too, or a row would count those of
  // the row before.
  void Fresh() {
    chara_ = std::make_unique<CharaRecord>();
    c().task.id = kOwnId;
    c().params = charaParamsProgram(0);
    c().moveParams = &skaterMoveParams;
    c().flags = kCharaVibration;
    c().health = c().healthMax = 100;
    Flow().vibrations.clear();
  }
  // A contact met head-on: the other came from straight ahead moving toward the skater.
  static ContactDetail& HeadOn(kit::ContactListWriter& w, u32 kind, u32 part, float speed, s32 owner = kOther) {
    // With heading 0 the skater looks toward -z. The other was 5 ahead and moves back along +z,
    // which is quadrant 0, where the direction code shows the body class alone.
    ContactDetail& d = w.Model(owner, kind, part, speed);
    d.otherPreviousCentre = {0.0f, 0.0f, -5.0f};
    d.otherDirection = {0.0f, 0.0f, 1.0f};
    return d;
  }
  CharaRecord& c() { return *chara_; }
  std::unique_ptr<CharaRecord> chara_;
};

struct Touch {
  u32 kind, part;
  float speed;
  s32 owner = kOther;
};

TEST_F(DamageTest, TheContactCodeOfAFrame) {
  // The code follows from the kind: here 8 gives 2, 30 gives 5, 28 gives 7 and 38 gives 10. With
  // 24 and 8 touching together, 8 decides although it is weaker, and the strength reported is its
  // own 0.1. Parts of one class give that class's direction; mixed classes fall back to class 1,
  // direction 0.
  struct Case {
    const char* name;
    std::vector<Touch> touches;
    u32 flags;
    s32 pushTimer, reactionBlock;
    s32 wantCode, wantDirection;
    float wantStrength, wantFlash;
  } cases[] = {
      {"the earlier kind wins whatever the strength", {{24, 3, 2.0f}, {8, 3, 0.1f}}, 0, 0, 0, 2, 0, 0.1f, 0.0f},
      {"the largest speed of the kind", {{28, 3, 0.2f}, {28, 3, 0.7f}}, 0, 0, 0, 7, 0, 0.7f, 9.0f},
      {"class 2 with class 2", {{8, 0, 0.1f}, {8, 12, 0.1f}}, 0, 0, 0, 2, 1, 0.1f, 0.0f},
      {"class 3 alone", {{8, 4, 0.1f}}, 0, 0, 0, 2, 2, 0.1f, 0.0f},
      {"class 2 with class 3", {{8, 0, 0.1f}, {8, 4, 0.1f}}, 0, 0, 0, 2, 0, 0.1f, 0.0f},
      {"class 2 with a part beyond 19", {{8, 0, 0.1f}, {8, 25, 0.1f}}, 0, 0, 0, 2, 0, 0.1f, 0.0f},
      {"a first part of 20 is class 1", {{8, 20, 0.1f}}, 0, 0, 0, 2, 0, 0.1f, 0.0f},
      {"sparks start the hit flash", {{30, 3, 0.3f}}, 0, 0, 0, 5, 0, 0.3f, 9.0f},
      {"the reaction block: no effect", {{30, 3, 0.3f}}, 0, 0, 1, 5, 0, 0.3f, 0.0f},
      {"a computer hit by kind 5", {{5, 3, 0.3f}}, kCharaComputer, 0, 0, 1, 0, 0.3f, 0.0f},
      {"a computer hit by kind 22", {{22, 3, 0.3f}}, kCharaComputer, 0, 0, 0, 0, 0.3f, 0.0f},
      {"a computer hit by sparks: no effect", {{30, 3, 0.3f}}, kCharaComputer, 0, 0, 0, 0, 0.3f, 0.0f},
      {"a push", {{38, 3, 0.3f}}, 0, 0, 0, 10, 0, 0.3f, 0.0f},
      {"a push while the last runs", {{38, 3, 0.3f}}, 0, 5, 0, 0, kUnset, 0.0f, 0.0f},
      {"the own task's contact", {{8, 3, 0.3f, kOwnId}}, 0, 0, 0, 0, kUnset, 0.0f, 0.0f},
      {"the own task's contact beside another's", {{8, 3, 0.9f, kOwnId}, {8, 3, 0.3f}}, 0, 0, 0, 2, 0, 0.3f, 0.0f},
      {"pickups and touches give no code",
       {{20, 3, 0.3f}, {33, 3, 0.3f}, {36, 3, 0.3f}},
       0,
       0,
       0,
       0,
       kUnset,
       0.0f,
       0.0f},
  };
  for (const Case& k : cases) {
    Fresh();
    kit::ContactListWriter w;
    // The writer lives in the loop body, so the list stays valid through the call and the next row
    // starts empty.
    for (const Touch& t : k.touches) HeadOn(w, t.kind, t.part, t.speed, t.owner);
    c().contactList = w.Head();
    c().flags |= k.flags;
    c().pushTimer = k.pushTimer;
    c().reactionBlock = k.reactionBlock;
    s32 direction = kUnset;
    float strength = 0.0f;
    EXPECT_EQ(charaContact(&c(), &direction, &strength, 1), k.wantCode) << k.name;
    EXPECT_EQ(direction, k.wantDirection) << k.name;
    EXPECT_FLOAT_EQ(strength, k.wantStrength) << k.name;
    EXPECT_FLOAT_EQ(c().hitFlashTimer, k.wantFlash) << k.name;
  }
  // Without effects allowed the code still comes, the flash does not.
  Fresh();
  // This list is read again by the three passes below, so the writer is declared outside their
  // loop.
  kit::ContactListWriter w;
  HeadOn(w, 30, 3, 0.3f);
  c().contactList = w.Head();
  s32 direction = kUnset;
  float strength = 0.0f;
  EXPECT_EQ(charaContact(&c(), &direction, &strength, 0), 5);
  EXPECT_FLOAT_EQ(c().hitFlashTimer, 0.0f);
  // Invulnerable, just placed or defeated: no code.
  for (s32 which = 0; which < 3; ++which) {
    Fresh();
    // The same contact gave code 5 above. Each pass sets one of the three words that suppress it,
    // and the direction output must then stay untouched as well.
    c().contactList = w.Head();
    (which == 0 ? c().invulnerableTimer : which == 1 ? c().justPlaced : c().defeated) = 1;
    direction = kUnset;
    EXPECT_EQ(charaContact(&c(), &direction, &strength, 1), 0) << which;
    EXPECT_EQ(direction, kUnset) << which;
  }
}

TEST_F(DamageTest, TheDirectionCodeAndTheHitHeading) {
  struct Case {
    const char* name;
    Point3 otherPrevious;
    Vector3 otherDirection;
    s32 heading, bodyClass;
    s32 wantCode, wantHeading;
  } cases[] = {
      {"head-on, quadrant 0", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0, 1, 0, 0},
      {"class 3 in quadrant 0", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0, 3, 2, 0},
      {"class 0 counts as 1", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 1.0f}, 0, 0, 0, 0},
      {"leaving ahead, quadrant 1", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, -1.0f}, 0, 2, 4, 0},
      {"from behind, quadrant 2: the heading reversed", {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 0, 1, 6, 0},
      {"leaving behind, quadrant 3: the heading reversed",
       {5.0f, 0.0f, 0.0f},
       {1.0f, 0.0f, 0.0f},
       0x4000,
       1,
       9,
       0x4000},
      {"across the front, s2 = 0, toward: quadrant 0", {-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0, 1, 0, 0x4000},
      {"across the front, s2 = 0, away: quadrant 1", {5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0, 1, 3, -0x4000},
      {"turned a quarter, met from the side", {-5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 0x4000, 3, 2, 0x4000},
  };
  // The code is quadrant * 3 + body class - 1, class 0 counting as 1: quadrant 1 with class 2
  // gives 3 + 1 = 4, quadrant 3 with class 1 gives 9.
  for (const Case& k : cases) {
    ContactDetail d{};
    d.otherPreviousCentre = k.otherPrevious;
    d.otherDirection = k.otherDirection;
    c().heading = k.heading;
    // A start value that none of the cases expects, so a heading that was not written fails the
    // check.
    c().hitHeading = 12345;
    EXPECT_EQ(charaHitDirection(&c(), &d, k.bodyClass), k.wantCode) << k.name;
    // Headings wrap at 16 bits; the casts make -0x4000 and 0xC000 equal.
    EXPECT_EQ(static_cast<s16>(c().hitHeading), static_cast<s16>(k.wantHeading)) << k.name;
  }
}

TEST_F(DamageTest, PickupsOfCansAndHealth) {
  s32 small = 0, large = 0;
  // The lambdas below are turned into plain function pointers and so cannot capture. The static
  // pointers lead them to this test's local counters, which are good only while the test runs.
  static s32* smallCount;
  static s32* largeCount;
  smallCount = &small;
  largeCount = &large;
  charaHooks().pickupPopupCreate = +[] { ++*smallCount; };
  charaHooks().pickupPopupCreate2 = +[] { ++*largeCount; };
  // A small pickup restores a fifth of the maximum, a large one half, cut to a whole number: 77 /
  // 5 = 15.4, so 40 becomes 55. Health stops at healthMax, but cans may pass sprayCansMax. Of two
  // pickups of one sort only the first counts: 21 then 20 adds 5, not 6. Invulnerability does not
  // block pickups.
  struct Case {
    const char* name;
    std::vector<u32> kinds;
    s32 health, healthMax, cans, invulnerable;
    s32 wantHealth, wantCans, wantSmall, wantLarge, wantGlow;
  } cases[] = {
      {"small health from 10", {33}, 10, 100, 0, 0, 30, 0, 1, 0, 30},
      {"large health capped", {34}, 80, 100, 0, 0, 100, 0, 0, 1, 30},
      {"small of 77 truncates to 15", {33}, 40, 77, 0, 0, 55, 0, 1, 0, 30},
      {"only the first health pickup", {34, 33}, 10, 100, 0, 0, 60, 0, 0, 1, 30},
      {"a can beyond the maximum", {20}, 100, 100, 10, 0, 100, 11, 0, 0, 0},
      {"five cans beyond the maximum", {21, 20}, 100, 100, 10, 0, 100, 15, 0, 0, 0},
      {"while invulnerable", {33, 21}, 10, 100, 0, 50, 30, 5, 1, 0, 30},
  };
  for (const Case& k : cases) {
    Fresh();
    small = large = 0;
    kit::ContactListWriter w;
    for (u32 kind : k.kinds) w.Model(kOther, kind, 3);
    c().contactList = w.Head();
    c().flags |= kCharaPicksCans | kCharaPicksHealth;
    c().health = k.health;
    c().healthMax = k.healthMax;
    c().sprayCans = k.cans;
    c().sprayCansMax = 10;
    c().invulnerableTimer = k.invulnerable;
    s32 direction = kUnset;
    float strength = 0.0f;
    EXPECT_EQ(charaContact(&c(), &direction, &strength, 1), 0) << k.name;
    EXPECT_EQ(c().health, k.wantHealth) << k.name;
    EXPECT_EQ(c().sprayCans, k.wantCans) << k.name;
    EXPECT_EQ(c().tutorialEvent[kTutorialCan], k.wantCans != k.cans ? 1 : 0) << k.name;
    EXPECT_EQ(small, k.wantSmall) << k.name;
    EXPECT_EQ(large, k.wantLarge) << k.name;
    EXPECT_EQ(c().healthGlowTimer, k.wantGlow) << k.name;
  }
  // Without the pickup flags, just placed or defeated: nothing is taken.
  for (s32 which = 0; which < 3; ++which) {
    Fresh();
    kit::ContactListWriter w;
    w.Model(kOther, 33, 3);
    w.Model(kOther, 21, 3);
    c().contactList = w.Head();
    c().health = 10;
    // Pass 0 has no pickup flags; passes 1 and 2 have them but are just placed and defeated. So
    // each pass has a single reason for taking nothing.
    if (which > 0) c().flags |= kCharaPicksCans | kCharaPicksHealth;
    (which == 1 ? c().justPlaced : c().defeated) = which > 0 ? 1 : 0;
    s32 direction = kUnset;
    float strength = 0.0f;
    charaContact(&c(), &direction, &strength, 1);
    EXPECT_EQ(c().health, 10) << which;
    EXPECT_EQ(c().sprayCans, 0) << which;
  }
}

TEST_F(DamageTest, TheDamageStepUnderAProtectedScene) {
  // Under this scene flag the step takes no health but still starts the 120 frames of
  // invulnerability.
  Scene().flags = 0x2;
  c().health = 3;
  charaTakeDamage(&c(), 50, 1);
  EXPECT_EQ(c().health, 3);
  EXPECT_EQ(c().invulnerableTimer, 120);
  EXPECT_EQ(c().defeated, 0);
  Scene().flags = 0;
  // The timer from the first call still stands at 120, yet this one hurts: charaTakeDamage does
  // not let it stop the damage, and turning hits away while it runs is charaContact's part. Health
  // stops at 0 instead of going to -47.
  charaTakeDamage(&c(), 50, 1);
  EXPECT_EQ(c().health, 0);
  EXPECT_EQ(c().defeated, 1);
}

TEST_F(DamageTest, TheReactionsByCodeAndFamily) {
  using Fn = s32 (*)(CharaRecord*, s32, float);
  // What a reaction returns: 1 when a knock-down, throw or slide was entered, 0 when the skater
  // goes on, perhaps with a stagger.
  enum Took { kStays, kEnters };
  // Strength 0.5 counts as strong and 0.4 as weak, speed 1.5 as fast and 1.0 as slow. A plain hit
  // costs 5, or 10 when a strong one knocks the skater down. Staggers 95 and 96 halve the speed,
  // 93 and 94 keep it, and 92 stops the skater.
  struct Case {
    const char* name;
    Fn fn;
    float speed, strength;
    s32 direction, held;
    Took took;
    // A negative mode, action or speed is not checked, while a negative vibration means that none
    // may be requested.
    s32 wantMode, wantAction, wantHealth, wantVibration, wantHeading;
    float wantSpeed;
  } cases[] = {
      {"hit, strong, knocked hard", charaReactHit, 1.0f, 0.5f, 0, 0, kEnters, -1, -1, 90, 12, 0x1000, -1.0f},
      {"hit, strong, stagger 95", charaReactHit, 1.0f, 0.5f, 6, 0, kStays, 7, 95, 95, 12, 0x1000, 0.5f},
      {"hit, strong, none", charaReactHit, 1.0f, 0.5f, 10, 0, kStays, 7, 0, 95, 12, 0x1000, 1.0f},
      {"hit, fast and weak, knock", charaReactHit, 1.5f, 0.4f, 0, 0, kEnters, -1, -1, 95, 12, 0x1000, -1.0f},
      {"hit, fast and weak, none from 3", charaReactHit, 1.5f, 0.4f, 3, 0, kStays, 7, 0, 95, 12, 0x1000, 1.5f},
      {"hit, slow and weak, knock at 3", charaReactHit, 1.0f, 0.4f, 3, 0, kEnters, -1, -1, 95, 12, 0x1000, -1.0f},
      {"hit, slow and weak, stagger 96", charaReactHit, 1.0f, 0.4f, 4, 0, kStays, 7, 96, 95, 12, 0x1000, 0.5f},
      {"hit in the air, stop 92", charaReactHitB, 1.0f, 0.4f, 3, 0, kStays, 7, 92, 95, 12, 0x1000, 0.0f},
      {"hit in the air, stagger 94", charaReactHitB, 1.0f, 0.5f, 8, 0, kStays, 7, 94, 95, 12, 0x1000, 1.0f},
      {"code 5, thrown back", charaReactCode5, 1.0f, 0.5f, 1, 0, kEnters, -1, -1, 91, 13, 0x1000, -1.0f},
      {"code 5, slide back", charaReactCode5, 1.0f, 0.5f, 4, 0, kEnters, -1, -1, 91, 13, 0x1000, -1.0f},
      {"code 5 in the air, dropped forward", charaReactCode5B, 1.0f, 0.5f, 11, 0, kEnters, -1, -1, 91, 13, 0x1000,
       -1.0f},
      {"code 6, the overlay", charaReactCode6, 1.0f, 0.5f, 0, 0, kStays, 7, 0, 91, -1, 0, 1.0f},
      {"code 7, thrown forward", charaReactCode7, 1.0f, 0.5f, 7, 0, kEnters, -1, -1, 70, 13, 0x1000, -1.0f},
      {"code 8, the overlay", charaReactCode8B, 1.0f, 0.5f, 0, 0, kStays, 7, 0, 82, -1, 0, 1.0f},
      {"code 9, thrown", charaReactCode9, 1.0f, 0.5f, 2, 0, kEnters, 8, -1, 86, 13, 0x1000, -1.0f},
      {"push, strong, knock", charaReactPush, 1.0f, 0.5f, 0, 0, kEnters, -1, -1, 100, 12, 0x1000, -1.0f},
      {"push in the air, stagger 93", charaReactPushB, 1.0f, 0.5f, 1, 0, kStays, 7, 93, 100, 12, 0x1000, 1.0f},
      {"computer, side 2", charaReactComputer, 1.0f, 0.5f, 5, 0, kStays, 0, 0, 100, -1, 0, 1.0f},
  };
  for (const Case& k : cases) {
    Fresh();
    c().speed = k.speed;
    // Set apart from the record's heading of 0, so the rows show which reactions turn the skater
    // to the hit: the overlays of codes 6 and 8 and the computer's reaction do not.
    c().hitHeading = 0x1000;
    c().holdSlots[0] = k.held;
    // Seeded so that clearing can be seen; of the reactions in the table charaReactComputer alone
    // leaves the request standing.
    c().cameraRequest = 3;
    const s32 took = k.fn(&c(), k.direction, k.strength);
    EXPECT_EQ(took, k.took == kEnters ? 1 : 0) << k.name;
    if (k.wantMode >= 0) {
      // A fresh record has mode 0, so an expected 7 was set by the reaction itself.
      EXPECT_EQ(c().modeNumber, k.wantMode) << k.name;
    }
    if (k.wantAction >= 0) {
      EXPECT_EQ(c().action, k.wantAction) << k.name;
    }
    if (k.wantAction > 0) {
      EXPECT_EQ(c().actionHold, 1) << k.name;
    }
    if (k.wantSpeed >= 0.0f) {
      EXPECT_FLOAT_EQ(c().speed, k.wantSpeed) << k.name;
    }
    EXPECT_EQ(c().health, k.wantHealth) << k.name;
    EXPECT_EQ(c().heading, k.wantHeading) << k.name;
    EXPECT_EQ(c().cameraRequest, k.fn == charaReactComputer ? 3 : 0) << k.name;
    if (k.wantVibration < 0) {
      EXPECT_TRUE(Flow().vibrations.empty()) << k.name;
    } else {
      // A knock-down entered by the step adds its own.
      ASSERT_EQ(Flow().vibrations.size(), k.took == kEnters && k.fn != charaReactCode5 && k.fn != charaReactCode5B &&
                                                  k.fn != charaReactCode7 && k.fn != charaReactCode9
                                              ? 2u
                                              : 1u)
          << k.name;
      // The reaction's own request comes first; that of an entered knock-down follows it.
      EXPECT_EQ(Flow().vibrations[0].first, k.wantVibration) << k.name;
    }
  }
  // The push takes no damage, sets the push timer and no invulnerability; the damaging ones set it.
  Fresh();
  charaReactPush(&c(), 10, 0.1f);
  EXPECT_EQ(c().pushTimer, 120);
  EXPECT_EQ(c().invulnerableTimer, 0);
  Fresh();
  charaReactCode6(&c(), 0, 0.1f);
  EXPECT_EQ(c().invulnerableTimer, 120);
  EXPECT_EQ(c().overlayFrames, 90);
  EXPECT_EQ(c().overlayRow, 157);
  // In the air an enemy's hold takes the hold amount for codes 2 to 4; on the ground it does not.
  CharaParams params = *charaParamsProgram(0);
  // Changed on a copy, so the program's own table stays as it is. 7 differs from the usual 5: 100
  // - 7 = 93 shows that the hold amount was used, and 95 that it was not.
  params.damage[1] = 7;
  for (s32 family = 1; family <= 2; ++family) {
    Fresh();
    c().params = &params;
    c().holdSlots[1] = 1;
    (family == 1 ? charaReactHit : charaReactHitB)(&c(), 10, 0.1f);
    EXPECT_EQ(c().health, family == 1 ? 95 : 93) << family;
  }
  // A hit that empties the health defeats the skater.
  Fresh();
  // One less than the 5 a hit costs, so a plain subtraction would give -1; health stops at 0 and
  // the skater is defeated.
  c().health = 4;
  charaReactHit(&c(), 10, 0.1f);
  EXPECT_EQ(c().health, 0);
  EXPECT_EQ(c().defeated, 1);
}

}  // namespace
}  // namespace charatest
