// The crew kinds 26 to 29 on the humanoid squads' stage: what a placement makes, showing only after having
// been out of view, retiring, the attack's shots and throws, kind 28's companions, the props' entries and
// the aim pitch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "KAPPO/kpView.h"
#include "SRCGAME/enemies/enemyBrainWatch.h"
#include "SRCGAME/enemies/enemyCrew.h"
#include "SRCGAME/enemies/enemyKind11.h"
#include "SRCGAME/enemies/enemyKind14.h"
#include "SRCGAME/enemies/enemyKindData.h"
#include "SRCGAME/enemies/enemyLib.h"
#include "SRCGAME/enemies/enemyShot.h"
#include "SRCGAME/enemies/enemySound.h"
#include "SRCGAME/enemies/enemySquad.h"
#include "SRCGAME/enemies/enemyThrown.h"
#include "humanoid_fixture.h"
#include "kit/crew_writer.h"
#include "kit/dropper_writer.h"
#include "kit/vehicle11_writer.h"

namespace {

using enemytest::HumanoidTest;

// The entries are written at an address inside the image, because enemyCrewEntryRead refuses a
// list that lies in program memory.
constexpr u32 kEntriesAt = 0x20440000;

// The angles take only a yaw. The prop word defaults to 0, which makes a member; in kinds 26, 27
// and 29 the other words used below stand for props.
EnemyCrewEntry Entry(const Point3& at, s32 propWord = 0, s32 yaw = 0) { return {at, {0, yaw, 0}, propWord}; }

// Builds a crew through the kind's real create function and then finds what was made by walking
// the record's child tasks. Members, props, brain and controller are told apart by their exec
// callback, while shots are looked for under host_. Showing and hiding happen in the display pass,
// so this class's own Frame and Frames have to be used wherever the view matters.
class CrewTest : public HumanoidTest {
 protected:
  void SetUp() override {
    HumanoidTest::SetUp();
    // Only the state word is set, so no data are loaded for these kinds. Kinds 11 and 14 are left
    // alone, and a test that wants their props has to load them first.
    for (s32 k : {0, 1, 3}) enemyKindState(k)->state = kKindLoaded;
  }
  void TearDown() override {
    enemyKind7SlotsReset();
    HumanoidTest::TearDown();
  }
  // A camera at z -200 looking along +z at the crews' row, or away from it (the display pass culls with
  // the game's view).
  static void View(bool atCrew) {
    kpInitView(&gameView);
    gameView.position = {150, 20, -200};
    gameView.direction = {0, 0, atCrew ? 1.0f : -1.0f};
    *stageMainView() = gameView;
    // The cone is set on the stage's view after the copy; set before it, the assignment would
    // overwrite it.
    viewSetCullCone(stageMainView());
  }
  static void LookAtCrew() { View(true); }
  // The exec pass and the display pass, which shows or hides the members.
  void Frame() {
    HumanoidTest::Frame();
    taskDisplayFrame();
  }
  void Frames(int n) {
    // Calls this class's Frame, so each of the n frames also runs the display pass.
    for (int i = 0; i < n; ++i) Frame();
  }
  static void LookAway() { View(false); }
  EnemyRecord* Crew(s32 kind, const std::vector<EnemyCrewEntry>& entries, const Point3& at = {150, 0, 30}) {
    record_ = MakeRecord(at, 0, 0, kind);
    // Drops the member list MakeRecord may have left, so that the list read later is the one the
    // create function linked.
    record_->members = nullptr;
    // The count covers all entries, the group's own at index 0 included: three entries give at
    // most two members or props.
    placement_ = EnemyPlacement{kind, 4, farTrigger_, static_cast<s32>(entries.size()),
                                kit::WriteCrewEntries(kEntriesAt, entries)};
    switch (kind) {
      case 26: enemyCreateKind26(record_, &placement_); break;
      case 27: enemyCreateKind27(record_, &placement_); break;
      case 28: enemyCreateKind28(record_, &placement_); break;
      // Any kind other than 26 to 28 is made as kind 29, so a mistyped kind does not fail here.
      default: enemyCreateKind29(record_, &placement_); break;
    }
    return record_;
  }
  template <class T>
  std::vector<T*> Children(TaskCallback exec) const {
    // The exec callback identifies the type behind a task, so T must match exec or the cast reads
    // the wrong layout. Killed tasks are skipped at once, though they stay linked until a later
    // frame; the result keeps the order of the child list.
    std::vector<T*> out;
    for (TaskRecord* c = record_->task.child; c; c = c->next)
      if (c->exec == exec && !(c->flags & kTaskKill)) out.push_back(reinterpret_cast<T*>(c));
    return out;
  }
  std::vector<EnemyCrewMember*> Members() const { return Children<EnemyCrewMember>(enemyCrewExec); }
  std::vector<EnemyCrewProp*> Props() const { return Children<EnemyCrewProp>(enemyCrewPropExec); }
  EnemyWatchBrain* WatchBrain() const {
    auto b = Children<EnemyWatchBrain>(enemyWatchBrainExec);
    return b.empty() ? nullptr : b[0];
  }
  // The record finished: marked, or already taken off by its group (then it is not read).
  bool Finished(TaskId id) const {
    // The id must be saved while the record is alive. Once the id leads to another task or to
    // none, the first test answers true and the || keeps the record's flags from being read.
    const TaskRecord* t = taskGet(id);
    return t != &record_->task || (t->flags & kTaskKill) || (record_->flags & kEnemyFinished);
  }
  bool HasController() const { return !Children<EnemySquadWave>(enemySquadWaveExec).empty(); }
  // The types of the shots made since the last call.
  std::vector<s32> NewShots() {
    // Compares the live shots with those of the previous call, by task address. The old set is
    // replaced and not added to, so a shot that ended is forgotten. A call whose result is thrown
    // away sets the baseline, as the shot test does before its attack.
    std::vector<s32> out;
    std::map<const TaskRecord*, bool> now;
    for (TaskRecord* c = host_->child; c; c = c->next) {
      if (c->exec != enemyShotExec || (c->flags & kTaskKill)) continue;
      now[c] = true;
      if (!seen_.count(c)) out.push_back(reinterpret_cast<EnemyShot*>(c)->type);
    }
    seen_ = now;
    return out;
  }

