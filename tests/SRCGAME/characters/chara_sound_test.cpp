// The character's sounds: the starters and the cues they ask for, the ground table, the random picks, the
// attract demo and the shared id range, and the sound tasks following the character's sound points. The
// character is a bare record task; the sound-effect entry is recorded (sound_calls.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SRCGAME/characters/chara.h"
#include "SRCGAME/characters/charaHooks.h"
#include "SRCGAME/characters/charaSound.h"
#include "characters_fixture.h"
#include "sound_calls.h"

namespace charatest {
namespace {

// The answer the demoPlayWord hook gives. It lives at namespace scope so the hook's lambda can
// read it without a capture. It outlives the fixture, so SetUp puts it back to false before each
// test.
bool demo = false;

// Each test gets one character task and an empty sound script. Starters are called directly on c_,
// the script records what they asked for, and Frames lets the sound tasks run. A test that runs no
// frame sees only the moment of starting.
class SoundTest : public CharaTest {
 protected:
  void SetUp() override {
    CharaTest::SetUp();
    demo = false;
    charaHooks().demoPlayWord = [] { return demo ? 1 : 0; };
    Sounds() = SoundScript{};
    Sounds().mode = SoundMode::kStand;
    // The task is made with room for a whole CharaRecord and then viewed as one, which needs the
    // record to begin with its TaskRecord, c_->task. Its exec does nothing, so the state a starter
    // reads is what the test wrote.
    c_ = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    ASSERT_NE(c_, nullptr);
    // The two banks differ, so the kind of a recorded call tells which one the starter read: 4 for
    // a voice, 6 for an effect. Sounds played directly carry kind 0 instead.
    c_->voiceBank = 4;
    c_->effectBank = 6;
    c_->groundObjectId = 100;  // no ground sound unless a case sets one
    c_->nearObjectId = 0;
  }
  void TearDown() override {
    // Tasks go before the script is emptied, because Sounds().made holds pointers to the records
    // of sound tasks.
    taskDestroyAll();
    Sounds() = SoundScript{};
    CharaTest::TearDown();
  }
  // The sound tasks of the shared range.
  static std::vector<TaskRecord*> SoundTasks() {
    // The walk goes by id, so the result is in ascending id order and not in order of age. Tests
    // that compare it with a literal list depend on that.
    std::vector<TaskRecord*> tasks;
    for (TaskId id = kCharaSoundIdFirst; id <= kCharaSoundIdLast; ++id)
      if (TaskRecord* t = taskGet(id)) tasks.push_back(t);
    return tasks;
  }
  // The seed that makes the character's next random value r (speed and frame counter are 0).
  void NextRandom(s32 r) { c_->randomSeed = static_cast<u16>(r); }
  CharaRecord* c_ = nullptr;
};

// The part of a recorded call that names the cue. The value and the parent are left out, so
// equality ignores them and a test that cares checks them on the SoundCall itself.
struct Call {
  s32 type, kind, number;
  bool operator==(const Call&) const = default;
};
// Keeps the order in which the calls were recorded, so a comparison also fails on a surplus call
// or a swapped pair.
std::vector<Call> Calls() {
  std::vector<Call> out;
  for (const SoundCall& s : Sounds().calls) out.push_back({s.type, s.kind, s.number});
  return out;
}
// GoogleTest finds this through argument-dependent lookup and uses it in failure messages; without
// it a Call would be printed as raw bytes.
void PrintTo(const Call& c, std::ostream* os) { *os << "(" << c.type << ", " << c.kind << ", " << c.number << ")"; }

// Runs each starter once from a known state and compares the whole list of recorded calls. An
// empty list in the table means the starter must stay silent, as bank 5 does for numbers above 8:
// effect 8 plays there and effect 9 does not.
TEST_F(SoundTest, EachStarterAsksForItsCue) {
  struct Case {
    const char* name;
    std::function<void(CharaRecord*)> start;
    // Applied after the common reset of the loop, so a case names only the fields it changes. Null
    // keeps effect bank 6, ground 100 and no near object.
    std::function<void(CharaRecord*)> state;
    std::vector<Call> want;  // type, bank (kind), number
  } cases[] = {
      {"effect n", [](CharaRecord* c) { charaPlayEffect(c, 9); }, nullptr, {{0, 6, 9}}},
      {"effect n above 8 in bank 5",
       [](CharaRecord* c) { charaPlayEffect(c, 9); },
       [](CharaRecord* c) { c->effectBank = 5; },
       {}},
      {"effect 8 in bank 5",
       [](CharaRecord* c) { charaPlayEffect(c, 8); },
       [](CharaRecord* c) { c->effectBank = 5; },
       {{0, 5, 8}}},
      {"voice n", [](CharaRecord* c) { charaPlayVoiceCue(c, 7); }, nullptr, {{0, 4, 7}}},
      {"voice 0", charaVoiceCue0, nullptr, {{0, 4, 0}}},
      {"voice 10", charaVoiceCue10, nullptr, {{0, 4, 10}}},
      {"voice 12", charaVoiceCue12, nullptr, {{0, 4, 12}}},
      {"voice 15", charaVoiceCue15, nullptr, {{0, 4, 15}}},
      {"pickup", charaEffectCue11, nullptr, {{0, 6, 11}}},
      {"pickup in bank 5", charaEffectCue11, [](CharaRecord* c) { c->effectBank = 5; }, {}},
      {"grind start", charaEffectCue9, nullptr, {{0, 6, 9}}},
      {"grind start in bank 5", charaEffectCue9, [](CharaRecord* c) { c->effectBank = 5; }, {}},
      {"wall ride start", charaEffectCue18, nullptr, {{0, 6, 18}}},
      {"wall ride start in bank 5", charaEffectCue18, [](CharaRecord* c) { c->effectBank = 5; }, {}},
      {"brake", charaEffectCue12, nullptr, {{0, 6, 12}}},
      {"brake in bank 5", charaEffectCue12, [](CharaRecord* c) { c->effectBank = 5; }, {}},
      {"crash in bank 5", charaEffectCue7, [](CharaRecord* c) { c->effectBank = 5; }, {{0, 5, 7}}},
      {"throw", charaEffectCue3, nullptr, {{0, 6, 3}}},
      {"hit", charaEffectCue4, nullptr, {{0, 6, 4}}},
      {"landing on a hard ground", charaEffectGroundHit, [](CharaRecord* c) { c->groundObjectId = 47; }, {{0, 6, 8}}},
      {"landing elsewhere", charaEffectGroundHit, [](CharaRecord* c) { c->groundObjectId = 46; }, {{0, 6, 6}}},
      {"soft bump of object 18", charaEffectNear53, [](CharaRecord* c) { c->nearObjectId = 18; }, {{0, 6, 5}}},
      {"soft bump", charaEffectNear53, nullptr, {{0, 6, 3}}},
      {"hard bump of object 18", charaEffectNear54, [](CharaRecord* c) { c->nearObjectId = 18; }, {{0, 6, 5}}},
      {"hard bump", charaEffectNear54, nullptr, {{0, 6, 4}}},
      {"push while dashing", charaEffectRoll, [](CharaRecord* c) { c->dashFrames = 3; }, {{0, 6, 17}}},
      {"push while dashing in bank 5",
       charaEffectRoll,
       [](CharaRecord* c) {
         // Dashing asks for number 17, which is above 8, so the switch to bank 5 turns the same
         // push silent.
         c->dashFrames = 3;
         c->effectBank = 5;
       },
       {}},
      {"push on a marker", charaEffectRoll, [](CharaRecord* c) { c->markerFlag = 1; }, {{0, 6, 15}}},
      {"push on ground 0", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 0; }, {{0, 6, 10}}},
      {"push on ground 5", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 5; }, {{0, 6, 14}}},
      {"push on ground 61", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 61; }, {{0, 6, 14}}},
      {"push on ground 31", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 31; }, {{0, 6, 13}}},
      {"push on ground 49", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 49; }, {{0, 6, 16}}},
      {"push on an unknown ground", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 2; }, {}},
      {"push on ground 70 (past the table)", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 70; }, {}},
      {"push on ground 63 (the table's last)", charaEffectRoll, [](CharaRecord* c) { c->groundObjectId = 63; }, {}},
      {"push on ground 0 in bank 5",
       charaEffectRoll,
       [](CharaRecord* c) {
         // Ground 0 gives number 10, again above 8, so bank 5 leaves nothing to play although the
         // ground has a sound.
         c->groundObjectId = 0;
         c->effectBank = 5;
       },
       {}},
      {"roll loop on ground 3",
       [](CharaRecord* c) { charaLoopRoll(c); },
       [](CharaRecord* c) { c->groundObjectId = 3; },
       {{0, 6, 1}}},
      {"roll loop on ground 15",
       [](CharaRecord* c) { charaLoopRoll(c); },
       [](CharaRecord* c) { c->groundObjectId = 15; },
       {{0, 6, 1}}},
      {"roll loop elsewhere",
       [](CharaRecord* c) { charaLoopRoll(c); },
       [](CharaRecord* c) { c->groundObjectId = 4; },
       {{0, 6, 2}}},
      {"cue-0 loop", [](CharaRecord* c) { charaLoopCue0(c); }, nullptr, {{0, 6, 0}}},
      {"fixed sound 40", charaFixedSound40, nullptr, {{0, 16, 40}}},
      {"no can", charaSoundNoCan, nullptr, {{0, 0, 11}}},
      {"spray", charaSoundSpray, nullptr, {{9, 0, 13}}},
      {"touch", charaSoundTouch, nullptr, {{0, 0, 15}}},
      {"failed layer", charaSoundFail, nullptr, {{0, 0, 10}}},
      {"finish", charaSoundFinish, nullptr, {{9, 0, 12}}},
      {"first layer", [](CharaRecord* c) { charaSoundLayer(c, 0); }, nullptr, {{0, 0, 4}}},
      {"fourth layer", [](CharaRecord* c) { charaSoundLayer(c, 3); }, nullptr, {{0, 0, 7}}},
      {"sixth layer", [](CharaRecord* c) { charaSoundLayer(c, 5); }, nullptr, {{0, 0, 9}}},
      {"eighth layer", [](CharaRecord* c) { charaSoundLayer(c, 7); }, nullptr, {{0, 0, 9}}},
      {"a count past the table", [](CharaRecord* c) { charaSoundLayer(c, 12); }, nullptr, {{0, 0, 9}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every field that a state function may change is set back here, before the case's own state;
    // otherwise a bank 5 or a dash would carry over into the next case.
    c_->effectBank = 6;
    c_->groundObjectId = 100;
    c_->nearObjectId = c_->dashFrames = c_->markerFlag = 0;
    if (k.state) k.state(c_);
    Sounds().calls.clear();
    k.start(c_);
    EXPECT_EQ(Calls(), k.want);
    for (const SoundCall& s : Sounds().calls) {
      EXPECT_EQ(s.value, -1);
      // Kind 0 marks the sounds played directly, whose parent is the character. The banked and
      // fixed sounds play under a task of the shared id range, and that task is the character's
      // child.
      if (s.kind == 0) {
        EXPECT_EQ(s.parent, &c_->task) << "direct sounds play for the character";
      } else {
        // An ASSERT, since the lines after it read through the pointer; a null parent ends the
        // test here instead of crashing it.
        ASSERT_NE(s.parent, nullptr);
        EXPECT_GE(s.parent->id, kCharaSoundIdFirst) << "task sounds play for their sound task";
        EXPECT_LE(s.parent->id, kCharaSoundIdLast);
        EXPECT_EQ(s.parent->parent, &c_->task);
      }
    }
    // Sound tasks of earlier cases would otherwise stay alive and use up the shared ids, after
    // which a starter makes nothing. Destroying everything takes the character too, so a new one
    // is created.
    taskDestroyAll();
    c_ = reinterpret_cast<CharaRecord*>(taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(CharaRecord), kTaskIdPlayer, 0));
    // The new record needs its voice bank again, because the reset at the top of the loop does not
    // cover this field.
    c_->voiceBank = 4;
  }
}

