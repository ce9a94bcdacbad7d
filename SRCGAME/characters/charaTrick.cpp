/*
 * Turns grinds, air tricks, turns and wall ride ticks into points and on-screen text, and runs the
 * wall ride mode that produces some of them. The small trick functions pick a table value and a
 * type for charaTrickScore, which starts a points task, refreshes or replaces the trick banner and
 * raises comboCount. Points reach the session score only when a points task is destroyed.
 * charaComboEnd pays a bonus through the same kind of task and clears the count, while
 * charaComboReset clears it unpaid. The character's trickDistance is shared by scoring, combo ends
 * and the ride, which uses it to space its ticks.
 */
#include "SRCGAME/characters/charaTrick.h"

#include <cstring>

#include "FRAMEWORK/leaderboard.h"
#include "HOST/base/memory.h"
#include "HOST/base/report.h"
#include "KAPPO/kpMatrix.h"
#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaAir.h"
#include "SRCGAME/characters/charaClassify.h"
#include "SRCGAME/characters/charaDamage.h"
#include "SRCGAME/characters/charaGrind.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaMode.h"
#include "SRCGAME/characters/charaRoute.h"
#include "SRCGAME/characters/charaSound.h"
#include "SRCGAME/characters/charaSpray.h"
#include "SRCGAME/characters/controller.h"
#include "SRCGAME/framework/drawUtil.h"
#include "SRCGAME/framework/gameMain.h"
#include "SRCGAME/framework/text.h"