  // The record of the latest Crew call. The lookups above read its children, so after a second
  // Crew they answer for the new record only.
  EnemyRecord* record_ = nullptr;
  EnemyPlacement placement_{};
  std::map<const TaskRecord*, bool> seen_;
};

TEST_F(CrewTest, APlacementMakesBrainControllerAndOneTaskPerEntry) {
  // Entry 0 is the group's own, entries 1 and 3 are members, and entries 2 and 4 carry prop words.
  Crew(26, {Entry({150, 0, 30}), Entry({140, 0, 40}, 0, 0x1000), Entry({150, 0, 60}, 1), Entry({160, 0, 40}),
            Entry({170, 0, 60}, 2)});
  ASSERT_NE(WatchBrain(), nullptr);
  EXPECT_EQ(WatchBrain()->params, &kCrewGroupParams[0]);
  EXPECT_TRUE(HasController());
  const std::vector<EnemyCrewMember*> m = Members();
  ASSERT_EQ(m.size(), 2u);
  // The record's list links the member part embedded in each task, not the task itself, and ends
  // in null.
  EXPECT_EQ(record_->members, &m[0]->member);
  EXPECT_EQ(m[0]->member.next, &m[1]->member);
  EXPECT_EQ(m[1]->member.next, nullptr);
  EXPECT_EQ(m[0]->memberIndex, 0);
  // The index is the entry's place after the group's own: entry 3 gets 3 - 1 = 2, although entry 2
  // made no prop here.
  EXPECT_EQ(m[1]->memberIndex, 2) << "props are counted";
  // The entry's yaw 0x1000 plus the half turn 0x8000.
  EXPECT_EQ(m[0]->initialAngles[1], 0x9000) << "turned half round";
  EXPECT_FLOAT_EQ(m[1]->member.targetPoint.x, 160.0f);
  EXPECT_TRUE(m[0]->member.flags & kCrewNotShown);
  // Kind 11's data are not loaded: its accessor answers null and no prop is made or counted.
  EXPECT_TRUE(Props().empty());
  EXPECT_EQ(WatchBrain()->riderCount, 0);
}

TEST_F(CrewTest, PropWordsPickKind11sSetsWithTheirShadowMeshAndTrails) {
  // Loading comes first because it gives the kind its slot, whose base the block is then written
  // to. Both must precede Crew, which takes the models while it makes the props.
  ASSERT_TRUE(Load(11));
  kit::WriteVehicle11Block(enemyDataSlot(enemyKindSlotOf(11))->base);
  Crew(27, {Entry({150, 0, 30}), Entry({150, 0, 40}, 1), Entry({160, 0, 40}), Entry({170, 0, 60}, 7)});
  const std::vector<EnemyCrewProp*> p = Props();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(WatchBrain()->riderCount, 2);
  EXPECT_EQ(Members().size(), 1u);
  EXPECT_EQ(Members()[0]->memberIndex, 1);
  struct Expect {
    ObjectNode* tree;
    ObjectNode* shadow;
    CollisionDefNode* mesh;
    const SphereRecord* sphere;
    bool trailB;
  };
  // One row for each prop in entry order: word 1 picks the body set, word 7 the further set. The
  // accessors are called here, after the block is in place, so they answer with its nodes.
  const Expect sets[2] = {
      {enemyKind11BodyTree(0), enemyKind11ShadowTree(), enemyKind11MeshDefinition(), &kCrewPropSpheres[0], false},
      {enemyKind11FurtherTree(0), enemyKind11FurtherTree(1), enemyKind11FurtherDefinition(), &kCrewPropSpheres[1],
       true},
  };
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p[i]->model, sets[i].tree) << i;
    // Needed beside the comparison above, which would also hold if both the prop and the accessor
    // had null.
    EXPECT_NE(p[i]->model, nullptr) << i;
    EXPECT_EQ(p[i]->shadowModel, sets[i].shadow) << i;
    EXPECT_EQ(p[i]->meshDefinition, sets[i].mesh) << i;
    EXPECT_EQ(p[i]->fadeSphere, sets[i].sphere) << i;
    EXPECT_NE(p[i]->motion, nullptr) << i;
    EXPECT_NE(p[i]->trailA, nullptr) << i;
    EXPECT_EQ(p[i]->trailB != nullptr, sets[i].trailB) << i;
  }
  EXPECT_EQ(p[1]->trailPointsB, kCrewTrailPoints[2]);
  EXPECT_EQ(p[1]->angles[1], 0x8000);
  // The mesh is built on the first exec; a retired, hidden prop ends and gives its count back.
  Frame();
  EXPECT_NE(p[0]->meshModel, nullptr);
  // Brain and id are fetched before the retirement, as the record may be gone after the frames
  // that follow.
  EnemyWatchBrain* brain = WatchBrain();
  const TaskId id = record_->task.id;
  record_->flags |= kEnemyRetire;
  LookAway();
  Frame();
  EXPECT_TRUE(p[0]->flags & kCrewEnded);
  EXPECT_TRUE(p[1]->flags & kCrewEnded);
  // Read before the next frame, in which the record ends and its child tasks with it.
  EXPECT_EQ(brain->riderCount, 0);
  Frame();
  EXPECT_TRUE(Finished(id));
}