// Checks charaGroundSound for each id from -3 to 79, so ids below zero and past the table are
// asked as well. For example 47 gives 10, 49 gives 16, and 2 gives -1, meaning no sound.
TEST_F(SoundTest, TheGroundTable) {
  const std::vector<s32> tens = {0, 6, 9, 10, 14, 16, 17, 30, 32, 33, 34, 39, 40, 41, 46, 47, 48, 53, 54, 55, 56};
  const std::vector<s32> sixteens = {23, 24, 25, 26, 35, 36, 37, 38, 42, 43, 44, 45, 49, 50, 51, 52};
  for (s32 id = -3; id < 80; ++id) {
    s32 want = -1;
    if (std::find(tens.begin(), tens.end(), id) != tens.end()) want = 10;
    if (std::find(sixteens.begin(), sixteens.end(), id) != sixteens.end()) want = 16;
    // The ids handled singly here and below are in neither list, so the order of these assignments
    // does not affect the result.
    if (id == 5 || id == 61) want = 14;
    if (id == 31) want = 13;
    EXPECT_EQ(charaGroundSound(id), want) << "ground " << id;
  }
}

// Fixes the random value and checks which voice it picks. The two-way picks count down from the
// higher number: the hurt voice is 4 minus the value, the 5/6 pick 6 minus it, the 0/1 pick 1
// minus it. The three-way pick counts up, 7 plus the value.
TEST_F(SoundTest, TheRandomPicks) {
  struct Case {
    const char* name;
    std::function<void(CharaRecord*)> start;
    s32 random;
    std::vector<s32> wantVoices;
  } cases[] = {
      {"hurt voice on 0", charaPlayVoice, 0, {4}},
      {"hurt voice on 1", charaPlayVoice, 1, {3}},
      {"5/6 pick on 0", [](CharaRecord* c) { charaVoicePick56(c); }, 0, {6}},
      {"5/6 pick on 1", [](CharaRecord* c) { charaVoicePick56(c); }, 1, {5}},
      {"5/6 pick without result on 0", charaVoicePick56b, 0, {6}},
      {"0/1 pick on 0", charaVoicePick01, 0, {1}},
      {"0/1 pick on 1", charaVoicePick01, 1, {0}},
      {"7/8/9 pick on 0", charaVoicePick789, 0, {7}},
      {"7/8/9 pick on 1", charaVoicePick789, 1, {8}},
      {"7/8/9 pick on 2", charaVoicePick789, 2, {9}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Sounds().calls.clear();
    // Seeded immediately before the starter, so that its draw is the next one.
    NextRandom(k.random);
    k.start(c_);
    std::vector<s32> voices;
    for (const SoundCall& s : Sounds().calls) {
      EXPECT_EQ(s.kind, 4);
      voices.push_back(s.number);
    }
    EXPECT_EQ(voices, k.wantVoices);
  }
  // The answer is the random value, not the voice number: a draw of 1 plays voice 5 and returns 1.
  NextRandom(1);
  EXPECT_EQ(charaVoicePick56(c_), 1) << "the pick answers its random value";
  NextRandom(0);
  EXPECT_EQ(charaVoicePick56(c_), 0);
}

// The count in voiceFrameCounter goes up by one a call and the voice is asked for at 30 only. The
// random value is then the voice number, except that 2 plays nothing.
TEST_F(SoundTest, TheGrindVoicePlaysOnlyOnItsThirtiethCall) {
  for (s32 random : {0, 1, 2}) {
    SCOPED_TRACE(random);
    c_->voiceFrameCounter = 0;  // the grind entry clears it
    Sounds().calls.clear();
    for (int i = 1; i <= 29; ++i) charaVoiceEvery30(c_);
    EXPECT_TRUE(Sounds().calls.empty());
    // The seed is set after the 29 silent calls, so it decides the thirtieth whatever the earlier
    // calls did with it.
    NextRandom(random);
    charaVoiceEvery30(c_);
    const std::vector<Call> want = random == 2 ? std::vector<Call>{} : std::vector<Call>{{0, 4, random}};
    EXPECT_EQ(Calls(), want);
    // Forty more calls bring the total to 70, past 60, so a voice on every multiple of 30 would
    // show up here.
    for (int i = 0; i < 40; ++i) charaVoiceEvery30(c_);
    EXPECT_EQ(Calls(), want) << "nothing after the thirtieth call until the count is cleared";
  }
}

// Every starter, for the attract demo and the full id range.
const std::vector<std::pair<std::string, std::function<void(CharaRecord*)>>>& AllStarters() {
  // Built once and returned by reference. The two loop entries also expect a null task, so the
  // list fits only situations in which nothing can start, such as the demo or a full id range.
  static const std::vector<std::pair<std::string, std::function<void(CharaRecord*)>>> all = {
      {"effect", [](CharaRecord* c) { charaPlayEffect(c, 3); }},
      {"voice", [](CharaRecord* c) { charaPlayVoiceCue(c, 3); }},
      {"hurt", charaPlayVoice},
      {"pick56", [](CharaRecord* c) { charaVoicePick56(c); }},
      {"pick56b", charaVoicePick56b},
      {"pick01", charaVoicePick01},
      {"pick789", charaVoicePick789},
      {"cue0", charaVoiceCue0},
      {"cue10", charaVoiceCue10},
      {"cue12", charaVoiceCue12},
      {"cue15", charaVoiceCue15},
      {"effect11", charaEffectCue11},
      {"ground hit", charaEffectGroundHit},
      {"effect9", charaEffectCue9},
      {"effect18", charaEffectCue18},
      {"effect7", charaEffectCue7},
      {"near53", charaEffectNear53},
      {"near54", charaEffectNear54},
      {"effect3", charaEffectCue3},
      {"effect4", charaEffectCue4},
      {"effect12", charaEffectCue12},
      {"roll", charaEffectRoll},
      {"loop roll", [](CharaRecord* c) { EXPECT_EQ(charaLoopRoll(c), nullptr); }},
      {"loop cue0", [](CharaRecord* c) { EXPECT_EQ(charaLoopCue0(c), nullptr); }},
      {"fixed40", charaFixedSound40},
  };
  return all;
}

TEST_F(SoundTest, TheAttractDemoPlaysNothing) {
  demo = true;
  // Ground 0 has a sound, number 10. On the fixture's ground 100 the roll starter would be silent
  // anyway and would prove nothing about the demo.
  c_->groundObjectId = 0;
  for (const auto& [name, start] : AllStarters()) {
    SCOPED_TRACE(name);
    start(c_);
  }
  // These play for the character itself and not through a sound task, so they are not in the list
  // of starters and are called here one by one.
  for (auto* direct : {charaSoundNoCan, charaSoundSpray, charaSoundTouch, charaSoundFail, charaSoundFinish}) direct(c_);
  charaSoundLayer(c_, 1);
  // With the count at 29 the next call is the thirtieth, the one that can play.
  c_->voiceFrameCounter = 29;
  charaVoiceEvery30(c_);
  EXPECT_TRUE(Sounds().calls.empty());
  // The demo must stop a starter before it makes its task, not merely keep the sound quiet.
  EXPECT_TRUE(SoundTasks().empty());
}

TEST_F(SoundTest, WithThirtyOneSoundsAliveAStarterMakesNothing) {
  // The fillers have no parent, so they take every id of the range while the character's child
  // list stays empty. That lets the check on c_->task.child prove that no starter made a task.
  for (TaskId id = kCharaSoundIdFirst; id <= kCharaSoundIdLast; ++id)
    taskCreate(
        nullptr, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), id, 0);
  c_->groundObjectId = 0;
  for (const auto& [name, start] : AllStarters()) {
    SCOPED_TRACE(name);
    start(c_);
  }
  EXPECT_TRUE(Sounds().calls.empty());
  EXPECT_EQ(c_->task.child, nullptr);
  // One id freed: the next starter plays again.
  taskKill(taskGet(kCharaSoundIdLast));
  // A frame has to run after taskKill so that the killed task is gone and its id can be given out
  // again.
  Frames(1);
  charaVoiceCue0(c_);
  EXPECT_EQ(Calls(), (std::vector<Call>{{0, 4, 0}}));
  // Only the last id was free, so the new sound task must have it.
  EXPECT_EQ(c_->task.child->id, kCharaSoundIdLast);
}