namespace {

constexpr TaskId kTaskIdSession = 26;
constexpr s32 kAchievementHundredTricks = 11;
constexpr s32 kAchievementFlickOrTurn = 20;
constexpr s32 kComboAchievementCount = 100;

constexpr s32 kSlideFrames = 12;
constexpr float kShownX = 100.0f;
constexpr float kSlideReach = 300.0f;
constexpr float kPointsY = 96.0f;
constexpr float kBannerY = 140.0f;
constexpr float kTaskZ = -2.0f;
// Lives count calls after the slide and end below zero, so 15 lets fifteen calls pass and the
// sixteenth kills the task.
constexpr s32 kPointsLife = 15;
constexpr s32 kBannerLife = 60;
constexpr s32 kTurnBannerLife = 15;
constexpr s32 kComboBannerLife = 30;
constexpr s32 kDigitRow = 1;
constexpr s32 kSymbolColumn = 0;
constexpr u32 kWhite = 0xFFFFFFFFu;
constexpr u32 kComboColour = 0xFFF79C00u;

constexpr s32 kLanguages = 6;
constexpr s32 kGrindNames = 15;
constexpr s32 kAirNames = 30;

// The wall ride's words of SkaterMoveParams.
constexpr s32 kMoveWallRideFrames = 152;
constexpr s32 kMoveWallTrickDistance = 160;
constexpr s32 kActionWallRideSide = 46;
constexpr s32 kActionWallRide = 51;
constexpr s32 kTutorialWallRide = 12;

// By the combo count before the trick; counts from 20 on take the last entry.
constexpr s32 kTrickPoints[20] = {10, 10, 10, 20, 20, 20, 30, 30, 40, 40, 50, 50, 60, 60, 70, 70, 80, 80, 100, 100};
// By the combo count at the end; counts from 16 on take the last entry.
constexpr s32 kComboBonus[16] = {0, 0, 0, 50, 50, 50, 100, 100, 100, 300, 300, 300, 500, 500, 500, 1000};
// By type; types 0 and 1 double while the grind bonus counter runs.
constexpr s32 kMultipliers[kTrickTypes] = {1, 1, 3, 6, 3, 2, 1};

const char* const kGrindNameTexts[kGrindNames] = {
    "Soul",
    "Acid Soul",
    "X",
    "Frontside",
    "Backside Royal",
    "Backside Unity",
    "Full Torque",
    "Backside Back Slide",
    "Makio",
    "Rock Mac",
    "Farside Ally-oop Soul",
    "Farside Soyal",
    "Farside Ally-oop Miz",
    "Farside Porn Star",
    "Farside Ally-oop Makio",
};
// Runs parallel to kGrindNameTexts, because one table value indexes either list by the rail's
// side: value 4 is "Backside Royal" there and "Royal" here. Keep both in the same order.
const char* const kFarGrindNameTexts[kGrindNames] = {
    "Farside Soul",         "Farside Acid Soul", "Farside X",      "Backside Frontside", "Royal",         "Unity",
    "Backside Full Torque", "Back Slide",        "Farside Makio",  "Farside Rock Mac",   "Ally-oop Soul", "Soyal",
    "Ally-oop Miz",         "Porn Star",         "Ally-oop Makio",
};
const char* const kAirNameTexts[kAirNames] = {
    "Front Flip",
    "Back Flip",
    "360",
    "720",
    "1080",
    "Judo",
    "Abstract 360",
    "Stale Fish",
    "Shifty",
    "Judo Back Flip",
    "Method Back Flip",
    "Rocket",
    "Karate",
    "Flying Kite",
    "Method",
    "Misty Flip",
    "Back Flip 180",
    "540",
    "900",
    "1260",
    "Judo 180",
    "Abstract 540",
    "Stale Fish 180",
    "Shifty 180",
    "Judo Back Flip 180",
    "Method Back Flip 180",
    "Rocket 180",
    "Karate 180",
    "Flying Kite 540",
    "Method 540",
};
const char* const k180Name[1] = {"180"};
const char* const kTurnName[1] = {"Turn"};
const char* const kWallRideName[1] = {"Wall Ride"};

// One language's tables by type, with each table's length.
struct NameTable {
  const char* const* names;
  s32 count;
};
using LanguageNames = NameTable[kTrickTypes];
// The position is the trick type, so the rows must follow CharaTrickType. Both air types share one
// list and differ only in multiplier.
constexpr LanguageNames kEnglishNames = {
    {kFarGrindNameTexts, kGrindNames},
    {kGrindNameTexts, kGrindNames},
    {kAirNameTexts, kAirNames},
    {kAirNameTexts, kAirNames},
    {k180Name, 1},
    {kTurnName, 1},
    {kWallRideName, 1},
};
// Every language shows the same English names.
const LanguageNames* const kNamesByLanguage[kLanguages] = {&kEnglishNames, &kEnglishNames, &kEnglishNames,
                                                           &kEnglishNames, &kEnglishNames, &kEnglishNames};

bool DemoRunning() { return charaHooks().demoPlayWord() != 0; }
// Nothing scores in the attract demo or for a character that keeps no tally.
bool Scores(const CharaRecord* chara) { return !DemoRunning() && !(chara->flags & kCharaNoTally); }

float Absf(float v) { return v < 0.0f ? -v : v; }

// The exec pointer tells what kind of task holds the id, so it must match before the record is
// cast. A task already marked for killing does not count, or a repeat would refresh a banner about
// to vanish.
bool Alive(const TaskRecord* task, TaskCallback exec) {
  return task && task->exec == exec && !(task->flags & kTaskKill);
}

// A trick value from one of the kind's tables; a table entry outside the image reads as 0.
s32 TableValue(const CharaRecord* chara, s32 table, s32 index) {
  // Tables 0 and 1 hold the grind values and 2 and 3 the air values, the odd one being for
  // lowMotion. A missing table or negative index yields 0, which still scores and is named as
  // entry 0, such as "Soul" for a near grind.
  const s32* values = static_cast<const s32*>(chara->trickTables[table]);
  if (!values || index < 0) return 0;
  const s32* entry = values + index;
  // The bounds test applies only to a table that itself lies in the image; a table elsewhere is
  // read without it.
  if (host::InImage(values) && !ZT_CHECK_TEXT(host::InImage(entry, sizeof *entry), "trick value inside the image"))
    return 0;
  s32 v;
  std::memcpy(&v, entry, sizeof v);
  return v;
}
s32 Half(const CharaRecord* chara) { return chara->lowMotion ? 1 : 0; }

struct PointsArgs {
  s32 points;
  s32 multiplier;
};
struct BannerArgs {
  s32 value;
  s32 type;
};

template <class T>
const T& Args(s32 argument) {
  // The argument carries the address of a caller's local struct, so an init has to copy the fields
  // out and never keep the reference. Going through u32 stops an address with its top bit set from
  // being sign-extended.
  return *reinterpret_cast<const T*>(static_cast<uintptr_t>(static_cast<u32>(argument)));
}
template <class T>
s32 ArgWord(const T& args) {
  return static_cast<s32>(reinterpret_cast<uintptr_t>(&args));
}

// Returns null when task 26 is absent or the id range is full. Since payment hangs on a points
// task being destroyed, no task means no points for that trick.
TaskRecord* Create(TaskCallback exec, TaskCallback disp, TaskInitArgCallback init, TaskCallback destroy, s32 size,
                   TaskId first, TaskId last, s32 argument) {
  TaskRecord* session = taskGet(kTaskIdSession);
  if (!session) return nullptr;
  const TaskId id = taskFindFreeId(first, last);
  if (id < 0) return nullptr;
  return taskCreateArg(session, exec, disp, init, destroy, size, id, argument, 0);
}

void PointsTaskCreate(s32 points, s32 multiplier) {
  const PointsArgs args{points, multiplier};
  Create(trickPointsExec, trickPointsDisp, trickPointsInit, trickPointsDestroy, sizeof(TrickPointsRecord),
         kTrickPointsFirst, kTrickPointsLast, ArgWord(args));
}

// The slide in, then the life count; true when the task is to end.
bool Slide(float& x, s32& frameCounter, s32& state, s32* life) {
  // While sliding, life is left untouched, so a banner's full life starts once it has arrived. The
  // call that brings the counter to 0 places x at its final spot and switches the state, but does
  // not yet count life.
  if (state == 0) {
    if (frameCounter > 0) --frameCounter;
    x = charaTrickSlideX(frameCounter);
    if (frameCounter <= 0) state = 1;
    return false;
  }
  x = kShownX;
  return --*life < 0;
}

}  // namespace