TEST_F(CrewTest, Kind29sPropsAreKind14sModelWithItsShadowAndMesh) {
  Crew(29, {Entry({150, 0, 30}), Entry({150, 0, 40}, 3)});
  EXPECT_TRUE(Props().empty()) << "kind 14's data are not loaded";
  // The kill only marks the task; the frame after it clears the first crew away before the second
  // is made.
  taskKill(&record_->task);
  Frame();
  ASSERT_TRUE(Load(14));
  kit::VehicleKind k14(14);
  k14.Install();
  // The prop word is 3 here, and the prop still gets model 0 of kind 14's tables.
  Crew(29, {Entry({150, 0, 30}), Entry({150, 0, 40}, 3), Entry({160, 0, 40})});
  ASSERT_EQ(Props().size(), 1u);
  const EnemyCrewProp* p = Props()[0];
  EXPECT_EQ(p->model, enemyKind14Tables()->model[0]);
  EXPECT_EQ(p->shadowModel, enemyKind14Tables()->shadow);
  EXPECT_EQ(p->meshDefinition, enemyKind14Tables()->polygon);
  EXPECT_EQ(p->motion, nullptr);
  EXPECT_EQ(p->trailA, nullptr);
  EXPECT_EQ(p->fadeSphere, &kCrewPropSpheres[2]);
  EXPECT_EQ(Members().size(), 1u);
  // The prop points at nodes taken from kind 14's tables, so the record is removed before the
  // tables are reset.
  taskKill(&record_->task);
  Frame();
  *enemyKind14Tables() = EnemyKind14Tables{};
}