TEST_F(SoundTest, AFailedStartEndsTheTaskAndHandsItsChildrenOn) {
  // The sound entry now refuses to start a sound. The starter still leaves its task behind for the
  // moment, and the task ends in the frames that follow.
  Sounds().mode = SoundMode::kFail;
  charaVoiceCue0(c_);
  std::vector<TaskRecord*> tasks = SoundTasks();
  ASSERT_EQ(tasks.size(), 1u);
  TaskRecord* sound = tasks[0];
  // A child is hung under the failing sound task to see where it goes. It must survive and end up
  // under the character, the sound task's own parent.
  TaskRecord* child = taskCreate(
      sound, [](TaskRecord*) {}, nullptr, nullptr, nullptr, sizeof(TaskRecord), 2400, 0);
  EXPECT_EQ(charaLoopRoll(c_), nullptr) << "a loop whose sound did not start answers null";
  Frames(2);
  EXPECT_TRUE(SoundTasks().empty());
  ASSERT_EQ(taskGet(2400), child);
  EXPECT_EQ(child->parent, &c_->task);
}

TEST_F(SoundTest, SoundTasksFollowTheirPointAndEndWithTheirSound) {
  // The points differ in each coordinate, so a sound's position tells which of them it was given:
  // 18 for the body, 28 for the voice.
  c_->posedPoints[18] = {1.0f, 2.0f, 3.0f};
  c_->posedPoints[28] = {10.0f, 20.0f, 30.0f};
  charaEffectCue3(c_);  // body
  charaVoiceCue0(c_);   // voice
  // The loop starters return their task, because the owner has to end it. The others return
  // nothing and end by themselves.
  TaskRecord* held = charaLoopCue0(c_);
  TaskRecord* roll = charaLoopRoll(c_);
  charaFixedSound40(c_);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(roll, nullptr);
  // The script lists the sounds in the order they were started: body, voice, held, roll, fixed.
  // The indexes below rely on that.
  ASSERT_EQ(Sounds().made.size(), 5u);
  SoundEffectTaskRecord* body = Sounds().made[0];
  SoundEffectTaskRecord* voice = Sounds().made[1];
  SoundEffectTaskRecord* heldSound = Sounds().made[2];
  SoundEffectTaskRecord* fixed = Sounds().made[4];
  auto at = [](const SoundEffectTaskRecord* s) {
    return Point3{s->source.position[0], s->source.position[1], s->source.position[2]};
  };
  // Exact comparison is right here, as the positions are expected to be copied and not calculated.
  auto same = [](Point3 a, Point3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  // Where each starts: the voice at the voice point, the others (the held ones too) at the body point.
  EXPECT_TRUE(same(at(body), c_->posedPoints[18]));
  EXPECT_TRUE(same(at(voice), c_->posedPoints[28]));
  EXPECT_TRUE(same(at(heldSound), c_->posedPoints[18]));
  EXPECT_TRUE(same(at(fixed), c_->posedPoints[18]));
  // The points move before the frame runs, so each sound must have read them anew in that frame.
  // In frame 2, for instance, the body sound has to be at (2, 0.5, -4) and the voice at (10, 7,
  // 1).
  for (int frame = 1; frame <= 3; ++frame) {
    c_->posedPoints[18] = {1.0f * frame, 0.5f, -2.0f * frame};
    c_->posedPoints[28] = {5.0f * frame, 7.0f, 1.0f};
    Frames(1);
    SCOPED_TRACE(frame);
    EXPECT_TRUE(same(at(body), c_->posedPoints[18]));
    EXPECT_TRUE(same(at(voice), c_->posedPoints[28]));
    EXPECT_TRUE(same(at(heldSound), c_->posedPoints[28])) << "held sounds follow the voice point";
    EXPECT_TRUE(same(at(fixed), c_->posedPoints[18]));
  }
  EXPECT_EQ(SoundTasks().size(), 5u);
  // Every sound finishes: the self-ending kinds go, the held ones wait for their owner.
  for (SoundEffectTaskRecord* s : Sounds().made) s->finished = 1;
  Frames(3);
  std::vector<TaskRecord*> left = SoundTasks();
  // Compared in ascending id order; held was started before roll and has the lower id.
  EXPECT_EQ(left, (std::vector<TaskRecord*>{held, roll}));
  taskKill(held);
  taskKill(roll);
  Frames(1);
  EXPECT_TRUE(SoundTasks().empty());
  EXPECT_EQ(taskGet(kTaskIdSoundEffectFirst), nullptr) << "the sounds went with their tasks";
}

TEST_F(SoundTest, AHeldSoundRemovedByAnotherCountsAsFinished) {
  TaskRecord* held = charaLoopCue0(c_);
  ASSERT_NE(held, nullptr);
  // Kills the sound's own task and leaves the held task alone, as if something else had removed
  // the sound.
  taskKill(&Sounds().made[0]->task);
  Frames(3);
  // If the held task ended here by itself, the pointer its owner keeps for the later taskKill
  // would no longer be valid.
  EXPECT_EQ(SoundTasks(), (std::vector<TaskRecord*>{held})) << "the held task stays for its owner";
}

}  // namespace
}  // namespace charatest