s32 charaTrickPoints(s32 comboCount) {
  if (comboCount < 0) comboCount = 0;
  return kTrickPoints[comboCount < 20 ? comboCount : 19];
}

s32 charaComboBonus(s32 comboCount) {
  if (comboCount < 0) comboCount = 0;
  return kComboBonus[comboCount < 16 ? comboCount : 15];
}

s32 charaTrickMultiplier(const CharaRecord* chara, s32 type) {
  if (type < 0 || type >= kTrickTypes) return 1;
  // Covers types 0 and 1, whose factor depends on the running counter and not on kMultipliers.
  if (type <= kTrickGrind) return chara->grindBonusCounter > 0 ? 2 : 1;
  return kMultipliers[type];
}

const char* charaTrickName(s32 language, s32 type, s32 value) {
  if (type < 0 || type >= kTrickTypes) return nullptr;
  // An unknown language falls back to table 1, whereas an unknown type or value gives null and the
  // banner then draws no text.
  if (language < 0 || language >= kLanguages) language = 1;
  const NameTable& t = (*kNamesByLanguage[language])[type];
  return value >= 0 && value < t.count ? t.names[value] : nullptr;
}

// Multiplying before the integer division keeps the steps: t = 6 gives 0x2000, while 6 / 12 first
// would give 0. At t = 0 the sine is 0 and x is exactly kShownX; at t = 12 the angle is 0x4000, a
// quarter turn, and x starts at -200.
float charaTrickSlideX(s32 t) { return kShownX - kpSin(t * 0x4000 / kSlideFrames) * kSlideReach; }

// ---- Scoring.