TEST_F(CrewTest, Kind26sSideIsTheSignOfTheOffsetAlongTheBrainsHeading) {
  Crew(26, {Entry({150, 0, 30}), Entry({140, 0, 30}), Entry({160, 0, 30})});
  Frame();
  const std::vector<EnemyCrewMember*> m = Members();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_FLOAT_EQ(m[0]->offset.x, -10.0f);
  EXPECT_FLOAT_EQ(m[1]->offset.x, 10.0f);
  // The heading is written by hand and the side test called directly, with no frame between in
  // which the brain could change the heading again. Against (1, 0, 0) the offsets -10 and 10 give
  // products of the same sign as themselves, hence sides 0 and 1.
  WatchBrain()->heading = {1.0f, 0.0f, 0.0f};
  for (EnemyCrewMember* c : m) c->state = 3;
  for (EnemyCrewMember* c : m) enemyCrewSideTest(c);
  EXPECT_EQ(m[0]->side, 0);
  EXPECT_EQ(m[1]->side, 1);
  // Outside state 3 the side stays.
  WatchBrain()->heading = {-1.0f, 0.0f, 0.0f};
  // With the heading reversed the first member's product is -10 * -1 = 10, which would mean side
  // 1. In state 4 the old side 0 is kept; back in state 3 the same call changes it.
  m[0]->state = 4;
  enemyCrewSideTest(m[0]);
  EXPECT_EQ(m[0]->side, 0);
  m[0]->state = 3;
  enemyCrewSideTest(m[0]);
  EXPECT_EQ(m[0]->side, 1);
}

TEST_F(CrewTest, ACountOfOneKillsTheControllerExceptForKind28) {
  for (s32 kind : {26, 27, 28, 29}) {
    Crew(kind, {Entry({150, 0, 30})});
    EXPECT_NE(WatchBrain(), nullptr) << kind;
    // No frame is needed before this check, since Children leaves out a controller that is only
    // marked as killed.
    EXPECT_EQ(HasController(), kind == 28) << kind;
    EXPECT_TRUE(Members().empty()) << kind;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(CrewTest, EntriesOutsideTheImageAreNotRead) {
  const EnemyCrewEntry e = Entry({150, 0, 30});
  EnemyCrewEntry out;
  EnemyPlacement p{26, 4, 0, 3, kit::WriteCrewEntries(kEntriesAt, {e, e, e})};
  EXPECT_TRUE(enemyCrewEntryRead(&p, 1, &out));
  EXPECT_FALSE(enemyCrewEntryRead(&p, 0, &out)) << "the group's own";
  EXPECT_FALSE(enemyCrewEntryRead(&p, 3, &out)) << "beyond the count";
  // A list that runs off the image's end.
  p.data = ImagePtr<u8>(host::kNominalImageBase + host::kImageSize - 40);
  // Forty bytes are left before the image's end, too few for two entries, so entry 1 is refused
  // although it is within the count.
  EXPECT_FALSE(enemyCrewEntryRead(&p, 1, &out));
  // There is just one entry at this address, and index 1 lies past it: the refusal has to come
  // from the address, before anything is read.
  p.data = &e;  // program memory
  EXPECT_FALSE(enemyCrewEntryRead(&p, 1, &out));
}

TEST_F(CrewTest, AGroupPlacedInViewShowsOnlyAfterEachMemberWasOutOfViewOnce) {
  LookAtCrew();
  Crew(26, {Entry({150, 0, 30}), Entry({150, 0, 40}), Entry({160, 0, 40})});
  // However long the group stays in view, its members do not appear before the player's eyes.
  Frames(5);
  for (EnemyCrewMember* m : Members()) {
    EXPECT_TRUE(m->member.flags & kCrewNotShown);
    EXPECT_FALSE(m->member.flags & kCrewSeenOut);
  }
  EXPECT_TRUE(record_->flags & kEnemyHidden) << "the brain waits for a member to show";
  LookAway();
  Frame();
  LookAtCrew();
  Frame();
  for (EnemyCrewMember* m : Members()) {
    EXPECT_FALSE(m->member.flags & kCrewNotShown);
    // This flag remembers that the member was once out of view and stays set, whereas
    // kCrewOutOfView follows the present view and is clear again.
    EXPECT_TRUE(m->member.flags & kCrewSeenOut);
    EXPECT_FALSE(m->member.flags & kCrewOutOfView);
  }
}

TEST_F(CrewTest, RetiringKeepsAMemberInViewUntilItLeavesTheView) {
  LookAtCrew();
  Crew(26, {Entry({150, 0, 30}), Entry({150, 0, 40})});
  // One frame away and one back bring the members to the shown state, which the retirement below
  // starts from.
  LookAway();
  Frame();
  LookAtCrew();
  Frame();
  EnemyCrewMember* m = Members()[0];
  ASSERT_FALSE(m->member.flags & kCrewNotShown);
  const TaskId id = record_->task.id;
  record_->flags |= kEnemyRetire;
  Frames(5);
  EXPECT_FALSE(m->member.flags & kCrewEnded) << "still in view";
  LookAway();
  Frame();
  EXPECT_TRUE(m->member.flags & kCrewEnded);
  Frames(2);
  EXPECT_TRUE(Finished(id)) << "every member ended and no prop counted";
}

TEST_F(CrewTest, TheFirstShotIsType0AndLaterOnesType1WhileTheAimHolds) {
  Crew(29, {Entry({150, 0, 30}), Entry({150, 0, 40})});
  EnemyCrewMember* m = Members()[0];
  LookAway();
  Frames(2);
  ASSERT_EQ(m->state, 1);
  ASSERT_FALSE(m->member.flags & kCrewNotShown);
  NewShots();
  // The attack is given by hand, so the test does not depend on when the controller would pick
  // this member.
  m->member.flags |= kCrewAttack | kCrewPicked;
  std::vector<s32> shots;
  // State 5 marks the end of the attack; the frame limit only stops the loop if that state never
  // comes.
  for (int f = 0; f < 300 && m->state != 5; ++f) {
    m->aimWord = 0;  // the probe finds the line clear
    Frame();
    for (s32 t : NewShots()) shots.push_back(t);
  }
  ASSERT_EQ(m->state, 5) << "the shots were used";
  // The aim shot first, then the attack's five shots.
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[0], 2);
  EXPECT_EQ(shots[1], 0);
  for (size_t i = 2; i < shots.size(); ++i) EXPECT_EQ(shots[i], 1) << i;
  EXPECT_FALSE(m->member.flags & (kCrewAttack | kCrewAimHeld | kCrewAimStarted | kCrewWeaponReady | kCrewPicked));
}

TEST_F(CrewTest, TheAimDropsOnAProbeAnswerAnUnattackablePlayerOrAGroundDash) {
  struct Case {
    const char* what;
    s32 aimWord;
    s32 mode;
    s32 dash;
  };
  // Each row breaks one condition: a nonzero probe answer, player mode 3, or mode 1 together with
  // running dash frames.
  for (const Case c : {Case{"probe", 1, 0, 0}, Case{"mode 3", 0, 3, 0}, Case{"ground dash", 0, 1, 5}}) {
    Crew(29, {Entry({150, 0, 30}), Entry({150, 0, 40})});
    EnemyCrewMember* m = Members()[0];
    LookAway();
    Frames(2);
    m->member.flags |= kCrewAttack;
    // The aim must have started and be held before the condition is broken, or the last check
    // would pass without testing anything.
    ASSERT_TRUE(FramesUntil([&] { return (m->member.flags & kCrewAimStarted) != 0; }, 200)) << c.what;
    EXPECT_TRUE(m->member.flags & kCrewAimHeld) << c.what;
    m->aimWord = c.aimWord;
    player_->modeNumber = c.mode;
    player_->dashFrames = c.dash;
    Frame();
    EXPECT_FALSE(m->member.flags & kCrewAimHeld) << c.what;
    // The player is shared by the cases; left as it is, this case's mode or dash would drop the
    // next case's aim.
    player_->modeNumber = 0;
    player_->dashFrames = 0;
    taskKill(&record_->task);
    Frame();
  }
}

TEST_F(CrewTest, Kind27ThrowsItsVariantsInTurnFromASeededStart) {
  Crew(27, {Entry({150, 0, 30}), Entry({150, 0, 40})});
  EnemyCrewMember* m = Members()[0];
  LookAway();
  Frames(2);
  // The same seed is set twice: once to work out the start here, once so that the member's own
  // draw gives the same number. Nothing else may draw between the second seeding and the member's
  // draw. A start of 2 gives the variants 2, 0, 1.
  std::srand(3);
  const s32 start = static_cast<s32>(enemyHumanoidDraw() * 3.0f);
  std::srand(3);
  m->member.flags |= kCrewAttack;
  std::vector<s32> variants;
  for (int f = 0; f < 400 && m->state != 5; ++f) {
    // A throw is recognised by the counter falling during the frame. A frame that leaves it alone
    // or refills it is passed over.
    const s32 left = m->shotsLeft;
    Frame();
    if (m->shotsLeft >= left) continue;
    // The throw just made is the member's newest child.
    const EnemyThrown* newest = nullptr;
    // No break on a match: new children go to the end of the list, so the last one found is the
    // newest.
    for (TaskRecord* c = m->task.child; c; c = c->next)
      if (c->exec == enemyThrownExec) newest = reinterpret_cast<const EnemyThrown*>(c);
    ASSERT_NE(newest, nullptr);
    variants.push_back(newest->aimVariant);
  }
  ASSERT_EQ(variants.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(variants[i], (start + static_cast<s32>(i)) % 3) << i;
}

TEST_F(CrewTest, Kind28MakesAMemberAndACompanionPerEntryPosedByTheMember) {
  // The block must be in the slot before Crew, because the members and companions take their
  // models from it when they are made.
  const u32 slot = enemyDataSlot(0)->base;
  kit::WriteDropperBlock(slot);
  Crew(28, {Entry({150, 0, 30}), Entry({150, 0, 40}, 5), Entry({160, 0, 40})});
  const std::vector<EnemyCrewMember*> m = Members();
  const std::vector<EnemyCrewProp*> p = Props();
  ASSERT_EQ(m.size(), 2u) << "the prop word is ignored";
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(WatchBrain()->riderCount, 2);
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_NE(m[i]->work, nullptr);
    // The same pointer, not an equal copy: the companion shows whatever pose its member's work
    // motion holds.
    EXPECT_EQ(p[i]->motion, m[i]->work) << "one animation";
    EXPECT_EQ(p[i]->model, enemyKind7CrewModels()->companion);
    EXPECT_FLOAT_EQ(p[i]->position.x, m[i]->member.position.x);
  }
  EXPECT_EQ(m[0]->model, enemyKind7CrewModels()->model);
}

TEST_F(CrewTest, APropNearThePlayerIsDrawnOnceMoreThroughItsEntry) {
  const u32 slot = enemyDataSlot(0)->base;
  kit::WriteDropperBlock(slot);
  Crew(28, {Entry({150, 0, 30}), Entry({150, 0, 40})});
  EnemyCrewProp* p = Props()[0];
  // The prop stands at z 40, so the player is 60 away; at z 600 further down it is 560 away, past
  // the limit of 500.
  MovePlayer({150, 0, 100});
  LookAway();
  Frames(2);
  ASSERT_FALSE(p->flags & kCrewNotShown);
  const s32 before = enemyLiveCounts()[7];
  Frame();
  s32 entries = 0;
  // The comparison adds 1 for each entry drawn by the prop's own function. Only the first of the
  // two entries is a prop, the other being the group's own.
  for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next) entries += e->draw == enemyCrewPropEntryDraw;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(enemyLiveCounts()[7], before + 1) << "the entry keeps kind 7's data counted";
  MovePlayer({150, 0, 600});
  Frame();
  entries = 0;
  for (DisplayEntry* e = taskSystem.entryHistory[0]; e; e = e->next) entries += e->draw == enemyCrewPropEntryDraw;
  EXPECT_EQ(entries, 0) << "beyond 500";
  // The entry holds no borrowed work motion: it outlives its member.
  EnemyCrewPropEntry e{};
  // The entry is made by hand outside the display list, so it also has to be released by hand.
  enemyCrewPropEntryInit(&p->task, &e.head);
  EXPECT_EQ(e.motion, nullptr);
  EXPECT_EQ(e.model, p->model);
  enemyCrewPropEntryRelease(&e.head);
}