void charaTrickScore(CharaRecord* chara, s32 value, s32 type) {
  if (!Scores(chara)) return;
  // Must run before comboCount rises, as the points go by the count before the trick. With 10
  // tricks so far, a type 3 air trick is worth 50 times 6, or 300.
  PointsTaskCreate(charaTrickPoints(chara->comboCount), charaTrickMultiplier(chara, type));

  bool kept = false;
  for (TaskId id = kTrickBannerFirst; id <= kTrickBannerLast; ++id) {
    TaskRecord* task = taskGet(id);
    if (!Alive(task, trickBannerExec)) continue;
    auto* b = reinterpret_cast<TrickBannerRecord*>(task);
    // The first banner with the same value and type stays and only gets its life back, so it does
    // not slide in again. Any other live banner, a duplicate included, is killed, leaving one name
    // on screen.
    if (!kept && b->value == value && b->type == type) {
      kept = true;
      b->life = type == kTrickTurn ? kTurnBannerLife : kBannerLife;
    } else {
      taskKill(task);
    }
  }
  if (!kept) {
    const BannerArgs args{value, type};
    Create(trickBannerExec, trickBannerDisp, trickBannerInit, nullptr, sizeof(TrickBannerRecord), kTrickBannerFirst,
           kTrickBannerLast, ArgWord(args));
  }

  // Restarts the distance toward the next tick; what was ridden beyond the threshold is not
  // carried over.
  chara->trickDistance = 0.0f;
  // A turn pays points but does not lengthen the combo. The equality test fires once as the count
  // passes 100, not on each later trick.
  if (type != kTrickTurn && ++chara->comboCount == kComboAchievementCount) UnlockAchievement(kAchievementHundredTricks);
}

void charaTrickGrind(CharaRecord* chara, s32 variant) {
  // The side changes only the type, and with it the name list; the value comes from the same table
  // either way.
  charaTrickScore(chara, TableValue(chara, Half(chara), variant), chara->mirrorSide ? kTrickGrindFar : kTrickGrind);
}
void charaTrickAirA(CharaRecord* chara, s32 index) {
  charaTrickScore(chara, TableValue(chara, 2 + Half(chara), index), kTrickAir);
}
void charaTrickAirB(CharaRecord* chara, s32 index) {
  // Reads the same table as charaTrickAirA, two entries further on.
  charaTrickScore(chara, TableValue(chara, 2 + Half(chara), index + 2), kTrickAir);
}
void charaTrickAirC(CharaRecord* chara, s32 index) {
  charaTrickScore(chara, TableValue(chara, 2 + Half(chara), index + 2), kTrickAirBig);
}
void charaTrickWallRide(CharaRecord* chara) { charaTrickScore(chara, 0, kTrickWallRide); }
void charaTrick180(CharaRecord* chara) { charaTrickScore(chara, 0, kTrick180); }
void charaTrickTurn(CharaRecord* chara) { charaTrickScore(chara, 0, kTrickTurn); }

void charaComboEnd(CharaRecord* chara) {
  if (!Scores(chara)) return;
  // Read before the count is cleared below. A combo of 12 pays 500; fewer than 3 tricks pay
  // nothing and show no combo banner.
  const s32 bonus = charaComboBonus(chara->comboCount);
  if (bonus > 0) {
    PointsTaskCreate(bonus, 1);
    // The combo banner takes an id from the points range, so killing ids 280 to 283 below leaves
    // it alone. Both banner kinds draw at kBannerY, which is why the trick name has to go. The
    // count is passed as the argument itself, not as an address.
    Create(comboBannerExec, comboBannerDisp, comboBannerInit, nullptr, sizeof(ComboBannerRecord), kTrickPointsFirst,
           kTrickPointsLast, chara->comboCount);
  }
  chara->comboCount = 0;
  chara->trickDistance = 0.0f;
  charaTrickBannersKill(chara);
}

void charaComboReset(CharaRecord* chara) {
  if (!Scores(chara)) return;
  chara->comboCount = 0;
  chara->trickDistance = 0.0f;
  charaTrickBannersKill(chara);
}

void charaTrickBannersKill(CharaRecord* chara) {
  if (!Scores(chara)) return;
  for (TaskId id = kTrickBannerFirst; id <= kTrickBannerLast; ++id) {
    TaskRecord* task = taskGet(id);
    // The exec test spares a task of another kind that may hold one of these ids.
    if (task && task->exec == trickBannerExec) taskKill(task);
  }
}

// ---- The three task kinds.