TEST_F(CrewTest, TheAimFrameFollowsThePitchAndPitch0AddsNothing) {
  struct Case {
    s32 pitch;
    float frame;
  };
  // From pitch 0 to 0x2000 the frame falls to 0, passing 3 at 0x1000, and stays 0 up to 0x8000. On
  // the other side it is held at 10 up to 0xEE39, which is 4551 below a full turn, and then runs
  // down to 6. 0xFFFF is 4550 steps along: 10 - 4550 * 4 / 4551 = 6 + 4 / 4551. That equals the
  // value for -1, so a negative pitch and its 16-bit form give the same frame.
  for (const Case c :
       {Case{0x1000, 3.0f}, Case{0x2000, 0.0f}, Case{0x8000, 0.0f}, Case{0xE000, 10.0f}, Case{0xEE39, 10.0f},
        Case{0xFFFF, 10.0f - 4550.0f * 4.0f / 4551.0f}, Case{-1, 6.0f + 4.0f / 4551.0f}})
    EXPECT_NEAR(enemyCrewAimFrame(c.pitch), c.frame, 1e-4f) << std::hex << c.pitch;
  // Pitch 0: the posed frame stays as the motion state wrote it.
  Crew(26, {Entry({150, 0, 30}), Entry({150, 0, 40})});
  EnemyCrewMember* m = Members()[0];
  LookAway();
  Frames(3);
  ASSERT_NE(m->work, nullptr);
  // The pitch is cleared after the frames, which may have set it, and the motion is stepped again
  // to have a freshly posed frame.
  m->angles[0] = 0;
  enemyCrewMotionStep(m);
  const ZbMotion copy = *m->work;
  // The bytes are copied because the aim changes the work motion in place; a kept pointer would
  // compare the track data with itself.
  std::vector<u8> before(reinterpret_cast<const u8*>(m->work->tracks),
                         reinterpret_cast<const u8*>(m->work->tracks) + 16);
  enemyCrewAimPitch(m);
  EXPECT_EQ(
      std::vector<u8>(reinterpret_cast<const u8*>(m->work->tracks), reinterpret_cast<const u8*>(m->work->tracks) + 16),
      before);
  EXPECT_EQ(m->work->frameCount, copy.frameCount);
}