void trickPointsInit(TaskRecord* task, s32 argument) {
  // Does not set state, so the record has to arrive with state 0 for the slide to run.
  auto* p = reinterpret_cast<TrickPointsRecord*>(task);
  const PointsArgs& args = Args<PointsArgs>(argument);
  p->points = args.points;
  p->multiplier = args.multiplier;
  p->frameCounter = kSlideFrames;
  p->x = charaTrickSlideX(kSlideFrames);
  p->y = kPointsY;
  p->z = kTaskZ;
}

void trickPointsExec(TaskRecord* task) {
  auto* p = reinterpret_cast<TrickPointsRecord*>(task);
  // One counter serves as slide position and then as life. It stands at 0 when the slide ends, so
  // it is reloaded in that same call; otherwise the next call would drop it to -1 and kill the
  // task at once.
  const s32 before = p->state;
  if (Slide(p->x, p->frameCounter, p->state, &p->frameCounter)) taskKill(task);
  if (before == 0 && p->state == 1) p->frameCounter = kPointsLife;
}

void trickPointsDisp(TaskRecord* task) {
  auto* p = reinterpret_cast<TrickPointsRecord*>(task);
  CharaHooks& h = charaHooks();
  h.digitsDrawLeft(p->x, p->y, p->z, p->points, 1.0f, kDigitRow);
  if (p->multiplier > 1) {
    // The multiplier follows directly after the points, so its x depends on how wide those digits
    // measure. A factor of 1 is not drawn.
    s32 width = 0;
    h.digitsMeasure(p->points, 1.0f, kDigitRow, &width, nullptr);
    h.digitsDrawWithSymbol(p->x + static_cast<float>(width), p->y, p->z, p->multiplier, 1.0f, kDigitRow, kSymbolColumn);
  }
}

// Paid when the task ends, however early.
void trickPointsDestroy(TaskRecord* task) {
  auto* p = reinterpret_cast<TrickPointsRecord*>(task);
  // The product is formed only here; the display shows the two factors separately.
  charaHooks().sessionScoreAdd(p->points * p->multiplier);
}

void trickBannerInit(TaskRecord* task, s32 argument) {
  auto* b = reinterpret_cast<TrickBannerRecord*>(task);
  const BannerArgs& args = Args<BannerArgs>(argument);
  b->value = args.value;
  b->type = args.type;
  b->text = charaTrickName(gameLanguage, args.type, args.value);
  // Runs when a banner is made, not when a repeat refreshes one; that banner's own init has
  // already made the unlock call.
  if (args.type == kTrick180 || args.type == kTrickTurn) UnlockAchievement(kAchievementFlickOrTurn);
  b->life = args.type == kTrickTurn ? kTurnBannerLife : kBannerLife;
  b->frameCounter = kSlideFrames;
  b->x = charaTrickSlideX(kSlideFrames);
  b->y = kBannerY;
  b->z = kTaskZ;
}

void trickBannerExec(TaskRecord* task) {
  auto* b = reinterpret_cast<TrickBannerRecord*>(task);
  // Unlike the other two kinds, the banner keeps life apart from the slide counter, so
  // charaTrickScore can renew it even during the slide without moving the text.
  if (Slide(b->x, b->frameCounter, b->state, &b->life)) taskKill(task);
}

void trickBannerDisp(TaskRecord* task) {
  auto* b = reinterpret_cast<TrickBannerRecord*>(task);
  if (b->text) textDrawColor(static_cast<s32>(b->x), static_cast<s32>(b->y), b->z, b->text, kWhite);
}

void comboBannerInit(TaskRecord* task, s32 argument) {
  auto* b = reinterpret_cast<ComboBannerRecord*>(task);
  intToDecimalText(argument, b->text);
  // The limit is the space left after the digits, less one for the terminator that strncat adds.
  std::strncat(b->text, " TRICKS!", sizeof b->text - std::strlen(b->text) - 1);
  b->frameCounter = kSlideFrames;
  b->x = charaTrickSlideX(kSlideFrames);
  b->y = kBannerY;
  b->z = kTaskZ;
}

void comboBannerExec(TaskRecord* task) {
  auto* b = reinterpret_cast<ComboBannerRecord*>(task);
  // Same reload as in trickPointsExec, with 30 as the life.
  const s32 before = b->state;
  if (Slide(b->x, b->frameCounter, b->state, &b->frameCounter)) taskKill(task);
  if (before == 0 && b->state == 1) b->frameCounter = kComboBannerLife;
}

void comboBannerDisp(TaskRecord* task) {
  auto* b = reinterpret_cast<ComboBannerRecord*>(task);
  textDrawColor(static_cast<s32>(b->x), static_cast<s32>(b->y), b->z, b->text, kComboColour);
}

// ---- The wall ride.

namespace {

// Indexed by the class number from charaClassWallRide, so the order of the entries decides the
// behaviour.
const CharaClassTable kWallRideClasses = {
    wallRideClassEdge, wallRideClassOff,  wallRideClassOff,  wallRideClassOff,  wallRideClassOff,
    wallRideClassOff,  wallRideClassOff,  wallRideClassOff,  wallRideClassLand, wallRideClassLand,
    wallRideClassLand, wallRideClassLand, wallRideClassLand, wallRideClassLand, wallRideClassLand,
    wallRideClassLand, wallRideClassLand, wallRideClassLand, wallRideClassWall, wallRideClassGrind,
};

}  // namespace

void charaEnterWallRide(CharaRecord* chara) {
  chara->cameraRequest = 3;
  // wallRideClassWall counts this down. Entering again reloads it, so each ride gets the full
  // time.
  charaEffectCue18(chara);
  // The ride frames left live in the jump block's phase counter.
  chara->jumpPhaseFrames = chara->moveParams->i(kMoveWallRideFrames);
  chara->jumpVerticalSpeed = 0.0f;
  charaProbeStepD(chara);
  chara->modeFn = charaModeWallRide;
  chara->action = chara->edgeSide ? kActionWallRideSide : kActionWallRide;
  // Distance gathered before the ride must not count toward its first tick.
  chara->trickDistance = 0.0f;
  charaTrickBannersKill(chara);
  chara->modeNumber = kModeWallRide;
  charaStopOverlay(chara, 0);
  chara->tutorialEvent[kTutorialMode] = kTutorialWallRide;
}

void charaModeWallRide(CharaRecord* chara) {
  const s32 klass = charaClassWallRide(chara);
  // Stored before the handler runs, because wallRideClassLand passes modeClass on to charaLand.
  chara->modeClass = klass;
  // Contacts never react while riding a wall: the mode has no reaction table.
  s32 direction = 0;
  float strength = 0.0f;
  // The call needs somewhere to write direction and strength, but neither is used afterwards.
  charaContact(chara, &direction, &strength, 0);
  charaSprayPress(chara);
  if (klass >= 0 && klass < kCharaClasses && kWallRideClasses[klass]) kWallRideClasses[klass](chara);
  // Runs after the handler even when that handler has just taken the character out of the ride.
  charaRouteStepRunE(chara);
}

void wallRideClassEdge(CharaRecord* chara) { charaTakeOff(chara, 5); }
void wallRideClassOff(CharaRecord* chara) { charaTakeOff(chara, 7); }
void wallRideClassLand(CharaRecord* chara) { charaLand(chara, chara->modeClass); }

void wallRideClassWall(CharaRecord* chara) {
  // Checked first, so the frame of a jump adds no distance and uses up no ride time.
  if (inputNewPress(charaController(chara), kButtonJump)) {
    charaTakeOff(chara, 1);
    return;
  }
  // The absolute speed lets a ride in either direction gather distance.
  chara->trickDistance += Absf(chara->speed);
  // Scoring sets trickDistance back to 0, which is what spaces the ticks. When nothing scores, as
  // in the demo, charaTrickScore returns early and the distance simply keeps growing.
  if (chara->trickDistance > chara->moveParams->f(kMoveWallTrickDistance)) charaTrickWallRide(chara);
  // With 3 frames loaded the counter goes 2, 1, 0 and the ride holds; the fourth call reaches -1
  // and leaves with the same take-off kind as the edge class.
  if (--chara->jumpPhaseFrames >= 0) {
    charaProbeStepD(chara);
  } else {
    charaTakeOff(chara, 5);
  }
}

void wallRideClassGrind(CharaRecord* chara) { charaEnterGrind(chara); }