TEST_F(CrewTest, TheCrewsSoundIds) {
  std::srand(1);
  struct Case {
    s32 (*fn)(s32, s32);
    s32 event, argument, id;
  };
  // The argument matters only for some events: for kind 28's event 5 the arguments 1, 2 and 4 lead
  // to the common ids 3, 4 and 5. An answer of -1 means the kind has no id for that event.
  const Case cases[] = {
      {enemySoundIdKind26, 2, 0, 6},
      {enemySoundIdKind26, 4, 1, 11},
      {enemySoundIdKind26, 6, 0, 12},
      {enemySoundIdKind26, 5, 0, -1},
      {enemySoundIdKind28, 2, 0, 0x70003},
      {enemySoundIdKind28, 4, 1, 0x7000d},
      {enemySoundIdKind28, 5, 1, enemySoundCommon(3)},
      {enemySoundIdKind28, 5, 4, enemySoundCommon(5)},
      {enemySoundIdKind28, 5, 2, enemySoundCommon(4)},
      {enemySoundIdKind28, 7, 0, 0x7000e},
      {enemySoundIdKind29, 2, 0, 0x30002},
      {enemySoundIdKind29, 4, 0, 0x30008},
      {enemySoundIdKind29, 6, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.event, c.argument), c.id) << c.event << "/" << c.argument;
  // Event 0 draws between two ids, so the draws are repeated and either id is accepted; that both
  // turn up is not checked.
  for (int i = 0; i < 20; ++i) {
    const s32 a = enemySoundIdKind28(0, 0);
    EXPECT_TRUE(a == 0x70000 || a == 0x70001);
    const s32 b = enemySoundIdKind29(0, 0);
    EXPECT_TRUE(b == 0x30000 || b == 0x30001);
  }
}

}  // namespace
